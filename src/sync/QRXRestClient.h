#pragma once

// The HTTP client, request and response of the server exchange. Calls are
// synchronous: the request runs in a local event loop on the calling thread,
// through that thread's own network access manager. HTTP failures (any
// status) are answers, not errors; only the transport raises: no connection,
// a dropped connection, the time-out, an oversized or unreadable reply.

#include "platform/Exception.h"
#include "platform/json/JsonText.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <memory>

// A failure of the REST layer itself (the server's status never raises).
class ERESTException : public qern::Exception {
public:
    using Exception::Exception;
};

// The text of the failure a cancelled call raises.
inline const QString kRequestCancelledText = QStringLiteral("Request cancelled: the program is closing");

enum class TRESTRequestMethod { rmGET, rmPOST, rmPUT, rmDELETE };

class TQRXRestRequest {
public:
    // Starts a new call: method and resource set, parameters and body cleared.
    void Reset(TRESTRequestMethod method, const QString& resource);
    // Query parameters in the order given; values are percent-encoded on the wire.
    void AddParameter(const QString& key, const QString& value) { Params.append({key, value}); }
    void SetJsonBody(const QString& text);
    void SetJsonBody(QByteArray utf8);
    void ClearBody();

    TRESTRequestMethod Method = TRESTRequestMethod::rmGET;
    QString Resource;
    QList<QPair<QString, QString>> Params;
    QByteArray Body;
    QString ContentType;
};

class TQRXRestResponse {
public:
    void Clear();

    int StatusCode = 0;
    QString StatusText;
    QByteArray RawBytes;
    // The body as text (UTF-8 unless the reply names latin-1).
    QString Content;
    // The parsed body; null kind when the body is not JSON.
    bool HasJson = false;
    qern::json::Json JSONValue;
    // Set when the body went to a file instead of RawBytes (status 200 only).
    bool StreamedToFile = false;
    qint64 StreamedBytes = 0;
};

class TQRXRestClient {
public:
    static constexpr int kDefaultTimeout = 300000;
    static constexpr qint64 kDefaultMaxReplyBytes = qint64(256) * 1024 * 1024;
    static constexpr qint64 kDefaultMaxArchiveBytes = qint64(2) * 1024 * 1024 * 1024;

    // baseURL ends with "/"; resources are relative to it.
    explicit TQRXRestClient(const QString& baseURL);

    // Sends the request and waits for the whole reply; raises ERESTException
    // on a transport failure (the response then holds what arrived, except
    // after an oversized reply, whose body is dropped).
    void Execute(const TQRXRestRequest& request, TQRXRestResponse& response);
    // As Execute, but a 200 body is written to the open file filePath as it
    // arrives (capped by MaxArchiveBytes); any other body stays in memory.
    void ExecuteToFile(const TQRXRestRequest& request, TQRXRestResponse& response, const QString& filePath);

    // The full address of a request (for the fake server's tests and logs
    // that are redacted first).
    QString RequestURL(const TQRXRestRequest& request) const;

    // Set from any thread: the call in flight is aborted within
    // kCancelPollMs and every later one fails at once, each raising
    // ERESTException (kRequestCancelledText). Null: no cancel.
    std::shared_ptr<const std::atomic<bool>> Cancelled;
    static constexpr int kCancelPollMs = 50;

    QString BaseURL;
    // Whole-call time-out in milliseconds.
    int Timeout = kDefaultTimeout;
    qint64 MaxReplyBytes = kDefaultMaxReplyBytes;
    qint64 MaxArchiveBytes = kDefaultMaxArchiveBytes;

private:
    void Run(const TQRXRestRequest& request, TQRXRestResponse& response, const QString* filePath);
};

// The standard reason phrase of an HTTP status code ("" when unknown).
QString StandardStatusText(int statusCode);
// Replaces the value of every "accessToken=" in text by "***".
QString RedactAccessTokens(const QString& text);
