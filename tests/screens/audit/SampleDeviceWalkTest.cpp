// The sample device (`run.sh --sample`) as a new user walks it, in the
// application as app/main.cpp composes it: for every file, Home, each screen
// of the file's overview entered and left, the proposals (each of them), Items
// and back, and the proposals again. Nothing stored changes (every row of
// every table, the files' states included, byte for byte) and every proposal
// shows the figures it was made with, not another one's. Item Info's Done
// then dates the item as edited, as it always does, and changes neither
// document nor Home's line.

#include "SampleDevice.h"
#include "components/controls/NumberEntry.h"
#include "components/listview/ListView.h"
#include "model/DataFolders.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/SqliteConnection.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/ComposedApplication.h"
#include "screens/files/home/Home.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplay.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalViewNew.h"
#include "shell/screenkit/PresentationController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <map>

namespace {

// Runs the event loop until the condition holds, at most 10 s.
template <typename Condition>
bool ProcessEventsUntil(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

const char* const kStoredColumns[] = {"FileMeasures", "FileProposals", "LastModifiedDate"};

std::string Joined(const QStringList& lines) { return lines.join(QStringLiteral("; ")).toStdString(); }

// Where two texts part, with some text around it.
std::string FirstDifference(const QString& before, const QString& after)
{
    qsizetype at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return QStringLiteral("at %1 of %2/%3: \"%4\" became \"%5\"")
        .arg(at)
        .arg(before.size())
        .arg(after.size())
        .arg(before.mid(from, 160), after.mid(from, 160))
        .toStdString();
}

struct KeptApplicationName {
    QString name = QCoreApplication::applicationName();
    ~KeptApplicationName() { QCoreApplication::setApplicationName(name); }
};

// The sample device written into the test's documents folder, found there as
// the program finds its own.
struct SampleProgram : KeptApplicationName, ComposedApplication {
    SampleProgram()
        : ComposedApplication(ComposedOptions{
            .inventoryScreens = true, .proposalScreens = true, .beforeStart = [](const TempDocuments& docs) {
                WriteSampleDevice(docs.Path());
                SetDocumentsFolder(docs.Path());
                QCoreApplication::setApplicationName(QStringLiteral("QERN"));
            }})
    {
        window.resize(768, 800);
        Start();
        WaitForCatalog();
    }
    ~SampleProgram() { app.SetCurrentFile(nullptr); }

    TPresentationController& Navigation() { return *app.presentationController(); }

    // The stored row of the file, as the next synchronization would read it.
    QStringList Stored(const QUuid& fileID)
    {
        auto st = Om().Connection().Prepare(
            QStringLiteral("SELECT FileMeasures, FileProposals, LastModifiedDate FROM IBF_File WHERE IBF_File_ID = ?"));
        st->BindGuid(1, fileID);
        if (!st->Step())
            return {QStringLiteral("<no row>")};
        return {st->ColumnText(0), st->ColumnText(1), st->ColumnText(2)};
    }

    // Every row of every table, each as its columns' stored texts.
    std::map<QString, QStringList> Database()
    {
        std::map<QString, QStringList> tables;
        auto names = Om().Connection().Prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QStringList tableNames;
        while (names->Step())
            tableNames << names->ColumnText(0);
        for (const QString& table : tableNames) {
            auto rows = Om().Connection().Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            QStringList& lines = tables[table];
            while (rows->Step()) {
                QStringList columns;
                for (int c = 0; c < rows->ColumnCount(); ++c)
                    columns << (rows->IsNull(c) ? QStringLiteral("<null>")
                                                : QString::fromLatin1(rows->ColumnBlob(c).toHex()));
                lines << columns.join(QLatin1Char('|'));
            }
        }
        return tables;
    }

    // The file entered from Home, one of its screens entered, and both left.
    void VisitScreen(TIBF_File* file, TViewEnum screen)
    {
        app.SetCurrentFile(file);
        ASSERT_TRUE(Navigation().PresentView(TViewEnum::CaseData));
        ASSERT_TRUE(Navigation().PresentView(screen)) << int(screen);
        QApplication::processEvents();
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::CaseData; }));
        EXPECT_TRUE(Navigation().Back());
    }

    // Home's line of the file (its counts), Home shown.
    QString HomeLine(const QString& company)
    {
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::Home));
        TQXListView& list = *window.ScreenPage(TViewEnum::Home)->findChild<THome*>()->QXListView1;
        for (int i = 0; i < list.Items().Count(); ++i)
            if (list.Items().GetItem(i)->Text() == company)
                return list.Items().GetItem(i)->Data(QStringLiteral("TextBottom")).toString();
        return QStringLiteral("<no row>");
    }

    // Each proposal's title and figures as the proposals screen shows them:
    // its total price and yearly savings in cents, and its measures used.
    QStringList VisitProposals(TIBF_File* file)
    {
        app.SetCurrentFile(file);
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::CaseData));
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::EditProposalNew));
        auto* frame = window.ScreenPage(TViewEnum::EditProposalNew)->findChild<TProposalViewNew*>();
        TControllerProposalNew& controller = frame->Controller();
        QStringList figures;
        const int count = int(controller.MeasureEngine()->GetProposals()->items.size());
        // The screen opens on the proposal shown last.
        for (int p = 0; p < count; ++p)
            controller.DoPreviousProposal();
        for (int p = 0; p < count; ++p) {
            if (p > 0)
                controller.DoNextProposal();
            EXPECT_TRUE(ProcessEventsUntil([&] { return !controller.ProposalDTOs()->ProposedItemGroups().empty(); }));
            TMeasuresEngine& engine = *controller.MeasureEngine();
            const ProposalResultProjectionToFile& totals = *engine.ResultProjection().fileProjection;
            const double total = totals.totalItemCost->totalCost + totals.totalInstallationCost->totalCost;
            figures << QStringLiteral("%1: %2, %3 a year")
                           .arg(frame->lblProposalTitle()->text())
                           .arg(qRound64(total * 100))
                           .arg(qRound64(-totals.savingsPerYear * 100));
        }
        EXPECT_TRUE(Navigation().Back());
        EXPECT_TRUE(Navigation().Back());
        return figures;
    }

    // Items, with Item Info of the first item (Done) when asked, back.
    void VisitInventory(TIBF_File* file, bool withItemInfo)
    {
        app.SetCurrentFile(file);
        ASSERT_TRUE(Navigation().PresentView(TViewEnum::CaseData));
        ASSERT_TRUE(Navigation().PresentView(TViewEnum::ListViewDisplay));
        auto* frame = window.ScreenPage(TViewEnum::ListViewDisplay)->findChild<TListViewDisplay*>();
        TControllerListViewDisplay& controller = frame->Controller();
        if (withItemInfo && controller.SwitchChecked(TAllItemsSwitch::swAllShowArea))
            controller.DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowArea, false);
        bool shown = !withItemInfo;
        for (int row = 0; row < frame->lvAllItems->Items().Count() && !shown; ++row) {
            frame->SetAllItemsItemIndex(row);
            controller.DoAllItemsItemInfo();
            if (auto* info = dynamic_cast<TSubControllerItemInfo*>(controller.HeldPopup())) {
                info->Done();
                shown = true;
            }
        }
        EXPECT_TRUE(shown) << "no item row";
        QApplication::processEvents();
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::CaseData; }));
        EXPECT_TRUE(Navigation().Back());
    }
};

bool HasProposals(TIBF_File* file)
{
    return !TMeasuresEngine::ProposalsFromJSON(file->FileProposals().value_or(QString()))->items.empty();
}

// The first row of a table that differs, or where one table has rows the
// other lacks.
std::string DatabaseDifference(const std::map<QString, QStringList>& before,
                               const std::map<QString, QStringList>& after)
{
    std::string text;
    for (const auto& [table, rows] : after) {
        const auto was = before.find(table);
        const QStringList old = was == before.end() ? QStringList() : was->second;
        if (old == rows)
            continue;
        text += table.toStdString()
            + QStringLiteral(" (%1 rows, was %2)").arg(rows.size()).arg(old.size()).toStdString();
        for (qsizetype r = 0; r < std::max(old.size(), rows.size()); ++r) {
            const QString a = r < old.size() ? old[r] : QString();
            const QString b = r < rows.size() ? rows[r] : QString();
            if (a != b) {
                text += ", row " + std::to_string(r) + " " + FirstDifference(a, b);
                break;
            }
        }
        text += "; ";
    }
    return text;
}

TEST(SampleDeviceWalk, VisitsChangeNothingStoredAndNoProposalsFigures)
{
    SampleProgram program;
    std::vector<std::pair<QString, QUuid>> files;
    for (TIBF_File* file : program.Om().FindAll<TIBF_File>())
        files.emplace_back(file->ClientInfo()->Company(), program.Om().IdOf(file));
    ASSERT_EQ(files.size(), 6u);
    // Every file has its state, as the first synchronization left it.
    {
        auto states = program.Om().Connection().Prepare(
            QStringLiteral("SELECT COUNT(*) FROM IBF_File WHERE IBF_File_ID IN (SELECT FileOid FROM QXFileState)"));
        ASSERT_TRUE(states->Step());
        EXPECT_EQ(states->ColumnInt64(0), 6);
    }
    // Screens of the file's overview that its proposals and Items leave aside.
    const TViewEnum overviewScreens[] = {TViewEnum::ClientInfo,  TViewEnum::OperatingSchedules, TViewEnum::BuildingInfo,
                                         TViewEnum::Attachments, TViewEnum::MeasuresAndNotes,   TViewEnum::Drawings};
    const std::map<QString, QStringList> stored = program.Database();
    int proposalsSeen = 0;
    for (const auto& [company, id] : files) {
        SCOPED_TRACE(company.toStdString());
        (void)program.HomeLine(company);
        TIBF_File* file = program.Om().Find<TIBF_File>(id);
        ASSERT_NE(file, nullptr);
        for (const TViewEnum screen : overviewScreens) {
            program.VisitScreen(file, screen);
            EXPECT_EQ(DatabaseDifference(stored, program.Database()), "") << "screen " << int(screen);
        }
        // A file without proposals has its first one made on the proposals
        // screen: that is the assessor's work, not a visit.
        const bool withProposals = HasProposals(file);
        const QStringList figures = withProposals ? program.VisitProposals(file) : QStringList();
        program.VisitInventory(file, false);
        if (withProposals) {
            EXPECT_EQ(Joined(program.VisitProposals(file)), Joined(figures));
            proposalsSeen += int(figures.size());
            // Each proposal is its own: none shows another's figures.
            QStringList numbers;
            for (const QString& line : figures)
                numbers << line.section(QStringLiteral(": "), -1);
            numbers.removeDuplicates();
            EXPECT_EQ(numbers.size(), figures.size()) << Joined(figures);
        }
        EXPECT_EQ(DatabaseDifference(stored, program.Database()), "");
    }
    EXPECT_GE(proposalsSeen, 5);

    for (const auto& [company, id] : files) {
        SCOPED_TRACE(company.toStdString());
        const QStringList storedRow = program.Stored(id);
        const QString homeLine = program.HomeLine(company);
        TIBF_File* file = program.Om().Find<TIBF_File>(id);
        ASSERT_NE(file, nullptr);
        // Item Info's Done dates the item as edited; its documents stay.
        program.VisitInventory(file, true);
        const QStringList now = program.Stored(id);
        ASSERT_EQ(now.size(), storedRow.size());
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(now[c] == storedRow[c])
                << kStoredColumns[c] << " changed: " << FirstDifference(storedRow[c], now[c]);
        EXPECT_EQ(program.HomeLine(company), homeLine);
    }
}

void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

// A refused text belongs to its box, on its file's page: "0,12" in the
// proposals page's Margin, then another tab, holds the leave and shows the
// box again; "0,12" left in the page's boxes after a leave is not on the
// next file's page, whose boxes show that file's numbers, nothing refused.
TEST(SampleDeviceWalk, ARefusedTextStaysWithItsOwnFilesProposalsPage)
{
    SampleProgram program;
    std::vector<TIBF_File*> files;
    for (TIBF_File* file : program.Om().FindAll<TIBF_File>())
        if (HasProposals(file))
            files.push_back(file);
    ASSERT_GE(files.size(), 2u);
    TPresentationController& screens = program.Navigation();
    QWidget* page = program.window.ScreenPage(TViewEnum::EditProposalNew);
    const char* const names[] = {"edtMargin", "edtTax", "edtIncentivePercentage"};
    const auto box = [page](const char* name) { return page->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    const auto open = [&](TIBF_File* file) {
        program.app.SetCurrentFile(file);
        EXPECT_TRUE(screens.PresentView(TViewEnum::CaseData));
        EXPECT_TRUE(screens.PresentView(TViewEnum::EditProposalNew));
        QApplication::processEvents();
    };
    const auto shown = [&] {
        QStringList texts;
        for (const char* name : names)
            texts << box(name)->text();
        return texts;
    };
    // What the second file's page shows on a visit of its own.
    open(files[1]);
    const QStringList secondShows = shown();
    EXPECT_TRUE(screens.Back());
    EXPECT_TRUE(screens.Back());

    open(files[0]);
    auto* tabs = page->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QLineEdit* margin = box("edtMargin");
    margin->setFocus();
    TypeInto(margin, QStringLiteral("0,12"));
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(screens.Back()) << "left with a refused text on another tab";
    EXPECT_EQ(screens.CurrentView(), TViewEnum::EditProposalNew);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(margin->isVisible());
    EXPECT_TRUE(margin->hasFocus());
    EXPECT_FALSE(TNumberEntry::Of(margin)->RefusalText().isEmpty());
    TypeInto(margin, QStringLiteral("15"));
    EXPECT_TRUE(screens.Back());
    EXPECT_TRUE(screens.Back());
    // Texts left in the page's boxes once it is left.
    for (const char* name : names)
        TypeInto(box(name), QStringLiteral("0,12"));

    open(files[1]);
    EXPECT_EQ(shown(), secondShows);
    EXPECT_EQ(TNumberEntry::RefusedIn(page), nullptr);
    EXPECT_TRUE(screens.Back());
    EXPECT_TRUE(screens.Back());
}

} // namespace
