#pragma once

#include <QTcpServer>

// A listener that refuses a request once its connection has received more
// than its limit since its last answer, so a sender cannot make the service
// buffer an endless body before the router can refuse it: the sender gets
// the router's 413 and the rest is discarded unread (the connection is cut
// when another limit's worth follows).
class TLoopbackTcpServer : public QTcpServer {
    Q_OBJECT
public:
    TLoopbackTcpServer(qint64 receiveLimit, QObject* parent);

    QTcpSocket* nextPendingConnection() override;

private:
    qint64 m_receiveLimit;
};
