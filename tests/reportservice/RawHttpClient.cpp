/*
 * Sends prepared request bytes over a plain TCP socket and parses the answer, so a test controls
 * exactly what goes out. RequestBytes builds the usual request; SendRaw writes it once connected
 * and offers the growing buffer to ParseReply until the answer is whole. The local event loop also
 * lets a server on the same thread do its work meanwhile.
 */
#include "RawHttpClient.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Parses a complete answer out of data; false while incomplete.
bool ParseReply(const QByteArray& data, TRawReply& reply)
{
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting at \n leaves a \r on the lines, which trimmed() removes below.
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    TRawReply parsed;
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    // A status line without a second word gives 0.
    parsed.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon separates, so a value may hold more of them; lines without a name
        // are dropped.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            parsed.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // A missing length counts as 0, and the answer is then complete at the blank line. With the
    // header end at 100 and a length of 20, 124 bytes are needed.
    const qint64 length = parsed.Header("Content-Length").toLongLong();
    if (data.size() - headerEnd - 4 < length)
        return false;
    parsed.body = data.mid(headerEnd + 4, length);
    reply = parsed;
    return true;
}

} // namespace

// The first match wins, and an absent header looks like an empty one; HeaderCount tells them apart
// and shows repeats.
QByteArray TRawReply::Header(const QByteArray& name) const
{
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    return {};
}

int TRawReply::HeaderCount(const QByteArray& name) const
{
    int count = 0;
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

bool TRawReply::HasHeaderStartingWith(const QByteArray& prefix) const
{
    for (const auto& header : headers)
        if (header.first.toLower().startsWith(prefix.toLower()))
            return true;
    return false;
}

TRawReply SendRaw(const QHostAddress& address, quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    QEventLoop loop;
    QByteArray received;
    TRawReply reply;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        // An answer may arrive in pieces, so everything received so far is parsed again each time.
        received += socket.readAll();
        if (ParseReply(received, reply))
            loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // Only a guard against a hang; no test depends on how long this takes.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    socket.connectToHost(address, port);
    loop.exec();
    // Still as constructed if an error, a disconnect or the guard ended the loop before a whole
    // answer came.
    return reply;
}

QByteArray RequestBytes(const QByteArray& method, const QByteArray& path, quint16 port,
                        const QList<QByteArray>& headers, const QByteArray& body)
{
    QByteArray bytes = method + " " + path + " HTTP/1.1\r\n";
    bool hasHost = false;
    // A Host given by the caller replaces the default, so a test can send a different one.
    for (const QByteArray& header : headers)
        hasHost = hasHost || header.toLower().startsWith("host:");
    if (!hasHost)
        bytes += "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    for (const QByteArray& header : headers)
        bytes += header + "\r\n";
    // An empty PUT or POST still states a length of 0; a GET without a body has no such header.
    if (!body.isEmpty() || method == "PUT" || method == "POST")
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "\r\n" + body;
    return bytes;
}
