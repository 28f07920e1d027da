/*
 * Lets a test send hand-built HTTP requests over loopback to a running server and read the raw
 * reply. The constructor mounts the test routes under "/test" before it starts the server, so a
 * test can send from its first line. Send takes the port from the server at each call, because the
 * fixture asks for port 0 and the system picks the real one.
 */
#pragma once

#include "FakeReportServiceContext.h"
#include "RawHttpClient.h"
#include "platform/json/JsonText.h"
#include "reportservice/ReportRESTServer.h"

#include <gtest/gtest.h>

// Routes declared by the tests under "/test", each noting that it ran.
class TTestComponent : public TRestfulComponent {
public:
    void Init() override
    {
        TRestfulComponent::Init();
        Get(
            "/items/{id}",
            [this](const TRestRequest& request, TRestAnswer& answer) {
                ++runs;
                answer.AddReadHeaderSet();
                answer.SetContentText("{\"id\":\"" + request.Parameter("id") + "\"}");
            },
            "application/json");
        Put(
            "/items",
            [this](const TRestRequest& request, TRestAnswer& answer) {
                ++runs;
                answer.SetContent(request.Body());
            },
            "application/json");
        Get(
            "/items",
            [this](const TRestRequest&, TRestAnswer& answer) {
                ++runs;
                answer.SetContentText("[]");
            },
            "application/json");
        // Answers the bare parameter, so a test sees exactly what the router handed over:
        // "/only/%7BA1-B2%7D" gives "{A1-B2}".
        Get(
            "/only/{id}",
            [this](const TRestRequest& request, TRestAnswer& answer) {
                ++runs;
                answer.SetContentText(request.Parameter("id"));
            },
            "application/json");
        // The 201 is set before the throw so that a test can tell that the error's 500 replaces
        // it; the angle brackets in the message show whether the error page escapes its text.
        Get("/fail", [this](const TRestRequest&, TRestAnswer& answer) {
            ++runs;
            answer.SetStatus(201);
            throw qern::json::EJsonParseError("Unexpected <end> of text");
        });
        Get("/plain", [this](const TRestRequest&, TRestAnswer&) { ++runs; });
        Options("/items", [this](const TRestRequest&, TRestAnswer& answer) {
            ++runs;
            answer.AddPreflightHeaderSet();
        });
    }

    // One count for all handlers together; tests compare it before and after a request.
    int runs = 0;
};

// A started server on a free port with the test routes, "file://" as the
// only allowed origin and a body limit of 1 KiB.
class ReportServerFixture : public ::testing::Test {
protected:
    static constexpr qint64 kBodyLimit = 1024;

    ReportServerFixture() : server(0, {"file://"}, context, kBodyLimit)
    {
        auto component = std::make_unique<TTestComponent>();
        // Taken before the move, which leaves component empty; the pointer does not own the
        // routes.
        routes = component.get();
        server.Router().Map("/test", std::move(component));
        server.StartServer();
    }

    TRawReply Send(const QByteArray& method, const QByteArray& path, const QList<QByteArray>& headers = {},
                   const QByteArray& body = {})
    {
        return SendRaw(QHostAddress(QHostAddress::LocalHost), server.ServerPort(),
                       RequestBytes(method, path, server.ServerPort(), headers, body));
    }

    QByteArray PortText() const { return QByteArray::number(server.ServerPort()); }

    // Declared before the server that is built with it: members are destroyed in reverse order, so
    // the context outlives the server.
    TFakeReportServiceContext context;
    TReportRESTServer server;
    TTestComponent* routes = nullptr;
};
