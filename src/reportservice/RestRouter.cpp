/*
 * Turns one request into one complete response. Answer checks the request, Route picks a component
 * by prefix and then one of its routes, and Run calls the handler and converts the answer it
 * filled. Refusals and handler exceptions become HTML error pages, and the origin headers are
 * added after all of that, so errors carry them too. SetPort has to run before requests come in,
 * because the Host check compares against that port.
 */
#include "reportservice/RestRouter.h"

#include "platform/Exception.h"
#include "reportservice/ExceptionClassName.h"

namespace {

// Markup characters of a message as entities; quotes stay, they are plain
// text inside an element.
QString EscapeMarkup(const QString& text)
{
    QString escaped = text;
    // The ampersand goes first. Replaced later, it would also hit the entities just made, turning
    // "<" into "&amp;lt;".
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    return escaped;
}

bool AcceptsProduced(const QByteArray& accept, const QByteArray& produces)
{
    return accept.contains(produces) || accept.contains("*/*");
}

// The header line of an answer: the content type with its character set.
QByteArray ContentTypeLine(const TRestAnswer& answer)
{
    QByteArray type = answer.ContentType();
    // A character set is named even on an answer without a body (a 400 of a
    // model route), so it needs a type to hang from.
    if (type.isEmpty() && answer.Content().isEmpty() && answer.Charset().isEmpty())
        return {};
    // Reached with content or a character set but no type: UTF-8 alone gives "text/html;
    // charset=UTF-8".
    if (type.isEmpty())
        type = "text/html";
    if (!answer.Charset().isEmpty())
        type += "; charset=" + answer.Charset();
    return type;
}

} // namespace

QByteArray StatusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    default: return "Unknown";
    }
}

TRestResponse ErrorResponse(int status, const QString& message)
{
    // The status is filled in first, then the phrase and the message together in one arg call, so
    // a "%2" inside the message stays plain text.
    TRestResponse response;
    response.status = status;
    // The message may quote what the request sent: escaped, so the page
    // cannot carry markup of the sender's.
    response.body = QStringLiteral("<html><body><h1>%1 %2</h1><p>%3</p></body></html>")
                        .arg(status)
                        .arg(QString::fromLatin1(StatusText(status)), EscapeMarkup(message))
                        .toUtf8();
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=UTF-8")));
    return response;
}

TRestRouter::TRestRouter(QStringList allowedOrigins, qint64 maxBodyBytes)
    : m_allowedOrigins(std::move(allowedOrigins)), m_maxBodyBytes(maxBodyBytes)
{ }

void TRestRouter::Map(const QString& prefix, std::unique_ptr<TRestfulComponent> component)
{
    // Init runs before the component is stored, so a mapped component has its routes declared.
    component->Init();
    m_mappings.push_back({prefix, std::move(component)});
}

bool TRestRouter::IsAllowedHost(const QByteArray& host) const
{
    // For port 8080 the name must be followed by ":8080"; a Host without a port is refused.
    const QByteArray port = ":" + QByteArray::number(m_port);
    const QByteArray name = host.toLower();
    return name == "127.0.0.1" + port || name == "localhost" + port || name == "[::1]" + port;
}

TRestResponse TRestRouter::Answer(const QByteArray& method, const QString& path, const TRestHeaders& headers,
                                  const QByteArray& body) const
{
    const QByteArray origin = FindHeader(headers, "Origin");
    const bool hasOrigin = !origin.isEmpty();
    const bool originAllowed = hasOrigin && m_allowedOrigins.contains(QString::fromUtf8(origin));

    // The first failing check decides the status. A body of exactly the limit passes. The declared
    // length counts as well as the received bytes; a missing or non-numeric Content-Length reads
    // as 0 and leaves the decision to the body.
    TRestResponse response;
    if (!IsAllowedHost(FindHeader(headers, "Host")))
        response = ErrorResponse(403, QStringLiteral("This host name is not served"));
    else if (hasOrigin && !originAllowed)
        response = ErrorResponse(403, QStringLiteral("This origin is not allowed"));
    else if (body.size() > m_maxBodyBytes || FindHeader(headers, "Content-Length").toLongLong() > m_maxBodyBytes)
        response = ErrorResponse(413, QStringLiteral("The request body is too large"));
    else
        response = Route(method, path, headers, body);

    // The origin is echoed rather than sent as "*", which browsers reject for requests with
    // credentials.
    if (originAllowed)
        response.headers.append(qMakePair(QByteArray("Access-Control-Allow-Origin"), origin));
    // Refused origins get this too, so a cache does not reuse one origin's answer for another.
    if (hasOrigin)
        response.headers.append(qMakePair(QByteArray("Vary"), QByteArray("Origin")));
    return response;
}

TRestResponse TRestRouter::Route(const QByteArray& method, const QString& path, const TRestHeaders& headers,
                                 const QByteArray& body) const
{
    static const QString notFound = QStringLiteral("The requested resource was not found");
    const TMapping* mapping = nullptr;
    for (const TMapping& candidate : m_mappings) {
        // The added slash keeps "/report" from claiming "/reports/x"; the bare "/report" is not
        // matched either. The first fitting prefix is final, even if its component has no such
        // route.
        if (path.startsWith(candidate.prefix + u'/')) {
            mapping = &candidate;
            break;
        }
    }
    if (!mapping)
        return ErrorResponse(404, notFound);

    // The leading slash stays: "/report/file" becomes "/file", the form in which routes are
    // declared.
    const QString routePath = path.mid(mapping->prefix.size());
    const QByteArray contentType = FindHeader(headers, "Content-Type");
    const QByteArray accept = FindHeader(headers, "Accept");
    QMap<QString, QString> parameters;
    for (const TRestRoute& route : mapping->component->Routes()) {
        if (route.method != method || !MatchRoutePath(route.path, routePath, parameters))
            continue;
        // The whole header value is compared, so "application/json; charset=utf-8" does not match
        // "application/json". A mismatch only moves the search on to the next route.
        if (!route.consumes.isEmpty() && contentType != route.consumes)
            continue;
        if (!route.produces.isEmpty() && !AcceptsProduced(accept, route.produces))
            continue;
        TRestRequest request(method, routePath, headers, body);
        request.SetParameters(std::move(parameters));
        return Run(route, request);
    }

    // Reached when no route took the request. A route of the same method that failed on media
    // types does not count towards 405.
    for (const TRestRoute& route : mapping->component->Routes()) {
        if (route.method != method && MatchRoutePath(route.path, routePath, parameters))
            return ErrorResponse(
                405, QStringLiteral("This resource does not support \"%1\" requests").arg(QString::fromLatin1(method)));
    }
    return ErrorResponse(404, notFound);
}

TRestResponse TRestRouter::Run(const TRestRoute& route, TRestRequest& request)
{
    TRestAnswer answer;
    // Set before the handler runs, so the handler can still replace it. Handlers of other methods
    // must set their own type.
    if (request.Method() == "GET" && !route.produces.isEmpty())
        answer.SetContentType(route.produces);
    try {
        route.handler(request, answer);
    } catch (const std::exception& e) {
        // The partly filled answer is dropped here, including any headers the handler had added.
        return ErrorResponse(500, ExceptionClassName(e) + QStringLiteral(": ") + qern::ExceptionMessage(e));
    } catch (...) {
        return ErrorResponse(500, QStringLiteral("Exception: unknown error"));
    }

    TRestResponse response;
    response.status = answer.Status();
    const QByteArray contentType = ContentTypeLine(answer);
    if (!contentType.isEmpty())
        response.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    response.headers.append(answer.Headers());
    response.body = answer.Content();
    return response;
}
