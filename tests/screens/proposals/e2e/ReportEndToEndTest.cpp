// The report page end to end: the proposals screen's frame shows a report
// template in the real embedded browser, against the real report service on
// a free port. The templates walk the service's roads with fetch and leave
// their findings as JSON in <pre id="result">, then set the title "done".
// Probes from the test process then try the running service the way a
// hostile local page or program would. The report tab is captured from the
// X display (a grab of a web view is blank) into QERN_SCREENSHOT_DIR, or
// else the working folder.

#include "FakeApplicationContext.h"
#include "FakeReportServiceContext.h"
#include "RawHttpClient.h"
#include "RecordingPromptService.h"
#include "ReportFixture.h"
#include "ScreenTestContext.h"
#include "TempDocuments.h"
#include "components/controls/ComponentFonts.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/WorkerThread.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "reportservice/RESTServiceModel.h"
#include "reportservice/ReportRESTServer.h"
#include "reportservice/RestfulReportComponent.h"
#include "screens/files/documents/SubControllerDocument.h"
#include "screens/proposals/ProposalScreens.h"
#include "screens/proposals/page/ProposalViewNew.h"
#include "screens/proposals/report/ReportBrowser.h"
#include "screens/proposals/report/ReportFileGuard.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Replaced by the service's port once it listens.
const QString kPortMark = QStringLiteral("@PORT@");
constexpr int kPageWaitMs = 15000;

// The template's common part: a result block and helpers that record what
// each road answered.
const QString kTemplateHead = QStringLiteral(R"js(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>loading</title>
<style>body { font-family: sans-serif; margin: 24px; } pre { background: #eef; padding: 12px; white-space: pre-wrap; }</style>
</head><body><h1>@HEADING@</h1><pre id="result">running</pre>
<script>
const base = "http://127.0.0.1:@PORT@";
const jsonHeaders = { "Accept": "application/json", "Content-Type": "application/json" };
const result = {};
async function road(name, url, options) {
  try {
    const r = await fetch(url, Object.assign({ headers: { "Accept": "application/json" } }, options || {}));
    const text = await r.text();
    result[name] = { status: r.status, text: text };
  } catch (e) {
    result[name] = { status: -1, text: String(e) };
  }
  return result[name];
}
function finish(title) {
  for (const key of Object.keys(result))
    if (result[key].text && result[key].text.length > 200) result[key].text = result[key].text.slice(0, 200) + "...";
  document.getElementById("result").textContent = JSON.stringify(result, null, 1);
  document.title = title || "done";
}
)js");
const QString kTemplateTail = QStringLiteral("</script></body></html>");

// B1 and B2: the read roads, one of them by the name localhost, then a cost
// item put, retitled and deleted, and a second one put that stays.
const QString kReadAndWriteScript = QStringLiteral(R"js(
(async () => {
  const p = await road("projections", base + "/report/resultProjections");
  if (p.status === 200) result.proposalName = JSON.parse(p.text).proposalName;
  await road("proposal", base + "/report/proposal");
  await road("config", "http://localhost:@PORT@/report/configXML");
  const f = await road("file", base + "/report/file");
  if (f.status === 200) result.fileLength = f.text.length;
  const photo = await road("photo", base + "/photos/photo/@PHOTO@");
  if (photo.status === 200) result.photoBytes = atob(JSON.parse(photo.text).photo).length;
  const logo = await road("logo", base + "/photos/logo/" + encodeURIComponent("@UTILITY@"));
  if (logo.status === 200) result.logoBytes = atob(JSON.parse(logo.text).photo).length;

  const put = await road("put", base + "/report/additionalCostItems",
    { method: "PUT", headers: jsonHeaders, body: JSON.stringify({ title: "Scaffolding", cost: 125, marginPercent: 0 }) });
  const id = put.status === 200 ? JSON.parse(put.text).id : "";
  result.putID = id;
  await road("retitle", base + "/report/additionalCostItems",
    { method: "POST", headers: jsonHeaders, body: JSON.stringify({ id: id, title: "Scaffolding (west)", cost: 150, marginPercent: 0 }) });
  const after = await road("proposalAfterRetitle", base + "/report/proposal");
  result.retitled = after.text.indexOf("Scaffolding (west)") >= 0;
  await road("delete", base + "/report/additionalCostItems/" + encodeURIComponent(id), { method: "DELETE" });
  const gone = await road("proposalAfterDelete", base + "/report/proposal");
  result.deleted = gone.text.indexOf("Scaffolding") < 0;
  const kept = await road("putKept", base + "/report/additionalCostItems",
    { method: "PUT", headers: jsonHeaders, body: JSON.stringify({ title: "Crane hire", cost: 300, marginPercent: 10 }) });
  finish();
})();
)js");

// B5: the page cannot read a file outside its folders, nor the database.
const QString kGuardScript = QStringLiteral(R"js(
function probe(name, url) {
  return new Promise(resolve => {
    const xhr = new XMLHttpRequest();
    xhr.onload = () => { result[name] = { status: xhr.status, text: xhr.responseText }; resolve(); };
    xhr.onerror = () => { result[name] = { status: -1, text: "error" }; resolve(); };
    try { xhr.open("GET", url); xhr.send(); } catch (e) { result[name] = { status: -1, text: String(e) }; resolve(); }
  });
}
(async () => {
  await probe("secret", "@SECRET@");
  await probe("database", "@DATABASE@");
  finish();
})();
)js");

// B3: the page sends a signed PDF to the file, then a document of two JPEG
// pages drawn on a canvas; both preflighted JSON posts.
const QString kDocumentsScript = QStringLiteral(R"js(
function jpegPage(color) {
  const canvas = document.createElement("canvas");
  canvas.width = 40; canvas.height = 30;
  const g = canvas.getContext("2d");
  g.fillStyle = color; g.fillRect(0, 0, 40, 30);
  return canvas.toDataURL("image/jpeg").split(",")[1];
}
(async () => {
  await road("pdf", base + "/report/pdf", { method: "POST", headers: jsonHeaders,
    body: JSON.stringify({ identifier: "Signed offer", documentType: "Contract", pdf: btoa("%PDF-1.4\n%%EOF\n") }) });
  await road("pages", base + "/photos/photo", { method: "POST", headers: jsonHeaders,
    body: JSON.stringify({ identifier: "Site sketch", pages: [jpegPage("red"), jpegPage("blue")] }) });
  finish();
})();
)js");

// B4: without a published model the service still answers the page: the
// fixed text of the projections and a 400 for the proposal.
const QString kNoModelScript = QStringLiteral(R"js(
(async () => {
  await road("projections", base + "/report/resultProjections");
  await road("proposal", base + "/report/proposal");
  finish();
})();
)js");

QString FileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(); }

QString Template(const QString& heading, const QString& script)
{
    return QString(kTemplateHead).replace(QStringLiteral("@HEADING@"), heading) + script + kTemplateTail;
}

// A port nothing listens on now, for the service to take.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The application composed as app/main.cpp composes it (application object,
// main window, screen kit, the proposals screens registered with a free
// port) on the report fixture, whose program holds the given templates.
// Their marks are filled in: @PORT@, @PHOTO@, @UTILITY@, @SECRET@ and
// @DATABASE@ (the last two as file URLs). The proposals screen is then
// presented on the report tab; the real browser loads the first template.
struct ReportScreen {
    // Destroyed last, as at the program's end: worker threads the start-up
    // began are waited for after the application has gone.
    struct TWorkersFinished {
        ~TWorkersFinished() { TWorkerThreads::FinishAll(); }
    } workers;
    TempDocuments docs;
    TRecordingPromptService prompts;
    TQXApplication app{nullptr, std::make_unique<TInMemorySecretStore>()};
    TViewMain window{app};
    TScreenKit screens{app, window};
    quint16 port = FreePort();
    TReportFixture fixture;
    TProposalViewNew* frame = nullptr;
    bool entered = false;

    // port: the report service's (0: a free one).
    explicit ReportScreen(const QList<QPair<QString, QString>>& templates, quint16 chosenPort = 0)
    {
        if (chosenPort != 0)
            port = chosenPort;
        app.SetPromptService(&prompts);
        LoadComponentFonts();
        RegisterProposalScreens(screens.Registration(), app, port);
        {
            // The fixture is made under the fake context; the application's comes back after.
            FakeApplicationContext fake;
            fixture = MakeReportFixture(fake);
            QList<QPair<QString, QString>> filled;
            for (const auto& [title, html] : templates)
                filled.append(
                    {title,
                     QString(html)
                         .replace(kPortMark, QString::number(port))
                         .replace(QStringLiteral("@PHOTO@"), fixture.photoName)
                         .replace(QStringLiteral("@UTILITY@"), QString::fromLatin1(TReportFixture::kUtilityName))
                         .replace(QStringLiteral("@SECRET@"), FileUrl(fixture.secretPath))
                         .replace(QStringLiteral("@DATABASE@"), FileUrl(DatabaseFileName()))});
            SetProgramReports(*fixture.file.file->Program(), filled);
        }
        window.Timer1Timer(); // start-up done: controllers prepared, program caches loaded
        app.SetCurrentFile(fixture.file.file);
        frame = window.ScreenPage(TViewEnum::EditProposalNew)->findChild<TProposalViewNew*>();
        window.resize(1280, 800);
        window.show();
        frame->SelectTab(IProposalView::tabCostSavingAnalysis);
        entered = app.presentationController()->PresentView(TViewEnum::EditProposalNew);
    }
    ~ReportScreen()
    {
        Leave();
        app.SetCurrentFile(nullptr);
    }

    void Leave()
    {
        if (entered)
            app.presentationController()->PresentView(TViewEnum::Home);
        entered = false;
    }
    void Enter()
    {
        if (!entered)
            entered = app.presentationController()->PresentView(TViewEnum::EditProposalNew);
    }
    QString DatabaseFileName() const { return LocalDatabase()->FileName(); }
    quint16 Port() const { return frame->Controller().ReportServer()->ServerPort(); }
    TReportRESTServer& Server() const { return *frame->Controller().ReportServer(); }
    QWebEnginePage* Page() const { return frame->ReportBrowser()->page(); }

    // Waits (bounded) for the page's title to become done, then reads the
    // result block.
    QJsonObject WaitForResult(const QString& done = QStringLiteral("done")) const
    {
        if (Page()->title() != done) {
            QEventLoop loop;
            QObject::connect(Page(), &QWebEnginePage::titleChanged, &loop, [&](const QString& title) {
                if (title == done)
                    loop.quit();
            });
            QTimer::singleShot(kPageWaitMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (Page()->title() != done)
            return {};
        QString text;
        QEventLoop loop;
        Page()->runJavaScript(QStringLiteral("document.getElementById('result').textContent"), [&](const QVariant& v) {
            text = v.toString();
            loop.quit();
        });
        QTimer::singleShot(kPageWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

    // The current proposal's cost items as the engine holds them.
    int CostItemCount() const
    {
        const TRESTServiceModel* model = app.currentRESTData;
        if (!model || !model->measureEngine)
            return -1;
        const Proposal* proposal = frame->Controller().CurrentProposal();
        return proposal ? int(proposal->additionalCosts.size()) : -1;
    }
};

int Status(const QJsonObject& result, const char* road) { return result[road].toObject()["status"].toInt(); }

void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The X display's picture, into QERN_SCREENSHOT_DIR or else the working
// folder (the build folder under CTest).
void Screenshot(const char* name)
{
    QString folder = qEnvironmentVariable("QERN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QDir::currentPath();
    Settle(1000); // let the page paint
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"),
                                 QDir(folder).filePath(QString::fromLatin1(name))}),
              0);
}

TEST(ReportEndToEnd, TemplateReadsAndWritesThroughTheService)
{
    ReportScreen screen(
        {{QStringLiteral("Read and write"), Template(QStringLiteral("Read and write"), kReadAndWriteScript)},
         {QStringLiteral("Second"),
          Template(QStringLiteral("Second"),
                   QStringLiteral("result.page = document.querySelector('h1').textContent; finish('second');"))}});
    const QJsonObject result = screen.WaitForResult();
    ASSERT_FALSE(result.isEmpty()) << screen.Page()->title().toStdString();
    const std::string all = QJsonDocument(result).toJson().toStdString();

    // B1: every read road answered the page.
    for (const char* road : {"projections", "proposal", "config", "file", "photo", "logo"})
        EXPECT_EQ(Status(result, road), 200) << road << "\n" << all;
    EXPECT_EQ(result["proposalName"].toString(), "Proposal 1");
    EXPECT_GT(result["fileLength"].toInt(), 100);
    EXPECT_EQ(result["photoBytes"].toInt(), screen.fixture.photoSize);
    EXPECT_EQ(result["logoBytes"].toInt(), screen.fixture.logoBytes.size());
    // B2: put, retitled, deleted by its braced id; the second put stays.
    EXPECT_EQ(Status(result, "put"), 200) << all;
    EXPECT_TRUE(result["putID"].toString().startsWith(u'{')) << all;
    EXPECT_EQ(Status(result, "retitle"), 200) << all;
    EXPECT_TRUE(result["retitled"].toBool()) << all;
    EXPECT_EQ(Status(result, "delete"), 200) << all;
    EXPECT_TRUE(result["deleted"].toBool()) << all;
    EXPECT_EQ(Status(result, "putKept"), 200) << all;
    EXPECT_EQ(screen.CostItemCount(), 2); // the fixture's and the one kept
    Screenshot("report-read-and-write.png");

    // Another report: the temporary page is rewritten and loaded.
    screen.frame->cbReports()->setCurrentIndex(1);
    EXPECT_EQ(screen.WaitForResult(QStringLiteral("second"))["page"].toString(), "Second");
    QFile page(GetHTMLTempFolder() + QStringLiteral("/tempReport.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<h1>Second</h1>"));

    // Leaving stores the page's edit in the file; a new connection reads it.
    const QUuid fileID = screen.fixture.file.file->ID();
    screen.Leave();
    TLocalDatabase reopened;
    TIBF_File* stored = reopened.ObjectManager()->Find<TIBF_File>(fileID);
    ASSERT_NE(stored, nullptr);
    const QString proposals = stored->FileProposals().value_or(QString());
    EXPECT_TRUE(proposals.contains(QStringLiteral("Crane hire")));
    EXPECT_TRUE(proposals.contains(QString::fromLatin1(TReportFixture::kCostItemTitle)));
    EXPECT_FALSE(proposals.contains(QStringLiteral("Scaffolding")));
}

TEST(ReportEndToEnd, DocumentsFromThePageReachTheFileAndTheSigningPopup)
{
    ReportScreen screen({{QStringLiteral("Documents"), Template(QStringLiteral("Documents"), kDocumentsScript)}});
    const QJsonObject result = screen.WaitForResult();
    ASSERT_FALSE(result.isEmpty()) << screen.Page()->title().toStdString();
    const std::string all = QJsonDocument(result).toJson().toStdString();
    EXPECT_EQ(Status(result, "pdf"), 200) << all;
    EXPECT_EQ(Status(result, "pages"), 200) << all;

    // The signed PDF is in the file, its bytes in the photos folder.
    TSignableDocuments stored;
    qern::json::DocumentFromObjectString(stored, screen.fixture.file.file->SignableDocuments().value_or(QString()));
    ASSERT_EQ(stored.Documents.size(), 2u); // the fixture's and the page's
    EXPECT_EQ(stored.Documents[0]->Name, screen.fixture.storedPDFName);
    const TSignableDocument& sent = *stored.Documents[1];
    EXPECT_EQ(sent.Name, "Signed offer");
    EXPECT_TRUE(sent.IsPDF);
    EXPECT_TRUE(sent.IsSigned);
    ASSERT_EQ(sent.Pages.size(), 1);
    EXPECT_NE(sent.Pages[0], stored.Documents[0]->Pages[0]);
    QFile pdf(QDir(GetPhotosFolder()).filePath(sent.Pages[0]));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-1.4"));

    // The page document opened the signing popup over the hidden browser.
    auto* popup = dynamic_cast<TSubControllerDocument*>(screen.frame->Controller().TempSubController());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->dto().document, nullptr);
    EXPECT_EQ(popup->dto().document->Name, "Site sketch");
    ASSERT_EQ(popup->dto().document->Pages.size(), 2);
    for (const QString& page : popup->dto().document->Pages)
        EXPECT_TRUE(QImage(QDir(GetPhotosFolder()).filePath(page)).width() == 40) << page.toStdString();
    EXPECT_FALSE(screen.frame->ReportBrowser()->isVisible());
    Screenshot("report-document-popup.png");
    popup->CancelClick();
    EXPECT_TRUE(screen.frame->ReportBrowser()->isVisible());
}

TEST(ReportEndToEnd, PageReadsTheAnswersOfAServiceWithoutAModel)
{
    TScreenTestContext ctx; // the documents folder
    TFakeReportServiceContext context; // nothing published
    TReportRESTServer server(0, {QStringLiteral("file://")}, context);
    server.StartServer();
    TReportFileGuard guard;
    QWebEngineProfile profile;
    profile.setUrlRequestInterceptor(&guard);
    TReportBrowser browser(&profile, nullptr);
    browser.resize(800, 600);
    browser.show();

    const QString path = QDir(GetHTMLTempFolder()).filePath(QStringLiteral("noModel.html"));
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(Template(QStringLiteral("No model"), kNoModelScript)
                   .replace(kPortMark, QString::number(server.ServerPort()))
                   .toUtf8());
    page.close();
    browser.LoadFile(path);

    QEventLoop loop;
    QObject::connect(browser.page(), &QWebEnginePage::titleChanged, &loop, [&](const QString& title) {
        if (title == QStringLiteral("done"))
            loop.quit();
    });
    QTimer::singleShot(kPageWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(browser.page()->title(), "done");
    QString text;
    browser.page()->runJavaScript(QStringLiteral("document.getElementById('result').textContent"),
                                  [&](const QVariant& v) {
                                      text = v.toString();
                                      loop.quit();
                                  });
    QTimer::singleShot(kPageWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject result = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(Status(result, "projections"), 200) << text.toStdString();
    EXPECT_EQ(result["projections"].toObject()["text"].toString(),
              QString::fromLatin1(TRestfulReportComponent::kNoResultProjections));
    EXPECT_EQ(Status(result, "proposal"), 400) << text.toStdString();
}

TEST(ReportEndToEnd, PageCannotReadFilesOutsideItsFolders)
{
    ReportScreen screen({{QStringLiteral("Guards"), Template(QStringLiteral("Guards"), kGuardScript)}});
    const QJsonObject result = screen.WaitForResult();
    ASSERT_FALSE(result.isEmpty()) << screen.Page()->title().toStdString();
    const std::string all = QJsonDocument(result).toJson().toStdString();
    EXPECT_EQ(Status(result, "secret"), -1) << all;
    EXPECT_EQ(Status(result, "database"), -1) << all;
    EXPECT_FALSE(all.find(TReportFixture::kSecretText) != std::string::npos);
}

// Another program listening on a port: it counts the connections made to it.
struct OtherProgram {
    QTcpServer server;
    int connections = 0;
    bool Listen(quint16 port)
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->deleteLater();
            }
        });
        return server.listen(QHostAddress::LocalHost, port);
    }
};

// The visible message boxes with their texts.
QList<QMessageBox*> OpenBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box);
    return boxes;
}

// The windows directly under the X display's root in their stacking order,
// top first, as xwininfo lists them (here, under Xvfb, without a window
// manager).
QList<WId> StackingOrder()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!xwininfo.waitForFinished(10000))
        return {};
    QList<WId> windows;
    for (const QByteArray& line : xwininfo.readAllStandardOutput().split('\n')) {
        const QByteArray word = line.trimmed().split(' ').value(0);
        if (word.startsWith("0x"))
            windows.append(WId(word.mid(2).toULongLong(nullptr, 16)));
    }
    return windows;
}

// Another program holds the report service's port (a second QERN under another
// account, a test beside the program): the page is not loaded, so no request
// reaches that program, and the page area and the warning, in front of the
// window, say why. A page shown on an earlier visit is emptied too. Once the
// port is free, opening the page again shows this program's report.
TEST(ReportEndToEnd, AnotherProgramOnThePortGetsNoRequest)
{
    const quint16 port = FreePort();
    auto other = std::make_unique<OtherProgram>();
    ASSERT_TRUE(other->Listen(port));
    ReportScreen screen(
        {{QStringLiteral("Read and write"), Template(QStringLiteral("Read and write"), kReadAndWriteScript)}}, port);
    ASSERT_TRUE(screen.entered);
    Settle(1500); // time for a page to ask
    EXPECT_EQ(other->connections, 0);
    EXPECT_FALSE(screen.frame->ReportBrowser() && screen.frame->ReportBrowser()->isVisible());
    QLabel* notice = screen.frame->ReportNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(),
              QStringLiteral("The report cannot be shown: another program holds port %1 on this "
                             "device, where the report reads its data. Close that program, then "
                             "open this page again.")
                  .arg(port));
    const QList<QMessageBox*> boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->text().contains(QStringLiteral("Another application already uses the local port.")));
    const QList<WId> stacked = StackingOrder();
    ASSERT_TRUE(stacked.contains(boxes[0]->winId()) && stacked.contains(screen.window.winId()));
    EXPECT_LT(stacked.indexOf(boxes[0]->winId()), stacked.indexOf(screen.window.winId()))
        << "the warning lies under the window";
    Screenshot("report-port-taken.png");
    boxes[0]->accept();

    // The other program has ended: the page shows this program's report.
    screen.Leave();
    other.reset();
    screen.Enter();
    const QJsonObject result = screen.WaitForResult();
    ASSERT_FALSE(result.isEmpty()) << screen.Page()->title().toStdString();
    EXPECT_EQ(Status(result, "projections"), 200);
    EXPECT_EQ(result["proposalName"].toString(), "Proposal 1");
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(OpenBoxes().isEmpty());

    // Taken again before the next visit: the page shown before is emptied.
    screen.Leave();
    other = std::make_unique<OtherProgram>();
    ASSERT_TRUE(other->Listen(port));
    screen.Enter();
    Settle(1500);
    EXPECT_EQ(other->connections, 0);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(screen.frame->ReportBrowser()->isVisible());
    EXPECT_EQ(screen.Page()->url(), QUrl(QStringLiteral("about:blank")));
    for (QMessageBox* box : OpenBoxes())
        box->accept();
}

// Requests from outside the page, on raw sockets, against the running service.
class ReportProbes : public ::testing::Test {
protected:
    ReportProbes() : screen({{QStringLiteral("Blank"), Template(QStringLiteral("Blank"), "finish();")}}) { }

    TRawReply Send(const QByteArray& method, const QByteArray& path, QList<QByteArray> headers = {},
                   const QByteArray& body = {}, const QHostAddress& address = QHostAddress::LocalHost)
    {
        if (!headers.contains("Accept: application/json"))
            headers << "Accept: application/json";
        return SendRaw(address, screen.Port(), RequestBytes(method, path, screen.Port(), headers, body));
    }

    ReportScreen screen;
};

TEST_F(ReportProbes, PhotoNamesCannotLeaveThePhotosFolder)
{
    ASSERT_TRUE(QFile::link(screen.fixture.secretPath, QDir(GetPhotosFolder()).filePath(QStringLiteral("link.jpg"))));
    ASSERT_EQ(Send("GET", "/photos/photo/" + screen.fixture.photoName.toUtf8()).status, 200);
    for (const QByteArray name : {QByteArray("..%2Fprobe-secret.txt"), QByteArray("..%2F..%2Fetc%2Fpasswd"),
                                  QByteArray("x%5C..%5Cy"), QByteArray("%2Fetc%2Fpasswd"), QByteArray("a%00b"),
                                  QByteArray("link.jpg"), QByteArray("..%2Fprobe-secret.txt%00.jpg")}) {
        const TRawReply reply = Send("GET", "/photos/photo/" + name);
        EXPECT_EQ(reply.status, 404) << name.constData();
        EXPECT_FALSE(reply.body.contains(TReportFixture::kSecretText)) << name.constData();
        EXPECT_FALSE(reply.body.contains(QByteArray(TReportFixture::kSecretText).toBase64())) << name.constData();
    }
}

TEST_F(ReportProbes, ForeignOriginsAreRefused)
{
    const int items = screen.CostItemCount();
    ASSERT_GE(items, 0);
    const QDir photos(GetPhotosFolder());
    const QStringList before = photos.entryList(QDir::Files);
    const auto documentsBefore = screen.fixture.file.file->SignableDocuments();

    for (const QByteArray origin : {QByteArray("https://evil.example"), QByteArray("null")}) {
        const TRawReply file = Send("GET", "/report/file", {"Origin: " + origin, "Accept: application/json"});
        EXPECT_EQ(file.status, 403) << origin.constData();
        EXPECT_FALSE(file.HasHeaderStartingWith("Access-Control-")) << origin.constData();
    }
    const TRawReply put
        = Send("PUT", "/report/additionalCostItems",
               {"Origin: https://evil.example", "Content-Type: application/json", "Accept: application/json"},
               R"({"title":"Evil","cost":1})");
    EXPECT_EQ(put.status, 403);
    EXPECT_EQ(screen.CostItemCount(), items);
    const TRawReply pdf = Send("POST", "/report/pdf", {"Origin: https://evil.example", "Content-Type: text/plain"},
                               R"({"identifier":"x","documentType":"Contract","pdf":"JVBERi0="})");
    EXPECT_EQ(pdf.status, 403);
    const TRawReply pages = Send("POST", "/photos/photo", {"Origin: https://evil.example", "Content-Type: text/plain"},
                                 R"({"identifier":"x","pages":["/9j/"]})");
    EXPECT_EQ(pages.status, 403);
    EXPECT_EQ(photos.entryList(QDir::Files), before);
    EXPECT_TRUE(screen.app.currentSignableDocument.isEmpty());
    EXPECT_EQ(screen.fixture.file.file->SignableDocuments(), documentsBefore);

    // The page's own origin is answered and named.
    const TRawReply allowed = Send("GET", "/report/file", {"Origin: file://", "Accept: application/json"});
    EXPECT_EQ(allowed.status, 200);
    EXPECT_EQ(allowed.Header("Access-Control-Allow-Origin"), "file://");
}

// The local addresses of the listening TCP sockets on the port, from the
// system's socket table (Linux: /proc/net/tcp and tcp6).
QList<QHostAddress> ListeningSocketsOnPort(quint16 port)
{
    QList<QHostAddress> addresses;
    for (const QString table : {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the column names
        while (!file.atEnd()) {
            const QList<QByteArray> columns = file.readLine().simplified().split(' ');
            const QList<QByteArray> local = columns.value(1).split(':');
            if (columns.value(3) != "0A" || local.value(1).toUInt(nullptr, 16) != port)
                continue; // not listening, or another port
            // The address is hexadecimal in the kernel's byte order, in 32-bit words.
            QByteArray bytes = QByteArray::fromHex(local.value(0));
            for (qsizetype word = 0; word + 4 <= bytes.size(); word += 4)
                std::reverse(bytes.begin() + word, bytes.begin() + word + 4);
            if (bytes.size() == 4)
                addresses.append(QHostAddress(qFromBigEndian<quint32>(bytes.constData())));
            else if (bytes.size() == 16)
                addresses.append(QHostAddress(reinterpret_cast<const quint8*>(bytes.constData())));
        }
    }
    return addresses;
}

TEST_F(ReportProbes, OnlyLoopbackHostNamesAndAddresses)
{
    const QByteArray port = QByteArray::number(screen.Port());
    EXPECT_EQ(Send("GET", "/report/configXML", {"Host: evil.example:" + port, "Accept: application/json"}).status, 403);
    EXPECT_EQ(Send("GET", "/report/configXML", {"Host: localhost:" + port, "Accept: application/json"}).status, 200);

    // Read from the listeners themselves and from the system's socket table:
    // nothing else is connected to.
    for (const QHostAddress& address : ListeningSocketsOnPort(screen.port))
        EXPECT_TRUE(address.isLoopback()) << address.toString().toStdString();
    EXPECT_FALSE(ListeningSocketsOnPort(screen.port).isEmpty());
    const QList<QHostAddress> addresses = screen.Server().ListeningAddresses();
    ASSERT_FALSE(addresses.isEmpty());
    for (const QHostAddress& address : addresses)
        EXPECT_TRUE(address.isLoopback()) << address.toString().toStdString();
    EXPECT_TRUE(addresses.contains(QHostAddress(QHostAddress::LocalHost)));
    if (!addresses.contains(QHostAddress(QHostAddress::LocalHostIPv6)))
        return; // no IPv6 loopback on this device
    EXPECT_EQ(Send("GET", "/report/configXML", {"Host: [::1]:" + port, "Accept: application/json"}, {},
                   QHostAddress::LocalHostIPv6)
                  .status,
              200);
}

TEST_F(ReportProbes, OversizedBodiesAreRefused)
{
    const QDir photos(GetPhotosFolder());
    const QStringList before = photos.entryList(QDir::Files);
    const QByteArray body = R"({"identifier":"big","pages":[")" + QByteArray(65 * 1024 * 1024, 'A') + R"("]})";
    const TRawReply reply = Send("POST", "/photos/photo", {"Content-Type: application/json", "Origin: file://"}, body);
    // Refused: a 413, or the connection dropped once far past the limit.
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(photos.entryList(QDir::Files), before);
    EXPECT_TRUE(screen.app.currentSignableDocument.isEmpty());
}

} // namespace
