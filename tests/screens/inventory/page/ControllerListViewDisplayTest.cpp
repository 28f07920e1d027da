// The inventory screen's controller on a generated inventory, with a fake
// view, the fake application context and a manual scheduler: what a visit
// makes, writes back and frees, the pages and the Add Measure toggle, and
// the closes deferred to a later tick.

#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "services/CaseHelpers.h"
#include "services/UniqueAreas.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The tests index into these sizes, so shrinking them breaks tests: Area(2) needs three areas,
// GetCollectorMeasures()[1] needs two collector measures, and the first test expects exactly 2
// proposals. The file type is a parameter because it also becomes the application's current file
// type, which decides the item progress mode.
TInventoryWorkloadSizes SmallInventory(TEnumFileType fileType = TEnumFileType::SiteAssessmentData)
{
    TInventoryWorkloadSizes sizes;
    sizes.fileType = fileType;
    sizes.areas = 6;
    sizes.itemsPerArea = 4;
    sizes.sharedItemsPerArea = 2;
    sizes.collectorMeasures = 2;
    sizes.proposals = 2;
    sizes.templates = 2;
    sizes.catalogEntries = 40;
    return sizes;
}

// Member order matters. The workload is generated from kit.application, so kit comes before made.
// The controller is declared last and so destroyed first, while the view, application and popup
// factory it was constructed with still exist.
struct Fixture {
    TScreenTestContext kit;
    TFakeListViewDisplayView view;
    TFakeInventoryScreenApplication app;
    TFakeInventoryPopupFactory popups;
    TInventoryWorkload made;
    std::unique_ptr<TControllerListViewDisplay> controller;

    // Leaves the controller prepared but not entered, so a test can still damage the file, load
    // the catalog or set a startup mode before the visit begins.
    explicit Fixture(const TInventoryWorkloadSizes& sizes = SmallInventory())
        : made(GenerateInventoryWorkload(sizes, kit.application))
    {
        // The selection and the application each hold their own pointer to the current file. Both
        // must name the same object, here and again in Reload.
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = sizes.fileType;
        controller = std::make_unique<TControllerListViewDisplay>(view, kit.Context(), app, popups);
        // Runs once per fixture, while Enter and Leave may repeat. It accounts for the one switch
        // list rebuild that the switches test counts before its first visit.
        controller->PrepareView();
    }
    // Runs both halves of entering in order. Tests that need to look between the halves, or expect
    // the first one to throw, call the controller directly instead.
    void Enter()
    {
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    // Ends a visit in the same two steps. Pointers to the controller's visit objects, such as the
    // measure engine, must not be used after this.
    void Leave()
    {
        controller->BeforeLeaveView();
        controller->AfterLeaveView();
    }
    // The file as the database holds it now; the selection forgets the old object.
    TIBF_File* Reload()
    {
        // Both pointers are dropped before the object manager is cleared, so neither names the old
        // object during the lookup by OID. made.file is not renewed, so after a reload use the
        // returned pointer or the selection.
        kit.selection.file = nullptr;
        kit.application.currentFile = nullptr;
        kit.database.ClearObjectManager();
        TIBF_File* file = kit.database.ObjectManager()->Find<TIBF_File>(made.fileOID);
        kit.selection.file = file;
        kit.application.currentFile = file;
        return file;
    }
    // Goes through the selection rather than made.file, so it follows a Reload. The selection must
    // hold a file, and index must be below its number of areas.
    TIBF_Area* Area(int index) const { return kit.selection.file->Areas()[index]; }
};

} // namespace

TEST(ControllerListViewDisplay, AVisitBindsItsObjectsToTheFileAndLeavingFreesThem)
{
    Fixture f;
    // A leftover index from before the visit. Entering has to reset it to -1, which is checked
    // below.
    f.kit.selection.proposalIndex = 2;
    f.Enter();
    EXPECT_EQ(f.view.title, QStringLiteral("Items"));
    EXPECT_EQ(f.view.page, TListViewDisplayPage::taAllItems);
    EXPECT_EQ(f.kit.selection.proposalIndex, -1);
    ASSERT_NE(f.controller->measureEngine(), nullptr);
    EXPECT_EQ(f.controller->measureEngine()->FileRef(), f.made.file);
    EXPECT_EQ(f.controller->measureEngine()->GetProposals()->items.size(), 2u);
    ASSERT_NE(f.controller->fundingSourceHelper(), nullptr);
    ASSERT_NE(f.controller->uniqueFileItems(), nullptr);
    // The list holds one entry per distinct hash, so the expected number comes from the workload
    // and not from multiplying 6 areas by 4 items.
    EXPECT_EQ(f.controller->uniqueFileItems()->Items.size(), size_t(f.made.distinctHashCount));
    ASSERT_NE(f.controller->configItem(), nullptr);
    EXPECT_EQ(f.controller->lastStageID(), f.made.lastStageID);
    EXPECT_EQ(f.controller->configItem()->StageID, f.made.lastStageID);
    // The workload's program uses recommendations.
    EXPECT_TRUE(f.controller->FileKind().EnableRecommendations);
    EXPECT_EQ(f.view.controls.controlsCase, TInventoryControlsCase::Recommendations);

    // The lists' option views stamp free-standing items; leaving updates the file once.
    const int updatesBeforeLeaving = f.kit.application.updateHashCalls;
    // The counter is compared with its value just before leaving, so whatever entering added to it
    // does not matter. Exactly one more update is allowed.
    f.Leave();
    EXPECT_EQ(f.controller->measureEngine(), nullptr);
    EXPECT_EQ(f.controller->fundingSourceHelper(), nullptr);
    EXPECT_EQ(f.controller->uniqueFileItems(), nullptr);
    EXPECT_EQ(f.controller->automationData(), nullptr);
    EXPECT_EQ(f.controller->configItem(), nullptr);
    EXPECT_EQ(f.view.listClears, 1);
    EXPECT_EQ(f.kit.application.updateHashCalls, updatesBeforeLeaving + 1);
}

// A document the list needs that does not read keeps the inventory closed,
// and what it raises says which part of which file, in the assessor's words.
TEST(ControllerListViewDisplay, ADamagedDocumentKeepsTheInventoryClosedAndNamesIt)
{
    // One way to damage a file, with the start of the message it must produce. In the sentence %1
    // is the file's display name, %2 the item's name and %3 the area's name.
    struct Case {
        const char* name;
        std::function<void(TIBF_File&)> damage;
        QString sentence;
    };
    // A lone opening brace is JSON that ends too early, so parsing it fails. Each case spoils one
    // document and leaves the others as generated, so the message can only come from that one.
    const Case cases[] = {
        {"measures", [](TIBF_File& file) { file.SetFileMeasures(QStringLiteral("{")); },
         QStringLiteral("The measures of %1 cannot be read, so its inventory cannot be opened.")},
        {"configuration", [](TIBF_File& file) { file.SetConfiguration(QStringLiteral("{")); },
         QStringLiteral("The Configuration of %1 cannot be read, so its inventory cannot be opened.")},
        {"item history", [](TIBF_File& file) { file.Areas()[1]->AreaItems()[0]->SetHistory(QStringLiteral("{")); },
         QStringLiteral("The History of item %2 in %3 cannot be read in %1, so its inventory cannot be opened.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the damage of one from reaching the next.
        Fixture f;
        TIBF_File& file = *f.made.file;
        c.damage(file);
        const QString company = FileDisplayName(&file);
        // The item history case damages item 0 of area 1, so the names are taken from that same
        // item and area.
        const QString sentence
            = c.sentence.arg(company, file.Areas()[1]->AreaItems()[0]->Name(), file.Areas()[1]->Name());
        try {
            // The error has to come from the first half of entering. If nothing is thrown the next
            // line fails the test, and an exception of another type is not caught here, so it
            // fails the test too.
            f.controller->BeforeEnterView();
            ADD_FAILURE() << "the inventory opened";
        } catch (const EUnreadableFile& e) {
            // Only the beginning is compared, up to the advice to synchronize. The check after it
            // asks for a line break following a full stop somewhere in the message, without fixing
            // the text that comes next.
            EXPECT_TRUE(e.Message().startsWith(sentence + QStringLiteral(" Synchronize to receive the server's copy")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral(".\n"))) << e.Message().toStdString();
        }
    }
}

TEST(ControllerListViewDisplay, LeavingWritesTheEngineBackSoADeletedTransformationIsGoneAfterAReload)
{
    Fixture f;
    f.Enter();
    TMeasuresEngine* engine = f.controller->measureEngine();
    Measure* collector = engine->GetCollectorMeasures()[0];
    // The ids are copied as strings before the deletion, because the engine and its measures are
    // gone once the visit ends. Index 2 means the collector must start with at least three
    // transformations.
    const QString removed = collector->transformations[0]->id;
    const QString kept = collector->transformations[2]->id;
    // This changes the engine's documents, and the test never calls UpdateFile itself. Leaving has
    // to write the change to the file.
    engine->DeleteTransformation(removed, collector->id);
    f.Leave();

    // Checking the object already in memory would not show that the change was stored, so the file
    // is fetched again from the database.
    TIBF_File* file = f.Reload();
    ASSERT_NE(file, nullptr);
    // Gone from the collector and, brought in step on leaving, from every proposal's copy.
    TMeasuresEngine reread;
    reread.SetFile(file);
    EXPECT_EQ(reread.FindMeasureForTransformation(removed), nullptr);
    // The transformation that was not deleted must survive. Without this check, a write that lost
    // the whole collector would pass the one above.
    EXPECT_NE(reread.FindMeasureForTransformation(kept), nullptr);
    for (const auto& proposal : reread.GetProposals()->items)
        EXPECT_TRUE(reread.CheckProposalOnlyContainsProposalMeasures(proposal->id));
}

// Leaving keeps the documents parsed for the next visit of the file: the
// next visit takes them and writes what a visit parsing the same texts
// writes, with the same edit.
TEST(ControllerListViewDisplay, AVisitOnTheDocumentsLeftParsedWritesWhatAVisitParsingThemWrites)
{
    Fixture f;
    f.Enter();
    // The address serves as evidence: if the next visit binds the very same object, it did not
    // parse the texts again.
    const TMeasures* documents = f.controller->measureEngine()->GetMeasures();
    f.Leave();
    // These texts are the starting point of both later visits. They are taken after the first
    // leave, so anything that leaving writes is already in them.
    const QString measures = f.made.file->FileMeasures().value_or(QString());
    const QString proposals = f.made.file->FileProposals().value_or(QString());

    // Makes the same edit on each call: it deletes the second transformation of the first
    // collector measure. The address is returned only to be compared, since the engine it came
    // from ends with the visit.
    const auto visitDeletingATransformation = [&] {
        f.Enter();
        TMeasuresEngine* engine = f.controller->measureEngine();
        Measure* collector = engine->GetCollectorMeasures()[0];
        engine->DeleteTransformation(collector->transformations[1]->id, collector->id);
        const TMeasures* bound = engine->GetMeasures();
        f.Leave();
        return bound;
    };
    EXPECT_EQ(visitDeletingATransformation(), documents) << "the second visit takes the documents left parsed";
    const QString reusedMeasures = f.made.file->FileMeasures().value_or(QString());
    const QString reusedProposals = f.made.file->FileProposals().value_or(QString());
    // Shows that the edit reached the text. If it had not, the comparisons at the end would only
    // match two unchanged documents.
    EXPECT_NE(reusedMeasures, measures);

    // The same texts in buffers of their own: the visit parses them.
    f.made.file->SetFileMeasures(QString(measures.constData(), measures.size()));
    // QString copies share one buffer, so passing the saved strings directly would hand over that
    // same buffer. Building them from the characters and size forces a separate copy, and also
    // puts the file back to its state before the edit.
    f.made.file->SetFileProposals(QString(proposals.constData(), proposals.size()));
    visitDeletingATransformation();
    EXPECT_EQ(f.made.file->FileMeasures().value_or(QString()), reusedMeasures);
    EXPECT_EQ(f.made.file->FileProposals().value_or(QString()), reusedProposals);
}

TEST(ControllerListViewDisplay, StartingInAreaModeOpensTheAddPageWithTheAreaNameAndLeavingResetsTheMode)
{
    Fixture f;
    // The catalog must be loaded before entering, since the add page otherwise stops with a prompt
    // and skips the rest of its setup, as the next test shows.
    ASSERT_TRUE(f.app.LoadCatalog());
    f.Area(2)->SetName(QStringLiteral("Kitchen"));
    f.app.startup = {TListViewStartupMode::area, QStringLiteral("Kitchen")};
    f.Enter();
    EXPECT_EQ(f.view.page, TListViewDisplayPage::taAddItems);
    EXPECT_EQ(f.view.areaName, QStringLiteral("Kitchen"));
    EXPECT_EQ(f.view.title, QStringLiteral("Area and Item"));
    ASSERT_NE(f.controller->vmAddItem(), nullptr);
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(f.kit.presentation.controllerMain, &f.kit.host);
    EXPECT_GE(f.kit.host.moverResets, 1);

    // The area info goes to the area of exactly that name.
    f.controller->DoAddAreaMoreClick();
    EXPECT_EQ(f.popups.areaInfoArea, f.Area(2));
    // Differs from the area's name only in the first letter's case. That is no match, so the popup
    // gets no area and just the typed name.
    f.view.areaName = QStringLiteral("kitchen");
    f.controller->DoAddAreaMoreClick();
    EXPECT_EQ(f.popups.areaInfoArea, nullptr);
    EXPECT_EQ(f.popups.areaInfoName, QStringLiteral("kitchen"));
    EXPECT_EQ(*f.popups.alive, 1); // the first one freed when the second came

    f.Leave();
    // The startup request is used up by one visit. If it stayed, the next Enter would open the add
    // page again instead of all items.
    EXPECT_EQ(f.app.startup.mode, TListViewStartupMode::default_);
    EXPECT_EQ(f.controller->vmAddItem(), nullptr);
    EXPECT_EQ(*f.popups.alive, 0);

    // The next visit opens on the all-items page with an empty area name.
    f.Enter();
    EXPECT_EQ(f.view.page, TListViewDisplayPage::taAllItems);
    EXPECT_EQ(f.view.areaName, QString());
}

TEST(ControllerListViewDisplay, WhileTheCatalogLoadsTheAddPageOpensWithoutItsSearchAndSaysWhy)
{
    // LoadCatalog is deliberately not called here, which is what stands for a catalog still
    // loading.
    Fixture f;
    f.Enter();
    f.controller->DoAllItemsAddClick();
    EXPECT_EQ(f.view.page, TListViewDisplayPage::taAddItems);
    EXPECT_NE(f.controller->vmAddItem(), nullptr);
    EXPECT_EQ(f.kit.prompts.Texts(),
              QStringList{QStringLiteral("AreaItem lookup list is not yet available. PLease try again later.")});
    EXPECT_EQ(f.view.title, QStringLiteral("Items")); // the rest was skipped
    // Typing tracks nothing; the way back works as usual.
    f.controller->DoCatalogSearchChangeTracking(QStringLiteral("pumps"));
    // Going back must free the add item view model even though the page was only partly set up.
    f.controller->DoAddItemsBackClick();
    EXPECT_EQ(f.view.page, TListViewDisplayPage::taAllItems);
    EXPECT_EQ(f.controller->vmAddItem(), nullptr);
}

TEST(ControllerListViewDisplay, CatalogSearchFollowsTheTypedTextOnlyWhileTheAddPageIsOpen)
{
    Fixture f;
    ASSERT_TRUE(f.app.LoadCatalog());
    f.Enter();
    f.controller->DoAllItemsAddClick();
    const int all = f.app.lookup.FilterCount();
    f.controller->DoCatalogSearchChangeTracking(QStringLiteral("Pumps"));
    // The typed text is lowered before it becomes the filter: "Pumps" is held as "pumps".
    EXPECT_EQ(f.app.lookup.currentFilter(), QStringLiteral("pumps"));
    EXPECT_LT(f.app.lookup.FilterCount(), all);

    f.controller->DoAddItemsBackClick();
    EXPECT_EQ(f.view.title, QStringLiteral("Items"));
    // The add page is closed by now, so this text must not reach the lookup. The filter keeps
    // "pumps" from the earlier search.
    f.controller->DoCatalogSearchChangeTracking(QStringLiteral("Motors"));
    EXPECT_EQ(f.app.lookup.currentFilter(), QStringLiteral("pumps")); // detached
}

TEST(ControllerListViewDisplay, AddMeasureTwiceReturnsToAddingExistingItems)
{
    Fixture f;
    ASSERT_TRUE(f.app.LoadCatalog());
    f.Enter();
    f.controller->DoAllItemsAddClick();

    // The first click enters the mode for an additional recommendation and turns the button into
    // Cancel. The ways back and the area controls are blocked until the second click undoes it
    // all.
    f.controller->DoAddMeasureClick();
    EXPECT_EQ(f.view.addMeasureCaption, QStringLiteral("Cancel"));
    EXPECT_FALSE(f.view.areaControlsEnabled);
    EXPECT_FALSE(f.view.headerBackEnabled);
    EXPECT_FALSE(f.view.addItemsBackVisible);
    EXPECT_TRUE(f.controller->modeAddItemAddAdditionalRecommendation());
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeRecommendAdditional);

    // Stands for text typed while adding a measure. Cancelling must clear it, so the search for
    // existing items starts empty.
    f.view.catalogSearch = QStringLiteral("typed");
    f.controller->DoAddMeasureClick();
    EXPECT_EQ(f.view.addMeasureCaption, QStringLiteral("Add Measure"));
    EXPECT_TRUE(f.view.areaControlsEnabled);
    EXPECT_TRUE(f.view.headerBackEnabled);
    EXPECT_TRUE(f.view.addItemsBackVisible);
    EXPECT_FALSE(f.controller->modeAddItemAddAdditionalRecommendation());
    EXPECT_EQ(f.controller->addItemModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(f.view.catalogSearch, QString());
}

TEST(ControllerListViewDisplay, SwitchesRebuildOnlyOnAChangeAndKeepTheAssessorsChoiceWithRecommendations)
{
    Fixture f;
    EXPECT_EQ(f.view.switchListRebuilds, 1); // PrepareView sets the states, no rebuild
    f.Enter();
    // With recommendations the switches stay as they were: nothing changed.
    EXPECT_EQ(f.view.switchListRebuilds, 1);
    EXPECT_FALSE(f.controller->SwitchChecked(TAllItemsSwitch::swAllShowRecommended));

    f.controller->DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowRecommended, true);
    f.controller->DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowArea, true);
    EXPECT_FALSE(f.view.existingAndRecommendedEnabled); // listed by area
    f.Leave();
    f.Enter();
    // With recommendations, entering does not set the switches, so both choices made in the first
    // visit are still there in the second.
    EXPECT_TRUE(f.controller->SwitchChecked(TAllItemsSwitch::swAllShowRecommended));
    EXPECT_TRUE(f.controller->SwitchChecked(TAllItemsSwitch::swAllShowArea));

    // A kind that sets them: recommended off is one change, one rebuild.
    f.made.file->SetProgram(nullptr);
    // Taken after the program is removed but before the next visit, so the difference counts only
    // what leaving and entering again cause.
    const int before = f.view.switchListRebuilds;
    f.Leave();
    f.Enter();
    EXPECT_EQ(f.view.controls.controlsCase, TInventoryControlsCase::Plain);
    EXPECT_FALSE(f.controller->SwitchChecked(TAllItemsSwitch::swAllShowRecommended));
    EXPECT_FALSE(f.view.switches[TAllItemsSwitch::swAllShowRecommended]);
    // The recommended switch was on and is turned off, which costs one rebuild. Setting a switch
    // to the state it already has must not add another, or the lists would be rebuilt for nothing.
    EXPECT_EQ(f.view.switchListRebuilds, before + 1);
}

TEST(ControllerListViewDisplay, InItemProgressModeOnlyExistingItemsAreListed)
{
    Fixture f(SmallInventory(TEnumFileType::CallbackNoTransformations));
    // Switched on before the visit, so finding it off afterwards shows that entering overrides the
    // earlier choice and not merely that off is the default.
    f.controller->DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowRecommended, true);
    f.Enter();
    EXPECT_TRUE(f.controller->FileKind().IsCallbackFile);
    EXPECT_TRUE(f.controller->FileKind().IsItemProgressMode());
    EXPECT_FALSE(f.controller->SwitchChecked(TAllItemsSwitch::swAllShowRecommended));
    EXPECT_TRUE(f.controller->SwitchChecked(TAllItemsSwitch::swAllShowExisting));
    EXPECT_EQ(f.view.controls.hideCompletedCaption, QStringLiteral("Hide Installed Callback Items"));
}

TEST(ControllerListViewDisplay, ItemCountDialogClosesOnTheNextTickAndOpensWhatTheAddAskedFor)
{
    Fixture f;
    f.Enter();
    // Closing with no dialog open arms nothing.
    f.controller->CloseItemCountDialog();
    EXPECT_EQ(f.kit.scheduler.PendingCount(), 0);

    f.controller->SetItemCountDialog(f.popups.Make(QStringLiteral("ItemCount")));
    // What the add asks to be opened once the count dialog is gone. It waits in the automation
    // data, and the deferred close takes it from there.
    auto request = std::make_unique<TSubControllerItemInfoDTO>();
    request->areaItemHash = QStringLiteral("HASH");
    request->areaIDs = QStringList{f.made.areaIDs[0]};
    request->measureEngine = f.controller->measureEngine();
    request->isForceShowRecommendation = true;
    f.controller->automationData()->addItemItemInfo = std::move(request);
    auto recommended = std::make_unique<TAutomationDataRecommended>();
    recommended->measureID = QStringLiteral("M");
    recommended->tranformationID = QStringLiteral("T");
    f.controller->SetAutomationDataRecommended(std::move(recommended));
    // Hidden by hand so that the later check can tell that the close shows the button again.
    f.view.addItemsBackVisible = false;

    f.controller->CloseItemCountDialog();
    f.controller->CloseItemCountDialog(); // once is enough
    // The dialog outlives the calls that close it; only the tick frees it. Two calls leave a
    // single pending close with a delay of 10.
    EXPECT_NE(f.controller->ItemCountDialog(), nullptr);
    EXPECT_EQ(f.kit.scheduler.PendingDelays(), std::vector<int>{10});
    f.kit.scheduler.RunPending();
    EXPECT_EQ(f.controller->ItemCountDialog(), nullptr);
    EXPECT_TRUE(f.view.addItemsBackVisible);
    // The first entry is the dialog the test made. The other two come from the close, with the
    // item info opened before the recommendation's info.
    EXPECT_EQ(
        f.popups.made,
        (QStringList{QStringLiteral("ItemCount"), QStringLiteral("ItemInfo"), QStringLiteral("RecommendedInfo")}));
    ASSERT_NE(f.popups.itemInfo, nullptr);
    EXPECT_EQ(f.popups.itemInfo->areaItemHash, QStringLiteral("HASH"));
    EXPECT_EQ(f.popups.itemInfo->measureEngine, f.controller->measureEngine());
    // The request did not set this. The controller fills it in from the file's use of
    // recommendations, while the forced flag is carried over from the request.
    EXPECT_TRUE(f.popups.itemInfo->isAllowRecommendation);
    EXPECT_TRUE(f.popups.itemInfo->isForceShowRecommendation);
    EXPECT_EQ(f.popups.recommendedInfo->tranformationID, QStringLiteral("T"));
    // The request is consumed on opening, so a later close does not open the same popup again.
    EXPECT_EQ(f.controller->automationData()->addItemItemInfo, nullptr);

    // Without recommendations in the program nothing is allowed or forced.
    f.made.file->Program()->SetUsesRecommendations(std::nullopt);
    f.controller->SetItemCountDialog(f.popups.Make(QStringLiteral("ItemCount")));
    f.controller->automationData()->addItemItemInfo = std::make_unique<TSubControllerItemInfoDTO>();
    // The request still asks to force the recommendation, so the false expected below shows that
    // the program's setting wins over it.
    f.controller->automationData()->addItemItemInfo->isForceShowRecommendation = true;
    f.controller->CloseItemCountDialog();
    f.kit.scheduler.RunAll();
    EXPECT_FALSE(f.popups.itemInfo->isAllowRecommendation);
    EXPECT_FALSE(f.popups.itemInfo->isForceShowRecommendation);
}

TEST(ControllerListViewDisplay, LeavingWithTheCountDialogOpenClosesItAtOnceAndLeavesNothingForALaterTick)
{
    Fixture f;
    f.Enter();
    f.controller->SetItemCountDialog(f.popups.Make(QStringLiteral("ItemCount")));
    // A waiting request would normally open the item info once the dialog closes. Leaving must
    // drop it, and the list of popups made at the end shows that none was opened.
    f.controller->automationData()->addItemItemInfo = std::make_unique<TSubControllerItemInfoDTO>();
    // The lists' option views stamp free-standing items; only the file updates are counted here.
    const int updatesBefore = f.kit.application.updateHashCalls;
    f.controller->DoChecklistClick();
    f.controller->ClosePopupDeferred();
    // Both the count dialog and the checklist are still alive, since their closes have not run
    // yet.
    EXPECT_EQ(*f.popups.alive, 2);

    // The two halves are called separately here so that the updates can be counted between them.
    f.controller->BeforeLeaveView();
    EXPECT_EQ(f.kit.application.updateHashCalls, updatesBefore + 2); // the checklist's save, then the leave's
    f.controller->AfterLeaveView();
    EXPECT_EQ(*f.popups.alive, 0);
    EXPECT_EQ(f.controller->ItemCountDialog(), nullptr);
    // Zero means no close was left to run. One left armed would fire after the visit's objects are
    // gone.
    EXPECT_EQ(f.kit.scheduler.RunAll(), 0);
    EXPECT_EQ(f.popups.made, (QStringList{QStringLiteral("ItemCount"), QStringLiteral("ExitCheckList")}));
}

TEST(ControllerListViewDisplay, EachDeferredCloseRunsOnceOnTheNextTick)
{
    Fixture f;
    f.Enter();
    f.controller->PresentPopup(f.popups.Make(QStringLiteral("A")));
    f.controller->PresentPhotosPopup(f.popups.Make(QStringLiteral("Photos")));
    EXPECT_EQ(f.view.presented.size(), 2u);
    // Opening popups may reset the mover too, so the count is taken here and only the two closes
    // are measured, one reset each.
    const int resets = f.kit.host.moverResets;

    // Two closes armed in one tick both run.
    f.controller->ClosePopupDeferred();
    f.controller->DeferFreePhotosPopup();
    EXPECT_EQ(*f.popups.alive, 2);
    EXPECT_EQ(f.kit.scheduler.RunPending(), 2);
    EXPECT_EQ(*f.popups.alive, 0);
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
    EXPECT_EQ(f.controller->HeldPhotosPopup(), nullptr);
    EXPECT_EQ(f.kit.host.moverResets, resets + 2);

    // A close frees the popup it was armed for, not the next one.
    f.controller->PresentPopup(f.popups.Make(QStringLiteral("B")));
    // Armed while B is held. C then takes its place before the tick, so the close must recognise
    // that its popup is no longer the current one. One popup alive at the end means B was freed
    // and C was left alone.
    f.controller->ClosePopupDeferred();
    f.controller->PresentPopup(f.popups.Make(QStringLiteral("C")));
    f.kit.scheduler.RunAll();
    ASSERT_NE(f.controller->HeldPopup(), nullptr);
    // The cast is valid because the popups in this test come from the fake factory.
    EXPECT_EQ(static_cast<TCountedPopup*>(f.controller->HeldPopup())->kind, QStringLiteral("C"));
    EXPECT_EQ(*f.popups.alive, 1);
}

TEST(ControllerListViewDisplay, TheChecklistSeesTheScreensChangesAndTheScreenKeepsTheChecklists)
{
    Fixture f;
    f.Enter();
    TMeasuresEngine* engine = f.controller->measureEngine();
    Measure* first = engine->GetCollectorMeasures()[0];
    const QString removedByScreen = first->transformations[0]->id;
    engine->DeleteTransformation(removedByScreen, first->id);

    // Opening the checklist first writes the screen's engine to the file. Otherwise the checklist
    // would start from measures that still hold the deleted transformation.
    f.controller->DoChecklistClick();
    ASSERT_NE(f.controller->HeldPopup(), nullptr);
    // The screen's change is in the file the checklist opens on; the
    // checklist changes the measures through an engine of its own.
    TMeasuresEngine checklist;
    checklist.SetFile(f.made.file);
    EXPECT_EQ(checklist.FindMeasureForTransformation(removedByScreen), nullptr);
    // The second measure is used so that the two edits do not touch the same one. The pointer
    // belongs to the checklist's engine, which lives to the end of the test, so it is still valid
    // after the reload.
    Measure* second = checklist.GetCollectorMeasures()[1];
    const QString removedByChecklist = second->transformations[0]->id;
    checklist.DeleteTransformation(removedByChecklist, second->id);
    // The change has to be in the file before the popup closes, because the screen's engine picks
    // it up from there.
    checklist.UpdateFile();
    TPopupHost* popup = f.controller->HeldPopup();
    // Raises the close as the popup itself would. The screen's engine must know the checklist's
    // deletion at once, before the tick that frees the popup, or leaving would write the old
    // measures back over it.
    popup->OnClose(popup);
    EXPECT_EQ(f.controller->measureEngine()->GetTransformation(second->id, removedByChecklist), nullptr);
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);

    f.Leave();
    TMeasuresEngine reread;
    reread.SetFile(f.Reload());
    EXPECT_EQ(reread.FindMeasureForTransformation(removedByScreen), nullptr);
    EXPECT_EQ(reread.FindMeasureForTransformation(removedByChecklist), nullptr);
    // Comparing the number left catches a save that lost or restored other transformations of this
    // measure.
    EXPECT_EQ(reread.GetCollectorMeasures()[1]->transformations.size(), second->transformations.size());
}

TEST(ControllerListViewDisplay, AreaSuggestionsHideOnTheTickAfterLeavingTheEditUnlessTheyHaveTheFocus)
{
    Fixture f;
    f.Enter();
    f.controller->DoAreaNameEnter();
    EXPECT_TRUE(f.view.suggestionsShown);
    // Stands for the focus having moved from the edit to the suggestion list. The check on the
    // tick then leaves the list open.
    f.view.suggestionsFocused = true;
    f.controller->DoAreaNameExit();
    f.kit.scheduler.RunAll();
    EXPECT_TRUE(f.view.suggestionsShown);

    f.view.suggestionsFocused = false;
    f.controller->DoAreaNameExit();
    // Leaving the edit only arms the hiding, so the list is still visible until the scheduler
    // runs.
    EXPECT_TRUE(f.view.suggestionsShown);
    f.kit.scheduler.RunAll();
    EXPECT_FALSE(f.view.suggestionsShown);

    // A pick without a line does nothing; a line becomes the area name.
    f.view.suggestionsShown = true;
    // An index of -1 means no line was picked. Both the list and the area name stay as they are,
    // even though a text is passed along.
    f.controller->DoAreaSuggestionClick(-1, QStringLiteral("Area 1"));
    EXPECT_TRUE(f.view.suggestionsShown);
    EXPECT_EQ(f.view.areaName, QString());
    f.controller->DoAreaSuggestionClick(0, QStringLiteral("Area 1"));
    EXPECT_EQ(f.view.areaName, QStringLiteral("Area 1"));
    EXPECT_FALSE(f.view.suggestionsShown);
}

TEST(ControllerListViewDisplay, PercentOf)
{
    // One division with its expected percentage: a out of b.
    struct Case {
        double a, b, percent;
    };
    // A zero b gives 100 whatever a is, which avoids a division by zero: 5 of 0 is 100, and so is
    // 0 of 0. Results above 100 are not cut off, so 6 of 4 is 150.
    for (const Case& c : {Case{3, 4, 75}, Case{0, 0, 100}, Case{5, 0, 100}, Case{0, 4, 0}, Case{6, 4, 150}})
        EXPECT_DOUBLE_EQ(TControllerListViewDisplay::PercentOf(c.a, c.b), c.percent) << c.a << " / " << c.b;
}

TEST(ControllerListViewDisplay, APopupThatCannotOpenIsFreedBeforeTheErrorGoesOn)
{
    Fixture f;
    f.Enter();
    f.controller->SetItemCountDialog(f.popups.Make(QStringLiteral("ItemCount")));
    auto request = std::make_unique<TSubControllerItemInfoDTO>();
    request->areaItemHash = QStringLiteral("HASH");
    request->areaIDs = QStringList{f.made.areaIDs[0]};
    request->measureEngine = f.controller->measureEngine();
    f.controller->automationData()->addItemItemInfo = std::move(request);
    // Set only once the count dialog is in place, so the failure meets the item info popup that
    // the deferred close opens.
    f.view.presentError = QStringLiteral("Item info: item not found");

    f.controller->CloseItemCountDialog();
    // The error comes out of the scheduler's run and not out of the call above, which only arms
    // the close.
    EXPECT_THROW(f.kit.scheduler.RunPending(), qern::Exception);

    // The item info popup was made before presenting it failed. It must not stay held, and none
    // may be left alive, the count dialog included.
    EXPECT_EQ(f.popups.made, (QStringList{QStringLiteral("ItemCount"), QStringLiteral("ItemInfo")}));
    EXPECT_EQ(f.controller->HeldPopup(), nullptr);
    EXPECT_EQ(*f.popups.alive, 0);
}
