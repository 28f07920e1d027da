/*
 * Measures how long a request takes to travel through the router to a handler and back to a plain
 * socket client. A stub component holds a body of the chosen size and a stub context supplies no
 * model or file, so the handler does no report work. Client and server share one event loop: each
 * pass writes the request, then runs the loop until the socket's read handler has counted a whole
 * answer.
 */
#include "BenchSizes.h"
#include "reportservice/ReportRESTServer.h"
#include "reportservice/ReportServiceContext.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

// One GET to the report service and its whole answer over loopback, on one
// kept-alive connection, the server answering on the same thread (as the
// UI thread does in the application): 1,000 GETs a run. The argument is the
// answer's size.

namespace {

class TBenchContext : public IReportServiceContext {
public:
    TRESTServiceModel* CurrentRESTData() const override { return nullptr; }
    TIBF_File* CurrentFile() const override { return nullptr; }
    QString PortalURL() const override { return {}; }
    void SaveAnchor() override { }
    void SendSignableDocumentReceived(const QString&) override { }
};

class TBenchComponent : public TRestfulComponent {
public:
    explicit TBenchComponent(QByteArray answer) : m_answer(std::move(answer)) { }
    void Init() override
    {
        // The handler captures this, so the component must outlive its route; Map receives it as a
        // unique_ptr.
        Get(
            "/answer",
            [this](const TRestRequest&, TRestAnswer& answer) {
                answer.AddReadHeaderSet();
                answer.SetCharset("UTF-8");
                answer.SetContent(m_answer);
            },
            "application/json");
    }

private:
    QByteArray m_answer;
};

void BM_ReportServiceRoundTrip(benchmark::State& state)
{
    const qsizetype answerSize = state.range(0);
    TBenchContext context;
    TReportRESTServer server(0, {"file://"}, context);
    server.Router().Map("/bench", std::make_unique<TBenchComponent>(QByteArray(answerSize, 'x')));
    server.StartServer();
    // The port is read after StartServer because the server is given 0, not a fixed number.
    const QByteArray request = "GET /bench/answer HTTP/1.1\r\nHost: 127.0.0.1:"
        + QByteArray::number(server.ServerPort()) + "\r\nOrigin: file://\r\nAccept: application/json\r\n\r\n";

    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), server.ServerPort());
    QEventLoop loop;
    QByteArray received;
    qsizetype expected = 0;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        received += socket.readAll();
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        // The 4 is the blank line's length: with headerEnd at 196 and a 1024-byte body, the loop
        // quits once 1224 bytes are in.
        if (headerEnd >= 0 && received.size() - headerEnd - 4 >= expected)
            loop.quit();
    });
    // Without this, a connection dropped mid-answer would leave exec waiting.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    loop.exec();

    for (auto _ : state) {
        // Leftover bytes would hold the previous answer's header end and satisfy the size test too
        // early.
        received.clear();
        expected = answerSize;
        socket.write(request);
        loop.exec();
        if (received.size() < answerSize) {
            state.SkipWithError("the service did not answer");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // Counts body bytes only, leaving out the headers.
    state.SetBytesProcessed(state.iterations() * answerSize);
}

} // namespace

BENCHMARK(BM_ReportServiceRoundTrip)
    ->ArgsProduct({BenchSizes({1024, 64 * 1024})})
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
