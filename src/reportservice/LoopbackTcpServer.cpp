#include "reportservice/LoopbackTcpServer.h"

#include "reportservice/RestRouter.h"

#include <QTcpSocket>
#include <memory>

namespace {

// The router's 413, whole, for a request that never reaches the router.
QByteArray TooLargeAnswer()
{
    const TRestResponse response = ErrorResponse(413, QStringLiteral("The request body is too large"));
    QByteArray bytes = "HTTP/1.1 413 " + StatusText(413) + "\r\n";
    for (const auto& header : response.headers)
        bytes += header.first + ": " + header.second + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    return bytes + response.body;
}

} // namespace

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
    auto discarded = std::make_shared<qint64>(-1); // since the refusal; -1 while not refused
    connect(socket, &QTcpSocket::readyRead, socket, [socket, received, discarded, limit = m_receiveLimit] {
        if (*discarded >= 0) {
            // The rest of the refused request is read and thrown away, so the
            // sender can finish sending and read the answer; one that goes on
            // and on is cut off.
            *discarded += socket->readAll().size();
            if (*discarded > limit)
                socket->abort();
            return;
        }
        *received += socket->bytesAvailable();
        if (*received > limit) {
            socket->readAll();
            *discarded = 0;
            socket->write(TooLargeAnswer());
        }
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, [received] { *received = 0; });
    return socket;
}
