#pragma once

#include <QTcpServer>

// A listener that drops a connection once it has received more than its
// limit since its last answer, so a sender cannot make the service buffer
// an endless body before the router can refuse it.
class TLoopbackTcpServer : public QTcpServer {
    Q_OBJECT
public:
    TLoopbackTcpServer(qint64 receiveLimit, QObject* parent);

    QTcpSocket* nextPendingConnection() override;

private:
    qint64 m_receiveLimit;
};
