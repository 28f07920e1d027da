// The proposals screen's controller over a fake frame, the screen test
// context and the proposal file fixture: entering and leaving, paging,
// adding and deleting proposals, the refresh sequence and the popup slot.

#include "screens/proposals/page/ControllerProposalNew.h"
#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONSerializer.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "reportservice/RESTServiceModel.h"
#include "screens/proposals/page/ProposalDTOs.h"

#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Both texts are compared in full with the recorded prompts. The first is a question with Yes and
// No, the second a plain message.
const QString kDeleteQuestion = QStringLiteral("Do you want to delete the current Proposal?");
const QString kCannotDelete = QStringLiteral("Could not delete proposal. There must be at least one proposal");

// Changes the file's measures and proposals through an engine of its own.
void EditFile(TIBF_File* file, const std::function<void(TMeasuresEngine&)>& edit)
{
    // Nothing reaches the file until UpdateFile has run, so the callback must not look for its own
    // changes there. The controller's engine does not see them before the next Enter.
    TMeasuresEngine engine;
    engine.SetFile(file);
    edit(engine);
    engine.UpdateFile();
}

// Parses the text stored in the file instead of asking the controller's engine, so it shows what
// has really been saved. A file without proposals is read as an empty text.
std::unique_ptr<Proposals> SavedProposals(TIBF_File* file)
{
    return TMeasuresEngine::ProposalsFromJSON(file->FileProposals().value_or(QString()));
}

// Every action of the proposal's measures.
std::vector<TransformationActionV1*> Actions(const TMeasuresEngine& engine, const QString& proposalID)
{
    // The pointers belong to the engine and are valid no longer than its measures. Transformations
    // without an action are skipped.
    std::vector<TransformationActionV1*> actions;
    for (Measure* measure : engine.GetMeasuresForProposal(proposalID))
        for (const auto& transformation : measure->transformations)
            if (transformation->actionV1)
                actions.push_back(transformation->actionV1.get());
    return actions;
}

// The controller over fakes, prepared but not yet entered, so that a test can still change the
// file or the remembered proposal. Unlike a single visit, Enter and Leave may alternate on the
// same controller. The log is shared by the fake view and the fake services, which puts their
// calls into one common order.
struct ProposalScreen {
    TScreenTestContext ctx;
    TProposalFileFixture file;
    QStringList log;
    TFakeProposalView view{log};
    TFakeProposalScreenContext proposals{log, ctx.application};
    std::unique_ptr<TControllerProposalNew> controller;

    // The default sizes give a file with two proposals. A port other than 0 is used to provoke a
    // clash.
    explicit ProposalScreen(TProposalFileFixtureSizes sizes = {}, quint16 port = 0)
    {
        auto& manager = *ctx.database.ObjectManager();
        // A settings row must exist before ReloadSettings, and leaving the screen later writes the
        // price method into these settings.
        manager.Save(std::make_unique<TQXSettings>());
        manager.Flush();
        ctx.application.ReloadSettings();
        file = MakeProposalFileFixture(sizes, ctx.application);
        ctx.selection.file = file.file;
        controller = std::make_unique<TControllerProposalNew>(view, ctx.Context(), ctx.application, proposals, port);
        controller->PrepareView();
        // Drops what PrepareView logged, so the logs compared in the tests begin with entering.
        log.clear();
    }
    // The controller goes before the view, the services and the context it was built on.
    ~ProposalScreen() { controller.reset(); }

    // Entering reads the file again, so edits made through EditFile take effect here.
    void Enter()
    {
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    // The first step saves and withdraws the model, the second lets go of the engine. Engine and
    // ShownID must not be used after it.
    void Leave()
    {
        controller->BeforeLeaveView();
        controller->AfterLeaveView();
    }
    // Dereferences the controller's engine, which exists between Enter and the end of Leave.
    TMeasuresEngine& Engine() const { return *controller->MeasureEngine(); }
    const Proposals& EngineProposals() const { return *Engine().GetProposals(); }
    QString ShownID() const { return controller->CurrentProposal()->id; }
};

// A file may come without any proposal. Entering then creates one, so the rest of the screen can
// count on a current proposal.
TEST(ControllerProposalNew, FileWithoutProposalsOpensProposalOneWithFirstOptionsUsed)
{
    ProposalScreen screen({.proposals = 0});
    screen.Enter();

    ASSERT_EQ(screen.EngineProposals().items.size(), 1u);
    EXPECT_EQ(screen.controller->CurrentProposal()->title, "Proposal 1");
    // The selection follows the shown proposal, also when the screen has just created it.
    EXPECT_EQ(screen.ctx.selection.proposalID, screen.ShownID());
    EXPECT_EQ(screen.view.proposalTitle.title, "Proposal 1");
    EXPECT_EQ(screen.view.proposalTitle.counter, "1 of 1 proposals");
    EXPECT_FALSE(screen.view.proposalTitle.previousEnabled);
    EXPECT_FALSE(screen.view.proposalTitle.nextEnabled);

    const auto options = screen.Engine().CollectItemsAndReplacementOptionsForFile(true, screen.ShownID(), false);
    // Without this check an empty result would let the loops below pass with nothing tested.
    ASSERT_FALSE(options->itemsAndOptions.empty());
    for (const auto& item : options->itemsAndOptions)
        for (const auto& instance : item->similarityInstances) {
            // Makes sure that front() exists and that the instance offers the full set of options,
            // the first of which must be the used one.
            ASSERT_EQ(instance->items.size(), size_t(TProposalFileFixture::kOptionsPerItem));
            EXPECT_TRUE(instance->items.front()->usedInProposal) << item->areaItemTitle.toStdString();
        }
}

struct NumberingCase {
    QStringList titles;
    QString added;
};

// The number comes from the titles present, not from the count of proposals.
TEST(ControllerProposalNew, AddedProposalTakesTheSmallestFreeNumberRespectingCase)
{
    // With 1 and 3 taken the gap at 2 is filled, where counting on would give 4. The lower-case
    // "proposal 2" does not occupy its number, so 2 is still free. With only 2 taken the numbering
    // starts at 1.
    const std::vector<NumberingCase> cases{
        {{"Proposal 1", "Proposal 3"}, "Proposal 2"},
        {{"Proposal 1", "proposal 2"}, "Proposal 2"},
        {{"Proposal 2"}, "Proposal 1"},
    };
    for (const NumberingCase& c : cases) {
        SCOPED_TRACE(c.titles.join('|').toStdString());
        // Asks for as many proposals as there are titles, so the renaming below finds an item for
        // each index.
        ProposalScreen screen({.proposals = int(c.titles.size())});
        EditFile(screen.file.file, [&](TMeasuresEngine& engine) {
            for (int i = 0; i < c.titles.size(); ++i)
                engine.GetProposals()->items[i]->title = c.titles[i];
        });
        screen.Enter();
        screen.controller->DoAddProposal();

        const int count = int(c.titles.size()) + 1;
        ASSERT_EQ(int(screen.EngineProposals().items.size()), count);
        EXPECT_EQ(screen.controller->CurrentProposal()->title, c.added);
        // The new proposal goes to the end of the list, even when its number fills a gap in the
        // middle.
        EXPECT_EQ(screen.EngineProposals().items.back()->title, c.added);
        EXPECT_EQ(screen.ctx.selection.proposalID, screen.ShownID());
        // The added proposal is shown and is the last, so position and total are equal and one
        // argument fills both places.
        EXPECT_EQ(screen.view.proposalTitle.counter, QStringLiteral("%1 of %1 proposals").arg(count));
        // Stored at once: the file holds the new proposal before leaving.
        EXPECT_EQ(int(SavedProposals(screen.file.file)->items.size()), count);
    }
}

// The source of the costs is the last proposal in the list, whichever one is on the screen.
TEST(ControllerProposalNew, AddedProposalTakesTheCostsOfTheLastListedProposal)
{
    ProposalScreen screen({.proposals = 2});
    EditFile(screen.file.file, [&](TMeasuresEngine& engine) {
        // Only the second proposal gets 77 and 99, so finding them on the new one proves where
        // they came from.
        for (TransformationActionV1* action : Actions(engine, screen.file.proposalIDs[1])) {
            action->unitItemCost = 77;
            action->unitItemPrice = 99;
        }
    });
    screen.Enter();
    // If the second proposal were shown, the test could not tell the last listed from the current
    // one.
    ASSERT_EQ(screen.ShownID(), screen.file.proposalIDs[0]); // the first one is shown

    screen.controller->DoAddProposal();

    const std::vector<TransformationActionV1*> actions = Actions(screen.Engine(), screen.ShownID());
    // A new proposal without actions would pass the loop below unchecked.
    ASSERT_FALSE(actions.empty());
    for (const TransformationActionV1* action : actions) {
        EXPECT_EQ(action->unitItemCost, 77);
        EXPECT_EQ(action->unitItemPrice, 99);
    }
}

// One deletion with the answers to give, the single prompt expected and what the screen shows
// afterwards.
struct DeleteCase {
    const char* name;
    int proposals;
    // Empty for the only proposal, because that case shows a message and has no question to
    // answer.
    std::vector<bool> answers;
    TRecordedPrompt prompt;
    int remaining;
    int shownIndex; // of the fixture's proposals
    QString counter;
};

TEST(ControllerProposalNew, DeleteAsksAndShowsTheFirstRemainingProposal)
{
    // After a Yes the fixture's second proposal (index 1) is shown, now as the first of one. After
    // a No the first one stays, with both still counted.
    const std::vector<DeleteCase> cases{
        {"only one", 1, {}, {TPromptKind::Message, kCannotDelete}, 1, 0, "1 of 1 proposals"},
        {"first of two, Yes", 2, {true}, {TPromptKind::YesNo, kDeleteQuestion}, 1, 1, "1 of 1 proposals"},
        {"first of two, No", 2, {false}, {TPromptKind::YesNo, kDeleteQuestion}, 2, 0, "1 of 2 proposals"},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProposalScreen screen({.proposals = c.proposals});
        screen.Enter();
        // Queued after entering, so the answers are there for the deletion.
        screen.ctx.prompts.Script(c.answers);

        screen.controller->DoDeleteProposal();

        // Compares the kind and text of each prompt, and so also shows that no second one
        // appeared.
        EXPECT_EQ(screen.ctx.prompts.Prompts(), std::vector<TRecordedPrompt>{c.prompt});
        ASSERT_EQ(int(screen.EngineProposals().items.size()), c.remaining);
        EXPECT_EQ(screen.ShownID(), screen.file.proposalIDs[c.shownIndex]);
        EXPECT_EQ(screen.ctx.selection.proposalID, screen.ShownID());
        EXPECT_EQ(screen.view.proposalTitle.counter, c.counter);
    }
}

// Two repairs made on entering: a remembered id that fits no proposal falls back to the first one,
// and a proposal that names a measure of another kind is removed.
TEST(ControllerProposalNew, EnteringShowsTheFirstProposalForAnUnknownIdAndDropsForeignProposals)
{
    ProposalScreen screen({.proposals = 3});
    // The second proposal also names a collector measure.
    EditFile(screen.file.file, [&](TMeasuresEngine& engine) {
        engine.GetProposal(screen.file.proposalIDs[1])->measureIDs << engine.GetCollectorMeasures().front()->id;
    });
    // Well formed as an id, but it belongs to none of the three proposals.
    screen.ctx.selection.proposalID = QStringLiteral("{00000000-0000-0000-0000-000000000099}");

    screen.Enter();

    EXPECT_EQ(screen.ShownID(), screen.file.proposalIDs[0]);
    EXPECT_EQ(screen.ctx.selection.proposalID, screen.file.proposalIDs[0]);
    ASSERT_EQ(screen.EngineProposals().items.size(), 2u);
    // The third proposal has moved up to index 1, so it was the second that was dropped.
    EXPECT_EQ(screen.EngineProposals().items[1]->id, screen.file.proposalIDs[2]);
    EXPECT_EQ(screen.view.proposalTitle.counter, "1 of 2 proposals");
}

TEST(ControllerProposalNew, EnteringShowsTheRememberedProposal)
{
    ProposalScreen screen({.proposals = 3});
    screen.ctx.selection.proposalID = screen.file.proposalIDs[2];
    screen.Enter();
    EXPECT_EQ(screen.ShownID(), screen.file.proposalIDs[2]);
    EXPECT_EQ(screen.view.proposalTitle.counter, "3 of 3 proposals");
    EXPECT_TRUE(screen.view.proposalTitle.previousEnabled);
    EXPECT_FALSE(screen.view.proposalTitle.nextEnabled);
}

// A tab change after an edit carries the screen's state into the proposal. Without an edit it must
// not touch the proposal at all.
TEST(ControllerProposalNew, TabChangeWritesBackAndBeepsOnlyAfterAnEdit)
{
    ProposalScreen screen;
    screen.Enter();
    // What the screen would write back differs from what the proposal holds now.
    screen.controller->CurrentProposal()->selectedFundingSourceName = QStringLiteral("Changed meanwhile");
    // Removes the entries logged by entering, so an empty log means that the tab change did
    // nothing.
    screen.log.clear();

    screen.controller->DoTabChanged();
    EXPECT_TRUE(screen.log.isEmpty()) << screen.log.join(", ").toStdString();
    EXPECT_EQ(screen.view.beeps, 0);
    EXPECT_EQ(screen.controller->CurrentProposal()->selectedFundingSourceName, "Changed meanwhile");

    // The same call now finds the modified flag set, which is the one difference from the first
    // run.
    screen.controller->SetModified();
    screen.controller->DoTabChanged();
    EXPECT_EQ(screen.view.beeps, 1);
    // The fake view has no funding source selected, so writing back replaces "Changed meanwhile"
    // with an empty name.
    EXPECT_EQ(screen.controller->CurrentProposal()->selectedFundingSourceName, QString());
    EXPECT_TRUE(screen.log.contains("Publish"));
    // The beep comes last, once the new figures have been published.
    EXPECT_EQ(screen.log.back(), "Beep");
    EXPECT_FALSE(screen.controller->IsModified());
}

// The file's type alone decides between the short form with the title "Report" and the full screen
// with the title "Proposals". The second half enters with the default type for comparison.
TEST(ControllerProposalNew, FileOfAnotherTypeOpensOnTheReportTab)
{
    ProposalScreen screen({.fileType = TEnumFileType::ConsolidatedSiteAssessmentData});
    screen.Enter();
    EXPECT_TRUE(screen.controller->IsSimplifiedProposal());
    EXPECT_TRUE(screen.view.simplified);
    EXPECT_EQ(screen.view.headerTitle, "Report");
    EXPECT_EQ(screen.view.tab, IProposalView::tabCostSavingAnalysis);

    ProposalScreen full;
    full.Enter();
    EXPECT_FALSE(full.view.simplified);
    EXPECT_EQ(full.view.headerTitle, "Proposals");
    EXPECT_EQ(full.view.tab, IProposalView::tabProposedItemCost);
}

// Paging writes the shown proposal back and loads the next, so a mix-up between the two would show
// as a wrong source name or price after the round trip.
TEST(ControllerProposalNew, PagingKeepsEachProposalsFundingSourceAndPrices)
{
    ProposalScreen screen({.proposals = 2});
    const QString a = screen.file.proposalIDs[0];
    const QString b = screen.file.proposalIDs[1];
    // The proposals get different source names, and the second also a price of 250 on each of its
    // actions, a value to recognise after saving.
    EditFile(screen.file.file, [&](TMeasuresEngine& engine) {
        engine.GetProposal(a)->selectedFundingSourceName = QStringLiteral("Source 1");
        engine.GetProposal(b)->selectedFundingSourceName = QStringLiteral("Source 2");
        for (TransformationActionV1* action : Actions(engine, b))
            action->unitItemPrice = 250;
    });
    screen.Enter();
    EXPECT_EQ(screen.controller->ProposalDTOs()->fundingSourceName, "Source 1");

    screen.log.clear();
    screen.controller->DoPreviousProposal(); // at the first: nothing
    // At the first proposal the call returns without a refresh, so nothing at all is logged.
    EXPECT_TRUE(screen.log.isEmpty());

    screen.controller->DoNextProposal();
    EXPECT_EQ(screen.ShownID(), b);
    EXPECT_EQ(screen.ctx.selection.proposalID, b);
    EXPECT_EQ(screen.view.proposalTitle.counter, "2 of 2 proposals");
    EXPECT_EQ(screen.controller->ProposalDTOs()->fundingSourceName, "Source 2");

    screen.log.clear();
    screen.controller->DoNextProposal(); // at the last: nothing
    EXPECT_TRUE(screen.log.isEmpty());

    screen.controller->DoPreviousProposal();
    EXPECT_EQ(screen.ShownID(), a);
    // Leaving stores the proposals, and only then does the file hold what is compared below.
    screen.Leave();

    const auto saved = SavedProposals(screen.file.file);
    ASSERT_EQ(saved->items.size(), 2u);
    EXPECT_EQ(saved->items[0]->selectedFundingSourceName, "Source 1");
    EXPECT_EQ(saved->items[1]->selectedFundingSourceName, "Source 2");
    // Used here for reading: a new engine loads the saved file, and the expectations run inside
    // the callback.
    EditFile(screen.file.file, [&](TMeasuresEngine& engine) {
        for (const TransformationActionV1* action : Actions(engine, b))
            EXPECT_EQ(action->unitItemPrice, 250);
    });
}

// The order is part of the contract: the model is published after the report list is filled, and
// the title with its counter comes last.
TEST(ControllerProposalNew, EnteringAndRefreshRunTheirStepsInOrder)
{
    ProposalScreen screen({.proposals = 2});
    screen.Enter();
    // The flag is written as 0 or 1. It is taken from the view because its value is not the
    // subject of this test.
    const QString notice = QStringLiteral("Notice %1").arg(screen.view.missingUtilityNotice);
    EXPECT_EQ(screen.log,
              QStringList({"ClientHeader", "Title Proposals", notice, "Simplified 0", "Title Proposals",
                           "FillReportList", "Publish", notice, "ProposalTitle 1 of 2 proposals"}));
    ASSERT_NE(screen.proposals.currentRESTData, nullptr);
    // The published model points to the controller's own engine and results rather than to copies,
    // so it must be withdrawn before the engine goes.
    EXPECT_EQ(screen.proposals.currentRESTData->measureEngine, &screen.Engine());
    EXPECT_EQ(screen.proposals.currentRESTData->resultProjections, &screen.Engine().ResultProjection());
    EXPECT_EQ(screen.Engine().ResultProjection().proposalID, screen.ShownID());
    EXPECT_EQ(screen.Engine().ResultProjection().proposalName, "Proposal 1");
    EXPECT_TRUE(screen.controller->ReportServer()->IsRunning());

    screen.log.clear();
    screen.controller->SetModified();
    // A refresh repeats only the part that depends on the figures: notice, publishing, notice and
    // title. Header, simplified mode and report list belong to entering.
    screen.controller->RefreshProposal();
    EXPECT_EQ(screen.log, QStringList({notice, "Publish", notice, "ProposalTitle 1 of 2 proposals"}));
    EXPECT_FALSE(screen.controller->IsModified());
    // Compared again because the refresh publishes anew, and the model must point to the results
    // the engine holds now.
    EXPECT_EQ(screen.proposals.currentRESTData->resultProjections, &screen.Engine().ResultProjection());
}

// The notice must agree with the results: it is shown exactly when some fuel is used for which the
// file gives no utility data.
TEST(ControllerProposalNew, MissingUtilityNoticeFollowsTheFilesUtilities)
{
    ProposalScreen unpriced;
    unpriced.Enter();
    EXPECT_TRUE(unpriced.view.missingUtilityNotice);
    EXPECT_FALSE(unpriced.Engine().ResultProjection().usedButMissingUtilities.isEmpty());

    ProposalScreen priced;
    // Every fuel priced: cost and usage given.
    const QStringList fuels{QStringLiteral("Electricity"), QStringLiteral("Gas"), QStringLiteral("Oil"),
                            QStringLiteral("Water")};
    for (const QString& fuel : fuels) {
        // Managed, so the database frees it with the file.
        auto* utility = priced.ctx.database.ObjectManager()->Save(std::make_unique<TIBF_Utility>());
        utility->SetFuelType(fuel);
        // Usage and cost are both set for each fuel.
        utility->SetUsage(1000.0);
        utility->SetCost(150.0);
        // Both sides are linked by hand: the utility gets its file here and the file's list gets
        // the utility in the next step.
        utility->SetFile(priced.file.file);
        priced.file.file->Utilities().Add(utility);
    }
    priced.Enter();
    EXPECT_FALSE(priced.view.missingUtilityNotice);
    EXPECT_TRUE(priced.Engine().ResultProjection().usedButMissingUtilities.isEmpty());
}

// Leaving has two stages: BeforeLeaveView stores, stops the server and withdraws the model, and
// AfterLeaveView drops the engine and the current proposal.
TEST(ControllerProposalNew, LeavingStoresThePriceMethodSavesTheFileAndWithdrawsTheModel)
{
    ProposalScreen screen({.proposals = 1});
    screen.Enter();
    screen.controller->DoAddProposal();
    const QString added = screen.ShownID();
    // Set on the view alone. Leaving is what carries it into the settings.
    screen.view.priceMethod = 2;
    screen.controller->SetModified();
    // Entering and adding may have counted already, so the test checks for exactly one more.
    const int hashesBefore = screen.ctx.application.updateHashCalls;
    screen.log.clear();

    screen.controller->BeforeLeaveView();
    // No report was shown, so there is no browser to stop: it is made with the first report.
    EXPECT_EQ(std::count(screen.log.begin(), screen.log.end(), "StopBrowser"), 0);
    // The withdrawal ends the sequence, so no report can ask for the model while the engine is
    // being let go.
    EXPECT_EQ(screen.log.back(), "Withdraw");
    EXPECT_EQ(screen.proposals.currentRESTData, nullptr);
    EXPECT_FALSE(screen.controller->ReportServer()->IsRunning());
    EXPECT_EQ(screen.ctx.application.settings->ApplyPriceMethod(), 2);
    EXPECT_EQ(screen.ctx.application.updateHashCalls, hashesBefore + 1);
    EXPECT_EQ(SavedProposals(screen.file.file)->items.size(), 2u);

    screen.controller->AfterLeaveView();
    // From here on Engine and ShownID would follow a null pointer, until the next Enter.
    EXPECT_EQ(screen.controller->MeasureEngine(), nullptr);
    EXPECT_EQ(screen.controller->CurrentProposal(), nullptr);
    EXPECT_FALSE(screen.controller->IsModified());

    // The next visit opens the same proposal with the stored price method.
    screen.view.priceMethod = 0;
    screen.Enter();
    // The selection has remembered the added proposal, so the second visit does not fall back to
    // the first.
    EXPECT_EQ(screen.ShownID(), added);
    EXPECT_EQ(screen.view.priceMethod, 2);
}

TEST(ControllerProposalNew, TakenPortWarnsAndPublishesNoModel)
{
    // Listening on port 0 lets the system choose a free port, which this server then holds until
    // the test ends.
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress(QHostAddress::LocalHost), 0));
    ProposalScreen screen({}, blocker.serverPort());
    screen.Enter();

    ASSERT_EQ(screen.ctx.prompts.Texts().size(), 1);
    // Only the start is compared, since the message may go on with further details.
    EXPECT_TRUE(screen.ctx.prompts.Texts().front().startsWith(
        "The local webserver for the report generation was not started.\r\n"));
    EXPECT_FALSE(screen.controller->IsWebservicePortAvailable());
    // Without a running server nothing could ask for the model, so none is published.
    EXPECT_EQ(screen.proposals.currentRESTData, nullptr);
    EXPECT_EQ(screen.view.proposalTitle.counter, "1 of 2 proposals"); // the rest works
}

// The smallest popup that can be presented. A tap on its cover counts as Cancel.
class TTestPopup : public TPopupHost {
public:
    TTestPopup() : TPopupHost(TPopupCoverAction::Cancel, QSizeF(0.8, 0.8)) { }

protected:
    // The cover is the widget's parent, so Qt deletes the frame together with it.
    QWidget* CreateFrame(QWidget* cover) override { return new QWidget(cover); }
};

// A popup must not be freed while its own code is still running, so the close only reports and
// leaves the freeing to the scheduler.
TEST(ControllerProposalNew, ClosedPopupIsFreedOneTickLater)
{
    ProposalScreen screen;
    screen.Enter();
    int closes = 0;
    screen.controller->PresentSubController(MakePopup<TTestPopup>(), [&](TPopupHost*) { ++closes; });
    TPopupHost* popup = screen.controller->TempSubController();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsPresented());

    popup->CoverTapped();
    // The callback runs within the tap itself, before the popup is freed.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(screen.controller->TempSubController(), popup); // not inside its own close
    // Exactly one task is waiting. The test's scheduler runs it on request, so no real time has to
    // pass.
    EXPECT_EQ(screen.ctx.scheduler.PendingDelays(), std::vector<int>{TControllerProposalNew::kDeferredCloseMs});
    screen.ctx.scheduler.RunPending();
    EXPECT_EQ(screen.controller->TempSubController(), nullptr);
}

// The service keeps the file's answer once written: the screen drops it
// whenever it may have changed the file while the model is published, also
// when one of its popups closes (a popup may store a signed document).
TEST(ControllerProposalNew, WrittenFileAnswerGoesWhenTheScreenChangesTheFile)
{
    ProposalScreen screen;
    screen.Enter();
    TRESTServiceModel* model = screen.proposals.currentRESTData;
    ASSERT_NE(model, nullptr);
    TIBF_File* file = screen.file.file;
    // Writes the file afresh at each call, as the measure of what the kept answer should be at
    // that moment.
    const auto written = [&] { return TQuendraJsonSerializer().ToJson(file).toUtf8(); };
    // The first request makes the model keep its answer. Without it there would be nothing stale
    // to drop later.
    EXPECT_EQ(model->FileAnswer(file), written());

    screen.controller->PresentSubController(MakePopup<TTestPopup>(), {});
    // Changes the file directly while the popup is open, and nothing here tells the model about
    // it.
    file->SetGoogleAddress(QStringLiteral("Popup Street"));
    screen.controller->TempSubController()->CoverTapped();
    // The close works the figures out again and publishes them anew.
    model = screen.proposals.currentRESTData;
    // The pointer is read again because publishing anew may have put another model in place of the
    // old one.
    ASSERT_NE(model, nullptr);
    // An answer kept from before the popup would still lack the new street.
    EXPECT_TRUE(model->FileAnswer(file).contains("Popup Street"));
    EXPECT_EQ(model->FileAnswer(file), written());
}

} // namespace
