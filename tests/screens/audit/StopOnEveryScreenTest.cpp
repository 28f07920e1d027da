// A stop signal (`kill <pid>`, Ctrl+C, the end of a session) on every screen
// the presentation controller has registered, each entered over a file with
// its defaults (New Operating Schedule with its hours empty among them), and
// during the keep-aside of a data file the start found damaged: the stop
// signals installed as app/main.cpp installs them, the program's event loop
// ends with 0 and the window is closed. A screen's own refusal to be left
// does not hold a stop; only a synchronization in progress does, until its end.

#include "DamageDataFile.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/ComposedApplication.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/StopSignals.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kAppID = QStringLiteral("{41111111-2222-3333-4444-555555555555}");

// Signed in (to an address where no server answers), one file with an area
// and an item of a program, and a stale stamp the start's rehash writes.
void StoreDevice(ComposedApplication& a)
{
    a.StoreSignedInSettings(kAppID, QStringLiteral("http://127.0.0.1:9"), true);
    auto* program = new TIBF_Program;
    program->SetTitle(QStringLiteral("Efficiency Plus"));
    a.Om().Save(program);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileID(QStringLiteral("F-Alpha"));
    file->SetProgram(program);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Alpha"));
    file->SetClientInfo(client);
    auto* area = new TIBF_Area;
    area->SetName(QStringLiteral("Reception"));
    area->SetFile(file);
    file->Areas().Add(area);
    auto* item = new TIBF_AreaItem;
    item->SetName(QStringLiteral("T8 troffer"));
    item->SetClassIdentifier(QStringLiteral("Lighting"));
    item->SetItemCount(2);
    item->SetAreaItemHashID(QStringLiteral("stale"));
    item->SetArea(area);
    area->AreaItems().Add(item);
    anchor->TransferFiles().Add(file);
    a.Om().Save(anchor);
    a.Om().Flush();
    a.app.Database()->ClearObjectManager();
}

// The screens that show no file.
const QList<TViewEnum> kWithoutFile{TViewEnum::Welcome,     TViewEnum::Home,         TViewEnum::Account,
                                    TViewEnum::Synchronize, TViewEnum::Registration, TViewEnum::NewFileWithProgram};

// SIGTERM to this process once the loop runs; the loop's end code (3 when
// the window stayed open for 30 s).
int StopAndRunTheLoop(ComposedApplication& a)
{
    const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    return RunTheLoopAtMost(30000);
}

} // namespace

TEST(StopOnEveryScreen, EveryRegisteredScreenEnteredWithItsDefaultsEndsWithZero)
{
    QList<TViewEnum> views;
    {
        ComposedApplication a(ComposedOptions{.inventoryScreens = true, .proposalScreens = true});
        views = a.app.presentationController()->RegisteredViews();
    }
    EXPECT_TRUE(views.contains(TViewEnum::NewOperatingSchedule));
    for (const TViewEnum view : views) {
        SCOPED_TRACE(ViewOrdinal(view));
        ComposedApplication a(ComposedOptions{.inventoryScreens = true, .proposalScreens = true});
        StoreDevice(a);
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        auto* navigation = a.app.presentationController();
        try {
            if (!kWithoutFile.contains(view)) {
                a.app.SetCurrentFile(a.Om().FindAll<TIBF_File>().at(0));
                navigation->PresentView(TViewEnum::CaseData);
            }
            navigation->PresentView(view);
        } catch (const std::exception& e) {
            // Entering is not what is tried here; the stop is.
            ADD_FAILURE() << "could not enter: " << e.what();
        }
        QApplication::processEvents();
        EXPECT_EQ(StopAndRunTheLoop(a), 0) << "on screen " << ViewOrdinal(navigation->CurrentView());
        EXPECT_FALSE(a.window.isVisible());
    }
}

TEST(StopOnEveryScreen, AStopDuringTheKeepAsideAtTheStartEndsWithZero)
{
    for (const bool insideTheKeepAside : {false, true}) {
        SCOPED_TRACE(insideTheKeepAside ? "inside the keep-aside" : "before the keep-aside");
        ComposedApplication a;
        StoreDevice(a);
        ASSERT_FALSE(DamageDataFile(a.app.Database()->FileName(), true, {}).isEmpty());
        bool signalled = false;
        const int watch = a.app.Database()->AddObjectManagerReplacedCallback([&] {
            // The file is aside, the restart has not begun.
            if (insideTheKeepAside && !signalled && !a.app.Database()->MovedAsideFileName().isEmpty())
                signalled = ::kill(::getpid(), SIGTERM) == 0;
        });
        a.Start();
        if (insideTheKeepAside) {
            // The stop comes from inside the keep-aside only.
            const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
            EXPECT_EQ(RunTheLoopAtMost(30000), 0);
            EXPECT_TRUE(signalled);
            EXPECT_FALSE(a.app.Database()->MovedAsideFileName().isEmpty());
        } else {
            EXPECT_EQ(StopAndRunTheLoop(a), 0);
        }
        a.app.Database()->RemoveObjectManagerReplacedCallback(watch);
        EXPECT_FALSE(a.window.isVisible());
    }
}
