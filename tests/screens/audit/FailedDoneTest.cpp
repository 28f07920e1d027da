// A Done whose save fails (a second program holds the data file) leaves
// nothing of it in memory. Every popup of the program, opened as its opener
// opens it over a generated file and changed as a user changes it: the
// popups whose Done stores fail with the words and stay, and their way out
// (Cancel, or where they have none the window's close) and the leave's save
// then store what was stored before they opened. The hold leaves the
// program its own wait for the file. On the sample device, a new area made
// with Area Info ("Probe Area", Width 40) whose Done fails under the hold,
// then Cancel and Back, the window's close or a stop, stores nothing and the
// file's area list is as before; a Done once the hold has ended stores the
// area once and lists it once.

#include "HeldDataFile.h"
#include "PopupChanges.h"
#include "PopupOpeners.h"
#include "SampleProgram.h"
#include "ScreenTestContext.h"
#include "TypeOver.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "platform/Exception.h"
#include "platform/orm/DataFileWaits.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/OrmExceptions.h"
#include "platform/orm/SqliteConnection.h"
#include "screens/inventory/popups/SubControllerLVAreaInfo.h"
#include "screens/inventory/popups/SubViewFrmLVAreaInfo.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/window/StopSignals.h"
#include "shell/window/ViewMain.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

const QString kProbeArea = QStringLiteral("Probe Area");

// The popups whose Done, once changed, stores in the data file. The others
// hand what was chosen to their opener, which stores it (dates, schedule,
// costs, incentive, filter, areas, a recommended item), show without
// storing (service mode, PDF, measure info, exit checklist), or store only
// what a button adds (recommendations) or a note the file holds (text and
// photo note, whose openers give none).
const QStringList kPopupsThatStore = {
    QStringLiteral("TSubControllerAreaItemPhotos"),
    QStringLiteral("TSubControllerAssessmentDateTime"),
    QStringLiteral("TSubControllerControlledItemsExisting"),
    QStringLiteral("TSubControllerControlledItemsRecommended"),
    QStringLiteral("TSubControllerDocument"),
    QStringLiteral("TSubControllerFileNotes"),
    QStringLiteral("TSubControllerFilePhotos"),
    QStringLiteral("TSubControllerInstallerTimes"),
    QStringLiteral("TSubControllerItemInfo"),
    QStringLiteral("TSubControllerLVAreaInfo"),
    QStringLiteral("TSubControllerMaterialList"),
};

// Popups a change opened over the walked one, closed as the user closes them.
void CancelPopupsOver(const TPopupHost* walked)
{
    while (!TPopupHost::Presented().empty() && TPopupHost::Presented().back() != walked) {
        TPopupHost* over = TPopupHost::Presented().back();
        over->Cancel();
        if (!TPopupHost::Presented().empty() && TPopupHost::Presented().back() == over)
            over->Free();
    }
}

// The popup's Cancel button, or its cover's Cancel; without either, the
// window's close, which answers every open popup as its Cancel would.
// Names the way taken.
const char* LeaveAsTheUserCan(TPopupHost& popup)
{
    for (QAbstractButton* button : popup.Frame()->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && button->text() == QStringLiteral("Cancel")) {
            button->click();
            return "Cancel";
        }
    if (popup.CoverAction() == TPopupCoverAction::Cancel) {
        popup.CoverTapped();
        return "a tap on the cover";
    }
    TPopupHost::CancelEveryOpenPopup();
    return "the window's close";
}

// A write of the connection: false when the data file was held throughout.
bool TakesAWrite(qern::orm::TSqliteConnection& connection)
{
    try {
        connection.Execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const qern::orm::EDatabaseError&) {
        return false;
    }
    connection.Execute(QStringLiteral("ROLLBACK"));
    return true;
}

struct NewAreaProgram : SampleProgram {
    BoxAnswerer boxes;
    TIBF_File* file = nullptr;
    TListViewDisplay* frame = nullptr;

    // Lakeside Foundry, Items, "+".
    void OpenAddItems()
    {
        file = FileOf(QStringLiteral("Lakeside Foundry"));
        ASSERT_NE(file, nullptr);
        EnterScreen(file, TViewEnum::ListViewDisplay);
        frame = FrameOf<TListViewDisplay>();
        ASSERT_NE(frame, nullptr);
        frame->btnAllItemsAdd->click();
        QApplication::processEvents();
    }
    // A new area's name typed, then "...": Area Info of the new area, Width 40.
    TSubControllerLVAreaInfo* OpenNewAreaInfo()
    {
        frame->Controller().DoAreaNameEnter();
        frame->edtAddAdrea->setText(kProbeArea);
        frame->Controller().DoAddAreaMoreClick();
        QApplication::processEvents();
        auto* popup = TPopupHost::Presented().empty()
            ? nullptr
            : dynamic_cast<TSubControllerLVAreaInfo*>(TPopupHost::Presented().back());
        if (popup)
            TypeOver(popup->View()->edtWidth(), QStringLiteral("40"));
        return popup;
    }
    int StoredProbeAreas()
    {
        auto st = Om().Connection().Prepare(QStringLiteral("SELECT COUNT(*) FROM IBF_Area WHERE Name = ?"));
        st->BindText(1, kProbeArea);
        return st->Step() ? int(st->ColumnInt64(0)) : -1;
    }
};

enum class TWayOut { CancelThenBack, Close, Stop };

} // namespace

TEST(FailedDone, EveryPopupsFailedDoneThenItsWayOutStoresNothing)
{
    QStringList reached;
    for (const TPopupOpener& opener : PopupOpeners()) {
        const QString name = QString::fromLatin1(opener.className);
        SCOPED_TRACE(opener.className);
        EveryPopupFile f;
        auto& om = *f.kit.database.ObjectManager();
        om.Flush();
        const QString before = StoredRows(om);

        TPopupPtr<TPopupHost> popup = PresentedPopup(opener, f);
        ASSERT_TRUE(popup != nullptr);
        // A change that asks (a photo's deletion) is answered Yes.
        f.kit.prompts.Script({true, true, true, true});
        const QString changed = ChangeAsAUser(popup->Frame()).join(QStringLiteral(", "));
        QApplication::processEvents();
        CancelPopupsOver(popup.get());
        if (popup->IsClosed()) {
            ADD_FAILURE() << "a change closed it: " << changed.toStdString();
            continue;
        }

        bool failedAtTheStore = false;
        QString said;
        {
            const THeldDataFile hold(f.kit.database);
            try {
                popup->Done();
            } catch (const std::exception& error) {
                said = qern::ExceptionMessage(error);
                failedAtTheStore = said.contains(QStringLiteral("in use by another program"));
            }
        }
        if (failedAtTheStore)
            reached << name;
        EXPECT_EQ(failedAtTheStore, kPopupsThatStore.contains(name))
            << opener.scene << (failedAtTheStore ? " reached the store" : " did not reach the store")
            << "; changed: " << changed.toStdString() << "; its Done said: " << said.toStdString();
        if (popup->IsClosed())
            continue; // its Done stored nothing; what it wrote is its opener's to store
        EXPECT_TRUE(!failedAtTheStore || popup->Cover()->isVisible()) << "the failed Done hid it";
        const char* wayOut = LeaveAsTheUserCan(*popup);
        EXPECT_TRUE(popup->IsClosed()) << wayOut << " left it open";
        popup.reset();
        f.kit.scheduler.RunAll();
        om.Flush();
        const QString after = StoredRows(om);
        EXPECT_TRUE(after == before) << "after " << wayOut << ": " << FirstDifference(before, after);
    }
    QStringList expected = kPopupsThatStore;
    expected.sort();
    reached.sort();
    EXPECT_EQ(reached.join(QStringLiteral(", ")).toStdString(), expected.join(QStringLiteral(", ")).toStdString());
}

// A hold from a connection of its own: the program's connection keeps its
// busy handler, whose waits end by the program's deadline, also after the hold.
TEST(FailedDone, TheHoldLeavesTheProgramItsOwnWaitForTheFile)
{
    TScreenTestContext kit;
    qern::orm::TSqliteConnection& program = *kit.database.SQLiteAdapter();
    {
        const THeldDataFile hold(kit.database);
        EXPECT_FALSE(TakesAWrite(program));
    }
    EXPECT_TRUE(TakesAWrite(program));

    // Held again by another program that lets go a while later: a wait past
    // the program's deadline is no wait of the program's handler.
    qern::orm::TSqliteConnection other(kit.database.FileName());
    other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    qern::orm::EndDataFileWaitsWithin(0);
    std::thread letGo([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.Execute(QStringLiteral("ROLLBACK"));
    });
    EXPECT_FALSE(TakesAWrite(program));
    letGo.join();
    qern::orm::WaitForDataFileAsUsual();
    EXPECT_TRUE(TakesAWrite(program));
}

TEST(FailedDone, ANewAreasFailedDoneLeavesNothingForAnyWayOut)
{
    const std::pair<const char*, TWayOut> cases[] = {
        {"Cancel, then Back", TWayOut::CancelThenBack},
        {"the window's close", TWayOut::Close},
        {"a stop", TWayOut::Stop},
    };
    for (const auto& [name, wayOut] : cases) {
        SCOPED_TRACE(name);
        NewAreaProgram p;
        p.OpenAddItems();
        if (HasFatalFailure())
            return;
        const auto before = p.Database();
        const int listed = p.file->Areas().Count();
        TSubControllerLVAreaInfo* popup = p.OpenNewAreaInfo();
        ASSERT_NE(popup, nullptr);
        {
            const THeldDataFile hold(*p.app.Database());
            EXPECT_ANY_THROW(popup->Done());
        }
        ASSERT_FALSE(popup->IsClosed());
        // The area the failed save made is no member of the file's list.
        EXPECT_EQ(p.file->Areas().Count(), listed);

        switch (wayOut) {
        case TWayOut::CancelThenBack:
            popup->Cancel();
            QApplication::processEvents();
            EXPECT_TRUE(p.Navigation().Back());
            break;
        case TWayOut::Close: EXPECT_TRUE(p.window.close()); break;
        case TWayOut::Stop: {
            const TStopSignals stopSignals(p.window, TStopSignals::TAfterClose::EndLoop);
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
            EXPECT_EQ(RunTheLoopAtMost(30000), 0);
            break;
        }
        }
        EXPECT_EQ(DatabaseDifference(before, p.Database()), "");
        EXPECT_EQ(p.StoredProbeAreas(), 0);
    }
}

TEST(FailedDone, ANewAreasDoneAfterAFailedOneStoresItOnce)
{
    NewAreaProgram p;
    p.OpenAddItems();
    if (HasFatalFailure())
        return;
    const int listed = p.file->Areas().Count();
    TSubControllerLVAreaInfo* popup = p.OpenNewAreaInfo();
    ASSERT_NE(popup, nullptr);
    {
        const THeldDataFile hold(*p.app.Database());
        EXPECT_ANY_THROW(popup->Done());
    }
    popup->Done();
    EXPECT_TRUE(popup->IsClosed());
    QApplication::processEvents();
    EXPECT_EQ(p.StoredProbeAreas(), 1);
    EXPECT_EQ(p.file->Areas().Count(), listed + 1);
    EXPECT_TRUE(p.Navigation().Back());
    EXPECT_EQ(p.StoredProbeAreas(), 1);
    int probes = 0;
    for (TIBF_Area* area : p.file->Areas())
        probes += area->Name() == kProbeArea ? 1 : 0;
    EXPECT_EQ(probes, 1);
}
