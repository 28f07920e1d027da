#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>

// One HTTP answer as read off the socket.
struct TRawReply {
    int status = 0; // 0: the connection closed without an answer
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of the first header of that name (letter case ignored), or empty.
    QByteArray Header(const QByteArray& name) const;
    int HeaderCount(const QByteArray& name) const;
    // Whether any header name starts with the prefix (letter case ignored).
    bool HasHeaderStartingWith(const QByteArray& prefix) const;
};

// Sends the bytes of one request to a loopback address and reads the answer,
// running the event loop meanwhile so a server on this thread can answer.
TRawReply SendRaw(const QHostAddress& address, quint16 port, const QByteArray& request);

// The bytes of a request with a Host header "127.0.0.1:<port>" unless
// headers give their own Host line.
QByteArray RequestBytes(const QByteArray& method, const QByteArray& path, quint16 port,
                        const QList<QByteArray>& headers = {}, const QByteArray& body = {});
