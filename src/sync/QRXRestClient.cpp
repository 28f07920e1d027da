/*
 * Turns a request object into one blocking HTTP exchange and fills a response object. Execute and
 * ExecuteToFile both end in Run, which starts a Qt network reply and waits in a local event loop
 * while lambdas sharing Run's local variables handle data, the time-out and the cancel poll. Those
 * lambdas record what went wrong and abort the reply rather than throw; the exceptions are raised
 * after the loop has ended, when the flags are tested in a fixed order. An HTTP error status comes
 * back as a response, while a broken transport throws ERESTException.
 */
#include "sync/QRXRestClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>
#include <QVariant>

namespace {

// One manager per thread, made on the thread that sends and deleted when that
// thread ends.
QNetworkAccessManager* ThreadNetworkManager()
{
    // The main thread's manager is a child of the application, so it goes
    // with the application and never outlives it in thread storage.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // QPointer turns null when the application deletes the manager, so a call under a later
        // application object makes a new one instead of using a dangling pointer.
        static QPointer<QNetworkAccessManager> mainManager;
        if (!mainManager)
            mainManager = new QNetworkAccessManager(app);
        return mainManager;
    }
    static QThreadStorage<QNetworkAccessManager*> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return managers.localData();
}

QByteArray Verb(TRESTRequestMethod method)
{
    switch (method) {
    case TRESTRequestMethod::rmGET: return "GET";
    case TRESTRequestMethod::rmPOST: return "POST";
    case TRESTRequestMethod::rmPUT: return "PUT";
    case TRESTRequestMethod::rmDELETE: return "DELETE";
    }
    return "GET";
}

// Errors Qt raises for an HTTP status of 4xx/5xx (400 counts as an invalid
// protocol operation): the reply itself arrived whole.
bool IsStatusError(QNetworkReply::NetworkError error)
{
    // Qt numbers content errors from 201 and server errors from 401, independently of the HTTP
    // status: a 404 arrives as 203 and a 500 as 401. Network-layer errors such as a refused
    // connection lie below 100 and are not matched.
    const int code = int(error);
    return (code >= 201 && code <= 299) || code == QNetworkReply::ProtocolInvalidOperationError
        || (code >= 401 && code <= 499);
}

QString DecodeBody(const QByteArray& bytes, const QString& contentType)
{
    if (contentType.contains(QLatin1String("iso-8859-1"), Qt::CaseInsensitive)
        || contentType.contains(QLatin1String("latin1"), Qt::CaseInsensitive))
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(bytes);
}

QString WithoutQuery(const QString& text, const QUrl& url)
{
    // Qt puts the address into some error texts; the query carries the token.
    QString result = text;
    // Both spellings are replaced, since a text may hold the address either percent-encoded or in
    // Qt's readable form.
    result.replace(url.toString(QUrl::FullyEncoded), url.toString(QUrl::RemoveQuery));
    result.replace(url.toString(), url.toString(QUrl::RemoveQuery));
    return result;
}

} // namespace

void TQRXRestRequest::Reset(TRESTRequestMethod method, const QString& resource)
{
    Method = method;
    Resource = resource;
    Params.clear();
    ClearBody();
}

void TQRXRestRequest::SetJsonBody(const QString& text)
{
    Body = text.toUtf8();
    ContentType = QStringLiteral("application/json");
}

// Takes bytes that are already UTF-8 and moves them in, so a large body is not converted or, when
// passed as an rvalue, copied.
void TQRXRestRequest::SetJsonBody(QByteArray utf8)
{
    Body = std::move(utf8);
    ContentType = QStringLiteral("application/json");
}

void TQRXRestRequest::ClearBody()
{
    Body.clear();
    ContentType.clear();
}

void TQRXRestResponse::Clear()
{
    StatusCode = 0;
    StatusText.clear();
    RawBytes.clear();
    Content.clear();
    HasJson = false;
    JSONValue = qern::json::Json();
    StreamedToFile = false;
    StreamedBytes = 0;
}

TQRXRestClient::TQRXRestClient(const QString& baseURL) : BaseURL(baseURL) { }

QString TQRXRestClient::RequestURL(const TQRXRestRequest& request) const
{
    QString text = BaseURL + request.Resource;
    if (!request.Params.isEmpty()) {
        QStringList pairs;
        // Keys and values are encoded but the separators are not, so a value of a&b goes out as
        // a%26b and stays one parameter.
        for (const auto& [key, value] : request.Params)
            pairs << QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
        text += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    }
    return text;
}

void TQRXRestClient::Execute(const TQRXRestRequest& request, TQRXRestResponse& response)
{
    Run(request, response, nullptr);
}

void TQRXRestClient::ExecuteToFile(const TQRXRestRequest& request, TQRXRestResponse& response, const QString& filePath)
{
    Run(request, response, &filePath);
}

void TQRXRestClient::Run(const TQRXRestRequest& request, TQRXRestResponse& response, const QString* filePath)
{
    response.Clear();
    const auto cancelled = [this] { return Cancelled && Cancelled->load(); };
    if (cancelled())
        throw ERESTException(kRequestCancelledText);
    const QUrl url = QUrl::fromEncoded(RequestURL(request).toLatin1(), QUrl::StrictMode);
    if (!url.isValid())
        throw ERESTException(QStringLiteral("Invalid request address"));

    QNetworkRequest netRequest(url);
    netRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!request.ContentType.isEmpty())
        netRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.ContentType);

    QNetworkAccessManager* manager = ThreadNetworkManager();
    // Body is sent for POST and PUT alone; one set on a GET or DELETE request is ignored.
    const bool sendsBody = request.Method == TRESTRequestMethod::rmPOST || request.Method == TRESTRequestMethod::rmPUT;
    QNetworkReply* reply = sendsBody ? manager->sendCustomRequest(netRequest, Verb(request.Method), request.Body)
                                     : manager->sendCustomRequest(netRequest, Verb(request.Method));

    QFile file;
    const qint64 memoryCap = MaxReplyBytes;
    bool timedOut = false;
    bool aborted = false;
    bool oversized = false;
    qint64 cap = memoryCap;
    bool toFile = false;
    bool decided = false;
    QString fileError;
    QByteArray body;
    qint64 received = 0;

    // The loop is also the context object of the connections below. They end with it, so no lambda
    // can touch these locals after Run returns, though the reply lives on until its deferred
    // deletion.
    QEventLoop loop;
    QTimer timer;
    // Single shot and not restarted by arriving data, so it limits the entire wait. The abort
    // makes the reply finish, which quits the loop.
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The flag is set on another thread: it is looked at while the call waits.
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
        if (!cancelled())
            return;
        aborted = true;
        reply->abort();
    });
    auto readAvailable = [&] {
        if (!decided) {
            decided = true;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // An error reply stays in memory under MaxReplyBytes even when a file was asked for,
            // so its text can still be read and parsed, and the target file is not opened.
            if (filePath && status == 200) {
                toFile = true;
                cap = MaxArchiveBytes;
                file.setFileName(*filePath);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    fileError = file.errorString();
                    reply->abort();
                    return;
                }
            }
            // A missing length reads as 0 and passes; the running count below then enforces the
            // cap.
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > cap) {
                oversized = true;
                reply->abort();
                return;
            }
        }
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (received > cap) {
            oversized = true;
            reply->abort();
            return;
        }
        if (toFile) {
            if (file.write(chunk) != chunk.size()) {
                fileError = file.errorString();
                reply->abort();
            }
        } else {
            body += chunk;
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, readAvailable);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (Timeout > 0)
        timer.start(Timeout);
    if (Cancelled)
        cancelPoll.start(kCancelPollMs);
    // A reply that has already finished will not signal again, and the loop would wait with
    // nothing to quit it. User input is held back so that a click cannot start another action
    // during a call on the main thread.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    cancelPoll.stop();
    // An empty 200 body still opens (and truncates) the target file.
    if (!timedOut && !aborted && !oversized && fileError.isEmpty() && (reply->bytesAvailable() > 0 || !decided))
        readAvailable();

    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = WithoutQuery(reply->errorString(), url);
    response.StatusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (response.StatusText.isEmpty())
        response.StatusText = StandardStatusText(response.StatusCode);
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Without a content encoding the announced length counts the bytes we
    // read; a connection that closes short of it leaves a cut-off body.
    const QVariant announcedLength = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announced
        = reply->hasRawHeader("Content-Encoding") || !announcedLength.isValid() ? -1 : announcedLength.toLongLong();
    reply->deleteLater();
    if (file.isOpen())
        file.close();

    // Aborting leaves a cancelled error on the reply, so the flags that name the real cause are
    // tested before that error is. Cancel comes first and wins if the time-out fired too.
    if (aborted) {
        if (toFile)
            file.remove();
        throw ERESTException(kRequestCancelledText);
    }
    if (timedOut)
        throw ERESTException(QStringLiteral("Request timed out after %1 ms").arg(Timeout));
    if (oversized) {
        if (toFile)
            file.remove();
        throw ERESTException(QStringLiteral("Reply larger than %1 bytes").arg(cap));
    }
    if (!fileError.isEmpty()) {
        file.remove();
        throw ERESTException(QStringLiteral("Reply not written: ") + fileError);
    }

    // Filled in ahead of the failure check below, so a caller that catches a dropped connection
    // still finds the status and the bytes that arrived.
    response.RawBytes = body;
    response.Content = DecodeBody(body, contentType);
    response.StreamedToFile = toFile;
    response.StreamedBytes = toFile ? received : 0;
    // A 404 has a status and a content error, so it is an answer; a connection lost after a 200
    // status carries a network-layer error and fails.
    const bool failed = error != QNetworkReply::NoError && !(response.StatusCode > 0 && IsStatusError(error));
    // With 1000 bytes announced and 600 received the reply is cut off even if Qt reported no
    // error; an announced value of -1 turns the check off.
    const bool cutOff = !failed && announced >= 0 && received < announced;
    if (failed || cutOff) {
        if (toFile)
            QFile::remove(*filePath);
        throw ERESTException(
            failed
                ? errorText
                : QStringLiteral("Connection closed after %1 of %2 bytes of the reply").arg(received).arg(announced));
    }
    // Parsing is tried whatever the content type says. Text that is not JSON is still a valid
    // answer: it stays in Content with HasJson false.
    if (!toFile && !body.isEmpty()) {
        try {
            response.JSONValue = qern::json::ParseJson(response.Content);
            response.HasJson = true;
        } catch (const qern::json::EJsonParseError&) {
            response.HasJson = false;
        }
    }
}

QString StandardStatusText(int statusCode)
{
    switch (statusCode) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 204: return QStringLiteral("No Content");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 408: return QStringLiteral("Request Timeout");
    case 409: return QStringLiteral("Conflict");
    case 413: return QStringLiteral("Payload Too Large");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    default: return QString();
    }
}

QString RedactAccessTokens(const QString& text)
{
    // The value ends at an ampersand, whitespace, quote or angle bracket, so the rest stays
    // readable: accessToken=abc&id=5 becomes accessToken=***&id=5. Group 1 keeps the name's own
    // letter case.
    static const QRegularExpression pattern(QStringLiteral("(accessToken=)[^&\\s\"'<>]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(pattern, QStringLiteral("\\1***"));
    return result;
}
