#pragma once

// A kept-alive loopback connection that sends one GET at a time to a server
// answering on this thread (as the report service does on the UI thread)
// and reads the whole answer, running the event loop meanwhile.

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>

class TLoopbackHttpGet {
public:
    explicit TLoopbackHttpGet(quint16 port) : m_port(port)
    {
        QObject::connect(&m_socket, &QTcpSocket::connected, &m_loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_loop, [this] {
            m_received += m_socket.readAll();
            if (Complete())
                m_loop.quit();
        });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_loop, &QEventLoop::quit);
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        m_loop.exec();
    }

    // The answer's body; empty when the connection closed first.
    QByteArray Get(const QByteArray& path)
    {
        m_received.clear();
        m_socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
                       + "\r\nOrigin: file://\r\nAccept: application/json\r\n\r\n");
        m_loop.exec();
        if (!Complete())
            return {};
        return m_received.mid(m_received.indexOf("\r\n\r\n") + 4);
    }

private:
    bool Complete() const
    {
        const qsizetype headerEnd = m_received.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        const qsizetype at = m_received.indexOf("Content-Length: ");
        if (at < 0 || at > headerEnd)
            return false;
        const qsizetype length = m_received.mid(at + 16, m_received.indexOf("\r\n", at) - at - 16).toLongLong();
        return m_received.size() - headerEnd - 4 >= length;
    }

    quint16 m_port;
    QTcpSocket m_socket;
    QEventLoop m_loop;
    QByteArray m_received;
};
