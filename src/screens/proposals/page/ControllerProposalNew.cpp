/*
 * Runs the proposal screen: it owns a measures engine for one visit, builds editable grid rows
 * from it and carries the edits back. Proposed-item edits change the rows first;
 * WriteBackProposedItems moves them into the engine, Recalculate works out the figures, and
 * UpdateReportServiceModel publishes them to the local report service. RefreshProposal rebuilds
 * the rows from the engine, so edits must be written back before it runs. While a model is
 * published, changes to the engine are made under the service lock, because the service reads the
 * same data.
 */
#include "screens/proposals/page/ControllerProposalNew.h"

#include "model/ApplicationContext.h"
#include "model/documents/SignableDocuments.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/TextFormats.h"
#include "platform/TextLists.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/ProposalDTOs.h"
#include "reportservice/RESTServiceModel.h"
#include "reportservice/ReportHelper.h"
#include "screens/files/documents/SubControllerDocument.h"
#include "screens/proposals/ProposalScreenContext.h"
#include "screens/proposals/items/AdditionalItemRows.h"
#include "screens/proposals/items/MaterialTaxDefault.h"
#include "screens/proposals/items/PriceMethod.h"
#include "screens/proposals/items/ProposedItemRows.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalNumbers.h"
#include "screens/proposals/page/ProposalTitle.h"
#include "screens/proposals/popups/SubControllerProposalFilter.h"
#include "screens/proposals/popups/SubControllerProposalIncentive.h"
#include "screens/proposals/popups/SubControllerProposalItemCost.h"
#include "screens/proposals/report/ReportBrowserInterface.h"
#include "screens/proposals/report/TempReportFile.h"
#include "services/FundingSourceHelper.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString kWebserverNotStarted
    = QStringLiteral("The local webserver for the report generation was not started.\r\n"
                     "Another application already uses the local port.\r\n"
                     "Report generation will not work until the other application is closed.");

// In the page area when the page is not loaded: its scripts address the
// service's port, where another program would answer them.
QString ReportPortTakenText(quint16 port)
{
    return QStringLiteral("The report cannot be shown: another program holds port %1 on this device, where the "
                          "report reads its data. Close that program, then open this page again.")
        .arg(port);
}

// Holds the service lock while a report model is published: the service may
// be reading the engine, its projections or the open file. What runs under
// it may change the file, so the model's written file answer goes.
class TPublishedModelLock {
public:
    // Without a published model there is no reader to keep out, and the lock does nothing. It
    // remembers whether it entered, not which model it saw, so the destructor leaves exactly when
    // the constructor entered, even if publishedModel has changed in between.
    explicit TPublishedModelLock(TRESTServiceModel* published) : m_locked(published != nullptr)
    {
        if (m_locked) {
            TRESTServiceModel::Enter();
            published->FileChanged();
        }
    }
    ~TPublishedModelLock()
    {
        if (m_locked)
            TRESTServiceModel::Leave();
    }
    // A copy would leave the lock a second time in its own destructor.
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
    // The callback set in BeforeEnterView captures this controller, so a document arriving after
    // its destruction would call into a dead object.
    m_proposalContext.SetOnSignableDocumentReceived(nullptr);
    // The service must not keep a model of an engine that is going.
    WithdrawReportServiceModel();
    if (embeddedReportRESTServer)
        embeddedReportRESTServer->StopServer();
}

void TControllerProposalNew::PrepareView()
{
    view.SelectTab(IProposalView::tabProposedItemCost);
    SetupGrids();
    // Only the page the screen loads reads from the service.
    embeddedReportRESTServer
        = std::make_unique<TReportRESTServer>(m_port, QStringList{QStringLiteral("file://")}, m_proposalContext);
    // Prepared by the start-up: the browser follows the first screen's
    // picture, so neither the first visit nor the way to that screen waits.
    view.MakeReportBrowserAfterNextPicture();
}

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
            // The id is copied because deleting the proposal destroys the object it is read from.
            // Counting down keeps the indexes still to come valid: after index 2 of four is
            // deleted, indexes 1 and 0 have not moved.
            const QString id = proposals->items[i]->id;
            if (!measureEngine->CheckProposalOnlyContainsProposalMeasures(id))
                measureEngine->DeleteProposal(id);
        }

    // The selection may name a proposal that is not in this file or was deleted just above. The
    // first one left then takes its place, or a new "Proposal 1" when the list is empty, so that
    // the screen starts with a current proposal.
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

    // LoadFundingSourceChoice stores the proposal's source in this object and does nothing without
    // it, so it has to be created first.
    proposalDTOs = std::make_unique<TProposalDTOs>();
    reportHelper = std::make_unique<TReportHelper>();
    reportHelper->SetFile(m_context.selection.CurrentFile(),
                          [this](const QUuid& programID) { return m_proposalContext.ProgramReports(programID); });
    const TQXSettings* settings = m_application.Settings();
    // Without settings or a stored choice the selector falls back to 0, material and labor.
    // BeforeLeaveView stores what the selector shows, for the next visit.
    view.SetPriceMethod(settings ? settings->ApplyPriceMethod().value_or(0) : 0);
    LoadFundingSourceChoice();
    view.SetAllocationPromptVisible(true);
    // Every box is filled for this file: no text stays from another file or
    // an earlier visit.
    view.SetMarginText(QStringLiteral("15"));
    ShowDefaultTax();
    // Has to come before ApplyFundingSourcePrices: ChosenSourceCostItems needs the helper created
    // here and the selector already showing the proposal's source.
    FillFundingSourceList();

    BuildProposedItemRows();
    ApplyFundingSourcePrices();
    BuildAdditionalItemRows();
    Recalculate();
    ShowFundingSourceIncentive();
    m_proposalContext.SetOnSignableDocumentReceived([this] { SignableDocumentReceived(); });

    const std::optional<TEnumFileType> fileType = m_application.CurrentFileType();
    // An empty optional differs from every value, so an unknown file type gives the simplified
    // screen as well.
    isSimplifiedProposal = fileType != TEnumFileType::SiteAssessmentData;
    view.SetSimplifiedMode(isSimplifiedProposal);
    if (isSimplifiedProposal) {
        view.SetHeaderTitle(QStringLiteral("Report"));
        view.SelectTab(IProposalView::tabCostSavingAnalysis);
    } else {
        view.SetHeaderTitle(QStringLiteral("Proposals"));
    }

    StartReportService();
}

// The report list is filled before LoadReport, which reads the selected entry. The model is
// published before it too, so the page finds this proposal's data when it asks the service.
void TControllerProposalNew::AfterEnterView()
{
    TViewControllerBaseImpl::AfterEnterView();
    FillReportList();
    UpdateAdditionalRowCounts();
    UpdateReportServiceModel();
    UpdateProposedItemRowCount();
    ShowProposalTitle();
    AlignPriceAndCostLabels();
    LoadReport();
}

void TControllerProposalNew::BeforeLeaveView()
{
    TViewControllerBaseImpl::BeforeLeaveView();
    // The page stops before the service it reads from.
    if (webCostAndSavings)
        webCostAndSavings->Stop();
    if (embeddedReportRESTServer)
        embeddedReportRESTServer->StopServer();
    if (TQXSettings* settings = m_application.Settings())
        settings->SetApplyPriceMethod(view.PriceMethod());
    // The rows go into the engine first, since SaveProposals passes on only what the engine holds.
    // The model is withdrawn last because the write-back and the save take their lock through it.
    WriteBackProposedItems();
    SaveProposals();
    WithdrawReportServiceModel();
}

void TControllerProposalNew::AfterLeaveView()
{
    TViewControllerBaseImpl::AfterLeaveView();
    WithdrawReportServiceModel(); // in case leaving was not announced
    proposalDTOs.reset();
    proposalOptionItems.reset(); // after the rows that point into it
    reportHelper.reset();
    // This points into the engine, so it is cleared before the engine is destroyed.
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
    // The list does not wrap around: with three proposals, index 2 and offset +1 give 3, and
    // nothing happens. The index is tested first, so proposals is dereferenced only when the
    // current id was found in it.
    if (index < 0 || target < 0 || target >= int(proposals->items.size()))
        return;
    // This has to happen while currentProposal still names the proposal being left; after the
    // switch the source name on screen would be stored with the other one.
    WriteBackProposedItems();
    const QString id = proposals->items[target]->id;
    m_context.selection.SetCurrentProposalID(id);
    SetCurrentProposal(id);
    LoadClassTypeFilter();
    LoadFundingSourceChoice();
    RefreshProposal();
}

void TControllerProposalNew::DoAddProposal()
{
    if (!measureEngine)
        return;
    // The rows still show the previous proposal, so they are written back before currentProposal
    // moves on. This stands outside the block below because the write-back takes the lock itself.
    WriteBackProposedItems();
    {
        TPublishedModelLock lock(publishedModel.get());
        const Proposals* proposals = measureEngine->GetProposals();
        // The costs come from the proposal last in the list, not the one shown.
        const QString lastID = proposals && !proposals->items.empty() ? proposals->items.back()->id : QString();
        const QString id = measureEngine->AddProposal(NextProposalTitle(proposals), QString());
        m_context.selection.SetCurrentProposalID(id);
        measureEngine->UseAllFirstOptionsInProposal(id);
        SetCurrentProposal(id);
        // A first proposal has no other to copy from. lastID was read before the add because the
        // add changes the list. UpdateFile follows the copy so that the file receives the copied
        // costs.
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
    // One proposal has to stay: after the deletion the first of the rest becomes the current one,
    // wherever the deleted one stood, and the list is not tested for being empty there.
    if (!proposals || proposals->items.size() <= 1) {
        m_context.prompts.ShowMessage(QStringLiteral("Could not delete proposal. There must be at least one proposal"));
        return;
    }
    if (!m_context.prompts.ConfirmYesNo(QStringLiteral("Do you want to delete the current Proposal?")))
        return;
    {
        TPublishedModelLock lock(publishedModel.get());
        measureEngine->DeleteProposal(m_context.selection.CurrentProposalID());
        const QString id = measureEngine->GetProposals()->items.front()->id;
        m_context.selection.SetCurrentProposalID(id);
        SetCurrentProposal(id);
    }
    // The choice shown was the deleted proposal's: the remaining one keeps its own.
    LoadFundingSourceChoice();
    WriteBackProposedItems();
    RefreshProposal();
}

void TControllerProposalNew::DoTabChanged()
{
    // Without edits since the last refresh the rows, figures and report are still current, and
    // changing tabs costs nothing.
    if (!isModified || !measureEngine)
        return;
    WriteBackProposedItems();
    RefreshProposal();
    view.Beep();
}

void TControllerProposalNew::RefreshProposal()
{
    if (!measureEngine)
        return;
    // Replaces the rows, so edits not written back by now are lost; the callers run
    // WriteBackProposedItems beforehand. The source prices are put on the new rows, and the model
    // is published before LoadReport so that the page reads the new figures.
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
    // Needs an engine: the callers have tested for it or just created it. The figures come from
    // the engine alone, so changes held only in the rows do not count. The lock spans both
    // calculations and the change of pointer, which keeps the service from reading projections
    // while they are being replaced.
    const QString id = m_context.selection.CurrentProposalID();
    {
        TPublishedModelLock lock(publishedModel.get());
        measureEngine->CalculateViewItemDataForProposal(id);
        measureEngine->CalculateSavingsAndCost(id);
        // The projections the published model named are gone; until the
        // screen publishes anew it names the new ones.
        if (publishedModel)
            publishedModel->resultProjections = &measureEngine->ResultProjection();
    }
    view.ShowMissingUtilityNotice(!measureEngine->ResultProjection().usedButMissingUtilities.isEmpty());
    ShowIncentiveAmount();
}

// Every popup's close passes here, Done or not: what it changed reaches the
// engine, and the figures worked out from it follow at once, not with the
// next tab change (which still rebuilds the rows and reloads the report).
void TControllerProposalNew::ShowFiguresAfterPopup()
{
    if (!measureEngine || !currentProposal)
        return;
    // PresentSubController runs the popup's own handler before this method, so the rows already
    // hold its values. isModified is left as it is, which is what lets DoTabChanged do the
    // remaining work later.
    WriteBackProposedItems();
    Recalculate();
    UpdateReportServiceModel();
}

void TControllerProposalNew::SaveProposals()
{
    if (!measureEngine)
        return;
    TPublishedModelLock lock(publishedModel.get());
    // The engine writes into the file before the hash is updated and the anchor saved, so that
    // both follow the edited content.
    measureEngine->UpdateFile();
    if (TIBF_File* file = m_context.selection.CurrentFile())
        m_application.UpdateHash(file, false, true);
    m_application.SaveAnchor();
}

void TControllerProposalNew::ShowProposalTitle()
{
    view.ShowProposalTitle(BuildProposalTitle(measureEngine->GetProposals(), currentProposal));
}

void TControllerProposalNew::WriteBackProposedItems()
{
    // currentProposal is cleared before the engine is destroyed, so testing it covers
    // measureEngine too.
    if (!currentProposal || !proposalDTOs)
        return;
    TPublishedModelLock lock(publishedModel.get());
    WriteBackProposedItemUse();
    WriteBackProposedItemCosts();
    currentProposal->selectedFundingSourceName = proposalDTOs->fundingSourceName;
    // Choices and costs have gone to the engine's transformations and the source name to the
    // proposal; this carries them all into the file, so it stays the last step.
    measureEngine->UpdateFile();
}

void TControllerProposalNew::StartReportService()
{
    isWebservicePortAvailable = true;
    try {
        // A port that cannot be opened is reported and the visit goes on. The cleared flag then
        // keeps UpdateReportServiceModel from publishing and makes LoadReport show its notice
        // instead of a page.
        embeddedReportRESTServer->StartServer();
    } catch (const std::exception&) {
        isWebservicePortAvailable = false;
        m_context.prompts.ShowMessage(kWebserverNotStarted);
    }
}

void TControllerProposalNew::UpdateReportServiceModel()
{
    if (!isWebservicePortAvailable || !currentProposal)
        return;
    ProposalResultProjections& projections = measureEngine->ResultProjection();
    auto model = std::make_unique<TRESTServiceModel>(&projections, measureEngine.get());
    {
        // TRESTServiceLock is used directly because TPublishedModelLock would not lock before the
        // first model is published. It covers naming the projections as well as the exchange, so a
        // request meets either the previous model or the complete new one.
        TRESTServiceLock lock;
        projections.proposalID = currentProposal->id;
        projections.proposalName = currentProposal->title;
        projections.proposalDescription = currentProposal->assumptions;
        m_proposalContext.SetCurrentRESTData(model.get());
        publishedModel = std::move(model); // the previous one goes only now
    }
    view.ShowMissingUtilityNotice(!projections.usedButMissingUtilities.isEmpty());
    embeddedReportRESTServer->StartServer();
}

void TControllerProposalNew::WithdrawReportServiceModel()
{
    // The destructor and both leaving steps call this, so a later call finds nothing to do and
    // returns. Otherwise the service is told first and the model destroyed after that, under one
    // lock.
    if (!publishedModel)
        return;
    TRESTServiceLock lock;
    m_proposalContext.SetCurrentRESTData(nullptr);
    publishedModel.reset();
}

// A plain pointer into the engine's proposals, null when the id is not found. It has to be fetched
// anew when the current proposal is deleted or the engine is replaced.
void TControllerProposalNew::SetCurrentProposal(const QString& id) { currentProposal = measureEngine->GetProposal(id); }

void TControllerProposalNew::LoadClassTypeFilter()
{
    const QString filter = currentProposal ? currentProposal->classIdentifierFilter : QString();
    view.SetClassTypeFilterText(filter);
    // filterItems decides which rows count as shown. The row count and the row lookups both use
    // it, so after a change UpdateProposedItemRowCount has to run, or the grid's indexes would
    // stand for other rows.
    filterItems = qern::SplitCommaText(filter);
}

void TControllerProposalNew::LoadFundingSourceChoice()
{
    if (proposalDTOs)
        proposalDTOs->fundingSourceName = currentProposal ? currentProposal->selectedFundingSourceName : QString();
}

void TControllerProposalNew::PresentSubController(TPopupPtr<TPopupHost> popup, TPopupHost::TNotifyEvent onClose)
{
    // Assigning here destroys a popup still held from before.
    tempSubController = std::move(popup);
    // Runs inside the popup's own close. The specific handler comes first because it takes over
    // the popup's values, and the figures are then worked out from them. The popup is freed later
    // by a posted call: destroying it here would destroy the very function that is running.
    tempSubController->OnClose = [this, onClose = std::move(onClose)](TPopupHost* sender) {
        if (onClose)
            onClose(sender);
        ShowFiguresAfterPopup();
        // A popup may have stored something with the file (a signed document).
        TPublishedModelLock lock(publishedModel.get());
        // Posting needs no lock of its own. The lock above is taken for its constructor, which
        // tells the published model that the file has changed.
        FreeSubControllerDeferred();
    };
    view.PresentPopup(*tempSubController);
}

void TControllerProposalNew::FreeSubControllerDeferred()
{
    m_posted.Post(kDeferredCloseMs, [this] { tempSubController.reset(); });
}

void TControllerProposalNew::FillReportList()
{
    const QStringList titles = reportHelper ? reportHelper->GetReportNames() : QStringList();
    // Index -1 leaves nothing selected when there are no reports; otherwise the first one is
    // chosen.
    view.FillReportList(titles, titles.isEmpty() ? -1 : 0);
}

void TControllerProposalNew::ReportSelected() { LoadReport(); }

// A failed write leaves the browser on its page; the caller goes on.
void TControllerProposalNew::LoadReport()
{
    // Only while this program's own service listens on the port: the page
    // would read another program's data there and post into its file.
    if (!isWebservicePortAvailable || !embeddedReportRESTServer || !embeddedReportRESTServer->IsRunning()) {
        view.ShowReportNotice(ReportPortTakenText(m_port));
        return;
    }
    view.ShowReportNotice(QString());
    if (!reportHelper)
        return;
    const QString report = reportHelper->GetReport(view.SelectedReportIndex());
    // An empty report leaves the browser on the page it showed before.
    if (report.isEmpty())
        return;
    QString path;
    try {
        path = WriteTempReport(report);
    } catch (const std::exception& e) {
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        return;
    }
    // The browser (and its helper processes) starts with the first report
    // shown, not with the program.
    if (!webCostAndSavings)
        webCostAndSavings = &view.CreateReportBrowser();
    webCostAndSavings->LoadFile(path);
}

void TControllerProposalNew::SignableDocumentReceived()
{
    const QString text = m_proposalContext.CurrentSignableDocument();
    auto document = std::make_unique<TSignableDocument>();
    try {
        qern::json::DocumentFromObjectString(*document, text);
        // A PDF is stored at once, without a popup. The try covers both reading and storing, so a
        // failure in either is reported and the method ends there.
        if (document->IsPDF) {
            StoreSignedPDF(*document);
            return;
        }
    } catch (const std::exception& e) {
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        return;
    }
    auto popup = MakePopup<TSubControllerDocument>(m_context);
    // The popup keeps the document itself: it stays valid for as long as
    // the popup is on screen, whatever happens while it is shown.
    popup->TakeDocument(std::move(document));
    popup->dto().isUnique = false;
    popup->dto().isNewDocument = true;
    if (webCostAndSavings)
        webCostAndSavings->SetVisible(false); // it would cover the popup
    try {
        PresentSubController(std::move(popup), [this](TPopupHost*) { DocumentClosed(); });
    } catch (const std::exception& e) {
        // A page that cannot be read is reported; the popup stays open on
        // its placeholder. One that did not open is dropped.
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        // A popup that never opened will not run its close handler, so the browser hidden above is
        // brought back here. One that did open keeps the browser hidden until it closes.
        if (tempSubController && !tempSubController->IsPresented()) {
            tempSubController.reset();
            DocumentClosed();
        }
    }
}

void TControllerProposalNew::DocumentClosed()
{
    if (webCostAndSavings)
        webCostAndSavings->SetVisible(true);
}

void TControllerProposalNew::StoreSignedPDF(const TSignableDocument& document)
{
    TIBF_File* file = m_context.selection.CurrentFile();
    if (!file)
        return;
    TPublishedModelLock lock(publishedModel.get());
    // The stored list is read, extended by a signed copy of the document and written back as a
    // whole, so the earlier documents are kept only because they are read first. An empty store
    // starts a new list.
    TSignableDocuments documents;
    const QString stored = file->SignableDocuments().value_or(QString());
    if (!stored.isEmpty())
        qern::model::ReadStoredDocument(*file, QStringLiteral("SignableDocuments"), stored, [&](const QString& text) {
            qern::json::DocumentFromObjectString(documents, text);
        });
    auto signedDocument = std::make_unique<TSignableDocument>(document);
    signedDocument->IsSigned = true;
    documents.Documents.push_back(std::move(signedDocument));
    file->SetSignableDocuments(qern::json::DocumentToString(documents));
    m_application.SaveAnchor();
}

// ---- proposed-item grid

void TControllerProposalNew::BuildProposedItemRows()
{
    if (!proposalDTOs)
        return;
    auto items
        = measureEngine->CollectItemsAndReplacementOptionsForFile(true, m_context.selection.CurrentProposalID(), true);
    proposalDTOs->SetProposedItemGroups(BuildProposedItemGroups(*items));
    proposalOptionItems = std::move(items); // the old rows, which pointed into it, are gone
}

void TControllerProposalNew::UpdateProposedItemRowCount()
{
    view.SetProposedItemRowCount(proposalDTOs ? proposalDTOs->GetTotalItemCostOptionsCount(filterItems) : 0);
}

void TControllerProposalNew::AlignPriceAndCostLabels() { view.AlignPriceAndCostLabels(); }

const TProposalItemCostDTO* TControllerProposalNew::ProposedItemRow(int row) const
{
    return proposalDTOs ? proposalDTOs->GetProposalItemCostDTOByRow(row, filterItems) : nullptr;
}

void TControllerProposalNew::ProposedItemsCellClick(int column, int row)
{
    TProposalItemCostDTO* item = proposalDTOs ? proposalDTOs->GetProposalItemCostDTOByRow(row, filterItems) : nullptr;
    if (!item)
        return;
    switch (column) {
    case colProposedItemGlyph: {
        // A click changes the row and gives the proposal a new change stamp; the choice itself
        // reaches the engine with WriteBackProposedItems.
        isModified = true;
        if (item->use)
            TProposalDTOs::UnuseOption(*item);
        else
            proposalDTOs->UseOption(*item);
        // UseOption is called on the whole set of rows, so the marks of all rows are redrawn and
        // not just the clicked one.
        view.RedrawProposedItemColumns(colProposedItemGlyph, colProposedItemGlyph);
        // The braces of this case bound the lock's scope. Without them the later case labels would
        // jump past its initialisation, which C++ does not allow.
        TPublishedModelLock lock(publishedModel.get());
        measureEngine->UpdateLastChanged(m_context.selection.CurrentProposalID());
        break;
    }
    case colPriceMaterial:
    case colPriceLabor:
    case colCostMaterial:
    case colCostLabor: ShowItemCostPopup(row); break;
    default: break;
    }
}

void TControllerProposalNew::ShowItemCostPopup(int row)
{
    const TProposalItemCostDTO* item = ProposedItemRow(row);
    if (!item)
        return;
    auto popup = MakePopup<TSubControllerProposalItemCost>(m_application);
    TSubControllerProposalItemCostDTO& dto = popup->Data();
    dto.title = item->proposedItemName;
    dto.priceMaterial = item->priceMaterial;
    dto.priceLabor = item->priceLabor;
    dto.costMaterial = item->costMaterial;
    dto.costLabor = item->costLabor;
    dto.taxMaterial = item->materialTax;
    dto.taxInstallation = item->installationTax;
    // The popup keeps the row's index instead of a pointer, and ItemCostClosed looks the row up
    // again through the filter. The index must therefore still name the same row when the popup
    // closes.
    dto.row = row;
    PresentSubController(std::move(popup), [this](TPopupHost* sender) { ItemCostClosed(sender); });
}

// Done, Cancel and a tap on the cover alike: after Cancel the row takes the
// values it was shown with, and the proposal counts as changed all the same.
void TControllerProposalNew::ItemCostClosed(TPopupHost* sender)
{
    // The cast holds because ShowItemCostPopup, which presents this type of popup, is the only
    // place that hooks up this handler. The values go into the row here; ShowFiguresAfterPopup
    // runs next and writes them to the engine.
    const TSubControllerProposalItemCostDTO& dto = static_cast<TSubControllerProposalItemCost*>(sender)->Data();
    if (TProposalItemCostDTO* item
        = proposalDTOs ? proposalDTOs->GetProposalItemCostDTOByRow(dto.row, filterItems) : nullptr) {
        item->priceMaterial = dto.priceMaterial;
        item->priceLabor = dto.priceLabor;
        item->costMaterial = dto.costMaterial;
        item->costLabor = dto.costLabor;
        item->materialTax = dto.taxMaterial;
        item->installationTax = dto.taxInstallation;
    }
    if (measureEngine) {
        TPublishedModelLock lock(publishedModel.get());
        measureEngine->UpdateLastChanged(m_context.selection.CurrentProposalID());
    }
    isModified = true;
    view.RedrawProposedItemColumns(colPriceMaterial, colCostTotal);
}

// Changed choices reach the targets of the row's transformations in the
// row's areas; transformations gone since the build are skipped.
void TControllerProposalNew::WriteBackProposedItemUse()
{
    // A transformation can have targets in several areas. An entry for area A changes the targets
    // whose areaCompareID is A, while those in area B keep their choice.
    const auto markTargets
        = [this](const QString& measureID, const QString& transformationID, const QString& areaID, bool use) {
              TransformationV1* transformation = measureEngine->GetTransformation(measureID, transformationID);
              if (!transformation || !transformation->actionV1)
                  return;
              for (const auto& target : transformation->actionV1->targets)
                  if (target->areaCompareID == areaID)
                      target->usedInProposal = use;
          };
    for (const auto& group : proposalDTOs->ProposedItemGroups())
        for (const auto& row : group->options) {
            // As long as the flags agree, an option used in part of its areas is not spread to the
            // rest. Once they differ, the row's choice goes to all of its areas alike.
            if (row->use == row->wasUsed)
                continue;
            for (const TOptionalFileReplacementSimilarityInstanceItem* entry : row->instances)
                markTargets(entry->responsibleMeasureID, entry->transformationID, entry->areaID, row->use);
            for (const TAssociationSimilarityInstance* entry : row->associatedInstances)
                markTargets(entry->responsibleMeasureID, entry->transformationID, entry->areaID, row->use);
        }
}

// Every row, used or not; the maintenance costs are not the screen's and
// go back as they are.
void TControllerProposalNew::WriteBackProposedItemCosts()
{
    const auto writeCosts = [this](const TProposalItemCostDTO& row, const QString& measureID,
                                   const QString& transformationID) {
        const TransformationV1* transformation = measureEngine->GetTransformation(measureID, transformationID);
        if (!transformation)
            return;
        // A transformation without an action has no maintenance figures to hand back, so zeros go
        // in their place.
        const TransformationActionV1* action = transformation->actionV1.get();
        // Costs are kept per transformation and not per area, so entries sharing a transformation
        // write the same values again. The two ids stand far apart in the argument list but have
        // the same type: exchanged, they would still compile.
        measureEngine->UpdateItemCosts(
            transformationID, row.costMaterial, row.costLabor, action ? action->unitMaintenanceItemCost : 0,
            action ? action->unitMaintenanceLaborCost : 0, action ? action->unitMaintenanceOtherCost : 0,
            row.priceMaterial, row.priceLabor, row.materialTax, row.installationTax, measureID, row.fundingSourceName);
    };
    for (const auto& group : proposalDTOs->ProposedItemGroups())
        for (const auto& row : group->options) {
            for (const TOptionalFileReplacementSimilarityInstanceItem* entry : row->instances)
                writeCosts(*row, entry->responsibleMeasureID, entry->transformationID);
            for (const TAssociationSimilarityInstance* entry : row->associatedInstances)
                writeCosts(*row, entry->responsibleMeasureID, entry->transformationID);
        }
}

// ---- margins, taxes and funding sources

void TControllerProposalNew::ShowDefaultTax()
{
    TIBF_File* file = m_context.selection.CurrentFile();
    // Fills the tax box and nothing else; the rows take a tax when DoApplyTax runs.
    view.SetTaxText(qern::ExactFloatText(DefaultMaterialTax(file, file ? file->Program() : nullptr)));
}

// The program's sources, restricted to those the file selected; the entry of
// the screen's choice is selected, none when the list does not hold it.
void TControllerProposalNew::FillFundingSourceList()
{
    const TIBF_File* file = m_context.selection.CurrentFile();
    fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    fundingSourceHelper->SetFile(file);
    const QStringList entries = FundingSourceListEntries(
        fundingSourceHelper->fundingSources, file ? file->SelectedFundingSources().value_or(QString()) : QString());
    const QString choice = proposalDTOs ? proposalDTOs->fundingSourceName : QString();
    // indexOf also gives -1 for a name it does not find, so a missing source and an unlisted one
    // both end as no selection and bring up the prompt.
    const int selected = choice.isEmpty() ? -1 : int(entries.indexOf(choice));
    view.SetFundingSourceEntries(entries, selected);
    view.SetAllocationPromptVisible(selected < 0);
}

TCostItemsByCatalogID TControllerProposalNew::ChosenSourceCostItems() const
{
    const QString choice = proposalDTOs ? proposalDTOs->fundingSourceName : QString();
    // No items come back unless the selector shows the same source as the stored choice. A caller
    // that changes the choice has to store it in proposalDTOs before asking.
    if (!fundingSourceHelper || choice.isEmpty() || view.SelectedFundingSource() != choice)
        return {};
    return CostItemsByCatalogID(FindFundingSource(fundingSourceHelper->fundingSources, choice));
}

void TControllerProposalNew::ApplyFundingSourcePrices()
{
    // Newly built rows carry the engine's values, so this runs after each BuildProposedItemRows.
    // Unlike FundingSourceChanged, it neither stamps the proposal nor marks the screen modified.
    if (!proposalDTOs || proposalDTOs->fundingSourceName.isEmpty())
        return;
    AllocateFundingSource(proposalDTOs->ProposedItemGroups(), proposalDTOs->fundingSourceName, ChosenSourceCostItems(),
                          true);
}

void TControllerProposalNew::ApplySelectedFundingSource()
{
    const QString entry = view.SelectedFundingSource();
    if (!proposalDTOs || entry.isEmpty())
        return;
    // Stored before ChosenSourceCostItems is called, because that method compares the selector
    // with the stored choice: with the previous choice still in place it would return no items for
    // the new source.
    proposalDTOs->fundingSourceName = entry;
    AllocateFundingSource(proposalDTOs->ProposedItemGroups(), entry, ChosenSourceCostItems(), false);
}

// The source's default percentage is only offered: the proposal takes it
// with the incentive's "Apply".
void TControllerProposalNew::FundingSourceChanged()
{
    if (!measureEngine || !proposalDTOs)
        return;
    isModified = true;
    ApplySelectedFundingSource();
    {
        TPublishedModelLock lock(publishedModel.get());
        measureEngine->UpdateLastChanged(m_context.selection.CurrentProposalID());
    }
    view.RedrawProposedItemColumns(colPriceMaterial, colPriceTotal);
    view.SetIncentivePercentageText(qern::ExactFloatText(
        fundingSourceHelper ? fundingSourceHelper->GetFundingSourceDefaultIncentive(proposalDTOs->fundingSourceName)
                            : 0));
    view.SetAllocationPromptVisible(false);
}

void TControllerProposalNew::ShowFundingSourceIncentive()
{
    if (!currentProposal || !measureEngine)
        return;
    // The percentage stored with the proposal replaces the text in the edit, including one that
    // was typed but not applied.
    view.SetIncentivePercentageText(qern::ExactFloatText(currentProposal->fundingSourceIncentivePercentage));
    ShowIncentiveAmount();
}

// Only the amount: a percentage typed or offered and not applied yet stays in its edit.
void TControllerProposalNew::ShowIncentiveAmount()
{
    if (!measureEngine)
        return;
    // The file projection and the amount in it may each be absent; the screen then shows an amount
    // of 0.
    const ProposalResultProjectionToFile* file = measureEngine->ResultProjection().fileProjection.get();
    const ProposalCostItem* amount = file ? file->proposalFundingSourceIncentiveAmount.get() : nullptr;
    view.SetIncentiveAmountText(FormatMoney(amount ? amount->totalCost : 0));
}

void TControllerProposalNew::DoApplyFundingSourceIncentivePercentage()
{
    double percentage = 0;
    if (!currentProposal || !TryReadNumber(view.IncentivePercentageText(), percentage))
        return;
    {
        TPublishedModelLock lock(publishedModel.get());
        // The percentage goes straight into the engine's proposal, since no grid row holds it.
        currentProposal->fundingSourceIncentivePercentage = percentage;
        measureEngine->UpdateLastChanged(m_context.selection.CurrentProposalID());
    }
    // RefreshProposal rebuilds the rows, so edits still held in them are saved first. Its
    // Recalculate then works with the new percentage.
    WriteBackProposedItems();
    RefreshProposal();
}

void TControllerProposalNew::DoApplyMargin()
{
    ApplyToShownRows(view.MarginText(), &IProposalView::PriceMethod,
                     QStringLiteral("Applying a margin to the proposal will override any margins applied to the "
                                    "individual measures. Do you want to continue?"),
                     [](TProposalItemCostDTO& row, double margin, bool material, bool labor) {
                         // A cost of 200 with a margin of 15 gives a price of 230. It is worked
                         // out from the cost and not from the previous price, so applying the
                         // margin twice gives 230 again. The taxes are stored amounts and stay as
                         // they are, so a tax meant for the new prices is applied after the
                         // margin.
                         if (material)
                             row.priceMaterial = PriceWithMargin(row.costMaterial, margin);
                         if (labor)
                             row.priceLabor = PriceWithMargin(row.costLabor, margin);
                     });
}

void TControllerProposalNew::DoApplyTax()
{
    ApplyToShownRows(view.TaxText(), &IProposalView::TaxMethod,
                     QStringLiteral("Applying a tax to the proposal will override any taxes applied to the "
                                    "individual measures. Do you want to continue?"),
                     [](TProposalItemCostDTO& row, double tax, bool material, bool labor) {
                         // A price of 230 with a tax of 8 gives 18.4, which is stored as an
                         // amount. It rests on the price at this moment and does not follow later
                         // price changes.
                         if (material)
                             row.materialTax = TaxOnPrice(row.priceMaterial, tax);
                         if (labor)
                             row.installationTax = TaxOnPrice(row.priceLabor, tax);
                     });
}

// A text that is no finite number changes nothing, without a message; one
// whose results are no finite number changes nothing, with a message. The
// selector is read after the answer, as it stands then.
void TControllerProposalNew::ApplyToShownRows(
    const QString& percentageText, TMethodSelector selector, const QString& question,
    const std::function<void(TProposalItemCostDTO&, double, bool, bool)>& apply)
{
    double percentage = 0;
    if (!proposalDTOs || !measureEngine || !TryReadNumber(percentageText, percentage))
        return;
    if (!m_context.prompts.ConfirmYesNo(question))
        return;
    const int method = (view.*selector)();
    // Method 0 changes both parts, 1 material and 2 labor. An index outside these three covers
    // neither, and the prices and taxes stay as they are.
    const bool material = PriceMethodCoversMaterial(method);
    const bool labor = PriceMethodCoversLabor(method);
    // Rows that pass the class-type filter are changed, used or not; the hidden ones keep their
    // prices and taxes.
    const int count = proposalDTOs->GetTotalItemCostOptionsCount(filterItems);
    // Worked out on copies first: a percentage whose price or tax is no
    // finite number changes no row.
    std::vector<std::pair<TProposalItemCostDTO*, TProposalItemCostDTO>> changed;
    for (int row = 0; row < count; ++row) {
        TProposalItemCostDTO* item = proposalDTOs->GetProposalItemCostDTOByRow(row, filterItems);
        if (!item)
            continue;
        TProposalItemCostDTO result = *item;
        apply(result, percentage, material, labor);
        // All four figures are tested, whichever part the method covers. One row that fails ends
        // the run before the first assignment below, so the rows are changed together or not at
        // all.
        if (!std::isfinite(result.priceMaterial) || !std::isfinite(result.priceLabor)
            || !std::isfinite(result.materialTax) || !std::isfinite(result.installationTax)) {
            m_context.prompts.ShowMessage(
                QStringLiteral("%1 % gives a price or tax too large to keep. Nothing was changed.")
                    .arg(percentageText));
            return;
        }
        changed.emplace_back(item, std::move(result));
    }
    // No row is added or removed between the two loops, so the pointers collected above still
    // hold.
    for (auto& [item, result] : changed)
        *item = std::move(result);
    view.RedrawProposedItemColumns(colPriceMaterial, colCostTotal);
    {
        TPublishedModelLock lock(publishedModel.get());
        measureEngine->UpdateLastChanged(m_context.selection.CurrentProposalID());
    }
    isModified = true;
}

// ---- additional cost and savings items

void TControllerProposalNew::BuildAdditionalItemRows()
{
    // The leading :: picks the free function that fills the rows. Without it the name would mean
    // this method, which takes no arguments, and the call would not compile.
    if (proposalDTOs && currentProposal)
        ::BuildAdditionalItemRows(*currentProposal, *proposalDTOs);
}

// With two cost items the cost grid gets three rows, and row 2 is the add row. Without any data
// each grid still shows its add row.
void TControllerProposalNew::UpdateAdditionalRowCounts()
{
    // One add row under the items of each grid.
    view.SetAdditionalRowCounts(proposalDTOs ? int(proposalDTOs->additionalCostDTO.size()) + 1 : 1,
                                proposalDTOs ? int(proposalDTOs->additionalIncentiveDTO.size()) + 1 : 1);
}

// Gives null for the add row (row equal to the number of items), for rows beyond it and for
// negative ones; the click handler tells items from the add row that way. The pointer belongs to
// the grid's rows and must not be kept across a rebuild.
const TAdditionalItemDTO* TControllerProposalNew::AdditionalRow(bool saving, int row) const
{
    if (!proposalDTOs || row < 0)
        return nullptr;
    if (saving)
        return row < int(proposalDTOs->additionalIncentiveDTO.size()) ? proposalDTOs->additionalIncentiveDTO[row].get()
                                                                      : nullptr;
    return row < int(proposalDTOs->additionalCostDTO.size()) ? proposalDTOs->additionalCostDTO[row].get() : nullptr;
}

const TAdditionalItemDTO* TControllerProposalNew::AdditionalCostRow(int row) const { return AdditionalRow(false, row); }

const TAdditionalItemDTO* TControllerProposalNew::AdditionalSavingsRow(int row) const
{
    return AdditionalRow(true, row);
}

TAdditionalItemCell TControllerProposalNew::AdditionalCostsGetValue(int column, int row) const
{
    return AdditionalItemCell(AdditionalRow(false, row), column);
}

TAdditionalItemCell TControllerProposalNew::AdditionalSavingsGetValue(int column, int row) const
{
    return AdditionalItemCell(AdditionalRow(true, row), column);
}

void TControllerProposalNew::AdditionalCostsCellClick(int column, int row)
{
    AdditionalItemCellClick(false, column, row);
}

void TControllerProposalNew::AdditionalSavingsCellClick(int column, int row)
{
    AdditionalItemCellClick(true, column, row);
}

// Deletes and adds change the engine at once, without a question; the grids
// follow on the next tick, after the click has been handled.
void TControllerProposalNew::AdditionalItemCellClick(bool saving, int column, int row)
{
    isModified = true;
    if (!measureEngine || !proposalDTOs)
        return;
    const int itemCount
        = int(saving ? proposalDTOs->additionalIncentiveDTO.size() : proposalDTOs->additionalCostDTO.size());
    if (const TAdditionalItemDTO* item = AdditionalRow(saving, row)) {
        // The two value columns open the popup and change nothing yet, so no refresh is posted;
        // the popup's close takes care of it.
        if (column == colAdditionalCostType || column == colAdditionalCost) {
            ShowAdditionalItemPopup(saving, row);
            return;
        }
        if (column != colAdditionalGlyph)
            return;
        // item belongs to the grid's rows and not to the engine, so its ids can still be read
        // after the engine has deleted its own item. The rows are rebuilt later, in
        // AdditionalItemsChanged.
        TPublishedModelLock lock(publishedModel.get());
        if (saving)
            measureEngine->DeleteAdditionalProposalIncentive(item->proposalID, item->itemID);
        else
            measureEngine->DeleteAddtionalProposalItem(item->proposalID, item->itemID);
        measureEngine->UpdateLastChanged(item->proposalID);
    } else if (row == itemCount && column == colAdditionalGlyph && currentProposal) {
        // With two items, a click on the glyph of row 2 adds one, while row 3 falls through to the
        // return below. The new item starts at zero and is given its real title and amount through
        // the popup.
        TPublishedModelLock lock(publishedModel.get());
        const QString proposalID = currentProposal->id;
        if (saving) {
            if (ManualIncentive* added = measureEngine->AddAdditionalProposalIncentive(proposalID)) {
                added->title = QStringLiteral("New Savings Item");
                added->amount = 0;
            }
        } else if (AdditionalCostItem* added = measureEngine->AddAddtionalProposalItem(proposalID)) {
            added->title = QStringLiteral("New Cost Item");
            added->cost = 0;
            added->marginPercent = 0;
        }
        measureEngine->UpdateLastChanged(proposalID);
    } else {
        return;
    }
    m_posted.Post(kDeferredCloseMs, [this] { AdditionalItemsChanged(); });
}

void TControllerProposalNew::AdditionalItemsChanged()
{
    // This call was posted, so the screen may have been left in the meantime and the engine
    // destroyed.
    if (measureEngine)
        RefreshAdditionalItems();
}

void TControllerProposalNew::RefreshAdditionalItems()
{
    // The proposed-item rows are not rebuilt here, so edits waiting in them are kept. The report
    // page is not reloaded either; just the model it reads from is replaced.
    ShowAdditionalRows();
    Recalculate();
    UpdateReportServiceModel();
}

void TControllerProposalNew::ShowAdditionalRows()
{
    BuildAdditionalItemRows();
    UpdateAdditionalRowCounts();
    // After a deletion the rows below move up, so a selection left standing would mark a different
    // item.
    view.ClearAdditionalSelections();
}

void TControllerProposalNew::ShowAdditionalItemPopup(bool saving, int row)
{
    const TAdditionalItemDTO* item = AdditionalRow(saving, row);
    if (!item)
        return;
    auto popup = MakePopup<TSubControllerProposalIncentive>();
    TSubControllerProposalIncentiveDTO& dto = popup->Data();
    dto.cost = item->cost;
    dto.title = item->costTypeName;
    dto.row = row;
    dto.isSaving = saving;
    // The id, not the row, finds the item again on closing, because the row number may belong to
    // another item by then.
    dto.itemID = item->itemID;
    PresentSubController(std::move(popup), [this](TPopupHost* sender) { AdditionalItemClosed(sender); });
}

// Done, Cancel and a tap on the cover alike: after Cancel the item keeps its
// values, and the proposal is stamped and written all the same. The item is
// found by id: one the report page deleted meanwhile drops the edit.
void TControllerProposalNew::AdditionalItemClosed(TPopupHost* sender)
{
    if (!measureEngine || !currentProposal)
        return;
    const TSubControllerProposalIncentiveDTO& dto = static_cast<TSubControllerProposalIncentive*>(sender)->Data();
    {
        TPublishedModelLock lock(publishedModel.get());
        const QString proposalID = currentProposal->id;
        if (dto.isSaving) {
            // The popup has one cost field for both kinds: it becomes the amount of a savings item
            // or the cost of a cost item. A cost item's marginPercent is not touched.
            if (ManualIncentive* item = measureEngine->GetAdditionalProposalIncentive(proposalID, dto.itemID)) {
                item->title = dto.title;
                item->amount = dto.cost;
            }
        } else if (AdditionalCostItem* item = measureEngine->GetAddtionalProposalItem(proposalID, dto.itemID)) {
            item->title = dto.title;
            item->cost = dto.cost;
        }
        measureEngine->UpdateLastChanged(proposalID);
        measureEngine->UpdateFile();
    }
    ShowAdditionalRows(); // the close's figures follow in ShowFiguresAfterPopup
}

// ---- class-type filter

void TControllerProposalNew::DoEditClassTypeFilter()
{
    auto popup = MakePopup<TSubControllerProposalFilter>(m_context.selection.CurrentFile());
    // The popup starts from the text on screen, which LoadClassTypeFilter and FilterClosed keep in
    // step with filterItems.
    popup->Data().filterString = view.ClassTypeFilterText();
    PresentSubController(std::move(popup), [this](TPopupHost* sender) { FilterClosed(sender); });
}

// Neither stamps the proposal nor marks the screen modified: the filter
// reaches the file with the next write of the engine.
void TControllerProposalNew::FilterClosed(TPopupHost* sender)
{
    const QString filter = static_cast<TSubControllerProposalFilter*>(sender)->Data().filterString;
    view.SetClassTypeFilterText(filter);
    // Rows hidden by the new filter are not dropped: the write-back walks all groups without the
    // filter, so their edits still reach the engine.
    filterItems = qern::SplitCommaText(filter);
    if (currentProposal) {
        TPublishedModelLock lock(publishedModel.get());
        // Joined from the split entries and not copied from the popup's text, so the proposal
        // stores the same list the grid is filtered by.
        currentProposal->classIdentifierFilter = qern::JoinCommaText(filterItems);
    }
    // Both the number of shown rows and the row behind each index may have changed, so the grid is
    // told at once.
    UpdateProposedItemRowCount();
}
