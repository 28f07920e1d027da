#pragma once

// The sample device (`run.sh --sample`) in the application as app/main.cpp
// composes it, with what the walks over it share: the whole data file read
// row by row, the screens of a file entered and left, Home's line of a file.

#include "SampleDevice.h"
#include "components/listview/ListView.h"
#include "model/DataFolders.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/SqliteConnection.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "screens/ComposedApplication.h"
#include "screens/files/home/Home.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplay.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalViewNew.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/StopSignals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

// Runs the event loop until the condition holds, at most 10 s.
template <typename Condition>
inline bool ProcessEventsUntil(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Where two texts part, with some text around it.
inline std::string FirstDifference(const QString& before, const QString& after)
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

// How the user leaves after an act that failed.
enum class TLeaving { CancelThenBack, Close, Stop };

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

    // The act's Cancel (where it still shows) and Back, the window's close,
    // or a stop (SIGTERM) that ends the loop.
    void Leave(TLeaving leaving, const std::function<void()>& cancel)
    {
        switch (leaving) {
        case TLeaving::CancelThenBack:
            cancel();
            QApplication::processEvents();
            EXPECT_TRUE(Navigation().Back());
            break;
        case TLeaving::Close: EXPECT_TRUE(window.close()); break;
        case TLeaving::Stop: {
            const TStopSignals stopSignals(window, TStopSignals::TAfterClose::EndLoop);
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
            EXPECT_EQ(RunTheLoopAtMost(30000), 0);
            break;
        }
        }
    }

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
    std::map<QString, QStringList> Database() { return StoredRows(Om().Connection()); }

    // The sample's file of the company; null when there is none.
    TIBF_File* FileOf(const QString& company)
    {
        for (TIBF_File* file : Om().FindAll<TIBF_File>())
            if (file->ClientInfo() && file->ClientInfo()->Company() == company)
                return file;
        return nullptr;
    }

    // The file entered from Home, then one of its screens from its overview.
    void EnterScreen(TIBF_File* file, TViewEnum screen)
    {
        app.SetCurrentFile(file);
        ASSERT_TRUE(Navigation().PresentView(TViewEnum::CaseData));
        ASSERT_TRUE(Navigation().PresentView(screen)) << int(screen);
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

// The first row of a table that differs, or where one table has rows the
// other lacks.
inline std::string DatabaseDifference(const std::map<QString, QStringList>& before,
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
