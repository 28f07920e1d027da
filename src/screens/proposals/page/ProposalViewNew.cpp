/*
 * Builds the proposals screen from Qt widgets and ties it to its controller. User input travels
 * from a widget's signal to a controller method, and the controller answers through the setters
 * here. The grids are not handed rows: their models get a row count and fetch the values through
 * callbacks into the controller. The widgets therefore have to exist before the controller, and
 * the controller before the models and click handlers. The report browser, its profile and its
 * file guard are made on demand and taken down in a fixed order.
 */
#include "screens/proposals/page/ProposalViewNew.h"

#include "components/controls/ImageButtonStyles.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "screens/proposals/ProposalScreenContext.h"
#include "screens/proposals/items/AdditionalItemsModel.h"
#include "screens/proposals/items/ProposedItemsModel.h"
#include "screens/proposals/page/ProposalTitle.h"
#include "screens/proposals/report/BrowserWindowReadiness.h"
#include "screens/proposals/report/QuietBrowserEngine.h"
#include "screens/proposals/report/ReportBrowser.h"
#include "screens/proposals/report/ReportFileGuard.h"
#include "shell/window/ClientNavigationHeader.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWebEngineProfile>

namespace {

// The green and the red appear again as #287D25 and #BF4343 in the style sheets below, so a colour
// change has to be made in both places.
constexpr TAlphaColor kGreen = 0xFF287D25;
constexpr TAlphaColor kRed = 0xFFBF4343;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr int kTabHeight = 50;
constexpr int kProposedItemRowHeight = 50;
// The grid line a column's width also holds.
constexpr int kGridLineWidth = 1;

// One proposal-bar button: the action look, then its own glyphs and colours.
TQuendraImageButton* BarButton(QWidget* parent, const QString& name, const QString& glyph, bool withBackground,
                               TAlphaColor backgroundGlyphColor, TAlphaColor foregroundColor, qreal foregroundSize)
{
    auto* button = new TQuendraImageButton(parent);
    button->setObjectName(name);
    // The shared look goes on first so that the button's own text, glyphs, colours and sizes below
    // have the last word.
    StyleImageButtonAction(button);
    button->setText(QString());
    button->SetTextColor(kWhite);
    button->SetForegoundGlyph(glyph);
    // Removes whatever background glyph the action look brought along; the previous and next
    // arrows are drawn bare this way.
    if (!withBackground)
        button->SetBackGroundGlyph(QString());
    button->SetBackgroundGlyphColor(backgroundGlyphColor);
    button->SetForegroundColor(foregroundColor);
    button->SetForegroundGlyphSize(foregroundSize);
    button->SetBackgroundGlyphSize(32);
    button->setFixedSize(48, 48);
    return button;
}

QLabel* SizedLabel(QWidget* parent, const QString& name, const QString& text, int pixelSize, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Starts from the label's own font, so the family is kept and just size and weight change. The
    // size is in pixels, in step with the fixed pixel heights used around these labels.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// The grids' glyph images: a red minus, a plus and a check mark.
QIcon GlyphImage(TProposalViewNew::TGlyphImage kind)
{
    QPixmap pixmap(24, 24);
    // A new pixmap holds undefined pixels, so it is cleared before the strokes are drawn. Its side
    // of 24 matches the icon size both grid setups ask for.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(kind == TProposalViewNew::imgMinus ? QColor(kRed) : QColor(kGreen), 3, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    painter.setPen(pen);
    switch (kind) {
    case TProposalViewNew::imgMinus: painter.drawLine(QPointF(5, 12), QPointF(19, 12)); break;
    case TProposalViewNew::imgPlus:
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        break;
    case TProposalViewNew::imgCheck:
        painter.drawPolyline(QPolygonF({QPointF(5, 13), QPointF(10, 18), QPointF(19, 6)}));
        break;
    }
    return QIcon(pixmap);
}

constexpr int kToolHeight = 40;
const QString kAllocationPrompt = QStringLiteral("Allocation");

// A percentage edit: digits and the decimal point only.
QLineEdit* PercentageEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Sets up the entry checks on this edit that the Apply handlers later query through
    // TNumberEntry::RefuseIfAnyIn.
    TNumberEntry::Attach(edit, kDecimalNumberCharacters);
    // Merely a hint that lets an on-screen keyboard offer digits; it filters nothing, so it cannot
    // replace the Attach above.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFixedSize(90, kToolHeight);
    return edit;
}

QPushButton* ToolButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumSize(80, kToolHeight);
    return button;
}

QComboBox* MethodSelector(QWidget* parent, const QString& name)
{
    auto* selector = new QComboBox(parent);
    selector->setObjectName(name);
    // The order is a contract: PriceMethod and TaxMethod return the bare index, and IProposalView
    // fixes 0 as material and labor, 1 as material and 2 as labor. Moving or inserting an entry
    // would change what a margin or tax applies to without any compile error.
    selector->addItems(
        {QStringLiteral("Material & Labor"), QStringLiteral("Material Only"), QStringLiteral("Labor Only")});
    selector->setFixedSize(200, kToolHeight);
    return selector;
}

} // namespace

// The steps depend on one another. The Create methods fill the widget pointers that the
// connections and grid setups use; the setups also need the glyph images and the controller. The
// controller gets the proposal context by reference while this view keeps owning it, so the
// context has to outlive the controller.
TProposalViewNew::TProposalViewNew(TScreenContext context, IApplicationContext& application,
                                   std::unique_ptr<IProposalScreenContext> proposalContext, quint16 port,
                                   QWidget* parent)
    : QWidget(parent), m_proposalContext(std::move(proposalContext))
{
    setObjectName(QStringLiteral("ProposalViewNew"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ProposalViewNew { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new TNavigationHeader(this);
    m_header->btnLeft->SetBackgroundGlyphColor(kGreen);
    layout->addWidget(m_header);
    m_proposalBar = CreateProposalBar();
    layout->addWidget(m_proposalBar);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabProposal"));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; min-width: 220px; font-size: 16px; }"
                                         "QTabBar::tab:selected { color: #287D25; font-weight: bold; }")
                              .arg(kTabHeight));
    // The order has to follow IProposalView::TProposalTab, because SelectTab passes its index
    // straight to the tab widget: tabCostSavingAnalysis is 2 and so must be added third.
    m_tabs->addTab(CreateProposedItemCostTab(), QStringLiteral("Proposed Item Cost"));
    m_tabs->addTab(CreateOtherCostSavingsTab(), QStringLiteral("Other Cost / Savings"));
    m_tabs->addTab(CreateCostSavingAnalysisTab(), QStringLiteral("Cost Saving Analysis"));
    layout->addWidget(m_tabs, 1);

    // Kept in the order of TGlyphImage, whose values are used as positions when the setups look an
    // image up. A mismatch would not fail, it would show the wrong glyph.
    m_glyphImages = {GlyphImage(imgMinus), GlyphImage(imgPlus), GlyphImage(imgCheck)};

    m_controller = std::make_unique<TControllerProposalNew>(*this, context, application, *m_proposalContext, port);
    // The handlers below copy this pointer, so putting another controller into m_controller later
    // would mean connecting them all again.
    TControllerProposalNew* controller = m_controller.get();
    connect(m_header->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->BackClick(); });
    connect(m_previous, &QAbstractButton::clicked, this, [controller] { controller->DoPreviousProposal(); });
    connect(m_next, &QAbstractButton::clicked, this, [controller] { controller->DoNextProposal(); });
    connect(m_delete, &QAbstractButton::clicked, this, [controller] { controller->DoDeleteProposal(); });
    connect(m_add, &QAbstractButton::clicked, this, [controller] { controller->DoAddProposal(); });
    connect(m_editUtilities, &QAbstractButton::clicked, this, [controller] { controller->DoEditUtilities(); });
    // Connected after the tabs were added: the first addTab already moves the current index from
    // -1 to 0, which is no choice of the user and came before there was a controller to tell.
    connect(m_tabs, &QTabWidget::currentChanged, this, [controller] { controller->DoTabChanged(); });
    // FillReportList switches m_reportEventsOn off while it refills the list, so an index change
    // made by the program is not taken for the user's choice.
    connect(m_reports, &QComboBox::currentIndexChanged, this, [this, controller] {
        if (m_reportEventsOn)
            controller->ReportSelected();
    });
    SetupProposedItemGrid();
    ConnectProposedItemTools();
    SetupAdditionalItemGrids();
}

// The controller goes before the widgets it talks to, the context after it.
// The browser's page goes before its profile, the profile before its guard.
TProposalViewNew::~TProposalViewNew()
{
    m_controller.reset();
    // The browser is a child widget, which Qt would delete only in the base class destructor,
    // after the profile member had gone. Deleting it by hand keeps the order; if no browser was
    // ever made, the pointer is null and the delete does nothing.
    delete m_browser;
    m_reportProfile.reset();
}

void TProposalViewNew::MakeReportBrowserAfterNextPicture()
{
    // The first report may ask for the browser before this callback runs. That does no harm, as
    // CreateReportBrowser then finds the existing one and makes no second.
    AfterNextWindowPicture(this, [this] { CreateReportBrowser(); });
}

// Makes the browser on the first call and returns the same one afterwards; callers must not delete
// it. The order inside matters: engine flags, then the guard, then the profile that uses the
// guard, then the browser that uses the profile.
IReportBrowser& TProposalViewNew::CreateReportBrowser()
{
    if (!m_browser) {
        // The engine starts with the first profile and reads its flags then.
        KeepBrowserEngineQuiet();
        // Off the record: nothing the page stores outlives the run.
        m_reportFileGuard = std::make_unique<TReportFileGuard>();
        m_reportProfile = std::make_unique<QWebEngineProfile>();
        // The profile does not take ownership of the interceptor, so the guard must stay alive
        // until the profile is gone.
        m_reportProfile->setUrlRequestInterceptor(m_reportFileGuard.get());
        m_browser = new TReportBrowser(m_reportProfile.get(), m_browserArea);
        // Made after a notice took the page area (the port is another
        // program's), it stays hidden under it, as ShowReportNotice leaves it.
        if (!m_reportNotice->text().isEmpty())
            m_browser->hide();
        // The browser shares this layout with the notice label. Hidden widgets take no room in a
        // layout, so whichever of the two is visible gets the area.
        m_browserArea->layout()->addWidget(m_browser);
    }
    return *m_browser;
}

void TProposalViewNew::ShowReportNotice(const QString& text)
{
    // The label's text doubles as the record that a notice is up: CreateReportBrowser reads it to
    // decide whether a new browser starts hidden. It is therefore set before the early return,
    // even when there is no browser yet.
    m_reportNotice->setText(text);
    m_reportNotice->setVisible(!text.isEmpty());
    if (!m_browser)
        return;
    if (!text.isEmpty()) {
        // The page that was shown must not go on talking to the port.
        m_browser->stop();
        // stop() merely ends a load in progress, while going to a blank page also unloads one that
        // is already running. Once the notice is cleared, the view shows this blank page until a
        // report is loaded again.
        m_browser->setUrl(QUrl(QStringLiteral("about:blank")));
    }
    m_browser->setVisible(text.isEmpty());
}

void TProposalViewNew::FillReportList(const QStringList& titles, int selected)
{
    m_reportEventsOn = false;
    {
        // Refilling can change the index three times: clear() to -1, addItems() to the first
        // entry, setCurrentIndex() to the wanted one. None of these may be announced. The inner
        // scope ends the blocking before the flag goes back on.
        const QSignalBlocker blocker(m_reports);
        m_reports->clear();
        m_reports->addItems(titles);
        // With -1 the list shows no choice, and SelectedReportIndex returns -1 as well.
        m_reports->setCurrentIndex(selected);
    }
    m_reportEventsOn = true;
}

int TProposalViewNew::SelectedReportIndex() const { return m_reports->currentIndex(); }

QWidget* TProposalViewNew::CreateProposalBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("layoutProposalBar"));
    bar->setFixedHeight(64);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 4, 10, 4);
    // The icon font's "F" is the orphan checklist and "$" the armed replace:
    // previous and delete take the font's own arrow and bin.
    m_previous = BarButton(bar, QStringLiteral("btnPrevious"), QStringLiteral("G"), false, kGreen, kBlack, 32);
    m_next = BarButton(bar, QStringLiteral("btnNext"), QStringLiteral("H"), false, kGreen, kBlack, 32);
    // Delete and add draw a 24 pixel glyph on the 32 pixel background glyph, so a coloured rim
    // stays visible; the arrows have no background and use the full 32.
    m_delete = BarButton(bar, QStringLiteral("btnDelete"), QStringLiteral("t"), true, kRed, kWhite, 24);
    m_add = BarButton(bar, QStringLiteral("btnAdd"), QStringLiteral("c"), true, kGreen, kWhite, 24);

    auto* texts = new QWidget(bar);
    auto* textLayout = new QVBoxLayout(texts);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    m_proposalTitle = SizedLabel(texts, QStringLiteral("txtProposalTitle"), QString(), 20, true);
    m_proposalCounter = SizedLabel(texts, QStringLiteral("txtProposalCounter"), QString(), 14);
    m_proposalTitle->setAlignment(Qt::AlignCenter);
    m_proposalCounter->setAlignment(Qt::AlignCenter);
    textLayout->addWidget(m_proposalTitle);
    textLayout->addWidget(m_proposalCounter);

    layout->addWidget(m_previous);
    // The texts take all the spare width, which keeps the arrows at either side of them and delete
    // and add at the right edge, whatever the length of the title.
    layout->addWidget(texts, 1);
    layout->addWidget(m_next);
    layout->addSpacing(20);
    layout->addWidget(m_delete);
    layout->addWidget(m_add);
    return bar;
}

QWidget* TProposalViewNew::CreateProposedItemCostTab()
{
    auto* tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("tabProposedItemCost"));
    auto* layout = new QVBoxLayout(tab);
    // This strip has no layout, because its labels must sit over columns that can be resized and
    // scrolled; AlignPriceAndCostLabels places them by hand. Without the fixed height the strip
    // would have no size of its own and could collapse.
    m_priceCostLabels = new QWidget(tab);
    m_priceCostLabels->setFixedHeight(24);
    m_priceLabel = SizedLabel(m_priceCostLabels, QStringLiteral("lblPrice"), QStringLiteral("Price"), 16, true);
    m_costLabel = SizedLabel(m_priceCostLabels, QStringLiteral("lblCost"), QStringLiteral("Cost"), 16, true);
    layout->addWidget(m_priceCostLabels);
    // The grid stays without a model here, since its rows come from the controller, which does not
    // exist yet; SetupProposedItemGrid adds the model later.
    m_proposedItems = new QTableView(tab);
    m_proposedItems->setObjectName(QStringLiteral("grdProposedItems"));
    layout->addWidget(m_proposedItems, 1);
    layout->addLayout(CreateProposedItemTools(tab));
    return tab;
}

// Margin, tax, the funding source, its allocation and the type filter, a line each.
QLayout* TProposalViewNew::CreateProposedItemTools(QWidget* tab)
{
    m_margin = PercentageEdit(tab, QStringLiteral("edtMargin"));
    m_applyMargin = ToolButton(tab, QStringLiteral("btnApplyMargin"), QStringLiteral("Apply"));
    m_priceMethod = MethodSelector(tab, QStringLiteral("cbMarginMethod"));
    m_tax = PercentageEdit(tab, QStringLiteral("edtTax"));
    m_applyTax = ToolButton(tab, QStringLiteral("btnApplyTax"), QStringLiteral("Apply"));
    m_taxMethod = MethodSelector(tab, QStringLiteral("cbTaxMethod"));
    m_fundingSource = new QComboBox(tab);
    m_fundingSource->setObjectName(QStringLiteral("cbFundingSource"));
    m_fundingSource->setMinimumSize(260, kToolHeight);
    // The prompt is a placeholder and not a list entry, so it can never be picked or returned as a
    // funding source, and the entries' indexes start at 0.
    m_fundingSource->setPlaceholderText(kAllocationPrompt);
    m_incentivePercentage = PercentageEdit(tab, QStringLiteral("edtIncentivePercentage"));
    m_applyIncentive = ToolButton(tab, QStringLiteral("btnApplyIncentive"), QStringLiteral("Apply"));
    m_incentiveAmount = SizedLabel(tab, QStringLiteral("lblIncentiveAmount"), QString(), 16, true);
    m_incentiveAmount->setMinimumWidth(120);

    // One tool a line, so that the tools fit the main window's portrait width.
    auto* tools = new QGridLayout();
    tools->setHorizontalSpacing(8);
    tools->addWidget(SizedLabel(tab, QStringLiteral("lblMargin"), QStringLiteral("Margin [%]"), 14), 0, 0);
    tools->addWidget(m_margin, 0, 1);
    tools->addWidget(m_applyMargin, 0, 2);
    tools->addWidget(m_priceMethod, 0, 3);
    tools->addWidget(SizedLabel(tab, QStringLiteral("lblTax"), QStringLiteral("Tax [%]"), 14), 1, 0);
    tools->addWidget(m_tax, 1, 1);
    tools->addWidget(m_applyTax, 1, 2);
    tools->addWidget(m_taxMethod, 1, 3);
    tools->addWidget(m_fundingSource, 2, 0, 1, 4);
    tools->addWidget(
        SizedLabel(tab, QStringLiteral("lblIncentivePercentage"), QStringLiteral("Allocation Incentive [%]"), 14), 3,
        0);
    tools->addWidget(m_incentivePercentage, 3, 1);
    tools->addWidget(m_applyIncentive, 3, 2);
    auto* amount = new QHBoxLayout();
    amount->setSpacing(10);
    amount->addWidget(
        SizedLabel(tab, QStringLiteral("lblIncentiveAmountCaption"), QStringLiteral("-> Incentive amount"), 14));
    amount->addWidget(m_incentiveAmount);
    amount->addStretch(1);
    // On a line of its own under the percentage: the largest amounts read
    // whole at the window's narrowest.
    tools->addLayout(amount, 4, 1, 1, 4);
    m_classTypeFilter = new QLineEdit(tab);
    m_classTypeFilter->setObjectName(QStringLiteral("edtClassTypeFilter"));
    // Typing is off, so the text changes through SetClassTypeFilterText alone; the button beside
    // it asks the controller to start the edit.
    m_classTypeFilter->setReadOnly(true);
    m_classTypeFilter->setMinimumHeight(kToolHeight);
    m_editClassTypeFilter = ToolButton(tab, QStringLiteral("btnEditClassTypeFilter"), QStringLiteral("Edit..."));
    tools->addWidget(SizedLabel(tab, QStringLiteral("lblClassTypeFilter"), QStringLiteral("Filter by Type"), 14), 5, 0);
    tools->addWidget(m_classTypeFilter, 5, 1, 1, 2);
    tools->addWidget(m_editClassTypeFilter, 5, 3, Qt::AlignLeft);
    // Column 4 has no tool of its own and takes the spare width, so the edits and buttons in
    // columns 0 to 3 stay together at the left. The amount's line spans columns 1 to 4 and so gets
    // that room too.
    tools->setColumnStretch(4, 1);
    // The layout is returned without a parent and the caller's addLayout takes it over; the
    // widgets in it already belong to the tab.
    return tools;
}

void TProposalViewNew::ConnectProposedItemTools()
{
    TControllerProposalNew* controller = m_controller.get();
    // An Apply with a text its box cannot take would apply the box's last
    // value: the box says so again instead.
    connect(m_applyMargin, &QAbstractButton::clicked, this, [this, controller] {
        if (!TNumberEntry::RefuseIfAnyIn(m_margin))
            controller->DoApplyMargin();
    });
    connect(m_applyTax, &QAbstractButton::clicked, this, [this, controller] {
        if (!TNumberEntry::RefuseIfAnyIn(m_tax))
            controller->DoApplyTax();
    });
    connect(m_applyIncentive, &QAbstractButton::clicked, this, [this, controller] {
        if (!TNumberEntry::RefuseIfAnyIn(m_incentivePercentage))
            controller->DoApplyFundingSourceIncentivePercentage();
    });
    // This signal also fires for changes made by code, which is why SetFundingSourceEntries blocks
    // it while it refills the list.
    connect(m_fundingSource, &QComboBox::currentIndexChanged, this,
            [controller] { controller->FundingSourceChanged(); });
    connect(m_editClassTypeFilter, &QAbstractButton::clicked, this,
            [controller] { controller->DoEditClassTypeFilter(); });
}

QWidget* TProposalViewNew::CreateOtherCostSavingsTab()
{
    auto* tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("tabOtherCostSavings"));
    auto* layout = new QHBoxLayout(tab);
    layout->setSpacing(20);
    // The caption does three jobs: it is the heading, it completes the object names (lblCosts,
    // grdAdditionalCosts), and it decides which member receives the grid. Rewording "Costs" here
    // but not in the comparison below would store both grids in m_additionalSavings.
    for (const QString& caption : {QStringLiteral("Costs"), QStringLiteral("Savings")}) {
        auto* column = new QVBoxLayout();
        column->addWidget(SizedLabel(tab, QStringLiteral("lbl") + caption, caption, 16, true));
        auto* grid = new QTableView(tab);
        grid->setObjectName(QStringLiteral("grdAdditional") + caption);
        column->addWidget(grid, 1);
        layout->addLayout(column, 1);
        (caption == QStringLiteral("Costs") ? m_additionalCosts : m_additionalSavings) = grid;
    }
    return tab;
}

// Like the proposed-item grid: values change only through taps and the
// additional item popup. A tapped row stays selected until the grids are
// rebuilt.
void TProposalViewNew::SetupAdditionalItemGrids()
{
    TControllerProposalNew* controller = m_controller.get();
    m_additionalCostsModel
        = new TAdditionalItemsModel(m_glyphImages.value(imgMinus), m_glyphImages.value(imgPlus), this);
    // Both grids use the same model class and differ in the controller methods they call. Each
    // model's source and its grid's click handler must stay on the same side, or a tap would act
    // on the other list.
    m_additionalCostsModel->SetCellSource(
        [controller](int column, int row) { return controller->AdditionalCostsGetValue(column, row); });
    m_additionalSavingsModel
        = new TAdditionalItemsModel(m_glyphImages.value(imgMinus), m_glyphImages.value(imgPlus), this);
    m_additionalSavingsModel->SetCellSource(
        [controller](int column, int row) { return controller->AdditionalSavingsGetValue(column, row); });
    for (QTableView* grid : {m_additionalCosts, m_additionalSavings}) {
        // The model has to be set first: the resize modes and widths below name columns, and the
        // header has none until there is a model.
        grid->setModel(grid == m_additionalCosts ? m_additionalCostsModel : m_additionalSavingsModel);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Without keyboard focus the arrow keys cannot move the selection, so a row is marked by a
        // tap alone.
        grid->setFocusPolicy(Qt::NoFocus);
        grid->setAlternatingRowColors(true);
        grid->setShowGrid(true);
        grid->setIconSize(QSize(24, 24));
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(kProposedItemRowHeight);
        QHeaderView* header = grid->horizontalHeader();
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setStretchLastSection(false);
        // Has to follow the call that sets every column to Interactive, or that call would undo
        // it. The type column then takes what the glyph's 44 and the cost's 140 pixels leave over,
        // which is why stretching the last column is switched off.
        header->setSectionResizeMode(colAdditionalCostType, QHeaderView::Stretch);
        grid->setColumnWidth(colAdditionalGlyph, 44);
        grid->setColumnWidth(colAdditionalCost, 140);
    }
    // The view sends clicked for real cells only, so the index is valid here. The controller takes
    // the column first and then the row, the reverse of the usual Qt order.
    connect(m_additionalCosts, &QTableView::clicked, this, [controller](const QModelIndex& index) {
        controller->AdditionalCostsCellClick(index.column(), index.row());
    });
    connect(m_additionalSavings, &QTableView::clicked, this, [controller](const QModelIndex& index) {
        controller->AdditionalSavingsCellClick(index.column(), index.row());
    });
}

void TProposalViewNew::SetAdditionalRowCounts(int costRows, int savingsRows)
{
    // The counts include the add row: two cost items and no savings arrive as 3 and 1.
    m_additionalCostsModel->SetRowCount(costRows);
    m_additionalSavingsModel->SetRowCount(savingsRows);
}

void TProposalViewNew::ClearAdditionalSelections()
{
    for (QTableView* grid : {m_additionalCosts, m_additionalSavings}) {
        grid->clearSelection();
        // clearSelection() leaves the current cell as it was; resetting the current index as well
        // makes the grid forget the last tapped row.
        grid->setCurrentIndex(QModelIndex());
    }
}

QString TProposalViewNew::ClassTypeFilterText() const { return m_classTypeFilter->text(); }

void TProposalViewNew::SetClassTypeFilterText(const QString& text) { m_classTypeFilter->setText(text); }

QWidget* TProposalViewNew::CreateCostSavingAnalysisTab()
{
    auto* tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("tabCostSavingAnalysis"));
    auto* layout = new QVBoxLayout(tab);
    auto* chooser = new QHBoxLayout();
    chooser->addWidget(
        SizedLabel(tab, QStringLiteral("lblSelectReport"), QStringLiteral("Select a Report from the list"), 14));
    m_reports = new QComboBox(tab);
    m_reports->setObjectName(QStringLiteral("cbReports"));
    m_reports->setMinimumSize(320, 36);
    chooser->addWidget(m_reports);
    chooser->addStretch(1);
    layout->addLayout(chooser);
    // Holds the place for the report page. The browser is not made here, so building the screen
    // does not have to wait for a web engine; CreateReportBrowser puts it into this area later.
    m_browserArea = new QWidget(tab);
    m_browserArea->setObjectName(QStringLiteral("layoutBrowser"));
    auto* browserLayout = new QVBoxLayout(m_browserArea);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    m_reportNotice = SizedLabel(m_browserArea, QStringLiteral("lblReportNotice"), QString(), 16, true);
    m_reportNotice->setWordWrap(true);
    m_reportNotice->setAlignment(Qt::AlignCenter);
    m_reportNotice->setVisible(false);
    browserLayout->addWidget(m_reportNotice, 1);
    layout->addWidget(m_browserArea, 1);
    ReadyWindowForBrowser(m_browserArea);
    m_missingUtilities = SizedLabel(
        tab, QStringLiteral("lblMissingUtilities"),
        QStringLiteral("Some utilities this proposal uses have no cost or usage. Edit the utilities to complete "
                       "the analysis."),
        14, true);
    m_missingUtilities->setStyleSheet(QStringLiteral("color: #BF4343;"));
    m_missingUtilities->setWordWrap(true);
    // Stays hidden until the controller reports missing rates through ShowMissingUtilityNotice.
    m_missingUtilities->setVisible(false);
    layout->addWidget(m_missingUtilities);
    auto* bar = new QHBoxLayout();
    m_editUtilities = new TQuendraButton(tab);
    m_editUtilities->setObjectName(QStringLiteral("btnEditUtilities"));
    m_editUtilities->setText(QStringLiteral("Edit Utilities"));
    m_editUtilities->SetBackgroundColor(kRed);
    m_editUtilities->SetShowFill(true);
    m_editUtilities->SetShowBorder(false);
    m_editUtilities->SetFontColor(kWhite);
    m_editUtilities->setFixedSize(160, 44);
    bar->addStretch(1);
    bar->addWidget(m_editUtilities);
    layout->addLayout(bar);
    return tab;
}

// The leading :: is needed: without it the name would find this member, which takes no argument,
// and not the free function that fills the header.
void TProposalViewNew::SetClientNavigationHeader() { ::SetClientNavigationHeader(m_header); }

void TProposalViewNew::SetHeaderTitle(const QString& title) { m_header->lblTitle->setText(title); }

void TProposalViewNew::SelectTab(int index) { m_tabs->setCurrentIndex(index); }

void TProposalViewNew::SetSimplifiedMode(bool simplified)
{
    m_proposalBar->setVisible(!simplified);
    // Hiding the tab bar leaves the pages in place, so SelectTab can still switch between them
    // while the user cannot.
    m_tabs->tabBar()->setVisible(!simplified);
}

void TProposalViewNew::ShowProposalTitle(const TProposalTitle& title)
{
    m_proposalTitle->setText(title.title);
    m_proposalCounter->setText(title.counter);
    m_previous->setEnabled(title.previousEnabled);
    m_next->setEnabled(title.nextEnabled);
}

void TProposalViewNew::ShowMissingUtilityNotice(bool visible) { m_missingUtilities->setVisible(visible); }

int TProposalViewNew::PriceMethod() const { return m_priceMethod->currentIndex(); }

void TProposalViewNew::SetPriceMethod(int index)
{
    // With three entries, 0 to 2 are taken as they are, and 3 or -1 becomes 0, material and labor.
    // Passed on unchecked, such an index would leave the box without a choice and PriceMethod
    // would return -1.
    m_priceMethod->setCurrentIndex(index >= 0 && index < m_priceMethod->count() ? index : 0);
}

// Values change only through taps and the item cost popup: no in-place
// editing, no selection.
void TProposalViewNew::SetupProposedItemGrid()
{
    m_proposedItemsModel = new TProposedItemsModel(m_glyphImages.value(imgCheck), this);
    TControllerProposalNew* controller = m_controller.get();
    m_proposedItemsModel->SetRowSource([controller](int row) { return controller->ProposedItemRow(row); });
    QTableView* grid = m_proposedItems;
    grid->setModel(m_proposedItemsModel);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setAlternatingRowColors(true);
    grid->setShowGrid(true);
    grid->setIconSize(QSize(24, 24));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kProposedItemRowHeight);
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true); // no gap at the right
    header->setMinimumSectionSize(40);
    // Pixel widths in column order, 1194 in all, so a narrower view scrolls sideways. A new column
    // needs its width added here: the array grows with the column count and would fill the gap
    // with 0. The last width is just a start, because that column stretches to the edge.
    const int widths[kProposedItemColumnCount] = {44, 330, 60, 110, 110, 100, 110, 110, 110, 110};
    for (int column = 0; column < kProposedItemColumnCount; ++column)
        grid->setColumnWidth(column, widths[column]);
    connect(grid, &QTableView::clicked, this, [controller](const QModelIndex& index) {
        controller->ProposedItemsCellClick(index.column(), index.row());
    });
    // The labels follow their columns when the assessor resizes them.
    connect(header, &QHeaderView::sectionResized, this, [this] { AlignPriceAndCostLabels(); });
    // Scrolling moves the columns without resizing them, so it needs its own signal. Both
    // connections come after the widths are set, so the setup itself does not move the labels.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { AlignPriceAndCostLabels(); });
}

void TProposalViewNew::SetProposedItemRowCount(int count)
{
    // The count goes first because FitQuantityColumn measures the rows the model has at that
    // moment.
    m_proposedItemsModel->SetRowCount(count);
    FitQuantityColumn();
}

// A quantity is a count over every area the item stands in, up to billions:
// its column grows until the widest one shows whole (a cut figure reads as
// another number). It never narrows below what the assessor made it.
void TProposalViewNew::FitQuantityColumn()
{
    QTableView* grid = m_proposedItems;
    int needed = 0;
    // Every row is measured, not just those in view, so that scrolling never uncovers a cut
    // figure. The work grows with the list, which is a reason to do it when the rows change and
    // not while painting.
    for (int row = 0; row < m_proposedItemsModel->rowCount(); ++row)
        // What the cell's delegate needs to draw it uncut.
        needed = qMax(needed,
                      grid->sizeHintForIndex(m_proposedItemsModel->index(row, colProposedItemQuantity)).width()
                          + kGridLineWidth);
    // A hint of 130 plus the grid line gives 131, which widens a column of 110 to 131; a later
    // list that needs 90 leaves it there. With no rows the need is 0 and nothing changes. Widening
    // also sends sectionResized, so the labels move along.
    if (needed > grid->columnWidth(colProposedItemQuantity))
        grid->setColumnWidth(colProposedItemQuantity, needed);
}

void TProposalViewNew::RedrawProposedItemColumns(int first, int last)
{
    // Draws the values again without measuring them; the quantity column is fitted in
    // SetProposedItemRowCount alone.
    m_proposedItemsModel->RedrawColumns(first, last);
}

// "Price" at the left edge of column 4 and "Cost" at the left edge of column
// 8. Scrolled past that edge, a label keeps to the grid's left edge while its
// columns are still in view, and is hidden once they are not.
void TProposalViewNew::AlignPriceAndCostLabels()
{
    // Column positions count from the viewport's left edge, while the labels are moved within
    // their strip. This is the distance between the two, and it holds because the grid and the
    // strip have the same parent.
    const int gridLeft = m_proposedItems->geometry().left() + m_proposedItems->viewport()->geometry().left()
        - m_priceCostLabels->geometry().left();
    const int viewWidth = m_proposedItems->viewport()->width();
    const auto place = [&](QLabel* label, int first, int last) {
        // No layout sizes these labels, so each is fitted to its text before its width is used in
        // the visibility check.
        label->adjustSize();
        const int left = m_proposedItems->columnViewportPosition(first);
        const int right = m_proposedItems->columnViewportPosition(last) + m_proposedItems->columnWidth(last);
        const int x = qMax(left, 0);
        label->move(gridLeft + x, 0);
        // Shown only where the whole label fits. In a view 600 wide, columns from -150 to 290 put
        // a 40 wide label at 0, and 40 <= 290 shows it. Scrolled on until they end at 30 it is
        // hidden, as it is when they start at 580, since 620 > 600.
        label->setVisible(x + label->width() <= qMin(right, viewWidth));
    };
    // The price range ends one column before the first cost column, so the two labels never claim
    // the same column.
    place(m_priceLabel, colPriceLabor, colCostLabor - 1);
    place(m_costLabel, colCostLabor, kProposedItemColumnCount - 1);
}

void TProposalViewNew::Beep() { QApplication::beep(); }

void TProposalViewNew::PresentPopup(TPopupHost& popup) { popup.Present(this); }

QString TProposalViewNew::MarginText() const { return NumberTextOf(m_margin); }

void TProposalViewNew::SetMarginText(const QString& text) { m_margin->setText(text); }

QString TProposalViewNew::TaxText() const { return NumberTextOf(m_tax); }

void TProposalViewNew::SetTaxText(const QString& text) { m_tax->setText(text); }

int TProposalViewNew::TaxMethod() const { return m_taxMethod->currentIndex(); }

// The assessor's picks alone reach the controller.
void TProposalViewNew::SetFundingSourceEntries(const QStringList& names, int selected)
{
    // Without the blocker, emptying and refilling the list could run FundingSourceChanged with a
    // half-filled list. It lasts until the method returns and so covers the final selection too.
    const QSignalBlocker blocker(m_fundingSource);
    m_fundingSource->clear();
    m_fundingSource->addItems(names);
    // Set even when nothing is selected, because addItems may have chosen the first entry by
    // itself. With three names, 2 selects the last one, while 3 or -1 selects none.
    m_fundingSource->setCurrentIndex(selected >= 0 && selected < names.size() ? selected : -1);
}

QString TProposalViewNew::SelectedFundingSource() const
{
    // An empty result means that nothing is selected; the prompt's text is never returned as a
    // name.
    return m_fundingSource->currentIndex() >= 0 ? m_fundingSource->currentText() : QString();
}

// The combo box draws its placeholder only while nothing is selected.
void TProposalViewNew::SetAllocationPromptVisible(bool visible)
{
    m_fundingSource->setPlaceholderText(visible ? kAllocationPrompt : QString());
}

QString TProposalViewNew::IncentivePercentageText() const { return NumberTextOf(m_incentivePercentage); }

void TProposalViewNew::SetIncentivePercentageText(const QString& text) { m_incentivePercentage->setText(text); }

// Output only: the amount is not read back from this label, and the percentage box beside it is
// the input.
void TProposalViewNew::SetIncentiveAmountText(const QString& text) { m_incentiveAmount->setText(text); }
