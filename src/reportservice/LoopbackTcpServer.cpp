#include "reportservice/LoopbackTcpServer.h"

#include <QTcpSocket>
#include <memory>

TLoopbackTcpServer::TLoopbackTcpServer(qint64 receiveLimit, QObject* parent)
    : QTcpServer(parent), m_receiveLimit(receiveLimit)
{ }

QTcpSocket* TLoopbackTcpServer::nextPendingConnection()
{
    QTcpSocket* socket = QTcpServer::nextPendingConnection();
    if (!socket)
        return nullptr;
    // Connected before the HTTP server's own reader, so this runs first on
    // every arrival of data.
    auto received = std::make_shared<qint64>(0);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, received, limit = m_receiveLimit] {
        *received += socket->bytesAvailable();
        if (*received > limit) {
            socket->readAll();
            socket->abort();
        }
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, [received] { *received = 0; });
    return socket;
}
