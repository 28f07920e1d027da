#pragma once

// The proposals screen starts the service while it is shown (port
// kReportServicePort, 31500) and publishes its report model
// (TRESTServiceModel) while the report page may read it; leaving the screen
// withdraws the model. A port taken by another program gives a warning in
// front of the window and the rest of the screen works, but the report page is
// not loaded, and a page shown before is emptied (its scripts would read and
// write the other program's data); the page area says why instead, and the
// next visit tries the port again. Only requests whose Host names a loopback
// address with the service's port and whose Origin is absent or allowed
// ("file://" for the report page) are answered; bodies over
// kDefaultMaxBodyBytes (64 MiB) are refused (TLoopbackTcpServer stops a sender
// that goes far past it). The service reaches the application only through
// IReportServiceContext.

#include "platform/Exception.h"
#include "reportservice/RestRouter.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <memory>

class QHttpServer;
class QTcpServer;
class IReportServiceContext;

// The listener could not be opened (another program holds the port).
class EReportServerError : public qern::Exception {
public:
    using qern::Exception::Exception;
};

// The local HTTP service of the report page: "/report" and "/photos" on the
// loopback addresses only (127.0.0.1 and, where the device has one, [::1]),
// one port for both. Requests are served on the thread that starts the
// server (the UI thread), one at a time; every answer is built inside its
// handler.
class TReportRESTServer {
public:
    static constexpr quint16 kReportServicePort = 31500;
    static constexpr qint64 kDefaultMaxBodyBytes = 64 * 1024 * 1024;

    // port 0 lets the IPv4 listener pick a free port (ServerPort tells it).
    // allowedOrigins: the page origins that may read answers ("file://").
    // Nothing listens until StartServer.
    TReportRESTServer(quint16 port, QStringList allowedOrigins, IReportServiceContext& context,
                      qint64 maxBodyBytes = kDefaultMaxBodyBytes);
    ~TReportRESTServer();
    TReportRESTServer(const TReportRESTServer&) = delete;
    TReportRESTServer& operator=(const TReportRESTServer&) = delete;

    // Starts listening; does nothing when already listening. Raises
    // EReportServerError with the system's text when the port cannot be
    // bound, leaving nothing listening.
    void StartServer();
    // Closes the listeners and open connections; does nothing when stopped.
    // Not from inside a handler: it frees the connection being served.
    void StopServer();

    bool IsRunning() const { return m_http != nullptr; }
    // The port listened on (the configured one while stopped).
    quint16 ServerPort() const { return m_listeningPort != 0 ? m_listeningPort : m_port; }
    // The address of every listening socket.
    QList<QHostAddress> ListeningAddresses() const;
    // The routing table: the two components, and any a test maps.
    TRestRouter& Router() { return m_router; }

private:
    quint16 m_port;
    quint16 m_listeningPort = 0;
    TRestRouter m_router;
    std::unique_ptr<QHttpServer> m_http;
};
