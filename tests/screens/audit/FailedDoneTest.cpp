// A Done whose save fails (a second program holds the data file) leaves
// nothing of it in memory. Every popup of the program, opened as its opener
// opens it over a generated file, with a digit typed into each of its boxes:
// a Done that fails, then Cancel, then the leave's save stores what was
// stored before it opened. On the sample device, a new area made with Area
// Info ("Probe Area", Width 40) whose Done fails under the hold, then
// Cancel and Back, the window's close or a stop, stores nothing and the
// file's area list is as before; a Done once the hold has ended stores the
// area once and lists it once.

#include "PopupOpeners.h"
#include "SampleProgram.h"
#include "TypeOver.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/SqliteConnection.h"
#include "screens/inventory/popups/SubControllerLVAreaInfo.h"
#include "screens/inventory/popups/SubViewFrmLVAreaInfo.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/window/StopSignals.h"
#include "shell/window/ViewMain.h"

#include <QLineEdit>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {

const QString kProbeArea = QStringLiteral("Probe Area");

// The data file held as a second sqlite3 holds it after "BEGIN EXCLUSIVE;",
// while this lives; the program's waits for it are cut to none.
class THeldDataFile {
public:
    explicit THeldDataFile(TLocalDatabase& database) : m_database(database), m_other(database.FileName())
    {
        m_database.SQLiteAdapter()->Execute(QStringLiteral("PRAGMA busy_timeout = 0"));
        m_other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~THeldDataFile()
    {
        m_other.Execute(QStringLiteral("ROLLBACK"));
        m_database.SQLiteAdapter()->Execute(QStringLiteral("PRAGMA busy_timeout = 5000"));
    }
    THeldDataFile(const THeldDataFile&) = delete;
    THeldDataFile& operator=(const THeldDataFile&) = delete;

private:
    TLocalDatabase& m_database;
    qern::orm::TSqliteConnection m_other;
};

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

TEST(FailedDone, EveryPopupsFailedDoneThenCancelStoresNothing)
{
    QStringList failedAtTheStore;
    for (const TPopupOpener& opener : PopupOpeners()) {
        SCOPED_TRACE(opener.className);
        EveryPopupFile f;
        auto& om = *f.kit.database.ObjectManager();
        om.Flush();
        const QString before = StoredRows(om);

        TPopupPtr<TPopupHost> popup = opener.make(f);
        ASSERT_TRUE(popup != nullptr);
        popup->OnClose = [](TPopupHost*) {};
        popup->Present(&f.parent);
        QApplication::processEvents();
        for (QLineEdit* edit : popup->Frame()->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
                TypeAndLeave(edit);
        QApplication::processEvents();
        const int saves = f.kit.application.saveAnchorCalls;
        {
            const THeldDataFile hold(f.kit.database);
            try {
                popup->Done();
            } catch (...) { }
        }
        if (popup->IsClosed())
            continue; // nothing to store, or stored without the file
        if (f.kit.application.saveAnchorCalls > saves)
            failedAtTheStore << QString::fromLatin1(opener.className);
        popup->Cancel();
        popup.reset();
        f.kit.scheduler.RunAll();
        om.Flush();
        const QString after = StoredRows(om);
        EXPECT_TRUE(after == before) << FirstDifference(before, after);
    }
    // The popups whose Done writes and stores (item info, material list,
    // installer times, area info, ...) all reached the store.
    EXPECT_GE(failedAtTheStore.size(), 5) << failedAtTheStore.join(QStringLiteral(", ")).toStdString();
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
