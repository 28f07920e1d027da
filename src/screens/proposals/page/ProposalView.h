#pragma once

// What the proposals screen's controller says to its frame.

#include <QString>
#include <QStringList>

class IReportBrowser;
class TPopupHost;
struct TProposalTitle;

class IProposalView {
public:
    // The tabs of the screen, in order.
    enum TProposalTab { tabProposedItemCost = 0, tabOtherCostSavings = 1, tabCostSavingAnalysis = 2 };

    virtual ~IProposalView() = default;

    // Title "Client" and the open file's client company as the subtitle.
    virtual void SetClientNavigationHeader() = 0;
    virtual void SetHeaderTitle(const QString& title) = 0;
    virtual void SelectTab(int index) = 0;
    // Report-only mode: the proposal bar and the tab headers hidden.
    virtual void SetSimplifiedMode(bool simplified) = 0;
    virtual void ShowProposalTitle(const TProposalTitle& title) = 0;
    // The notice that utilities the results use have no rates.
    virtual void ShowMissingUtilityNotice(bool visible) = 0;
    // How margins apply to prices: 0 material and labor, 1 material, 2 labor.
    virtual int PriceMethod() const = 0;
    virtual void SetPriceMethod(int index) = 0;
    // Makes the report page's browser (once); the frame owns it.
    virtual IReportBrowser& CreateReportBrowser() = 0;
    // Where the frame makes the browser ahead of the first report, it does so
    // after the window's next picture; by default the first report makes it.
    virtual void MakeReportBrowserAfterNextPicture() { }
    // The page area shows text in place of the report page, whose browser
    // is emptied (it loads nothing more); empty text shows the page again.
    virtual void ShowReportNotice(const QString& text) = 0;
    // The report chooser gets titles with selected chosen (-1: none); only
    // then, and without announcing this filling, it reports the user's
    // choices (ReportSelected).
    virtual void FillReportList(const QStringList& titles, int selected) = 0;
    // The chosen report's index, -1 when none.
    virtual int SelectedReportIndex() const = 0;
    virtual void Beep() = 0;
    // The proposed-item grid: how many rows it shows (read afresh), values
    // of columns first..last changed, and the "Price" and "Cost" labels
    // placed over their columns.
    virtual void SetProposedItemRowCount(int count) = 0;
    virtual void RedrawProposedItemColumns(int first, int last) = 0;
    virtual void AlignPriceAndCostLabels() = 0;
    // Opens the popup over the screen.
    virtual void PresentPopup(TPopupHost& popup) = 0;

    // Below the proposed-item grid: the margin and tax edits (the margin's
    // selector is PriceMethod), the funding-source list with its prompt, and
    // the allocation incentive percentage with its amount.
    virtual QString MarginText() const = 0;
    virtual void SetMarginText(const QString& text) = 0;
    virtual QString TaxText() const = 0;
    virtual void SetTaxText(const QString& text) = 0;
    // 0 material and labor, 1 material, 2 labor.
    virtual int TaxMethod() const = 0;
    // Fills the list without reporting a change; selected is the entry's
    // index, -1 for none.
    virtual void SetFundingSourceEntries(const QStringList& names, int selected) = 0;
    // The selected entry's text; empty when none is selected.
    virtual QString SelectedFundingSource() const = 0;
    virtual void SetAllocationPromptVisible(bool visible) = 0;
    virtual QString IncentivePercentageText() const = 0;
    virtual void SetIncentivePercentageText(const QString& text) = 0;
    virtual void SetIncentiveAmountText(const QString& text) = 0;

    // The "Other Cost / Savings" grids: how many rows each shows (its items
    // and the add row; read afresh), and no selected row in either.
    virtual void SetAdditionalRowCounts(int costRows, int savingsRows) = 0;
    virtual void ClearAdditionalSelections() = 0;
    // The read-only edit next to "Filter by Type".
    virtual QString ClassTypeFilterText() const = 0;
    virtual void SetClassTypeFilterText(const QString& text) = 0;
};
