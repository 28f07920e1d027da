// The report page in the real embedded browser, on the proposals screen's
// frame with the real report service on a free port: a template reaches the
// service from its file page, reads photos, and cannot read other local
// files. With QERN_SCREENSHOT set (a PNG path), the entered report tab is
// captured from the X display there (a grab of a web view is blank).

#include "screens/proposals/report/ReportBrowser.h"
#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "model/DataFolders.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/page/ProposalViewNew.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlatformSurfaceEvent>
#include <QProcess>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Replaced by the service's port once it listens.
const QString kPortMark = QStringLiteral("@PORT@");

struct ReportFrame {
    TScreenTestContext ctx;
    TProposalFileFixture file;
    QStringList log;
    TFakeProposalScreenContext* proposals = nullptr; // owned by the frame
    std::shared_ptr<ProgramReports> reports = std::make_shared<ProgramReports>();
    std::unique_ptr<TProposalViewNew> frame;

    ReportFrame()
    {
        LoadComponentFonts();
        file = MakeProposalFileFixture({.proposals = 2}, ctx.application);
        ctx.selection.file = file.file;
        auto context = std::make_unique<TFakeProposalScreenContext>(log, ctx.application);
        proposals = context.get();
        proposals->reports.insert(file.file->Program()->ID(), reports);
        frame = std::make_unique<TProposalViewNew>(ctx.Context(), ctx.application, std::move(context), 0);
        frame->resize(1280, 800);
        frame->Controller().PrepareView();
    }
    ~ReportFrame()
    {
        frame->Controller().BeforeLeaveView();
        frame->Controller().AfterLeaveView();
    }

    // Enters the screen on the report tab with the reports, html texts whose
    // @PORT@ marks name the service's port.
    void EnterWithReport(const QString& html, const QStringList& more = {})
    {
        frame->Controller().BeforeEnterView();
        reports->reports.clear();
        for (const QString& text : QStringList{html} + more) {
            auto report = std::make_unique<ProgramReport>();
            report->title = QStringLiteral("Test report %1").arg(reports->reports.size() + 1);
            report->content = QString(text).replace(kPortMark, QString::number(ServerPort()));
            reports->reports.push_back(std::move(report));
        }
        frame->SelectTab(IProposalView::tabCostSavingAnalysis);
        frame->show();
        frame->Controller().AfterEnterView();
    }
    quint16 ServerPort() const { return frame->Controller().ReportServer()->ServerPort(); }
    QWebEnginePage* Page() const { return frame->ReportBrowser()->page(); }

    // Runs the event loop until the page's title starts with one of the
    // prefixes; a hang guard ends the wait after a minute. The title then.
    std::string WaitForTitle(const QStringList& prefixes) const
    {
        const auto arrived = [&] {
            for (const QString& prefix : prefixes)
                if (Page()->title().startsWith(prefix))
                    return true;
            return false;
        };
        QEventLoop loop;
        QObject::connect(Page(), &QWebEnginePage::titleChanged, &loop, [&] {
            if (arrived())
                loop.quit();
        });
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(60000);
        if (!arrived())
            loop.exec();
        return Page()->title().toStdString();
    }
};

QString FileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(); }

TEST(ReportBrowser, TemplateReadsTheShownProposalFromTheService)
{
    ReportFrame screen;
    screen.EnterWithReport(QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>loading</title>
<style>body { font-family: sans-serif; margin: 24px; } td { padding: 4px 16px; border-bottom: 1px solid #ccc; }</style>
</head><body><h1 id="name">...</h1><p id="description"></p><table id="rows"></table>
<script>
fetch("http://127.0.0.1:@PORT@/report/resultProjections", { headers: { "Accept": "application/json" } })
  .then(r => r.json())
  .then(p => {
    document.getElementById("name").textContent = p.proposalName;
    document.getElementById("description").textContent = "Proposal id " + p.proposalID;
    const rows = document.getElementById("rows");
    for (const key of Object.keys(p).slice(0, 8)) {
      const row = rows.insertRow();
      row.insertCell().textContent = key;
      row.insertCell().textContent = JSON.stringify(p[key]).slice(0, 60);
    }
    document.title = "name:" + p.proposalName;
  })
  .catch(e => { document.title = "failed:" + e; });
</script></body></html>)"));

    const std::string title = screen.WaitForTitle({QStringLiteral("name:"), QStringLiteral("failed:")});
    EXPECT_EQ(title, "name:" + screen.frame->lblProposalTitle()->text().toStdString());
    EXPECT_EQ(title, "name:Proposal 1");

    const QString screenshot = qEnvironmentVariable("QERN_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QEventLoop settle; // let the page paint
        QTimer::singleShot(1500, &settle, &QEventLoop::quit);
        settle.exec();
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                    {QStringLiteral("-window"), QStringLiteral("root"), screenshot}),
                  0);
    }
}

TEST(ReportBrowser, PageReadsPhotosButNoOtherLocalFile)
{
    ReportFrame screen;
    // A photo, the same image outside the page's folders, and the database.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString photo = QDir(GetPhotosFolder()).filePath(QStringLiteral("photo.png"));
    const QString outside = QDir(GetDataFolder()).filePath(QStringLiteral("outside.png"));
    ASSERT_TRUE(image.save(photo));
    ASSERT_TRUE(image.save(outside));
    const QString database = screen.ctx.database.FileName();
    ASSERT_TRUE(QFile::exists(database));

    screen.EnterWithReport(QStringLiteral(R"(<html><head><title>loading</title></head><body><script>
const results = [];
function done(what) { results.push(what); if (results.length === 3) document.title = "done:" + results.sort().join(","); }
function image(name, url) {
  const img = new Image();
  img.onload = () => done(name + "=" + img.naturalWidth);
  img.onerror = () => done(name + "=error");
  img.src = url;
}
image("photo", "@PHOTO@");
image("outside", "@OUTSIDE@");
const xhr = new XMLHttpRequest();
xhr.onload = () => done("database=" + xhr.responseText.length);
xhr.onerror = () => done("database=error");
xhr.open("GET", "@DATABASE@");
xhr.send();
</script></body></html>)")
                               .replace(QStringLiteral("@PHOTO@"), FileUrl(photo))
                               .replace(QStringLiteral("@OUTSIDE@"), FileUrl(outside))
                               .replace(QStringLiteral("@DATABASE@"), FileUrl(database)));

    EXPECT_EQ(screen.WaitForTitle({QStringLiteral("done:")}), "done:database=error,outside=error,photo=8");
}

TEST(ReportBrowser, ChoosingAReportLoadsItInAnOffTheRecordProfile)
{
    ReportFrame screen;
    const auto page = [](const char* title) {
        return QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>").arg(title);
    };
    screen.EnterWithReport(page("first"), {page("second")});
    EXPECT_TRUE(screen.frame->ReportProfile()->isOffTheRecord());
    EXPECT_EQ(screen.Page()->profile(), screen.frame->ReportProfile());
    EXPECT_EQ(screen.frame->cbReports()->count(), 2);
    EXPECT_EQ(screen.WaitForTitle({QStringLiteral("first"), QStringLiteral("second")}), "first");

    screen.frame->cbReports()->setCurrentIndex(1);
    EXPECT_EQ(screen.WaitForTitle({QStringLiteral("second")}), "second");
}

// Counts the times a window's native surface goes (it is made anew).
class TSurfaceLosses : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            ++count;
        return false;
    }
};

// Prepared, the screen makes the browser after its window's next picture, not
// with the first report, and the window keeps its surface when the browser
// comes and when the report shows: made anew, the whole window would be
// black for a moment.
TEST(ReportBrowser, MadeAfterTheNextPictureOnAWindowThatKeepsItsSurface)
{
    ReportFrame screen; // prepared
    EXPECT_EQ(screen.frame->ReportBrowser(), nullptr);
    screen.frame->show();
    ASSERT_NE(screen.frame->windowHandle(), nullptr);
    TSurfaceLosses losses;
    screen.frame->windowHandle()->installEventFilter(&losses);
    QDeadlineTimer deadline(60000);
    while (!screen.frame->ReportBrowser() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_NE(screen.frame->ReportBrowser(), nullptr);
    TReportBrowser* made = screen.frame->ReportBrowser();

    screen.EnterWithReport(QStringLiteral("<html><head><title>shown</title></head><body>shown</body></html>"));
    EXPECT_EQ(screen.WaitForTitle({QStringLiteral("shown")}), "shown");
    EXPECT_EQ(screen.frame->ReportBrowser(), made);
    EXPECT_EQ(losses.count, 0);
    screen.frame->windowHandle()->removeEventFilter(&losses);
}

} // namespace
