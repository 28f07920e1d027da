// The data file found damaged while popups and a question hold its objects,
// in the composed application: Item Info over an item of the file and the
// cost popup are open, and a Yes/No question waits in its own event loop
// when the damage is met inside that loop. The keep-aside first answers the
// popups and the question as their Cancel would, waits until the question's
// loop has returned and the popups are freed, then frees the objects and
// starts again at Welcome: the code that asked goes on over live objects.

#include "DamageDataFile.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/MeasuresEngine.h"
#include "screens/ComposedApplication.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "screens/proposals/popups/SubControllerProposalItemCost.h"
#include "shell/screenkit/MessageBoxPromptService.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/PresentationController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool ProcessEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(DamagedDatabaseWithPopups, TheKeepAsideClosesPopupsAndQuestionsBeforeItFreesTheObjects)
{
    ComposedApplication a(ComposedOptions{.inventoryScreens = true, .proposalScreens = true});
    a.StoreSignedInSettings(QStringLiteral("{31111111-2222-3333-4444-555555555555}"),
                            QStringLiteral("http://127.0.0.1:9"), true);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Alpha"));
    file->SetClientInfo(client);
    auto* area = new TIBF_Area;
    area->SetName(QStringLiteral("Reception"));
    area->SetCompareID(QUuid::createUuid());
    area->SetFile(file);
    file->Areas().Add(area);
    auto* item = new TIBF_AreaItem;
    item->SetName(QStringLiteral("T8 troffer"));
    item->SetClassIdentifier(QStringLiteral("Lighting"));
    item->SetItemCount(2);
    item->SetArea(area);
    area->AreaItems().Add(item);
    anchor->TransferFiles().Add(file);
    a.Om().Save(anchor);
    a.Om().Flush();
    a.app.Database()->ClearObjectManager();
    a.Start();
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
    a.WaitForCatalog();

    file = a.Om().FindAll<TIBF_File>().at(0);
    area = file->Areas()[0];
    item = area->AreaItems()[0];
    a.app.SetCurrentFile(file);
    TScreenContext context = a.screens.Context();

    // What held the old objects when they were freed.
    int popupsAtFree = -1;
    int questionsAtFree = -1;
    const int watch = a.app.Database()->AddObjectManagerReplacedCallback([&] {
        popupsAtFree = int(TPopupHost::Presented().size());
        questionsAtFree = TMessageBoxPromptService::WaitingQuestions();
    });

    TFakeInventoryScreenApplication inventory;
    TMeasuresEngine engine;
    engine.SetFile(file);
    TPopupPtr<TSubControllerItemInfo> itemInfo = MakePopup<TSubControllerItemInfo>(context, inventory);
    itemInfo->dto().measureEngine = &engine;
    itemInfo->dto().areaItemHash = item->AreaItemHashID();
    itemInfo->dto().areaIDs = QStringList{qern::GuidToString(*area->CompareID())};
    int itemInfoClosed = 0;
    itemInfo->OnClose = [&](TPopupHost*) {
        ++itemInfoClosed;
        QTimer::singleShot(10, [&] { itemInfo.reset(); });
    };
    itemInfo->Present(a.window.centralWidget());

    TPopupPtr<TSubControllerProposalItemCost> cost = MakePopup<TSubControllerProposalItemCost>(a.app);
    cost->Data().title = QStringLiteral("LED Troffer 2x4 40W 4000K");
    cost->Data().priceMaterial = 120.0;
    int costClosed = 0;
    cost->OnClose = [&](TPopupHost*) {
        ++costClosed;
        QTimer::singleShot(10, [&] { cost.reset(); });
    };
    cost->Present(a.window.centralWidget());

    // The question waits; inside its loop the file is damaged and a write meets it.
    const QString fileName = a.app.Database()->FileName();
    bool answered = false;
    bool keptBeforeTheAnswer = true;
    QString readAfterTheAnswer;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [&] {
            DamageDataFile(fileName, true, {});
            try {
                item->SetName(QStringLiteral("LED troffer"));
                a.Om().SaveOrUpdate(item);
                a.Om().Flush();
            } catch (const std::exception&) {
                // The failing call fails; the keep-aside follows.
            }
        });
        const bool yes = context.prompts.ConfirmYesNo(QStringLiteral("Apply the change to every area?"));
        answered = true;
        EXPECT_FALSE(yes); // answered as its Cancel would be
        keptBeforeTheAnswer = !a.app.Database()->MovedAsideFileName().isEmpty();
        // The asker goes on over the objects it held.
        readAfterTheAnswer = item->ClassIdentifier();
    });
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return answered && !a.app.Database()->MovedAsideFileName().isEmpty()
            && a.app.presentationController()->CurrentView() == TViewEnum::Welcome;
    })) << a.prompts.Texts().join("\n").toStdString();
    a.app.Database()->RemoveObjectManagerReplacedCallback(watch);

    EXPECT_FALSE(keptBeforeTheAnswer);
    EXPECT_EQ(readAfterTheAnswer, QStringLiteral("Lighting"));
    EXPECT_EQ(itemInfoClosed, 1);
    EXPECT_EQ(costClosed, 1);
    EXPECT_EQ(popupsAtFree, 0);
    EXPECT_EQ(questionsAtFree, 0);
    EXPECT_FALSE(itemInfo); // freed by their opener before the objects went
    EXPECT_FALSE(cost);
    EXPECT_TRUE(
        a.prompts.Texts().last().startsWith(QStringLiteral("The program's data file on this device is damaged")));
    EXPECT_TRUE(a.window.close());
}
