/*
 * Runs a small HTTP server on its own thread and answers from a table that the test fills in.
 * Accept gathers the bytes of each connection, TakeRequest cuts complete requests from them,
 * Answer records each request and picks its reply, and Send writes it. The test and server threads
 * share Core's data under its mutex, while the server object is created and deleted through
 * blocking calls into its thread.
 */
#include "FakeServer.h"

#include <QHash>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

QByteArray Phrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    // Codes outside the list get a filler word, so a 503 without a reason goes out as "HTTP/1.1
    // 503 Status".
    default: return "Status";
    }
}

const QString kPrefix = QStringLiteral("/qrx/v1/");
constexpr qsizetype kChunk = 1024 * 1024;

} // namespace

// Takes the first match when a key was sent twice. An absent key gives a null string, which
// compares equal to an empty value; QueryKeys tells the two apart.
QString FakeRequest::Query(const QString& key) const
{
    for (const auto& [k, v] : query)
        if (k == key)
            return v;
    return QString();
}

// Keeps the order sent and any repeats, so comparing it with a list also shows that nothing extra
// was sent.
QStringList FakeRequest::QueryKeys() const
{
    QStringList keys;
    for (const auto& pair : query)
        keys << pair.first;
    return keys;
}

FakeReply FakeReply::Json(const QByteArray& body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// The body stays empty. Without a reason Send falls back to Phrase, so Status(401) reads "401
// Unauthorized".
FakeReply FakeReply::Status(int status, const QByteArray& reason)
{
    FakeReply reply;
    reply.status = status;
    reply.reason = reason;
    reply.contentType = "text/plain";
    return reply;
}

struct FakeServer::Core {
    struct RouteEntry {
        QList<FakeReply> replies;
        FakeHandler handler;
        int served = 0;
    };

    QThread thread;
    QObject context; // lives in thread: the target of calls into it
    QTcpServer* server = nullptr; // lives in thread
    // Guards the four fields below, which the test thread and the server thread both use.
    mutable QMutex mutex;
    QHash<QString, RouteEntry> routes; // "METHOD path"
    QList<FakeRequest> requests;
    QString requiredToken;
    bool keepBodies = true;

    // Runs in the server thread. The request is recorded before the checks, so calls that end in
    // 401 or 404 also show up in Requests.
    FakeReply Answer(const FakeRequest& request)
    {
        QMutexLocker lock(&mutex);
        requests.append(request);
        // Clears the recorded copy; a handler still gets the whole body through request.
        if (!keepBodies)
            requests.last().body.clear();
        if (!requiredToken.isEmpty() && request.path != QLatin1String("Tokens/Token")
            && request.Query(QStringLiteral("accessToken")) != requiredToken)
            return FakeReply::Status(401);
        auto it = routes.find(request.method + QLatin1Char(' ') + request.path);
        if (it == routes.end())
            return FakeReply::Status(404);
        if (it->handler) {
            // Copied and called without the lock: the mutex is not recursive, so a handler that
            // calls Route or Requests would otherwise hang, and the test may replace the entry
            // while the handler runs.
            FakeHandler handler = it->handler;
            lock.unlock();
            return handler(request);
        }
        // With two replies the index runs 0, 1, 1 and so on; with an empty list it is min(0, -1) =
        // -1, which ends in 404.
        const int index = std::min(it->served, int(it->replies.size()) - 1);
        ++it->served;
        return index >= 0 ? it->replies.at(index) : FakeReply::Status(404);
    }

    static void Send(QTcpSocket* socket, const FakeReply& reply)
    {
        if (reply.mute)
            return;
        if (reply.drop == FakeReply::Drop::BeforeReply) {
            socket->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + (reply.reason.isEmpty() ? Phrase(reply.status) : reply.reason) + "\r\n";
        head += "Content-Type: " + reply.contentType + "\r\n";
        // Must match the body exactly: the connection stays open, so the client finds the end of
        // the reply by this count.
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "Connection: keep-alive\r\n\r\n";
        if (reply.drop == FakeReply::Drop::MidBody) {
            // The head announces the whole body; half of it goes out, then
            // the connection closes (after the pending bytes are written).
            // The client sees fewer bytes than announced every time.
            socket->write(head + reply.body.left(reply.body.size() / 2));
            socket->disconnectFromHost();
            return;
        }
        if (reply.trickleBytes <= 0 && reply.body.size() <= kChunk) {
            socket->write(head + reply.body);
            return;
        }
        if (reply.trickleBytes <= 0) {
            // Large bodies go out as the socket drains, so the server holds
            // no second copy of them in its write buffer.
            socket->write(head);
            auto offset = std::make_shared<qsizetype>(0);
            auto connection = std::make_shared<QMetaObject::Connection>();
            // Adds a piece when 1 MiB or less is waiting, so about two pieces at most are queued.
            // A 2.5 MiB body goes out as 1, 1 and 0.5 MiB; offset then stands at 3 MiB and the
            // next signal disconnects.
            auto pump = [socket, reply, offset, connection] {
                if (socket->bytesToWrite() > kChunk)
                    return;
                if (*offset >= reply.body.size()) {
                    QObject::disconnect(*connection);
                    return;
                }
                socket->write(reply.body.constData() + *offset,
                              std::min<qsizetype>(kChunk, reply.body.size() - *offset));
                *offset += kChunk;
            };
            *connection = QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
            pump();
            return;
        }
        socket->write(head);
        auto offset = std::make_shared<qsizetype>(0);
        // As a child of the socket the timer is deleted with it, so no tick writes to a socket
        // that is gone.
        auto timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, reply, offset] {
            // mid stops at the end of the body: 10 bytes in pieces of 4 go out as 4, 4 and 2.
            socket->write(reply.body.mid(*offset, reply.trickleBytes));
            *offset += reply.trickleBytes;
            if (*offset >= reply.body.size())
                timer->deleteLater();
        });
        timer->start(reply.trickleMs);
    }

    // Takes one complete request off the front of buffer, or returns false.
    static bool TakeRequest(QByteArray& buffer, FakeRequest& request)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // Stays 0 without a Content-Length header, so such a request ends at its blank line.
        qsizetype length = 0;
        QByteArray contentType;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "content-type")
                contentType = value;
        }
        // The 4 counts the blank line's bytes: a head of 100 bytes and a body of 50 need 154.
        // Until then buffer is left untouched for the next read.
        if (buffer.size() < end + 4 + length)
            return false;
        const QList<QByteArray> first = lines.at(0).trimmed().split(' ');
        request = FakeRequest();
        request.method = QString::fromLatin1(first.value(0));
        const QByteArray target = first.value(1);
        const qsizetype question = target.indexOf('?');
        const QByteArray path = question < 0 ? target : target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        QString decodedPath = QString::fromUtf8(QByteArray::fromPercentEncoding(path));
        if (decodedPath.startsWith(kPrefix))
            decodedPath = decodedPath.mid(kPrefix.size());
        request.path = decodedPath;
        if (!request.rawQuery.isEmpty())
            for (const QByteArray& pair : request.rawQuery.split('&')) {
                // Splits before decoding, so an encoded %26 or %3D stays inside its value. A plus
                // sign stays a plus and does not become a space.
                const qsizetype eq = pair.indexOf('=');
                const QByteArray key = eq < 0 ? pair : pair.left(eq);
                const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
                request.query.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
            }
        request.contentType = contentType;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        return true;
    }

    void Accept()
    {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            // One buffer per connection, kept alive by the readyRead handler, because a request
            // may arrive over several reads.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                FakeRequest request;
                while (TakeRequest(*buffer, request)) {
                    const FakeReply reply = Answer(request);
                    if (reply.delayMs > 0) {
                        // With the socket as context, the delayed reply is dropped if the socket
                        // is deleted first.
                        QTimer::singleShot(reply.delayMs, socket, [socket, reply] { Send(socket, reply); });
                    } else {
                        Send(socket, reply);
                    }
                }
            });
        }
    }
};

// The server has to be created in the thread whose event loop drives it, so the work is sent there
// through context. Because the call blocks, the reference to port stays valid and the port is
// known when the constructor returns; a failed listen leaves it 0.
FakeServer::FakeServer() : m_core(std::make_unique<Core>())
{
    Core* core = m_core.get();
    core->context.moveToThread(&core->thread);
    core->thread.start();
    quint16 port = 0;
    QMetaObject::invokeMethod(
        &core->context,
        [core, &port] {
            core->server = new QTcpServer;
            QObject::connect(core->server, &QTcpServer::newConnection, core->server, [core] { core->Accept(); });
            if (core->server->listen(QHostAddress::LocalHost, 0))
                port = core->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    m_port = port;
}

// The server is deleted in its own thread while the event loop still runs; after quit the blocking
// call would not return. The wait comes before Core is destroyed, as destroying a running QThread
// aborts the program.
FakeServer::~FakeServer()
{
    Core* core = m_core.get();
    QMetaObject::invokeMethod(
        &core->context,
        [core] {
            // Open connections are children of the server.
            delete core->server;
            core->server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    core->thread.quit();
    core->thread.wait();
}

QString FakeServer::BaseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

// Replaces the whole entry, so counting restarts at the first reply and a handler set earlier is
// gone.
void FakeServer::Route(const QString& method, const QString& path, QList<FakeReply> replies)
{
    QMutexLocker lock(&m_core->mutex);
    Core::RouteEntry entry;
    entry.replies = std::move(replies);
    m_core->routes.insert(method + QLatin1Char(' ') + path, entry);
}

void FakeServer::Handle(const QString& method, const QString& path, FakeHandler handler)
{
    QMutexLocker lock(&m_core->mutex);
    Core::RouteEntry entry;
    entry.handler = std::move(handler);
    m_core->routes.insert(method + QLatin1Char(' ') + path, entry);
}

void FakeServer::RequireToken(const QString& token)
{
    QMutexLocker lock(&m_core->mutex);
    m_core->requiredToken = token;
}

void FakeServer::KeepBodies(bool keep)
{
    QMutexLocker lock(&m_core->mutex);
    m_core->keepBodies = keep;
}

// One arg call fills in all three values, so a "%1" inside a token is not expanded again. They are
// not escaped for JSON and must hold no quotes or backslashes.
void FakeServer::AcceptSignIn(const QString& token, const QString& userID, const QString& fullName)
{
    const QByteArray body = QStringLiteral("{\"token\":\"%1\",\"userID\":\"%2\",\"fullName\":\"%3\"}")
                                .arg(token, userID, fullName)
                                .toUtf8();
    Route(QStringLiteral("POST"), QStringLiteral("Tokens/Token"), FakeReply::Json(body));
    Route(QStringLiteral("DELETE"), QStringLiteral("Tokens/Token"), FakeReply::Json("{}"));
}

QList<FakeRequest> FakeServer::Requests() const
{
    QMutexLocker lock(&m_core->mutex);
    return m_core->requests;
}

// Takes no lock itself: Requests() does, and locking twice in one thread would hang.
QList<FakeRequest> FakeServer::Requests(const QString& method, const QString& path) const
{
    QList<FakeRequest> result;
    for (const FakeRequest& r : Requests())
        if (r.method == method && r.path == path)
            result << r;
    return result;
}

void FakeServer::ClearRequests()
{
    QMutexLocker lock(&m_core->mutex);
    m_core->requests.clear();
}
