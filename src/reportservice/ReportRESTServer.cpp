/*
 * Runs the HTTP listeners and hands every request to the router. The constructor only maps the two
 * components; StartServer opens the IPv4 listener, then the IPv6 one on the same port, and
 * installs a single handler that turns a request into a router call and writes its response back.
 * StopServer undoes this, and the server can then be started again.
 */
#include "reportservice/ReportRESTServer.h"

#include "reportservice/LoopbackTcpServer.h"
#include "reportservice/RestPhotoServices.h"
#include "reportservice/RestfulReportComponent.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QUrl>

namespace {

// Room for the request line and headers above the body limit before a
// connection is dropped unanswered; bodies between the limit and this get
// the router's 413.
constexpr qint64 kHeaderAllowance = 1024 * 1024;

QByteArray MethodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

void WriteResponse(QHttpServerResponder& responder, const TRestResponse& response)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    for (const auto& header : response.headers)
        responder.writeHeader(header.first, header.second);
    // The length is taken from the body here, so a response that listed its own Content-Length
    // among its headers would send it twice.
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
}

// A listener on one loopback address; null when the device has no such
// address (no IPv6 loopback). Raises when the port cannot be bound.
TLoopbackTcpServer* Listen(const QHostAddress& address, quint16 port, qint64 receiveLimit, QObject* parent,
                           bool optional)
{
    auto* server = new TLoopbackTcpServer(receiveLimit, parent);
    if (server->listen(address, port))
        return server;
    // Both are read before the delete, since they belong to the listener.
    const QAbstractSocket::SocketError error = server->serverError();
    const QString text = server->errorString();
    delete server;
    // Only a missing address is forgiven. A port already taken on the optional address still
    // raises, so the service never runs with another program answering on its IPv6 side.
    if (optional
        && (error == QAbstractSocket::UnsupportedSocketOperationError
            || error == QAbstractSocket::SocketAddressNotAvailableError))
        return nullptr;
    throw EReportServerError(text);
}

} // namespace

TReportRESTServer::TReportRESTServer(quint16 port, QStringList allowedOrigins, IReportServiceContext& context,
                                     qint64 maxBodyBytes)
    : m_port(port), m_router(std::move(allowedOrigins), maxBodyBytes)
{
    m_router.Map(QStringLiteral("/report"), std::make_unique<TRestfulReportComponent>(context));
    m_router.Map(QStringLiteral("/photos"), std::make_unique<TRestPhotoServices>(context));
}

TReportRESTServer::~TReportRESTServer() { StopServer(); }

void TReportRESTServer::StartServer()
{
    if (m_http)
        return;
    auto http = std::make_unique<QHttpServer>();
    // With the default body limit this is 64 MiB + 1 MiB = 65 MiB per connection between answers.
    const qint64 receiveLimit = m_router.MaxBodyBytes() + kHeaderAllowance;
    // Owned by the HTTP server: freeing it closes them.
    TLoopbackTcpServer* ipv4 = Listen(QHostAddress(QHostAddress::LocalHost), m_port, receiveLimit, http.get(), false);
    // Uses the port IPv4 really got, not m_port: with m_port 0 the system would otherwise pick a
    // second, different port. If this raises, the local http frees the IPv4 listener too.
    TLoopbackTcpServer* ipv6
        = Listen(QHostAddress(QHostAddress::LocalHostIPv6), ipv4->serverPort(), receiveLimit, http.get(), true);
    http->bind(ipv4);
    if (ipv6)
        http->bind(ipv6);

    const TRestRouter& router = m_router;
    // No routes are registered with the HTTP server, so each request counts as missing and lands
    // here. The captured reference is to the member router, which outlives m_http.
    http->setMissingHandler([&router](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        // The path stays percent-encoded, so an escaped slash (%2F) reaches the router distinct
        // from a path separator.
        const TRestResponse response = router.Answer(
            MethodName(request.method()), request.url().path(QUrl::FullyEncoded), request.headers(), request.body());
        WriteResponse(responder, response);
    });
    m_listeningPort = ipv4->serverPort();
    m_router.SetPort(m_listeningPort);
    // Stored last, so IsRunning stays false if anything above raises.
    m_http = std::move(http);
}

void TReportRESTServer::StopServer()
{
    if (!m_http)
        return;
    // Listeners close first, so no new connection comes in while the server is being freed.
    for (QTcpServer* server : m_http->servers())
        server->close();
    m_http.reset();
    // Makes ServerPort fall back to the configured port; if that is 0, the next start may get a
    // different one.
    m_listeningPort = 0;
}

QList<QHostAddress> TReportRESTServer::ListeningAddresses() const
{
    QList<QHostAddress> addresses;
    if (m_http)
        for (const QTcpServer* server : m_http->servers())
            if (server->isListening())
                addresses.append(server->serverAddress());
    return addresses;
}
