/*
 * Helps the sync tests with readable QString output in failed expectations, a connection already
 * signed in to the fake server, and a URL that refuses connections.
 */
#pragma once

#include "FakeServer.h"
#include "sync/QRXToken.h"

#include <QTcpServer>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A connection to the fake signed in with token.
inline std::unique_ptr<TQRXToken> SignedIn(FakeServer& server, const QString& token,
                                           const QString& userID = QStringLiteral("U1"))
{
    server.AcceptSignIn(token, userID);
    auto connection = std::make_unique<TQRXToken>(server.BaseURL());
    int code = 0;
    QString error;
    if (!connection->GetToken(QStringLiteral("pat"), QStringLiteral("secret"), code, error))
        return nullptr;
    // The sign-in's own request is dropped here, so a test counts only what it sends itself.
    server.ClearRequests();
    return connection;
}

// An address on which nothing listens.
inline QString RefusingURL()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), since a server that no longer listens reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
