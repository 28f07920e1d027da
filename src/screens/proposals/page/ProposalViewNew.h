#pragma once

// The proposals screen's frame: the navigation header, the proposal bar
// (previous, next, delete, add, the proposal's title and counter) and the
// three tabs "Proposed Item Cost", "Other Cost / Savings" and "Cost Saving
// Analysis". It forwards taps to its controller and decides nothing. It owns
// its controller and the proposals context the controller works through.

#include "screens/proposals/page/ControllerProposalNew.h"

#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWebEngineProfile;
class TReportBrowser;
class TReportFileGuard;
class QTableView;
class TProposedItemsModel;
class TAdditionalItemsModel;
class TNavigationHeader;
class TQuendraButton;
class TQuendraImageButton;

class TProposalViewNew : public QWidget, public IProposalView {
public:
    // The glyph column images of the grids, by index.
    enum TGlyphImage { imgMinus = 0, imgPlus = 1, imgCheck = 2 };

    TProposalViewNew(TScreenContext context, IApplicationContext& application,
                     std::unique_ptr<IProposalScreenContext> proposalContext,
                     quint16 port = TReportRESTServer::kReportServicePort, QWidget* parent = nullptr);
    ~TProposalViewNew() override;

    TControllerProposalNew& Controller() const { return *m_controller; }

    void SetClientNavigationHeader() override;
    void SetHeaderTitle(const QString& title) override;
    void SelectTab(int index) override;
    void SetSimplifiedMode(bool simplified) override;
    void ShowProposalTitle(const TProposalTitle& title) override;
    void ShowMissingUtilityNotice(bool visible) override;
    int PriceMethod() const override;
    void SetPriceMethod(int index) override;
    IReportBrowser& CreateReportBrowser() override;
    // Where the browser is composed with OpenGL, it is made on the tick after
    // the next picture of the window this frame is on (the start-up's first
    // screen), not on the first visit (see report/BrowserWindowReadiness.h).
    // One made while the port notice is up stays hidden under it.
    void MakeReportBrowserAfterNextPicture() override;
    void ShowReportNotice(const QString& text) override;
    void FillReportList(const QStringList& titles, int selected) override;
    int SelectedReportIndex() const override;
    void Beep() override;
    void PresentPopup(TPopupHost& popup) override;
    void SetProposedItemRowCount(int count) override;
    void RedrawProposedItemColumns(int first, int last) override;
    void AlignPriceAndCostLabels() override;
    QString MarginText() const override;
    void SetMarginText(const QString& text) override;
    QString TaxText() const override;
    void SetTaxText(const QString& text) override;
    int TaxMethod() const override;
    void SetFundingSourceEntries(const QStringList& names, int selected) override;
    QString SelectedFundingSource() const override;
    void SetAllocationPromptVisible(bool visible) override;
    QString IncentivePercentageText() const override;
    void SetIncentivePercentageText(const QString& text) override;
    void SetIncentiveAmountText(const QString& text) override;
    void SetAdditionalRowCounts(int costRows, int savingsRows) override;
    void ClearAdditionalSelections() override;
    QString ClassTypeFilterText() const override;
    void SetClassTypeFilterText(const QString& text) override;

    TNavigationHeader* Header() const { return m_header; }
    QWidget* ProposalBar() const { return m_proposalBar; }
    TQuendraImageButton* btnPrevious() const { return m_previous; }
    TQuendraImageButton* btnNext() const { return m_next; }
    TQuendraImageButton* btnDelete() const { return m_delete; }
    TQuendraImageButton* btnAdd() const { return m_add; }
    QLabel* lblProposalTitle() const { return m_proposalTitle; }
    QLabel* lblProposalCounter() const { return m_proposalCounter; }
    QTabWidget* Tabs() const { return m_tabs; }
    QLabel* lblMissingUtilities() const { return m_missingUtilities; }
    TQuendraButton* btnEditUtilities() const { return m_editUtilities; }
    // Where the report page's browser goes.
    QWidget* BrowserArea() const { return m_browserArea; }
    QComboBox* cbReports() const { return m_reports; }
    // Null until the controller made it.
    TReportBrowser* ReportBrowser() const { return m_browser; }
    QLabel* ReportNotice() const { return m_reportNotice; }
    QWebEngineProfile* ReportProfile() const { return m_reportProfile.get(); }
    const QList<QIcon>& GlyphImages() const { return m_glyphImages; }
    QTableView* grdProposedItems() const { return m_proposedItems; }
    TProposedItemsModel* ProposedItemsModel() const { return m_proposedItemsModel; }
    QLabel* lblPrice() const { return m_priceLabel; }
    QLabel* lblCost() const { return m_costLabel; }
    QLineEdit* edtMargin() const { return m_margin; }
    QPushButton* btnApplyMargin() const { return m_applyMargin; }
    QComboBox* cbMarginMethod() const { return m_priceMethod; }
    QLineEdit* edtTax() const { return m_tax; }
    QPushButton* btnApplyTax() const { return m_applyTax; }
    QComboBox* cbTaxMethod() const { return m_taxMethod; }
    QComboBox* cbFundingSource() const { return m_fundingSource; }
    QLineEdit* edtIncentivePercentage() const { return m_incentivePercentage; }
    QPushButton* btnApplyIncentive() const { return m_applyIncentive; }
    QLabel* lblIncentiveAmount() const { return m_incentiveAmount; }
    QTableView* grdAdditionalCosts() const { return m_additionalCosts; }
    QTableView* grdAdditionalSavings() const { return m_additionalSavings; }
    TAdditionalItemsModel* AdditionalCostsModel() const { return m_additionalCostsModel; }
    TAdditionalItemsModel* AdditionalSavingsModel() const { return m_additionalSavingsModel; }
    QLineEdit* edtClassTypeFilter() const { return m_classTypeFilter; }
    QPushButton* btnEditClassTypeFilter() const { return m_editClassTypeFilter; }

private:
    QWidget* CreateProposalBar();
    QWidget* CreateProposedItemCostTab();
    QWidget* CreateOtherCostSavingsTab();
    QWidget* CreateCostSavingAnalysisTab();
    void SetupProposedItemGrid();
    void FitQuantityColumn();
    QLayout* CreateProposedItemTools(QWidget* tab);
    void ConnectProposedItemTools();
    void SetupAdditionalItemGrids();

    TNavigationHeader* m_header;
    QWidget* m_proposalBar = nullptr;
    TQuendraImageButton* m_previous = nullptr;
    TQuendraImageButton* m_next = nullptr;
    TQuendraImageButton* m_delete = nullptr;
    TQuendraImageButton* m_add = nullptr;
    QLabel* m_proposalTitle = nullptr;
    QLabel* m_proposalCounter = nullptr;
    QTabWidget* m_tabs;
    QComboBox* m_priceMethod = nullptr;
    QWidget* m_browserArea = nullptr;
    QComboBox* m_reports = nullptr;
    bool m_reportEventsOn = false; // the list reports choices once filled
    // The browser's profile and its guard outlive the browser (see the destructor).
    std::unique_ptr<TReportFileGuard> m_reportFileGuard;
    std::unique_ptr<QWebEngineProfile> m_reportProfile;
    TReportBrowser* m_browser = nullptr;
    QLabel* m_reportNotice = nullptr; // in the page area, over the browser's place
    QLabel* m_missingUtilities = nullptr;
    TQuendraButton* m_editUtilities = nullptr;
    QList<QIcon> m_glyphImages;
    QTableView* m_proposedItems = nullptr;
    TProposedItemsModel* m_proposedItemsModel = nullptr;
    QWidget* m_priceCostLabels = nullptr; // the strip over the grid
    QLabel* m_priceLabel = nullptr;
    QLabel* m_costLabel = nullptr;
    QLineEdit* m_margin = nullptr;
    QPushButton* m_applyMargin = nullptr;
    QLineEdit* m_tax = nullptr;
    QPushButton* m_applyTax = nullptr;
    QComboBox* m_taxMethod = nullptr;
    QComboBox* m_fundingSource = nullptr;
    QLineEdit* m_incentivePercentage = nullptr;
    QPushButton* m_applyIncentive = nullptr;
    QLabel* m_incentiveAmount = nullptr;
    QTableView* m_additionalCosts = nullptr;
    QTableView* m_additionalSavings = nullptr;
    TAdditionalItemsModel* m_additionalCostsModel = nullptr;
    TAdditionalItemsModel* m_additionalSavingsModel = nullptr;
    QLineEdit* m_classTypeFilter = nullptr;
    QPushButton* m_editClassTypeFilter = nullptr;
    std::unique_ptr<IProposalScreenContext> m_proposalContext;
    std::unique_ptr<TControllerProposalNew> m_controller;
};
