#include "reportservice/ReportRESTServer.h"
#include "FakeReportServiceContext.h"
#include "RawHttpClient.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

int Get(const TReportRESTServer& server, const QByteArray& path)
{
    return SendRaw(QHostAddress(QHostAddress::LocalHost), server.ServerPort(),
                   RequestBytes("GET", path, server.ServerPort(), {"Accept: */*"}))
        .status;
}

TEST(ReportRESTServer, ListensOnLoopbackAddressesOnly)
{
    TFakeReportServiceContext context;
    TReportRESTServer server(0, {"file://"}, context);
    EXPECT_FALSE(server.IsRunning());
    EXPECT_TRUE(server.ListeningAddresses().isEmpty());

    server.StartServer();
    const QList<QHostAddress> addresses = server.ListeningAddresses();
    ASSERT_FALSE(addresses.isEmpty());
    EXPECT_LE(addresses.size(), 2);
    for (const QHostAddress& address : addresses) {
        SCOPED_TRACE(address.toString().toStdString());
        EXPECT_TRUE(address == QHostAddress(QHostAddress::LocalHost)
                    || address == QHostAddress(QHostAddress::LocalHostIPv6));
    }
    EXPECT_TRUE(addresses.contains(QHostAddress(QHostAddress::LocalHost)));
    EXPECT_NE(server.ServerPort(), 0);
    EXPECT_EQ(Get(server, "/report/nothing"), 404);
}

TEST(ReportRESTServer, StartsAndStopsOnce)
{
    TFakeReportServiceContext context;
    TReportRESTServer server(0, {"file://"}, context);
    server.StartServer();
    const quint16 port = server.ServerPort();
    const auto listeners = server.ListeningAddresses().size();

    server.StartServer();
    EXPECT_EQ(server.ServerPort(), port);
    EXPECT_EQ(server.ListeningAddresses().size(), listeners);

    server.StopServer();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_TRUE(server.ListeningAddresses().isEmpty());
    server.StopServer();
    EXPECT_FALSE(server.IsRunning());

    server.StartServer();
    EXPECT_TRUE(server.IsRunning());
    EXPECT_EQ(Get(server, "/photos/nothing"), 404);
}

TEST(ReportRESTServer, StopClosesOpenConnections)
{
    TFakeReportServiceContext context;
    TReportRESTServer server(0, {"file://"}, context);
    server.StartServer();
    QTcpSocket socket;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    // Only a guard against a hang; no test depends on how long this takes.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30000);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), server.ServerPort());
    loop.exec();
    // A first answer on a kept-alive connection: the server has taken it.
    socket.write(RequestBytes("GET", "/report/nothing", server.ServerPort()));
    loop.exec();
    ASSERT_TRUE(socket.readAll().startsWith("HTTP/1.1 404"));

    server.StopServer();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
}

TEST(ReportRESTServer, HeldPortRaisesWithTheSystemTextAndLeavesNothingListening)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
    TFakeReportServiceContext context;
    TReportRESTServer server(holder.serverPort(), {"file://"}, context);
    try {
        server.StartServer();
        FAIL() << "started on a held port";
    } catch (const EReportServerError& e) {
        EXPECT_EQ(e.Message(), "The bound address is already in use");
    }
    EXPECT_FALSE(server.IsRunning());
    EXPECT_TRUE(server.ListeningAddresses().isEmpty());
}

TEST(ReportRESTServer, DestructorReleasesThePort)
{
    quint16 port = 0;
    {
        TFakeReportServiceContext context;
        TReportRESTServer server(0, {"file://"}, context);
        server.StartServer();
        port = server.ServerPort();
    }
    QTcpServer next;
    EXPECT_TRUE(next.listen(QHostAddress(QHostAddress::LocalHost), port));
}

} // namespace
