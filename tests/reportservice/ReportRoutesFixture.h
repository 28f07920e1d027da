#pragma once

// The report service with its own two components on a free port, over a
// temporary documents folder, with an engine bound to a file in memory, a
// fixed clock and numbered GUIDs. The model is not published until a test
// calls Publish.

#include "FakeApplicationContext.h"
#include "FakeReportServiceContext.h"
#include "RawHttpClient.h"
#include "TempDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "proposal/MeasuresEngine.h"
#include "reportservice/RESTServiceModel.h"
#include "reportservice/ReportRESTServer.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

inline constexpr double kFixedNow = 46000.5;
inline const QString kProposalID = QStringLiteral("{00000000-0000-0000-0000-0000000000P1}");

class ReportRoutesFixture : public ::testing::Test {
protected:
    ReportRoutesFixture() : server(0, {"file://"}, context)
    {
        qern::SetClock([] { return kFixedNow; });
        qern::SetGuidGenerator([this] { return QUuid(0x1234abcd, 0, 0, 0, 0, 0, 0, 0, 0, 0, uchar(++m_guids)); });
        file.SetFileProposals(QStringLiteral(R"({"items":[{"id":"%1","title":"Lighting"}]})").arg(kProposalID));
        engine.SetFile(&file);
        engine.ResultProjection().proposalID = kProposalID;
        server.StartServer();
    }
    ~ReportRoutesFixture() override
    {
        qern::SetClock({});
        qern::SetGuidGenerator({});
    }

    void Publish()
    {
        model = std::make_unique<TRESTServiceModel>(&engine.ResultProjection(), &engine);
        context.model = model.get();
    }

    TRawReply Send(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                   QList<QByteArray> headers = {"Accept: application/json", "Content-Type: application/json"})
    {
        return SendRaw(QHostAddress(QHostAddress::LocalHost), server.ServerPort(),
                       RequestBytes(method, path, server.ServerPort(), headers, body));
    }

    const Proposal& TheProposal() const { return *engine.GetProposal(kProposalID); }

    TempDocuments documents;
    FakeApplicationContext app;
    TIBF_File file;
    TMeasuresEngine engine;
    std::unique_ptr<TRESTServiceModel> model;
    TFakeReportServiceContext context;
    TReportRESTServer server;

private:
    int m_guids = 0;
};

// The charset named by an answer's Content-Type.
inline QByteArray CharsetOf(const TRawReply& reply)
{
    const QByteArray type = reply.Header("Content-Type");
    const qsizetype at = type.indexOf("charset=");
    return at < 0 ? QByteArray() : type.mid(at + 8);
}
