/*
 * Carries the sign-in, the sign-out and the profile calls, plus the request plumbing that other
 * resource clients borrow through BeginRoute, Send and JudgeStatus. A call builds its route, sends
 * it, and then tells two kinds of failure apart: no reply at all, worded by ReportFailure, and a
 * reply with a refusing status, worded by JudgeStatus. All calls share one request and one
 * response object, so a reply has to be read before the next route is sent. GetToken comes first,
 * since the later routes carry its token and GetUser asks for the user id it stored.
 */
#include "sync/QRXToken.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/entities/QERNSettings.h"

#include <QUrl>

using qern::json::Json;
using qern::json::JsonFieldMap;

// The quoted names are the JSON keys, "passWord" with its capital W included. The map is built at
// the first call and shared by later ones.
const JsonFieldMap<TQRXModel_TokenRequestCredentials>& TQRXModel_TokenRequestCredentials::Fields()
{
    using C = TQRXModel_TokenRequestCredentials;
    static const auto map = JsonFieldMap<C>().String("userName", &C::userName).String("passWord", &C::passWord);
    return map;
}

const JsonFieldMap<TQRXModel_Token>& TQRXModel_Token::Fields()
{
    using T = TQRXModel_Token;
    static const auto map
        = JsonFieldMap<T>().String("token", &T::token).String("userID", &T::userID).String("fullName", &T::fullName);
    return map;
}

// The service path is appended as it stands, so a url ending in a slash would give a double one.
// Resources such as "Tokens/Token" carry no leading slash for the same reason.
TQRXToken::TQRXToken(const QString& url)
    : restClient(std::make_unique<TQRXRestClient>(url + QStringLiteral("/qrx/v1/"))), baseURL(url),
      serviceURL(url + QStringLiteral("/qrx/v1/"))
{ }

TQRXToken::~TQRXToken() = default;

// The token goes in when the route is built, so after GetToken has renewed it a route has to be
// begun again, not just sent again.
void TQRXToken::BeginRoute(TRESTRequestMethod method, const QString& resource, bool withToken)
{
    restRequest.Reset(method, resource);
    if (withToken)
        restRequest.AddParameter(QStringLiteral("accessToken"), m_token);
}

bool TQRXToken::Send(QString& errorString, TQRXExceptionText form, const QString& prefix)
{
    return SendImpl(nullptr, errorString, form, prefix);
}

bool TQRXToken::SendToFile(const QString& filePath, QString& errorString, TQRXExceptionText form)
{
    return SendImpl(&filePath, errorString, form, QStringLiteral("Exception: "));
}

// A null filePath keeps the body in restResponse. A refusal such as 401 still returns true here,
// because the caller judges the status; only ERESTException becomes an error text, and other
// exceptions pass through to the caller.
bool TQRXToken::SendImpl(const QString* filePath, QString& errorString, TQRXExceptionText form, const QString& prefix)
{
    try {
        if (filePath)
            restClient->ExecuteToFile(restRequest, restResponse, *filePath);
        else
            restClient->Execute(restRequest, restResponse);
        return true;
    } catch (const ERESTException& e) {
        return ReportFailure(e.Message(), errorString, form, prefix);
    }
}

// Redacts last, so that the appended reply content is covered as well as the message. The constant
// false lets callers report and leave in one return statement.
bool TQRXToken::ReportFailure(const QString& message, QString& errorString, TQRXExceptionText form,
                              const QString& prefix) const
{
    QString text = prefix + message;
    if (form == TQRXExceptionText::MessageAndContent)
        text += restResponse.Content;
    errorString = Redact(text);
    return false;
}

void TQRXToken::JudgeStatus(QString& errorString) const
{
    switch (restResponse.StatusCode) {
    case 401: errorString = QStringLiteral("Username or Password is invalid!"); break;
    case 500: errorString = QStringLiteral("Connection Failed: ") + restResponse.StatusText; break;
    default:
        // Every other refusal is named by its status: "Failed: " alone would
        // leave the person with nothing to go on.
        errorString = RefusedStatusText(restResponse.StatusCode, restResponse.StatusText);
        break;
    }
}

QString RefusedStatusText(int statusCode, const QString& statusText)
{
    // The trim drops the blank left by an empty reason: 404 without a text ends in "404", while
    // 409 with "Conflict" ends in "409 Conflict".
    return QStringLiteral("The server refused the request: %1 %2").arg(statusCode).arg(statusText).trimmed();
}

QString TQRXToken::Redact(const QString& text) const
{
    QString result = text;
    // Short tokens are left to the pattern: replacing them literally would
    // mangle ordinary words.
    if (m_token.size() >= 4) {
        result.replace(m_token, QStringLiteral("***"));
        // In an address the token stands percent-encoded, so "a+b/" appears as "a%2Bb%2F" and the
        // literal replacement above would miss it.
        result.replace(QString::fromLatin1(QUrl::toPercentEncoding(m_token)), QStringLiteral("***"));
    }
    return RedactAccessTokens(result);
}

bool TQRXToken::GetToken(const QString& username, const QString& password, int& responseCode, QString& errorString)
{
    // Clearing first means that a failed sign-in leaves no token behind. responseCode is written
    // only once a reply has arrived; after a transport failure it keeps the caller's value.
    m_token.clear();
    errorString.clear();
    BeginRoute(TRESTRequestMethod::rmPOST, QStringLiteral("Tokens/Token"), false);
    TQRXModel_TokenRequestCredentials credentials{username, password};
    restRequest.SetJsonBody(qern::json::DocumentToString(credentials));
    const bool arrived = Send(errorString, TQRXExceptionText::Message);
    // The body holds the password: it does not stay in the request.
    restRequest.ClearBody();
    if (!arrived)
        return false;
    responseCode = restResponse.StatusCode;
    if (responseCode != 200) {
        JudgeStatus(errorString);
        return false;
    }
    // A body that is missing or is no JSON object leaves reply empty, and so ends in the same
    // error as an object without a token.
    TQRXModel_Token reply;
    if (restResponse.HasJson && restResponse.JSONValue.is_object())
        TQRXModel_Token::Fields().Read(reply, restResponse.JSONValue);
    // A reply without a token signs nobody in.
    if (reply.token.isEmpty()) {
        errorString = QStringLiteral("Sign-in failed: the server's reply holds no token");
        return false;
    }
    m_token = reply.token;
    m_userOID = reply.userID;
    m_fullName = reply.fullName;
    return true;
}

// Tells only whether the server answered 200; the error text is dropped and m_token keeps its
// value.
bool TQRXToken::DeleteToken()
{
    BeginRoute(TRESTRequestMethod::rmDELETE, QStringLiteral("Tokens/Token"));
    QString ignored;
    if (!Send(ignored, TQRXExceptionText::Message))
        return false;
    return restResponse.StatusCode == 200;
}

bool TQRXToken::GetUser(int& responseCode, QString& errorString)
{
    errorString.clear();
    BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("Users/User"));
    restRequest.AddParameter(QStringLiteral("id"), m_userOID);
    if (!Send(errorString, TQRXExceptionText::Message))
        return false;
    responseCode = restResponse.StatusCode;
    if (responseCode != 200) {
        JudgeStatus(errorString);
        return false;
    }
    if (!restResponse.HasJson || !restResponse.JSONValue.is_object())
        return ReportFailure(kReplyNotAJsonObject, errorString, TQRXExceptionText::Message, QString());
    // Filled aside and moved in only when complete, so a failed call keeps the previous profile.
    // The move frees the old one, and pointers got earlier from User() end with it.
    auto user = std::make_unique<TQRXModel_User>();
    TQRXModel_User::Fields().Read(*user, restResponse.JSONValue);
    m_user = std::move(user);
    return true;
}

bool TQRXToken::UpdateUser(int& responseCode, QString& errorString)
{
    // The profile is fetched anew because the whole object is posted back with one field changed.
    // Success here also guarantees that m_user is not null below.
    if (!GetUser(responseCode, errorString))
        return false;
    IApplicationContext* context = AppContext();
    TQXSettings* settings = context ? context->Settings() : nullptr;
    TQXUserData* userData = settings ? settings->UserData() : nullptr;
    // Without settings, user data or a stored id, an empty string is sent.
    m_user->ExternalSystemUserID = userData && userData->externalSystemUserID().has_value()
        ? userData->externalSystemUserID().value()
        : QString();

    errorString.clear();
    BeginRoute(TRESTRequestMethod::rmPOST, QStringLiteral("Users/User"));
    restRequest.SetJsonBody(qern::json::DocumentToString(*m_user));
    const bool arrived = Send(errorString, TQRXExceptionText::Message);
    restRequest.ClearBody();
    if (!arrived)
        return false;
    responseCode = restResponse.StatusCode;
    if (responseCode != 200) {
        JudgeStatus(errorString);
        return false;
    }
    // The local mark is cleared only after the server's 200, so a failed call leaves it as it was.
    if (userData) {
        userData->SetisExternalSystemUserIDUpdated(false);
        auto* manager = LocalDatabase()->ObjectManager();
        manager->SaveOrUpdate(userData);
        manager->Flush();
    }
    return true;
}
