#pragma once

#include "reportservice/RestfulComponent.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

using TRestHeaders = QList<QPair<QByteArray, QByteArray>>;

// A complete answer as it goes on the wire.
struct TRestResponse {
    int status = 200;
    TRestHeaders headers;
    QByteArray body;
};

// Routes every request of the report service. Before routing it checks the
// Host (only the loopback names with the service's port, against DNS
// rebinding), the Origin (absent or one of the allowed origins, never "null"
// unless allowed) and the body size. Then it hands the request to the
// component whose prefix holds its path and to the first route of its method
// that matches path and media types; 405 when only another method declares
// the path, else 404. Every answer to a request with an allowed Origin
// carries that origin in Access-Control-Allow-Origin, and every answer to a
// request with an Origin carries "Vary: Origin".
class TRestRouter {
public:
    TRestRouter(QStringList allowedOrigins, qint64 maxBodyBytes);

    // Maps a component under a prefix ("/report"): it answers the paths
    // below "/report/". Runs the component's Init.
    void Map(const QString& prefix, std::unique_ptr<TRestfulComponent> component);
    // The port the Host header must name.
    void SetPort(quint16 port) { m_port = port; }
    qint64 MaxBodyBytes() const { return m_maxBodyBytes; }

    // Answers one request. path is the percent-encoded request path.
    TRestResponse Answer(const QByteArray& method, const QString& path, const TRestHeaders& headers,
                         const QByteArray& body) const;

private:
    struct TMapping {
        QString prefix;
        std::unique_ptr<TRestfulComponent> component;
    };

    bool IsAllowedHost(const QByteArray& host) const;
    TRestResponse Route(const QByteArray& method, const QString& path, const TRestHeaders& headers,
                        const QByteArray& body) const;
    static TRestResponse Run(const TRestRoute& route, TRestRequest& request);

    QStringList m_allowedOrigins;
    qint64 m_maxBodyBytes;
    quint16 m_port = 0;
    std::vector<TMapping> m_mappings;
};

// The reason phrase of a status ("Not Found").
QByteArray StatusText(int status);
// An answer with the service's HTML error body:
// "<html><body><h1>404 Not Found</h1><p>message</p></body></html>".
TRestResponse ErrorResponse(int status, const QString& message);
