/*
 * Fetches and stores images through a shared token, whose request and response objects carry the
 * call. Both directions begin the same route on the token, fill its request, send, and then read
 * its response, so two calls on one token must not overlap. Upload builds its JSON text by hand,
 * while download goes through the parsed reply and a strict Base64 decoder.
 */
#include "sync/QRXPhotos.h"

#include "platform/Base64.h"

#include "sync/QRXFileModels.h"
#include "sync/QRXRoutes.h"
#include <algorithm>

namespace {

// The photo document's text, written in one pass: the same text the JSON
// writer gives for {"name":..,"data":..}, without turning megabytes of Base64
// into a string DOM and back.
QByteArray PhotoBody(const QString& name, const QByteArray& bytes)
{
    const QByteArray plain = bytes.toBase64();
    const QByteArray head = "{\"name\":\"" + qern::json::EscapeJsonString(name).toUtf8() + "\",\"data\":\"";
    const qsizetype slashes = plain.count('/');
    // A break goes between full lines of 76 characters, not after the last: 57 bytes give 76
    // characters and no break, 58 give 80 and one.
    const qsizetype breaks = plain.isEmpty() ? 0 : (plain.size() - 1) / 76;
    // This size must match what the loop writes exactly, as nothing checks bounds there: a slash
    // gains one byte, a break four, and the closing quote and brace take two.
    QByteArray body(head.size() + plain.size() + slashes + breaks * 4 + 2, Qt::Uninitialized);
    char* out = body.data();
    out = std::copy(head.cbegin(), head.cend(), out);
    const char* in = plain.constData();
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (i > 0 && i % 76 == 0) {
            *out++ = '\\';
            *out++ = 'r';
            *out++ = '\\';
            *out++ = 'n';
        }
        if (in[i] == '/')
            *out++ = '\\';
        *out++ = in[i];
    }
    *out++ = '"';
    *out++ = '}';
    return body;
}

} // namespace

bool TQRXPhotos::GetPhoto(const QString& photoURL, QString& errorString, QByteArray& data)
{
    errorString.clear();
    data.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("Photos/Photo"));
    m_token->restRequest.AddParameter(QStringLiteral("photoURI"), photoURL);
    int responseCode = 0;
    if (!SendAndJudge(*m_token, responseCode, errorString, TQRXExceptionText::MessageAndContent))
        return false;
    const auto& reply = m_token->restResponse;
    if (!reply.HasJson || !reply.JSONValue.is_object())
        return false;
    const auto member = reply.JSONValue.find("data");
    if (member == reply.JSONValue.end() || !member->is_string())
        return false;
    data = qern::StrictBase64ToBytes(qern::json::ToQString(*member), QStringLiteral("Photo data"));
    return !data.isEmpty();
}

bool TQRXPhotos::PutPhoto(const QString& photoURL, QString& errorString, const QByteArray& data)
{
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmPUT, QStringLiteral("Photos/Photo"));
    m_token->restRequest.Body = PhotoBody(photoURL, data);
    m_token->restRequest.ContentType = QStringLiteral("application/json");
    const bool arrived = m_token->Send(errorString, TQRXExceptionText::MessageAndContent);
    // The token's request outlives this call, so the large body is dropped here whether Send
    // returned true or false.
    m_token->restRequest.ClearBody();
    if (!arrived)
        return false;
    const int status = m_token->restResponse.StatusCode;
    if (status == 200 || status == 409)
        return true;
    m_token->JudgeStatus(errorString);
    return false;
}
