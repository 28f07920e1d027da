#pragma once

// The proposals screen's controller. It works on a measures engine of its own,
// bound to the open file on entering: the assessor pages through the file's
// proposals, adds and deletes them, and the screen writes the engine back
// into the file and saves on leaving. After every recalculation it publishes
// the report model for the local report service; while a model is published,
// every change of the engine or the open file runs under the service lock.
//
// Every popup's close (item cost, additional item, class filter, document)
// ends in one step, ShowFiguresAfterPopup: the rows' edits are written back
// into the engine, its results worked out again and published, and the
// figures the screen shows from them follow at once; the next tab change
// still rebuilds the rows and reloads the report page.
//
// The item grid, margins and funding sources, the additional items and the
// report page fill in the steps named after them (BuildProposedItemRows,
// ApplyFundingSourcePrices, BuildAdditionalItemRows, LoadReport, ...).

#include "reportservice/ReportRESTServer.h"
#include "screens/proposals/items/FundingSourceAllocation.h"
#include "screens/proposals/page/ProposalView.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <QStringList>
#include <functional>
#include <memory>

class IApplicationContext;
class IProposalScreenContext;
class IReportBrowser;
class TReportHelper;
class TSignableDocument;
class TMeasuresEngine;
class TRESTServiceModel;
class TFileItemsAndOptionsForProposal;
class TFundingSourceHelper;
struct TAdditionalItemCell;
struct TAdditionalItemDTO;
struct TProposalItemCostDTO;
struct Proposal;
struct TProposalDTOs;

class TControllerProposalNew : public TViewControllerBaseImpl {
public:
    // The share of the screen the screen's popups cover.
    static constexpr double kPopupSizeFraction = 0.8;
    // A closed popup is freed this long after its close handler.
    static constexpr int kDeferredCloseMs = 1;

    TControllerProposalNew(IProposalView& view, TScreenContext context, IApplicationContext& application,
                           IProposalScreenContext& proposalContext,
                           quint16 port = TReportRESTServer::kReportServicePort);
    ~TControllerProposalNew() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    // User actions, forwarded by the frame.
    void BackClick();
    void DoEditUtilities();
    void DoPreviousProposal();
    void DoNextProposal();
    void DoAddProposal();
    void DoDeleteProposal();
    void DoTabChanged();
    // The report list's change event: loads the chosen report.
    void ReportSelected();
    // The report service received a document (the application's
    // currentSignableDocument): a PDF is kept in the file as signed, other
    // documents open in the signing popup over the hidden browser.
    void SignableDocumentReceived();

    // Below the proposed-item grid: margin and tax on the shown rows, the
    // funding-source allocation and its incentive percentage.
    void DoApplyMargin();
    void DoApplyTax();
    void FundingSourceChanged();
    void DoApplyFundingSourceIncentivePercentage();

    // After the shown proposal, or values others depend on, changed: rows
    // rebuilt, results recalculated and published, bar updated; the screen
    // counts as unmodified afterwards.
    void RefreshProposal();
    // An edit of the shown proposal that the next tab change writes back.
    void SetModified() { isModified = true; }

    // The proposed-item grid: the row shown at row (null beyond the last),
    // and a tap on a cell (column 0 picks the option, the price and cost
    // columns open the item cost popup).
    const TProposalItemCostDTO* ProposedItemRow(int row) const;
    void ProposedItemsCellClick(int column, int row);

    // The "Other Cost / Savings" grids: the row shown at row (null for the
    // add row and beyond), what a cell shows, and a tap on a cell (the minus
    // deletes the item, the plus adds one, the title and cost open the
    // additional item popup).
    const TAdditionalItemDTO* AdditionalCostRow(int row) const;
    const TAdditionalItemDTO* AdditionalSavingsRow(int row) const;
    TAdditionalItemCell AdditionalCostsGetValue(int column, int row) const;
    TAdditionalItemCell AdditionalSavingsGetValue(int column, int row) const;
    void AdditionalCostsCellClick(int column, int row);
    void AdditionalSavingsCellClick(int column, int row);

    // "Edit..." next to "Filter by Type": the class-type filter popup.
    void DoEditClassTypeFilter();

    // Keeps popup as the open popup (tempSubController), routes its close to
    // onClose and presents it over the screen. The popup is freed
    // kDeferredCloseMs after onClose has run.
    void PresentSubController(TPopupPtr<TPopupHost> popup, TPopupHost::TNotifyEvent onClose);

    TMeasuresEngine* MeasureEngine() const { return measureEngine.get(); }
    Proposal* CurrentProposal() const { return currentProposal; }
    const TProposalDTOs* ProposalDTOs() const { return proposalDTOs.get(); }
    bool IsModified() const { return isModified; }
    bool IsSimplifiedProposal() const { return isSimplifiedProposal; }
    bool IsWebservicePortAvailable() const { return isWebservicePortAvailable; }
    const QStringList& FilterItems() const { return filterItems; }
    TReportRESTServer* ReportServer() const { return embeddedReportRESTServer.get(); }
    TPopupHost* TempSubController() const { return tempSubController.get(); }
    TReportHelper* ReportHelper() const { return reportHelper.get(); }

private:
    // The engine's results worked out anew for the shown proposal, and the
    // figures shown from them (incentive amount, missing-utility notice).
    void Recalculate();
    void ShowFiguresAfterPopup();
    void SaveProposals();
    void ShowProposalTitle();
    void FreeSubControllerDeferred();
    void WriteBackProposedItems();
    void UpdateReportServiceModel();
    void StartReportService();
    void WithdrawReportServiceModel();
    void MoveToProposal(int offset);
    void DocumentClosed();
    void StoreSignedPDF(const TSignableDocument& document);
    // The shown proposal becomes the one with that id (null when none).
    void SetCurrentProposal(const QString& id);
    // The class-type filter and the screen's funding-source choice of the
    // shown proposal.
    void LoadClassTypeFilter();
    void LoadFundingSourceChoice();

    // Steps that the grids, the funding-source allocation, the additional
    // items and the report page fill in.
    void SetupGrids() { }
    void BuildProposedItemRows();
    void BuildAdditionalItemRows();
    void UpdateAdditionalRowCounts();
    void UpdateProposedItemRowCount();
    void AlignPriceAndCostLabels();
    void FillReportList();
    void LoadReport();

    // The proposed-item grid's clicks, popup and write-back.
    void ShowItemCostPopup(int row);
    void ItemCostClosed(TPopupHost* sender);
    void WriteBackProposedItemUse();
    void WriteBackProposedItemCosts();

    // The additional cost and savings items and their popup.
    const TAdditionalItemDTO* AdditionalRow(bool saving, int row) const;
    void AdditionalItemCellClick(bool saving, int column, int row);
    void ShowAdditionalItemPopup(bool saving, int row);
    void AdditionalItemsChanged();
    void AdditionalItemClosed(TPopupHost* sender);
    // Rows rebuilt, results recalculated and published, grids redrawn.
    void RefreshAdditionalItems();
    void ShowAdditionalRows();

    // The class-type filter popup's close.
    void FilterClosed(TPopupHost* sender);

    // Margins, taxes and the funding-source allocation.
    void ShowDefaultTax();
    void FillFundingSourceList();
    void ApplyFundingSourcePrices();
    void ApplySelectedFundingSource();
    void ShowFundingSourceIncentive();
    void ShowIncentiveAmount();
    // The cost items of the source chosen on the screen while the list shows
    // it selected; none otherwise (a stored name the list does not hold, or,
    // after paging, a choice of another proposal than the one the list was
    // filled for), so rows never take one source's name with another's prices.
    TCostItemsByCatalogID ChosenSourceCostItems() const;
    // The percentage applied to every shown row, after the question is
    // confirmed, as the selector then says.
    using TMethodSelector = int (IProposalView::*)() const;
    void ApplyToShownRows(const QString& percentageText, TMethodSelector selector, const QString& question,
                          const std::function<void(TProposalItemCostDTO&, double, bool, bool)>& apply);

    IProposalView& view;
    TScreenContext m_context;
    IApplicationContext& m_application;
    IProposalScreenContext& m_proposalContext;
    quint16 m_port;

    std::unique_ptr<TMeasuresEngine> measureEngine;
    Proposal* currentProposal = nullptr; // belongs to the engine
    // What the proposed-item rows were built from; they point into it.
    std::unique_ptr<TFileItemsAndOptionsForProposal> proposalOptionItems;
    std::unique_ptr<TProposalDTOs> proposalDTOs;
    IReportBrowser* webCostAndSavings = nullptr; // the frame's; made with the first report loaded
    std::unique_ptr<TReportHelper> reportHelper;
    std::unique_ptr<TReportRESTServer> embeddedReportRESTServer;
    // The model published in the application; owned here.
    std::unique_ptr<TRESTServiceModel> publishedModel;
    bool isModified = false;
    TPopupPtr<TPopupHost> tempSubController;
    bool isWebservicePortAvailable = false;
    bool isSimplifiedProposal = false;
    QStringList filterItems;
    std::unique_ptr<TFundingSourceHelper> fundingSourceHelper; // the open file's program's sources
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
