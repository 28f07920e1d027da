/*
 * Runs a visit to the proposals screen. Entering creates a measures engine on the open file, picks
 * or adds a proposal, builds the rows, calculates, and publishes a report model that the local web
 * service reads. Switching, adding, deleting and editing end in RefreshProposal(), which repeats
 * the build, the calculation and the publishing. The published model points into the engine, so
 * calculating and saving take the service lock while one is published. Leaving stops the service,
 * writes the funding source back, saves, and withdraws the model before the engine is destroyed.
 */
#include "screens/proposals/ControllerProposalNew.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/TextLists.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/ProposalDTOs.h"
#include "reportservice/RESTServiceModel.h"
#include "screens/proposals/ProposalDTOs.h"
#include "screens/proposals/ProposalScreenContext.h"
#include "screens/proposals/ProposalTitle.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

namespace {

const QString kWebserverNotStarted
    = QStringLiteral("The local webserver for the report generation was not started.\r\n"
                     "Another application already uses the local port.\r\n"
                     "Report generation will not work until the other application is closed.");

// Holds the service lock while a report model is published: the service may
// be reading the engine, its projections or the open file.
class TPublishedModelLock {
public:
    // With no model published the lock is not taken at all. The decision is stored, so that
    // Leave() matches Enter() even when the model is published or withdrawn during the guard's
    // life.
    explicit TPublishedModelLock(const TRESTServiceModel* published) : m_locked(published != nullptr)
    {
        if (m_locked)
            TRESTServiceModel::Enter();
    }
    ~TPublishedModelLock()
    {
        if (m_locked)
            TRESTServiceModel::Leave();
    }
    // A copy would leave the lock twice for one entry.
    TPublishedModelLock(const TPublishedModelLock&) = delete;
    TPublishedModelLock& operator=(const TPublishedModelLock&) = delete;

private:
    bool m_locked;
};

} // namespace

TControllerProposalNew::TControllerProposalNew(IProposalView& view, TScreenContext context,
                                               IApplicationContext& application,
                                               IProposalScreenContext& proposalContext, quint16 port)
    : view(view), m_context(context), m_application(application), m_proposalContext(proposalContext), m_port(port),
      m_posted(context.scheduler)
{ }

TControllerProposalNew::~TControllerProposalNew()
{
    // The service must not keep a model of an engine that is going.
    WithdrawReportServiceModel();
    // There is no server when PrepareView() never ran.
    if (embeddedReportRESTServer)
        embeddedReportRESTServer->StopServer();
}

// Creates the server without starting it. BeforeEnterView() starts it on each visit and
// BeforeLeaveView() stops it.
void TControllerProposalNew::PrepareView()
{
    view.SelectTab(IProposalView::tabProposedItemCost);
    SetupGrids();
    // Only the page the screen loads reads from the service.
    embeddedReportRESTServer
        = std::make_unique<TReportRESTServer>(m_port, QStringList{QStringLiteral("file://")}, m_proposalContext);
}

// The order of the steps matters: the engine and the current proposal come first, then the DTOs
// that hold the funding source choice, then the rows, and the calculation after them.
void TControllerProposalNew::BeforeEnterView()
{
    TViewControllerBaseImpl::BeforeEnterView();
    view.SetClientNavigationHeader();
    view.SetHeaderTitle(QStringLiteral("Proposals"));

    measureEngine = std::make_unique<TMeasuresEngine>();
    if (TIBF_File* file = m_context.selection.CurrentFile())
        measureEngine->SetFile(file);

    // Proposals holding measures of another usage are not the screen's to show.
    if (Proposals* proposals = measureEngine->GetProposals())
        for (int i = int(proposals->items.size()) - 1; i >= 0; --i) {
            // The loop runs backwards because a deletion moves the later items down: after
            // deleting index 1 of 0 to 2, index 0 is still in its place to be checked. The id is
            // copied first, so that it does not depend on the item being deleted.
            const QString id = proposals->items[i]->id;
            if (!measureEngine->CheckProposalOnlyContainsProposalMeasures(id))
                measureEngine->DeleteProposal(id);
        }

    // The selection may name no proposal, or one deleted just above. The first one left is taken
    // then, or "Proposal 1" is added when the list is empty.
    if (!measureEngine->GetProposal(m_context.selection.CurrentProposalID())) {
        const Proposals* proposals = measureEngine->GetProposals();
        if (!proposals || proposals->items.empty()) {
            const QString id = measureEngine->AddProposal(QStringLiteral("Proposal 1"), QString());
            m_context.selection.SetCurrentProposalID(id);
            measureEngine->UseAllFirstOptionsInProposal(id);
        } else {
            m_context.selection.SetCurrentProposalID(proposals->items.front()->id);
        }
    }
    SetCurrentProposal(m_context.selection.CurrentProposalID());
    LoadClassTypeFilter();

    // Must exist before LoadFundingSourceChoice(), which does nothing without it.
    proposalDTOs = std::make_unique<TProposalDTOs>();
    const TQXSettings* settings = m_application.Settings();
    view.SetPriceMethod(settings ? settings->ApplyPriceMethod().value_or(0) : 0);
    LoadFundingSourceChoice();

    BuildProposedItemRows();
    ApplyFundingSourcePrices();
    BuildAdditionalItemRows();
    Recalculate();
    ShowFundingSourceIncentive();

    const std::optional<TEnumFileType> fileType = m_application.CurrentFileType();
    // An unknown file type (no value) also differs from SiteAssessmentData, so it gives the
    // simplified mode too.
    isSimplifiedProposal = fileType != TEnumFileType::SiteAssessmentData;
    view.SetSimplifiedMode(isSimplifiedProposal);
    if (isSimplifiedProposal) {
        view.SetHeaderTitle(QStringLiteral("Report"));
        view.SelectTab(IProposalView::tabCostSavingAnalysis);
    } else {
        view.SetHeaderTitle(QStringLiteral("Proposals"));
    }

    // Sets isWebservicePortAvailable, on which the publishing in AfterEnterView() depends.
    StartReportService();
}

void TControllerProposalNew::AfterEnterView()
{
    TViewControllerBaseImpl::AfterEnterView();
    FillReportList();
    UpdateAdditionalRowCounts();
    // Comes before LoadReport(), so that the model is published by the time the report is loaded.
    UpdateReportServiceModel();
    UpdateProposedItemRowCount();
    ShowProposalTitle();
    AlignPriceAndCostLabels();
    LoadReport();
}

void TControllerProposalNew::BeforeLeaveView()
{
    TViewControllerBaseImpl::BeforeLeaveView();
    view.StopBrowser();
    if (embeddedReportRESTServer)
        embeddedReportRESTServer->StopServer();
    if (TQXSettings* settings = m_application.Settings())
        settings->SetApplyPriceMethod(view.PriceMethod());
    // The choice must reach the proposal before SaveProposals() takes the proposals to the file.
    // The model is withdrawn only after both, since the two steps take the service lock only while
    // one is published.
    WriteBackProposedItems();
    SaveProposals();
    WithdrawReportServiceModel();
}

// Tears down in the order of dependence: the published model points at the engine and goes first,
// then the pointer to a proposal the engine holds, then the engine itself.
void TControllerProposalNew::AfterLeaveView()
{
    TViewControllerBaseImpl::AfterLeaveView();
    WithdrawReportServiceModel(); // in case leaving was not announced
    proposalDTOs.reset();
    currentProposal = nullptr;
    measureEngine.reset();
    // Edits were written back on leaving; the next visit starts afresh and
    // tries the report service's port again.
    isModified = false;
    isWebservicePortAvailable = false;
}

void TControllerProposalNew::BackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

void TControllerProposalNew::DoEditUtilities() { m_context.presentation.PresentView(TViewEnum::BuildingInfo); }

void TControllerProposalNew::DoPreviousProposal() { MoveToProposal(-1); }

void TControllerProposalNew::DoNextProposal() { MoveToProposal(+1); }

// The proposal left keeps what the screen shows of it (its rows and funding
// source) and is written back before the switch; the funding-source choice
// is then the one of the proposal switched to.
void TControllerProposalNew::MoveToProposal(int offset)
{
    if (!measureEngine)
        return;
    const Proposals* proposals = measureEngine->GetProposals();
    const int index = IndexOfProposal(proposals, m_context.selection.CurrentProposalID());
    const int target = index + offset;
    // There is no wrap-around: from index 2 of three proposals, +1 gives 3 and nothing happens.
    // The test of index is needed as well, because a not-found -1 plus 1 would give 0 and pass for
    // the first proposal.
    if (index < 0 || target < 0 || target >= int(proposals->items.size()))
        return;
    WriteBackProposedItems();
    const QString id = proposals->items[target]->id;
    m_context.selection.SetCurrentProposalID(id);
    // The filter and the funding source below are read from currentProposal, so it has to be
    // switched before them.
    SetCurrentProposal(id);
    LoadClassTypeFilter();
    LoadFundingSourceChoice();
    RefreshProposal();
}

void TControllerProposalNew::DoAddProposal()
{
    if (!measureEngine)
        return;
    WriteBackProposedItems();
    {
        // The lock covers the whole change of the list and of the current proposal. The block ends
        // before RefreshProposal(), whose steps take the lock themselves.
        TPublishedModelLock lock(publishedModel.get());
        const Proposals* proposals = measureEngine->GetProposals();
        // The costs come from the proposal last in the list, not the one shown.
        const QString lastID = proposals && !proposals->items.empty() ? proposals->items.back()->id : QString();
        // The last id had to be read before this call, which puts the new proposal into the list.
        // The title is likewise worked out from the list without it.
        const QString id = measureEngine->AddProposal(NextProposalTitle(proposals), QString());
        m_context.selection.SetCurrentProposalID(id);
        measureEngine->UseAllFirstOptionsInProposal(id);
        SetCurrentProposal(id);
        // With a single proposal in the list the new one is alone, lastID is empty, and there are
        // no costs to copy.
        if (measureEngine->GetProposals()->items.size() > 1) {
            measureEngine->CopyProposalCostAndPricing(lastID, id);
            measureEngine->UpdateFile();
            m_application.SaveAnchor();
        }
    }
    RefreshProposal();
}

void TControllerProposalNew::DoDeleteProposal()
{
    if (!measureEngine)
        return;
    const Proposals* proposals = measureEngine->GetProposals();
    if (!proposals || proposals->items.size() <= 1) {
        m_context.prompts.ShowMessage(QStringLiteral("Could not delete proposal. There must be at least one proposal"));
        return;
    }
    if (!m_context.prompts.ConfirmYesNo(QStringLiteral("Do you want to delete the current Proposal?")))
        return;
    {
        TPublishedModelLock lock(publishedModel.get());
        measureEngine->DeleteProposal(m_context.selection.CurrentProposalID());
        // At least one proposal is left, because deleting a single one was refused above. The
        // current pointer is replaced under the same lock, as it referred to the deleted proposal.
        const QString id = measureEngine->GetProposals()->items.front()->id;
        m_context.selection.SetCurrentProposalID(id);
        SetCurrentProposal(id);
    }
    // The choice shown was the deleted proposal's: the remaining one keeps its own.
    LoadFundingSourceChoice();
    // Without the load above, this would write the deleted proposal's funding source into the
    // remaining one.
    WriteBackProposedItems();
    RefreshProposal();
}

void TControllerProposalNew::DoTabChanged()
{
    // Only edits not yet worked in call for a rebuild. RefreshProposal() clears isModified, so the
    // next tab change without an edit does nothing.
    if (!isModified || !measureEngine)
        return;
    WriteBackProposedItems();
    RefreshProposal();
    view.Beep();
}

// Rebuilds everything shown for the current proposal. The calculation has to precede
// UpdateReportServiceModel(), which publishes the projections it leaves behind, and the report is
// loaded only after that. Callers write the funding source back first, or load the one of the
// proposal they switched to.
void TControllerProposalNew::RefreshProposal()
{
    if (!measureEngine)
        return;
    BuildProposedItemRows();
    ApplyFundingSourcePrices();
    BuildAdditionalItemRows();
    Recalculate();
    UpdateAdditionalRowCounts();
    UpdateReportServiceModel();
    LoadReport();
    UpdateProposedItemRowCount();
    ShowProposalTitle();
    ShowFundingSourceIncentive();
    isModified = false;
}

void TControllerProposalNew::Recalculate()
{
    const QString id = m_context.selection.CurrentProposalID();
    {
        // The calculation replaces what the published model points at, so the service must not
        // read it until the pointer below is set anew. The lock is released before the view is
        // called.
        TPublishedModelLock lock(publishedModel.get());
        measureEngine->CalculateViewItemDataForProposal(id);
        measureEngine->CalculateSavingsAndCost(id);
        // The projections the published model named are gone; until the
        // screen publishes anew it names the new ones.
        if (publishedModel)
            publishedModel->resultProjections = &measureEngine->ResultProjection();
    }
    view.ShowMissingUtilityNotice(!measureEngine->ResultProjection().usedButMissingUtilities.isEmpty());
}

void TControllerProposalNew::SaveProposals()
{
    if (!measureEngine)
        return;
    TPublishedModelLock lock(publishedModel.get());
    // Comes first, so that the hash and the anchor are taken from a file that already holds the
    // engine's proposals.
    measureEngine->UpdateFile();
    if (TIBF_File* file = m_context.selection.CurrentFile())
        m_application.UpdateHash(file, false, true);
    m_application.SaveAnchor();
}

void TControllerProposalNew::ShowProposalTitle()
{
    view.ShowProposalTitle(BuildProposalTitle(measureEngine->GetProposals(), currentProposal));
}

// Carries the funding source chosen on the screen into the current proposal, in memory only;
// SaveProposals() takes it to the file. Outside a visit either pointer may be null, and the call
// then does nothing.
void TControllerProposalNew::WriteBackProposedItems()
{
    if (!currentProposal || !proposalDTOs)
        return;
    TPublishedModelLock lock(publishedModel.get());
    currentProposal->selectedFundingSourceName = proposalDTOs->fundingSourceName;
}

void TControllerProposalNew::StartReportService()
{
    // Set first and cleared when StartServer() throws. After a failure UpdateReportServiceModel()
    // publishes nothing for the rest of the visit, while the other functions of the screen go on.
    isWebservicePortAvailable = true;
    try {
        embeddedReportRESTServer->StartServer();
    } catch (const std::exception&) {
        isWebservicePortAvailable = false;
        m_context.prompts.ShowMessage(kWebserverNotStarted);
    }
}

// Publishes a new model for the current proposal. The model is built outside the lock, and only
// filling in the names and swapping the pointers happen inside it.
void TControllerProposalNew::UpdateReportServiceModel()
{
    if (!isWebservicePortAvailable || !currentProposal)
        return;
    ProposalResultProjections& projections = measureEngine->ResultProjection();
    auto model = std::make_unique<TRESTServiceModel>(&projections, measureEngine.get());
    {
        TRESTServiceLock lock;
        projections.proposalID = currentProposal->id;
        projections.proposalName = currentProposal->title;
        projections.proposalDescription = currentProposal->assumptions;
        // The application must get the new pointer before the old model is destroyed on the next
        // line, or it would hold a dangling one for a moment. The move also empties model, so
        // get() has to come first.
        m_proposalContext.SetCurrentRESTData(model.get());
        publishedModel = std::move(model); // the previous one goes only now
    }
    view.ShowMissingUtilityNotice(!projections.usedButMissingUtilities.isEmpty());
    embeddedReportRESTServer->StartServer();
}

// The application's pointer is cleared before the model is destroyed, both under the lock. A
// repeated call finds nothing published and returns, so leaving, having left and the destructor
// can each call it.
void TControllerProposalNew::WithdrawReportServiceModel()
{
    if (!publishedModel)
        return;
    TRESTServiceLock lock;
    m_proposalContext.SetCurrentRESTData(nullptr);
    publishedModel.reset();
}

// Keeps a bare pointer to a proposal the engine holds: it must be fetched again after that
// proposal is deleted or the engine is replaced.
void TControllerProposalNew::SetCurrentProposal(const QString& id) { currentProposal = measureEngine->GetProposal(id); }

void TControllerProposalNew::LoadClassTypeFilter()
{
    filterItems = currentProposal ? qern::SplitCommaText(currentProposal->classIdentifierFilter) : QStringList();
}

// Overwrites the choice on the screen with the stored one, so a choice still to be kept has to be
// written back before the current proposal changes.
void TControllerProposalNew::LoadFundingSourceChoice()
{
    if (proposalDTOs)
        proposalDTOs->fundingSourceName = currentProposal ? currentProposal->selectedFundingSourceName : QString();
}

void TControllerProposalNew::PresentSubController(TPopupPtr<TPopupHost> popup, TPopupHost::TNotifyEvent onClose)
{
    tempSubController = std::move(popup);
    // The caller's handler runs first, while the popup still exists and can be read through
    // sender; only then is its release scheduled.
    tempSubController->OnClose = [this, onClose = std::move(onClose)](TPopupHost* sender) {
        if (onClose)
            onClose(sender);
        FreeSubControllerDeferred();
    };
    view.PresentPopup(*tempSubController);
}

void TControllerProposalNew::FreeSubControllerDeferred()
{
    // The popup is still inside its own OnClose at this point. Destroying it at once would free
    // the object and the handler being executed, so a posted task does it later.
    m_posted.Post(kDeferredCloseMs, [this] { tempSubController.reset(); });
}
