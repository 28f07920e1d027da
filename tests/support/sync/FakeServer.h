#pragma once

// A stand-in for the server's data-exchange API: HTTP/1.1 on 127.0.0.1, an
// ephemeral port, its own thread. Tests program replies per method and path
// (relative to "/qrx/v1/"), and read back every request it received.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

struct FakeRequest {
    QString method;
    QString path; // below "/qrx/v1/", e.g. "Users/User"
    QList<QPair<QString, QString>> query; // decoded, in order
    QByteArray rawQuery;
    QByteArray contentType;
    QByteArray body;

    QString Query(const QString& key) const;
    QStringList QueryKeys() const;
};

struct FakeReply {
    enum class Drop { None, BeforeReply, MidBody };

    int status = 200;
    QByteArray reason; // empty: the standard phrase
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    int delayMs = 0;
    // Body sent in pieces of trickleBytes, trickleMs apart (0: at once).
    int trickleBytes = 0;
    int trickleMs = 0;
    Drop drop = Drop::None;
    // Never answered (the connection stays open).
    bool mute = false;

    static FakeReply Json(const QByteArray& body, int status = 200);
    static FakeReply Status(int status, const QByteArray& reason = {});
};

using FakeHandler = std::function<FakeReply(const FakeRequest&)>;

class FakeServer {
public:
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // "http://127.0.0.1:<port>": the service address the client is given.
    QString BaseURL() const;
    quint16 Port() const { return m_port; }

    // Each call of the route takes the next reply; the last one repeats.
    void Route(const QString& method, const QString& path, QList<FakeReply> replies);
    void Route(const QString& method, const QString& path, const FakeReply& reply)
    {
        Route(method, path, QList<FakeReply>{reply});
    }
    void Handle(const QString& method, const QString& path, FakeHandler handler);
    // Every route but the sign-in answers 401 unless "accessToken" equals
    // this token (empty: no check).
    void RequireToken(const QString& token);
    // Sign-in route answering with this token, user id and full name.
    void AcceptSignIn(const QString& token, const QString& userID = QStringLiteral("U1"),
                      const QString& fullName = QStringLiteral("Pat Doe"));

    QList<FakeRequest> Requests() const;
    QList<FakeRequest> Requests(const QString& method, const QString& path) const;
    int Count(const QString& method, const QString& path) const { return Requests(method, path).size(); }
    void ClearRequests();

    struct Core;

private:
    std::unique_ptr<Core> m_core;
    quint16 m_port = 0;
};
