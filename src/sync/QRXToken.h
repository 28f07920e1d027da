#pragma once

// The connection of one synchronization run to the server's data-exchange
// API: service address, the shared client, request and response, the access
// token of the current sign-in and the signed-in user. Used from the run's
// worker thread only.
//
// Every route is built and judged the same way (see Send and JudgeStatus):
// parameters cleared, "accessToken" first, statuses 401/500/other turned into
// the usual texts (any other status named with its reason), a transport failure turned into "Exception: " + message.

#include "platform/json/JsonFieldMap.h"
#include "proposal_dto/QRXModelUser.h"
#include "sync/QRXRestClient.h"

#include <memory>

struct TQRXModel_TokenRequestCredentials {
    QString userName;
    QString passWord;
    static const qern::json::JsonFieldMap<TQRXModel_TokenRequestCredentials>& Fields();
};

struct TQRXModel_Token {
    QString token;
    QString userID;
    QString fullName;
    static const qern::json::JsonFieldMap<TQRXModel_Token>& Fields();
};

// How a caught transport failure is written into the error text.
enum class TQRXExceptionText {
    Message, // "Exception: " + message
    MessageAndContent // "Exception: " + message + the reply's raw content
};

// The words of a refused call without a text of its own:
// "The server refused the request: <code> <reason>".
QString RefusedStatusText(int statusCode, const QString& statusText);

// The error text of a 200 reply whose body should be a JSON object and is not.
inline const QString kReplyNotAJsonObject = QStringLiteral("the server's reply is not a JSON object");

class TQRXToken {
public:
    explicit TQRXToken(const QString& url);
    ~TQRXToken();
    TQRXToken(const TQRXToken&) = delete;
    TQRXToken& operator=(const TQRXToken&) = delete;

    const QString& Token() const { return m_token; }
    const QString& UserOID() const { return m_userOID; }
    const QString& FullName() const { return m_fullName; }
    // The profile of the last successful GetUser, or null.
    TQRXModel_User* User() const { return m_user.get(); }

    bool GetToken(const QString& username, const QString& password, int& responseCode, QString& errorString);
    bool DeleteToken();
    bool GetUser(int& responseCode, QString& errorString);
    // Writes the local external-system user id into the server's profile.
    bool UpdateUser(int& responseCode, QString& errorString);

    // ---- The call conventions shared by every resource client.
    // Starts a route: method and resource, parameters cleared, "accessToken"
    // added first unless withToken is false.
    void BeginRoute(TRESTRequestMethod method, const QString& resource, bool withToken = true);
    // Executes restRequest into restResponse. True when a reply arrived
    // (whatever its status); after a transport failure false, with
    // errorString := prefix + message (+ raw content), secrets redacted.
    bool Send(QString& errorString, TQRXExceptionText form, const QString& prefix = QStringLiteral("Exception: "));
    // As Send, a 200 body streamed to filePath.
    bool SendToFile(const QString& filePath, QString& errorString, TQRXExceptionText form);
    // Writes a failure the way Send writes a transport failure (prefix +
    // message (+ raw content), secrets redacted) and returns false. Also for
    // a reply that arrived but cannot be read.
    bool ReportFailure(const QString& message, QString& errorString, TQRXExceptionText form,
                       const QString& prefix = QStringLiteral("Exception: ")) const;
    // The texts of a status other than 200: 401 and 500 their own, any other
    // RefusedStatusText.
    void JudgeStatus(QString& errorString) const;
    // Removes the access token (its value after "accessToken=" and the token
    // itself) from a text before it is shown or logged.
    QString Redact(const QString& text) const;

    std::unique_ptr<TQRXRestClient> restClient;
    TQRXRestRequest restRequest;
    TQRXRestResponse restResponse;
    QString baseURL;
    QString serviceURL;

private:
    bool SendImpl(const QString* filePath, QString& errorString, TQRXExceptionText form, const QString& prefix);

    QString m_token;
    QString m_userOID;
    QString m_fullName;
    std::unique_ptr<TQRXModel_User> m_user;
};
