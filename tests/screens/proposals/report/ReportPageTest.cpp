// The proposals screen's report page over a fake frame and browser, the
// screen test context and the proposal file fixture, with the real report
// service on a free port: the report list, the temporary page, the model the
// service publishes, the taken port, and the documents the page sends back.

#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "components/drawing/ImagePaintBox.h"
#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "reportservice/ReportHelper.h"
#include "screens/files/documents/SubControllerDocument.h"
#include "screens/files/documents/SubViewFrmDocument.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/report/TempReportFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Two templates; the first with text outside ASCII, so the encoding shows.
const QString kReport1
    = QStringLiteral("<html><head><title>Report 1</title></head><body>Kosten \u00e4 \u20ac</body></html>");
const QString kReport2 = QStringLiteral("<html><body><h1>Report 2</h1></body></html>");

std::shared_ptr<ProgramReports> Reports(const QList<QPair<QString, QString>>& titlesAndContents)
{
    auto reports = std::make_shared<ProgramReports>();
    for (const auto& [title, content] : titlesAndContents) {
        auto report = std::make_unique<ProgramReport>();
        report->title = title;
        report->content = content;
        reports->reports.push_back(std::move(report));
    }
    return reports;
}

std::shared_ptr<ProgramReports> TwoReports() { return Reports({{"Report 1", kReport1}, {"Report 2", kReport2}}); }

QString TempReportPath() { return QDir(GetHTMLTempFolder()).filePath(QString::fromLatin1(kTempReportFileName)); }

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GET of the report service on this thread's event loop (the service
// answers on the same thread).
QJsonObject GetJson(quint16 port, const QString& path)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

struct ReportScreen {
    TScreenTestContext ctx;
    TProposalFileFixture file;
    QStringList log;
    TFakeProposalView view{log};
    TFakeProposalScreenContext proposals{log, ctx.application};
    std::unique_ptr<TControllerProposalNew> controller;

    // The program's reports are cached unless cached is null.
    explicit ReportScreen(std::shared_ptr<ProgramReports> cached = TwoReports(), TProposalFileFixtureSizes sizes = {},
                          quint16 port = 0)
    {
        auto& manager = *ctx.database.ObjectManager();
        manager.Save(std::make_unique<TQXSettings>());
        manager.Flush();
        ctx.application.ReloadSettings();
        file = MakeProposalFileFixture(sizes, ctx.application);
        ctx.selection.file = file.file;
        if (cached)
            proposals.reports.insert(file.file->Program()->ID(), cached);
        controller = std::make_unique<TControllerProposalNew>(view, ctx.Context(), ctx.application, proposals, port);
        controller->PrepareView();
        log.clear();
    }
    ~ReportScreen() { controller.reset(); }

    void Enter()
    {
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    void Leave()
    {
        controller->BeforeLeaveView();
        controller->AfterLeaveView();
    }
    quint16 Port() const { return controller->ReportServer()->ServerPort(); }
    // A document as the report service hands it over.
    void Receive(const TSignableDocument& document)
    {
        proposals.SendSignableDocumentReceived(qern::json::DocumentToString(document));
    }
};

TEST(ReportPage, EnteringListsTheReportsAndLoadsTheFirstAfterPublishing)
{
    ReportScreen screen;
    // The browser (its helper processes) starts with the first report shown, not with the program.
    EXPECT_EQ(screen.view.browsersMade, 0);
    screen.Enter();
    EXPECT_EQ(screen.view.browsersMade, 1);

    EXPECT_EQ(screen.view.reportTitles, QStringList({"Report 1", "Report 2"}));
    EXPECT_EQ(screen.view.reportIndex, 0);
    ASSERT_EQ(screen.view.browser.loadedPaths, QStringList{TempReportPath()});
    EXPECT_EQ(ReadAll(TempReportPath()), kReport1.toUtf8()); // UTF-8, no byte-order mark
    // The page's first requests find the shown proposal's data.
    EXPECT_LT(screen.log.indexOf("Publish"), screen.log.indexOf("LoadReport"));

    screen.view.reportIndex = 1;
    screen.controller->ReportSelected();
    EXPECT_EQ(ReadAll(TempReportPath()), kReport2.toUtf8());
    EXPECT_EQ(screen.view.browser.loadedPaths, QStringList({TempReportPath(), TempReportPath()}));
}

TEST(ReportPage, ReportHelperChoosesTheCachedListOnlyWhenTheProgramNamesReports)
{
    ReportScreen screen;
    TIBF_File* file = screen.file.file;
    const auto cache = [&](const QUuid& id) { return screen.proposals.reports.value(id); };

    TReportHelper helper;
    EXPECT_EQ(helper.GetReport(0), QString()); // no list chosen yet
    helper.SetFile(file, cache);
    EXPECT_EQ(helper.GetReportNames(), QStringList({"Report 1", "Report 2"}));
    struct Case {
        int index;
        QString report;
    };
    for (const Case& c : {Case{-1, {}}, Case{0, kReport1}, Case{1, kReport2}, Case{2, {}}})
        EXPECT_EQ(helper.GetReport(c.index), c.report) << c.index;

    // Without a cache entry, and with an empty Reports text despite one: nothing.
    helper.SetFile(file, [](const QUuid&) { return std::shared_ptr<ProgramReports>(); });
    EXPECT_TRUE(helper.GetReportNames().isEmpty());
    file->Program()->SetReports(QString());
    helper.SetFile(file, cache);
    EXPECT_TRUE(helper.GetReportNames().isEmpty());
    EXPECT_EQ(helper.GetReport(0), QString());
    helper.SetFile(nullptr, cache);
    EXPECT_TRUE(helper.GetReportNames().isEmpty());
}

TEST(ReportPage, NoReportOrAnEmptyOneWritesAndLoadsNothing)
{
    struct Case {
        const char* name;
        std::shared_ptr<ProgramReports> cached;
    };
    for (const Case& c : {Case{"no reports", nullptr}, Case{"empty report", Reports({{"Empty", QString()}})}}) {
        ReportScreen screen(c.cached);
        screen.Enter();
        screen.controller->ReportSelected();
        EXPECT_TRUE(screen.view.browser.loadedPaths.isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(TempReportPath())) << c.name;
        EXPECT_EQ(screen.view.reportIndex, c.cached ? 0 : -1) << c.name;
    }
}

TEST(ReportPage, PagingRepublishesTheShownProposalForTheService)
{
    ReportScreen screen(TwoReports(), {.proposals = 2});
    {
        TMeasuresEngine engine;
        engine.SetFile(screen.file.file);
        engine.GetProposal(screen.file.proposalIDs[1])->assumptions = QStringLiteral("Windows first");
        engine.UpdateFile();
    }
    screen.Enter();
    QJsonObject projections = GetJson(screen.Port(), QStringLiteral("/report/resultProjections"));
    EXPECT_EQ(projections.value("proposalID").toString(), screen.file.proposalIDs[0]);
    EXPECT_EQ(projections.value("proposalName").toString(), "Proposal 1");

    screen.controller->DoNextProposal();
    projections = GetJson(screen.Port(), QStringLiteral("/report/resultProjections"));
    EXPECT_EQ(projections.value("proposalID").toString(), screen.file.proposalIDs[1]);
    EXPECT_EQ(projections.value("proposalName").toString(), "Proposal 2");
    EXPECT_EQ(projections.value("proposalDescription").toString(), "Windows first");
    EXPECT_EQ(screen.view.browser.loadedPaths.size(), 2); // the report reloaded

    screen.Leave();
    EXPECT_FALSE(screen.controller->ReportServer()->IsRunning());
    EXPECT_EQ(screen.proposals.currentRESTData, nullptr);
}

TEST(ReportPage, TakenPortWarnsOncePerVisitLoadsNoPageAndTheNextVisitServes)
{
    auto blocker = std::make_unique<QTcpServer>();
    ASSERT_TRUE(blocker->listen(QHostAddress(QHostAddress::LocalHost), 0));
    ReportScreen screen(TwoReports(), {}, blocker->serverPort());
    screen.Enter();
    screen.controller->DoNextProposal();
    screen.controller->RefreshProposal();

    EXPECT_EQ(screen.ctx.prompts.Texts().size(), 1);
    EXPECT_EQ(screen.proposals.currentRESTData, nullptr);
    EXPECT_FALSE(screen.controller->ReportServer()->IsRunning());
    EXPECT_EQ(screen.view.proposalTitle.counter, "2 of 2 proposals"); // the rest works
    // The page is not loaded: its scripts would ask the other program. The
    // page area says why, at each load.
    EXPECT_TRUE(screen.view.browser.loadedPaths.isEmpty());
    EXPECT_EQ(screen.view.browsersMade, 0);
    EXPECT_EQ(screen.view.reportNotice,
              QStringLiteral("The report cannot be shown: another program holds port %1 on this device, where the "
                             "report reads its data. Close that program, then open this page again.")
                  .arg(blocker->serverPort()));
    EXPECT_EQ(screen.log.count("ReportNotice " + screen.view.reportNotice), 1);

    screen.Leave();
    blocker.reset();
    screen.Enter();
    EXPECT_TRUE(screen.view.reportNotice.isEmpty());
    EXPECT_EQ(screen.view.browser.loadedPaths, QStringList{TempReportPath()});
    EXPECT_EQ(screen.view.browsersMade, 1); // one browser for the screen's life
    EXPECT_EQ(screen.ctx.prompts.Texts().size(), 1);
    EXPECT_TRUE(screen.controller->IsWebservicePortAvailable());
    ASSERT_NE(screen.proposals.currentRESTData, nullptr);
    EXPECT_EQ(GetJson(screen.Port(), QStringLiteral("/report/resultProjections")).value("proposalName").toString(),
              "Proposal 2");
}

TEST(ReportPage, UnwritableTemporaryFolderIsReportedAndTheRefreshFinishes)
{
    ReportScreen screen(TwoReports(), {.proposals = 2});
    screen.Enter();
    ASSERT_EQ(screen.view.browser.loadedPaths.size(), 1);
    // "QERN/HTMLTemp" becomes a plain file: the folder cannot be made.
    const QString folder = GetHTMLTempFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    screen.controller->SetModified();
    screen.controller->DoNextProposal();
    ASSERT_EQ(screen.ctx.prompts.Texts().size(), 1);
    EXPECT_TRUE(screen.ctx.prompts.Texts().front().contains("HTMLTemp"));
    EXPECT_EQ(screen.view.browser.loadedPaths.size(), 1); // keeps its page
    EXPECT_EQ(screen.view.proposalTitle.title, "Proposal 2");
    EXPECT_EQ(screen.view.proposalTitle.counter, "2 of 2 proposals");
    EXPECT_FALSE(screen.controller->IsModified());
}

TEST(ReportPage, PageDocumentOpensTheSigningPopupOverTheHiddenBrowser)
{
    ReportScreen screen;
    screen.Enter();
    TSignableDocument document;
    document.Name = QStringLiteral("Contract");
    document.Pages = QStringList{QStringLiteral("page1.jpg")};
    document.IsStoredAsPhotos = true;
    screen.Receive(document);

    auto* popup = dynamic_cast<TSubControllerDocument*>(screen.controller->TempSubController());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsPresented());
    EXPECT_TRUE(popup->dto().isNewDocument);
    EXPECT_EQ(popup->dto().document->Name, "Contract");
    EXPECT_FALSE(screen.view.browser.visible);

    popup->CancelClick();
    EXPECT_TRUE(screen.view.browser.visible);
    screen.ctx.scheduler.RunPending();
    EXPECT_EQ(screen.controller->TempSubController(), nullptr);
    EXPECT_TRUE(screen.file.file->SignableDocuments().value_or(QString()).isEmpty()); // cancelled: nothing kept
}

TEST(ReportPage, APageThatIsNoImageShowsThePlaceholderInAPopupThatKeepsItsDocument)
{
    const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\ntrailer\n<< /Root 1 0 R "
                           ">>\n%%EOF\n";
    struct Case {
        const char* name;
        bool storedAsPhotos; // a page file in the photos folder, as POST /photos/photo leaves it
        QByteArray page;
    };
    const Case cases[]
        = {{"a photo page that is no image", true, "<html>not an image</html>"}, {"PDF bytes as pages", false, pdf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportScreen screen;
        screen.Enter();
        TSignableDocument document;
        document.Name = QStringLiteral("Contract");
        document.IsStoredAsPhotos = c.storedAsPhotos;
        QString pageFile;
        if (c.storedAsPhotos) {
            QDir().mkpath(GetPhotosFolder());
            pageFile = QDir(GetPhotosFolder()).filePath(QStringLiteral("NOT-AN-IMAGE.jpg"));
            QFile out(pageFile);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.page);
            document.Pages = QStringList{QStringLiteral("NOT-AN-IMAGE.jpg"), QStringLiteral("NOT-AN-IMAGE.jpg")};
        } else {
            const QString base64 = QString::fromLatin1(c.page.toBase64());
            document.Pages = QStringList{base64, base64};
        }
        EXPECT_NO_THROW(screen.Receive(document));

        // The popup is open on the placeholder and still reaches what it
        // shows: the page turns and Done refuse the page and change nothing.
        auto* popup = dynamic_cast<TSubControllerDocument*>(screen.controller->TempSubController());
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsPresented());
        EXPECT_FALSE(screen.view.browser.visible);
        EXPECT_EQ(popup->dto().document->Name, QStringLiteral("Contract"));
        EXPECT_EQ(popup->View()->ImagePaintBox1()->Surface().FullImage().size(), QSize(200, 50));
        EXPECT_THROW(popup->NextPageClick(), qern::Exception);
        EXPECT_EQ(popup->CurrentPageIndex(), 1);
        EXPECT_THROW(popup->DoneClick(), qern::Exception);
        EXPECT_EQ(popup->dto().document->Pages, document.Pages);
        EXPECT_TRUE(screen.file.file->SignableDocuments().value_or(QString()).isEmpty());
        // The page's error was shown once, when the popup opened.
        const QStringList messages = screen.ctx.prompts.Texts();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The document page could not be read")))
            << messages[0].toStdString();
        popup->CancelClick();
        EXPECT_TRUE(screen.view.browser.visible);
        screen.ctx.scheduler.RunPending();
        EXPECT_EQ(screen.controller->TempSubController(), nullptr);
        if (!pageFile.isEmpty())
            QFile::remove(pageFile);
    }
}

TEST(ReportPage, PdfDocumentIsAddedSignedWithoutAPopup)
{
    ReportScreen screen;
    screen.Enter();
    const int savesBefore = screen.ctx.application.saveAnchorCalls;
    TSignableDocument pdf;
    pdf.Name = QStringLiteral("Offer");
    pdf.Pages = QStringList{QStringLiteral("offer.pdf")};
    pdf.IsPDF = true;
    screen.Receive(pdf);
    pdf.Name = QStringLiteral("Offer 2");
    screen.Receive(pdf);

    EXPECT_EQ(screen.controller->TempSubController(), nullptr);
    EXPECT_TRUE(screen.view.browser.visible);
    EXPECT_EQ(screen.ctx.application.saveAnchorCalls, savesBefore + 2);
    TSignableDocuments stored;
    qern::json::DocumentFromObjectString(stored, screen.file.file->SignableDocuments().value_or(QString()));
    ASSERT_EQ(stored.Documents.size(), 2u);
    EXPECT_EQ(stored.Documents[0]->Name, "Offer");
    EXPECT_EQ(stored.Documents[1]->Name, "Offer 2");
    for (const auto& document : stored.Documents) {
        EXPECT_TRUE(document->IsSigned);
        EXPECT_TRUE(document->IsPDF);
        EXPECT_EQ(document->Pages, QStringList{"offer.pdf"});
    }
}

TEST(ReportPage, UnreadableDocumentIsReportedAndChangesNothing)
{
    ReportScreen screen;
    screen.Enter();
    screen.proposals.SendSignableDocumentReceived(QStringLiteral("{not json"));
    EXPECT_EQ(screen.ctx.prompts.Texts().size(), 1);
    EXPECT_EQ(screen.controller->TempSubController(), nullptr);
    EXPECT_TRUE(screen.view.browser.visible);
}

} // namespace
