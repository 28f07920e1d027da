/*
 * Builds the inventory screen's widgets and stands between them and the controller. Signals, list
 * callbacks and filtered events call the controller, and the controller calls back through the
 * view methods to fill lists, set texts and show overlays. The all-items page and the add-items
 * page lie in a stacked widget, while the More... menu and its confirmation panel cover the whole
 * frame. Texts the controller sets are fenced by m_settingText, so that they are not taken for
 * typing. An open item count dialog is moved along with its row as its list scrolls or changes
 * size.
 */
#include "screens/inventory/page/ListViewDisplay.h"

#include "components/controls/ImageButtonStyles.h"
#include "components/controls/KeyboardScope.h"
#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "screens/inventory/lists/AddItemsRowsView.h"
#include "screens/inventory/lists/ListRowItems.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/page/FrmItemCount.h"
#include "screens/inventory/page/FrmMoreMenuEntry.h"
#include "screens/inventory/page/InventorySwitch.h"
#include "shell/window/SearchHeader.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kRowHeight = 80;
// Above and below the all-items round button, in its band under the list.
constexpr int kAllItemsAddMargin = 10;
constexpr TAlphaColor kTagLine = 0xFFFFFFFF;
constexpr TAlphaColor kTagLineSelected = 0xFFDCECFF;
constexpr TAlphaColor kActionGreen = 0xFF287D25;

// The More... overlay keeps the keyboard while it shows (a keyboard scope):
// Tab steps only through its own controls, so no key reaches the list or an
// edit behind it.
class TMoreMenuOverlay : public QWidget {
public:
    // Qt::ClickFocus leaves the overlay itself out of the Tab stops.
    explicit TMoreMenuOverlay(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::ClickFocus); }

protected:
    bool focusNextPrevChild(bool next) override { return TKeyboardScope::FocusNextPrevChildWithin(this, next); }
};

// The round green button of the lists: a disc with a white glyph.
void StyleRoundActionButton(TQuendraImageButton* button, const QString& glyph)
{
    // The shared style comes first so that the calls below have the last word.
    StyleImageButtonAction(button);
    button->setText(QString());
    button->SetTextColor(0xFFFFFFFF);
    button->SetBackgroundGlyphColor(0xFFFFFFFF);
    // The layers shrink from back to front, 72, 64 and 48; a front layer of the same size could
    // hide the one behind it.
    button->SetBackgroundGlyphSize(72);
    button->SetMiddleGlyph(QStringLiteral("C"));
    button->SetMiddleGlyphSize(64);
    button->SetMiddleGlyphColor(kActionGreen);
    button->SetForegoundGlyph(glyph);
    button->SetForegroundGlyphSize(48);
    button->SetForegroundColor(0xFFFFFFFF);
}

QLabel* MakeText(const QString& text, QWidget* parent, int pixelSize = 15)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

TQuendraButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new TQuendraButton(parent);
    button->setText(text);
    return button;
}

// The mask drops the alpha byte, and the width of 6 filled with zeros keeps leading zeros:
// 0xFFE0E0E0 gives e0e0e0, and 0xFF00FF00 gives 00ff00 where a bare conversion would give ff00.
QString SearchHeaderStyle(TAlphaColor color)
{
    return QStringLiteral("#rectAddItemSearchCatalogHeader { background: #%1; border-top: 1px solid #B3B3B3;"
                          " border-bottom: 1px solid #B3B3B3; }")
        .arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

void SetRowHeights(TQXListView* list)
{
    list->SetItemHeight(kRowHeight);
    list->SetItemEditHeight(kRowHeight);
}

} // namespace

TListViewDisplay::TListViewDisplay(TScreenContext context, std::unique_ptr<IInventoryScreenApplication> app,
                                   std::unique_ptr<IInventoryPopupFactory> popups, QWidget* parent)
    : QWidget(parent), m_app(std::move(app)), m_popups(std::move(popups))
{
    setObjectName(QStringLiteral("ListViewDisplay"));
    // A subclass of QWidget does not paint a style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ListViewDisplay { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setFixedHeight(54);
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kActionGreen);
    layout->addWidget(NavigationHeader1);

    tcMode = new QStackedWidget(this); // the tabs themselves are never shown
    taAllItems = BuildAllItemsPage();
    taAddItems = BuildAddItemsPage();
    tcMode->addWidget(taAllItems);
    tcMode->addWidget(taAddItems);
    layout->addWidget(tcMode, 1);
    BuildMoreMenu();

    // The controller comes after the widgets, because it is handed this object as its view, and
    // before the connections, which capture its raw pointer. It holds m_app and m_popups by
    // reference or gets them so at least here, and the destructor therefore ends it first, while
    // both and the widgets still exist.
    m_controller = std::make_unique<TControllerListViewDisplay>(*this, context, *m_app, *m_popups);
    TControllerListViewDisplay* controller = m_controller.get();

    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->DoBackClick(); });
    // ClearSearchText sets m_settingText around its change, so clearing the box from the code
    // stops here.
    SearchHeader1->OnChange = [this, controller](QObject*) {
        if (!m_settingText)
            controller->DoSearchChange();
    };
    connect(chbAdditional, &QCheckBox::toggled, this, [controller] { controller->DoHideCompletedChange(); });
    lvAllItems->OnItemClick = [controller](TQXCustomListView*, TQXListViewItem*) { controller->DoAllItemsItemClick(); };
    // One handler serves both callbacks, and the controller is told neither which of them fired
    // nor for which item.
    lvAllItems->OnItemChange = lvAllItems->OnItemClick;
    // Pressing a row's button has made that row the selected one.
    lvAllItems->OnButtonClick
        = [controller](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
              if (item && control)
                  controller->DoAllItemsButtonClick(item->Index(), control->Name);
          };
    for (TAllItemsSwitch which :
         {TAllItemsSwitch::swAllShowArea, TAllItemsSwitch::swAllShowExisting, TAllItemsSwitch::swAllShowRecommended})
        connect(SwitchOf(which), &QAbstractButton::toggled, this,
                [controller, which](bool checked) { controller->DoAllItemsSwitchChanged(which, checked); });
    connect(btnAllItemsAdd, &QAbstractButton::clicked, this, [controller] { controller->DoAllItemsAddClick(); });
    connect(btnAddItemsBack, &QAbstractButton::clicked, this, [controller] { controller->DoAddItemsBackClick(); });
    connect(btnAddAdditionalItem, &QAbstractButton::clicked, this, [controller] { controller->DoAddMeasureClick(); });
    connect(btnAllItemsChecklist, &QAbstractButton::clicked, this, [controller] { controller->DoChecklistClick(); });
    connect(btnAddItemChecklist, &QAbstractButton::clicked, this, [controller] { controller->DoChecklistClick(); });
    connect(btnAddAreaMore, &QAbstractButton::clicked, this, [controller] { controller->DoAddAreaMoreClick(); });
    connect(edtAddAdrea, &QLineEdit::textChanged, this, [this, controller] {
        if (!m_settingText)
            controller->DoAreaNameChangeTracking();
    });
    connect(edtAddSearchCatalog, &QLineEdit::textChanged, this, [this, controller](const QString& text) {
        if (!m_settingText)
            controller->DoCatalogSearchChangeTracking(text);
    });
    connect(btnUpDown, &QAbstractButton::clicked, this, [controller] { controller->DoAddItemsUpDownClick(); });
    // The controller gets the row's index and the control's name, not the widgets themselves; with
    // either pointer null the press is dropped.
    lvAddItemsSearch->OnButtonClick
        = [controller](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
              if (item && control)
                  controller->DoAddItemsSearchButtonClick(item->Index(), control->Name);
          };
    lvAddItemsInArea->OnButtonClick
        = [controller](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
              if (item && control)
                  controller->DoAddItemsButtonClick(item->Index(), control->Name);
          };
    // Scrolling is reported by the callback and a change of size by the event filter. Both can
    // move or cut the row that an item count dialog stands beside, so both lead to
    // FollowItemCountDialog.
    for (TQXListView* list : {lvAllItems, lvAddItemsInArea, lvAddItemsSearch}) {
        list->OnScrollViewChange = [this](TQXCustomListView* scrolled) { FollowItemCountDialog(scrolled); };
        list->installEventFilter(this);
    }
    connect(lbAreas, &QListWidget::itemClicked, this, [this, controller](QListWidgetItem* item) {
        controller->DoAreaSuggestionClick(lbAreas->row(item), item->text());
    });
    // The edit is watched for its focus changes and for Escape, the suggestion list for Escape
    // alone, since either of them may have the keyboard while the names show.
    edtAddAdrea->installEventFilter(this);
    lbAreas->installEventFilter(this);
    rectMoreMenu->installEventFilter(this);
    // The overlays follow their page's size, which the stack sets after the frame's.
    taAllItems->installEventFilter(this);
    taAddItems->installEventFilter(this);
}

// The controller goes before the widgets it talks to.
TListViewDisplay::~TListViewDisplay() { m_controller.reset(); }

QWidget* TListViewDisplay::BuildAllItemsPage()
{
    // The page starts without a parent; tcMode->addWidget in the constructor makes the stack its
    // parent and so its owner.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SearchHeader1 = new TSearchHeader(page);
    SearchHeader1->edtSearch->setPlaceholderText(QStringLiteral("Filter Items"));
    SearchHeader1->Rectangle2->setStyleSheet(
        QStringLiteral("#Rectangle2 { background: white; border: 1px solid #B3B3B3; }"));
    // This is the search header's own check box under a second name. It starts hidden with this
    // caption, and ApplyControlsByFileKind later shows it and gives it the caption of the file
    // kind.
    chbAdditional = SearchHeader1->chbAdditional;
    chbAdditional->setText(QStringLiteral("Group by area"));
    chbAdditional->setFixedWidth(180);
    chbAdditional->hide();
    layout->addWidget(SearchHeader1);

    SearchInfoHeader1 = new TSearchInfoHeader(page);
    SearchInfoHeader1->setStyleSheet(QStringLiteral("background: white;"));
    QFont italic = SearchInfoHeader1->lblText->font();
    italic.setItalic(true);
    SearchInfoHeader1->lblText->setFont(italic);
    SearchInfoHeader1->hide();
    layout->addWidget(SearchInfoHeader1);

    auto* switches = new QWidget(page);
    switches->setFixedHeight(48);
    auto* row = new QHBoxLayout(switches);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    Text3 = MakeText(QStringLiteral("Area"), switches);
    swAllShowArea = new TInventorySwitch(switches);
    lblExistingItems = MakeText(QStringLiteral("Existing Item"), switches);
    swAllShowExisting = new TInventorySwitch(switches);
    lblRecommendedItems = MakeText(QStringLiteral("Recommended Item"), switches);
    // In a narrow frame the switch captions take two lines rather than being cut.
    lblExistingItems->setWordWrap(true);
    lblRecommendedItems->setWordWrap(true);
    swAllShowRecommended = new TInventorySwitch(switches);
    lblInstallationProgress = MakeText(QString(), switches, 13);
    lblInstallationProgress->setAlignment(Qt::AlignCenter);
    // Room for the widest progress, so the row squeezes the space around it instead.
    lblInstallationProgress->setMinimumWidth(
        lblInstallationProgress->fontMetrics().horizontalAdvance(QStringLiteral(" (100.00% complete)")) + 4);
    lblAllItemCount = MakeText(QString(), switches);
    btnAllItemsChecklist = MakeButton(QStringLiteral("Checklist"), switches);
    btnAllItemsChecklist->setFixedSize(100, 36);
    row->addWidget(Text3);
    row->addWidget(swAllShowArea);
    row->addSpacing(10);
    row->addWidget(lblExistingItems);
    row->addWidget(swAllShowExisting);
    row->addSpacing(10);
    row->addWidget(lblRecommendedItems);
    row->addWidget(swAllShowRecommended);
    // The stretch takes up the room of the switches that ApplyControlsByFileKind hides, so the
    // progress, the count and the Checklist button stay at the right edge.
    row->addStretch(1);
    row->addWidget(lblInstallationProgress);
    row->addSpacing(10);
    row->addWidget(lblAllItemCount);
    row->addSpacing(10);
    row->addWidget(btnAllItemsChecklist);
    layout->addWidget(switches);

    lvAllItems = new TQXListView(page);
    lvAllItems->setObjectName(QStringLiteral("lvAllItems"));
    SetRowHeights(lvAllItems);
    layout->addWidget(lvAllItems, 1);
    // The label is a child of the list and lies in no layout; PlaceOverlays gives it the list's
    // full area, so its text is centred there.
    lblAllItemsNoItems = MakeText(QString(), lvAllItems, 18);
    lblAllItemsNoItems->setAlignment(Qt::AlignCenter);
    lblAllItemsNoItems->setStyleSheet(QStringLiteral("color: #666666;"));
    lblAllItemsNoItems->hide();

    // The button lies in no layout either: PlaceOverlays moves it into the band reserved below,
    // which is 84 + 2 * 10 = 104 high.
    btnAllItemsAdd = new TQuendraImageButton(page);
    btnAllItemsAdd->setObjectName(QStringLiteral("btnAllItemsAdd"));
    btnAllItemsAdd->setFixedSize(84, 84);
    StyleRoundActionButton(btnAllItemsAdd, QStringLiteral("c"));
    // The round button has a band of its own under the list: over the list
    // it would cover the buttons of the last row in view.
    layout->addSpacing(btnAllItemsAdd->height() + 2 * kAllItemsAddMargin);
    return page;
}

QWidget* TListViewDisplay::BuildAddItemsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* areaRow = new QWidget(page);
    areaRow->setFixedHeight(52);
    auto* row = new QHBoxLayout(areaRow);
    row->setContentsMargins(16, 6, 16, 6);
    edtAddAdrea = new QLineEdit(areaRow);
    edtAddAdrea->setPlaceholderText(QStringLiteral("Area"));
    edtAddAdrea->setFixedWidth(361);
    edtAddAdrea->setMinimumHeight(32);
    btnAddAreaMore = new TQuendraImageButton(areaRow);
    btnAddAreaMore->setFixedSize(30, 30);
    StyleImageButtonAction(btnAddAreaMore);
    btnAddAreaMore->SetForegroundColor(0xFF000000);
    btnAddAreaMore->SetForegoundGlyph(QStringLiteral("#"));
    btnAddAreaMore->SetForegroundGlyphSize(24);
    btnAddItemChecklist = MakeButton(QStringLiteral("Checklist"), areaRow);
    btnAddItemChecklist->setFixedSize(100, 36);
    btnAddAdditionalItem = MakeButton(QStringLiteral("Add Measure"), areaRow);
    btnAddAdditionalItem->setFixedSize(120, 36);
    row->addWidget(edtAddAdrea);
    row->addWidget(btnAddAreaMore);
    row->addStretch(1);
    row->addWidget(btnAddItemChecklist);
    row->addWidget(btnAddAdditionalItem);
    layout->addWidget(areaRow);

    layAddItemsAreaItems = new QWidget(page);
    // The height is fixed because SetAreaItemsHeight changes it later. The catalog list at the
    // bottom is the one part of the page with a stretch factor, so it gains or loses whatever this
    // part gives up or takes.
    layAddItemsAreaItems->setFixedHeight(280);
    auto* areaItems = new QVBoxLayout(layAddItemsAreaItems);
    areaItems->setContentsMargins(0, 0, 0, 0);
    lvAddItemsInArea = new TQXListView(layAddItemsAreaItems);
    lvAddItemsInArea->setObjectName(QStringLiteral("lvAddItemsInArea"));
    // These three buttons are a starting set; ApplyControlsByFileKind runs the setup again with
    // the buttons of the file kind.
    TGenericListViewSetup(*lvAddItemsInArea, kTagLine, kTagLineSelected,
                          ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight);
    SetRowHeights(lvAddItemsInArea);
    areaItems->addWidget(lvAddItemsInArea);
    lblNoArea = MakeText(QString(), lvAddItemsInArea, 18);
    lblNoArea->setAlignment(Qt::AlignCenter);
    lblNoArea->setStyleSheet(QStringLiteral("color: #666666;"));
    lblNoArea->hide();
    layout->addWidget(layAddItemsAreaItems);

    rectAddItemSearchCatalogHeader = new QWidget(page);
    // SearchHeaderStyle selects the widget by this name, so the two must stay the same. Selecting
    // by name also keeps the background and the borders off the edit and the button inside.
    rectAddItemSearchCatalogHeader->setObjectName(QStringLiteral("rectAddItemSearchCatalogHeader"));
    rectAddItemSearchCatalogHeader->setAttribute(Qt::WA_StyledBackground);
    rectAddItemSearchCatalogHeader->setStyleSheet(SearchHeaderStyle(0xFFE0E0E0));
    rectAddItemSearchCatalogHeader->setFixedHeight(52);
    auto* searchRow = new QHBoxLayout(rectAddItemSearchCatalogHeader);
    searchRow->setContentsMargins(16, 6, 16, 6);
    edtAddSearchCatalog = new QLineEdit(rectAddItemSearchCatalogHeader);
    edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search the Catalog"));
    edtAddSearchCatalog->setMinimumHeight(32);
    btnUpDown = MakeButton(QStringLiteral("Down"), rectAddItemSearchCatalogHeader);
    btnUpDown->setFixedSize(80, 36);
    searchRow->addWidget(edtAddSearchCatalog, 1);
    searchRow->addWidget(btnUpDown);
    layout->addWidget(rectAddItemSearchCatalogHeader);

    lvAddItemsSearch = new TQXListView(page);
    lvAddItemsSearch->setObjectName(QStringLiteral("lvAddItemsSearch"));
    TGenericListViewSetup(*lvAddItemsSearch, kTagLine, kTagLineSelected,
                          ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight);
    SetRowHeights(lvAddItemsSearch);
    layout->addWidget(lvAddItemsSearch, 1);

    btnAddItemsBack = new TQuendraImageButton(page);
    btnAddItemsBack->setObjectName(QStringLiteral("btnAddItemsBack"));
    btnAddItemsBack->setFixedSize(84, 82);
    StyleRoundActionButton(btnAddItemsBack, QStringLiteral("T"));
    // Here the round button floats over the list. The 20 + 82 = 102 of space matches its height
    // and its distance from the bottom in PlaceOverlays, so that the last row can be scrolled
    // clear of it.
    lvAddItemsSearch->SetBottomSpace(20 + btnAddItemsBack->height());

    // The area names under the edit, over everything below it.
    lbAreas = new QListWidget(page);
    lbAreas->setObjectName(QStringLiteral("lbAreas"));
    // Placed by hand, outside the layout: the left edge of 16 and the width of 361 match the area
    // edit's. The height is a first value that SetAreaSuggestions replaces.
    lbAreas->setGeometry(16, 40, 361, 393);
    // The controller hands the names over sorted.
    lbAreas->setAlternatingRowColors(true);
    lbAreas->setStyleSheet(QStringLiteral("QListWidget::item { height: 40px; }"));
    lbAreas->hide();
    return page;
}

void TListViewDisplay::BuildMoreMenu()
{
    // The overlay is a child of the frame, not of a page, and lies in no layout; PlaceOverlays
    // stretches it over the navigation header and the pages alike.
    rectMoreMenu = new TMoreMenuOverlay(this);
    rectMoreMenu->setObjectName(QStringLiteral("rectMoreMenu"));
    rectMoreMenu->setAttribute(Qt::WA_StyledBackground);
    rectMoreMenu->setStyleSheet(QStringLiteral("#rectMoreMenu { background: rgba(224, 224, 224, 160); }"));
    auto* cover = new QVBoxLayout(rectMoreMenu);
    cover->setContentsMargins(0, 0, 0, 0);
    cover->addStretch(1);
    layMoreMenuItems = new QWidget(rectMoreMenu);
    layMoreMenuItems->setObjectName(QStringLiteral("layMoreMenuItems"));
    auto* entries = new QVBoxLayout(layMoreMenuItems);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(0);
    // Without entries the part takes no room; ShowMoreMenu sets 50 for each entry.
    layMoreMenuItems->setFixedHeight(0);
    cover->addWidget(layMoreMenuItems);

    // The panel is left out of the cover layout, so the menu's height does not move it;
    // PlaceOverlays centres it.
    rectDialog = new QWidget(rectMoreMenu);
    rectDialog->setObjectName(QStringLiteral("rectDialog"));
    rectDialog->setAttribute(Qt::WA_StyledBackground);
    rectDialog->setStyleSheet(QStringLiteral("#rectDialog { background: white; }"));
    rectDialog->setFixedSize(401, 281);
    auto* dialog = new QVBoxLayout(rectDialog);
    dialog->setContentsMargins(20, 20, 20, 20);
    lblDialogTitle = new QLabel(rectDialog);
    QFont title = lblDialogTitle->font();
    title.setPointSize(24);
    lblDialogTitle->setFont(title);
    lblDialogText = new QLabel(rectDialog);
    QFont text = lblDialogText->font();
    text.setPointSize(16);
    lblDialogText->setFont(text);
    lblDialogText->setWordWrap(true);
    btnDialogCancel = MakeButton(QStringLiteral("Cancel"), rectDialog);
    btnDialogOk = MakeButton(QStringLiteral("Ok"), rectDialog);
    for (TQuendraButton* button : {btnDialogCancel, btnDialogOk}) {
        button->setFixedSize(80, 40);
        button->SetShowFill(true);
        button->SetBackgroundColor(kActionGreen);
        button->SetFontColor(0xFFFFFFFF);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDialogCancel);
    buttons->addWidget(btnDialogOk);
    dialog->addWidget(lblDialogTitle);
    dialog->addWidget(lblDialogText, 1);
    dialog->addLayout(buttons);
    // The buttons run what the last ShowConfirmationPanel gave, from a copy:
    // a handler may show the panel again.
    connect(btnDialogOk, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> onOk = m_dialogOk)
            onOk();
    });
    connect(btnDialogCancel, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> onCancel = m_dialogCancel)
            onCancel();
    });
    // Hidden explicitly, since Qt would otherwise show these children together with the frame. The
    // same flags are what MoreMenuState and the Escape handler read.
    rectDialog->hide();
    rectMoreMenu->hide();
    // Taps on the panel are its own, not a tap on the overlay outside the menu.
    rectDialog->installEventFilter(this);
    // Escape is the confirmation's Cancel while it shows, else a tap beside the menu.
    TKeyboardScope::Mark(rectMoreMenu, [this] {
        // The handlers of the last panel stay stored after it is hidden, so the panel's own flag
        // decides here, not whether m_dialogCancel is set.
        if (!rectDialog->isHidden()) {
            if (const std::function<void()> onCancel = m_dialogCancel)
                onCancel();
        } else {
            m_controller->HideMoreMenu();
        }
    });
}

void TListViewDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceOverlays();
}

// Places the widgets that lie in no layout. It works from the present sizes alone, so it can run
// any number of times, and it has to run after each change of the frame or of a page. In an
// all-items page of 600 by 500 the round button goes to 496, 406: 20 remain to its right and 10
// below, inside the band that starts at 396.
void TListViewDisplay::PlaceOverlays()
{
    // The round buttons sit at the bottom right of their page, 20 from the
    // right edge; the all-items one in its band under the list.
    btnAllItemsAdd->move(taAllItems->width() - 20 - btnAllItemsAdd->width(),
                         taAllItems->height() - kAllItemsAddMargin - btnAllItemsAdd->height());
    btnAllItemsAdd->raise();
    btnAddItemsBack->move(taAddItems->width() - 20 - btnAddItemsBack->width(),
                          taAddItems->height() - 20 - btnAddItemsBack->height());
    btnAddItemsBack->raise();
    // rect() starts at 0, 0, which is right because both labels are children of the list they
    // cover.
    lblAllItemsNoItems->setGeometry(lvAllItems->rect());
    lblNoArea->setGeometry(lvAddItemsInArea->rect());
    // Raised after the round buttons, so that open suggestions cover a button they reach.
    lbAreas->raise();
    rectMoreMenu->setGeometry(rect());
    rectDialog->move((width() - rectDialog->width()) / 2, (height() - rectDialog->height()) / 2);
    // Raised last, among the frame's own children, so the menu covers the header and both pages.
    rectMoreMenu->raise();
}

bool TListViewDisplay::eventFilter(QObject* watched, QEvent* event)
{
    // Escape closes open suggestions and ends here, so that the same key press does not go on to
    // close something else. With the suggestions hidden it passes through as usual.
    if ((watched == edtAddAdrea || watched == lbAreas) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && lbAreas->isVisible()) {
        m_controller->DoAreaNameEscape();
        return true;
    }
    // The filter only listens to these focus changes: it does not return true, so the edit still
    // handles them itself.
    if (watched == edtAddAdrea) {
        if (event->type() == QEvent::FocusIn)
            m_controller->DoAreaNameEnter();
        else if (event->type() == QEvent::FocusOut)
            m_controller->DoAreaNameExit();
    } else if (watched == rectMoreMenu && event->type() == QEvent::MouseButtonRelease) {
        // A release that gets as far as the overlay was beside the menu: the entries' bands accept
        // their own, and those on the confirmation panel end in the next branch.
        m_controller->HideMoreMenu();
        return true;
    } else if (watched == rectDialog
               && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        return true;
    } else if ((watched == taAllItems || watched == taAddItems) && event->type() == QEvent::Resize) {
        PlaceOverlays();
    } else if ((watched == lvAllItems || watched == lvAddItemsInArea || watched == lvAddItemsSearch)
               && event->type() == QEvent::Resize) {
        // A list made shorter (the area list's Up/Down) may cut the dialog's row.
        FollowItemCountDialog(dynamic_cast<TQXCustomListView*>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

TInventorySwitch* TListViewDisplay::SwitchOf(TAllItemsSwitch which) const
{
    switch (which) {
    case TAllItemsSwitch::swAllShowArea: return swAllShowArea;
    case TAllItemsSwitch::swAllShowExisting: return swAllShowExisting;
    case TAllItemsSwitch::swAllShowRecommended: return swAllShowRecommended;
    }
    // A value that none of the cases names gets the area switch, so callers can use the result
    // without a null check.
    return swAllShowArea;
}

// ---- IListViewDisplayView

void TListViewDisplay::SetTitle(const QString& title) { NavigationHeader1->lblTitle->setText(title); }

void TListViewDisplay::SetSubTitle(const QString& subTitle) { NavigationHeader1->lblSubTitle->setText(subTitle); }

void TListViewDisplay::SetHeaderBackEnabled(bool enabled) { NavigationHeader1->btnLeft->setEnabled(enabled); }

void TListViewDisplay::ShowPage(TListViewDisplayPage page)
{
    // A focus left on the page going away would move into the new page's
    // first edit and open its suggestions unasked.
    if (QWidget* focused = focusWidget(); focused && tcMode->currentWidget()->isAncestorOf(focused))
        focused->clearFocus();
    tcMode->setCurrentWidget(page == TListViewDisplayPage::taAllItems ? taAllItems : taAddItems);
    // The page coming up may have had another size while it was hidden, so its overlays are placed
    // again.
    PlaceOverlays();
}

void TListViewDisplay::ShowMoreMenu(const TMoreMenuEntries& entries)
{
    // The previous menu's entries go; one of them may be running its handler now.
    for (TfrmMoreMenuEntry* old : layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        // Taking the parent away removes the entry from the layout and from the next search for
        // children at once. deleteLater then waits for the event loop, so a DoBackgroundClick
        // still running in this entry can return into a live object.
        old->setParent(nullptr);
        old->deleteLater();
    }
    // A menu takes the place of a confirmation that still shows.
    rectDialog->hide();
    for (const TMoreMenuEntry& entry : entries) {
        auto* frame = new TfrmMoreMenuEntry(layMoreMenuItems);
        frame->SetEntry(entry);
        layMoreMenuItems->layout()->addWidget(frame);
    }
    // As high as its entries, so the menu grows up from the bottom of the screen.
    layMoreMenuItems->setFixedHeight(int(entries.size()) * TfrmMoreMenuEntry::kDesignHeight);
    // Remembered only when the overlay opens. When one menu replaces another the focus is already
    // on the overlay, and the widget to go back to is the one from before the first menu.
    if (rectMoreMenu->isHidden())
        m_focusBeforeMoreMenu = focusWidget();
    // Shown before setFocus, since a widget that is not visible cannot have the keyboard yet.
    rectMoreMenu->show();
    rectMoreMenu->raise();
    // The menu takes the keyboard: keys no longer move the list's selection behind it.
    rectMoreMenu->setFocus(Qt::OtherFocusReason);
}

// Lays the panel over the overlay and leaves any menu entries in place beneath it. The buttons do
// no more than run the handlers given here: closing the panel is up to those handlers, and an
// empty one makes its button do nothing. A second call replaces the texts and both handlers of the
// first.
void TListViewDisplay::ShowConfirmationPanel(const QString& title, const QString& text, std::function<void()> onOk,
                                             std::function<void()> onCancel)
{
    lblDialogTitle->setText(title);
    lblDialogText->setText(text);
    m_dialogOk = std::move(onOk);
    m_dialogCancel = std::move(onCancel);
    rectMoreMenu->show();
    rectMoreMenu->raise();
    rectDialog->show();
    rectDialog->raise();
}

// The state is read from the widgets, so there is no copy to keep in step. The overlay is asked
// first, because the panel's isHidden tells of its own flag and not of whether it can be seen.
TMoreMenuState TListViewDisplay::MoreMenuState() const
{
    if (rectMoreMenu->isHidden())
        return TMoreMenuState::hidden;
    return rectDialog->isHidden() ? TMoreMenuState::menu : TMoreMenuState::confirmation;
}

void TListViewDisplay::HideMoreMenu()
{
    // The keyboard goes back where it was; a hidden overlay holding it would
    // hand it to the next control of the page, an edit that opens its suggestions.
    if (QWidget* focused = focusWidget(); focused && (focused == rectMoreMenu || rectMoreMenu->isAncestorOf(focused))) {
        if (m_focusBeforeMoreMenu && m_focusBeforeMoreMenu->isVisible() && m_focusBeforeMoreMenu->isEnabled())
            m_focusBeforeMoreMenu->setFocus(Qt::OtherFocusReason);
        else
            focused->clearFocus();
    }
    // Forgotten even when the focus was elsewhere, so that a later menu does not give the keyboard
    // to a widget remembered for this one.
    m_focusBeforeMoreMenu = nullptr;
    rectMoreMenu->hide();
    // The panel's own flag is reset too; left shown, it would come up again with the overlay and
    // make MoreMenuState report a confirmation.
    rectDialog->hide();
}

void TListViewDisplay::ClearSearchText()
{
    // The flag keeps the clearing from reaching DoSearchChange, so a caller that wants the list
    // filtered anew has to see to that itself.
    m_settingText = true;
    SearchHeader1->edtSearch->clear();
    m_settingText = false;
}

void TListViewDisplay::SetSwitchChecked(TAllItemsSwitch which, bool checked)
{
    // Without the blocker a state set by the controller would come back to it as
    // DoAllItemsSwitchChanged. Blocking stops the signals alone; the switch still repaints.
    const QSignalBlocker blocker(SwitchOf(which));
    SwitchOf(which)->setChecked(checked);
}

void TListViewDisplay::SetExistingAndRecommendedSwitchesEnabled(bool enabled)
{
    swAllShowExisting->setEnabled(enabled);
    swAllShowRecommended->setEnabled(enabled);
}

// Sets each visibility whether true or false, so nothing of an earlier file kind is left over; an
// unset caption is the exception and keeps the old text. The switch states in showExisting and
// showRecommended and the hideCompletedTracked flag are not read here, so applying a row takes
// more than this call.
void TListViewDisplay::ApplyControlsByFileKind(const TInventoryControlsByFileKind& controls)
{
    Text3->setVisible(controls.areaSwitchVisible);
    swAllShowArea->setVisible(controls.areaSwitchVisible);
    lblExistingItems->setVisible(controls.existingSwitchVisible);
    swAllShowExisting->setVisible(controls.existingSwitchVisible);
    lblRecommendedItems->setVisible(controls.recommendedSwitchVisible);
    swAllShowRecommended->setVisible(controls.recommendedSwitchVisible);
    btnAddAdditionalItem->setVisible(controls.addMeasureVisible);
    lblInstallationProgress->setVisible(controls.installationProgressVisible);
    chbAdditional->setVisible(controls.hideCompletedVisible);
    if (controls.hideCompletedCaption)
        chbAdditional->setText(*controls.hideCompletedCaption);
    // Replaces the buttons set so far, for example with the check box and two action buttons for
    // an item progress file.
    TGenericListViewSetup(*lvAddItemsInArea, kTagLine, kTagLineSelected, controls.areaItemButtons);
}

void TListViewDisplay::ClearLists()
{
    lvAddItemsInArea->Items().Clear();
    lvAddItemsSearch->Items().Clear();
    lvAllItems->Items().Clear();
}

QString TListViewDisplay::SearchText() const { return SearchHeader1->edtSearch->text(); }

bool TListViewDisplay::HideCompletedChecked() const { return chbAdditional->isChecked(); }

// The buttons are set up before the rows, so that the rows are filled under the setup they belong
// to. An unset setupButtons keeps the present buttons, which spares the setup when nothing but the
// rows has changed.
void TListViewDisplay::ShowAllItems(const TAllItemsList& list)
{
    if (list.setupButtons)
        TGenericListViewSetup(*lvAllItems, kTagLine, kTagLineSelected, *list.setupButtons);
    ReplaceListRows(*lvAllItems, static_cast<int>(list.rows.size()),
                    [&list](TQXListViewItem& item, int index) { FillAllItemsRowItem(item, list.rows[index]); });
    lblAllItemCount->setText(list.countText);
    lblAllItemsNoItems->setText(list.emptyText);
    lblAllItemsNoItems->setVisible(list.emptyVisible);
    // An unset progress text leaves the last one standing, unlike the count and the text for an
    // empty list, which are written on each call.
    if (list.progressText)
        lblInstallationProgress->setText(*list.progressText);
}

int TListViewDisplay::AllItemsItemIndex() const { return lvAllItems->ItemIndex(); }

void TListViewDisplay::SetAllItemsItemIndex(int index)
{
    // An index outside the rows becomes -1. With 5 rows 4 is taken as it is, while 5 and -3 both
    // turn into -1, so an index remembered from a longer list does no harm.
    lvAllItems->SetItemIndex(index >= 0 && index < lvAllItems->ItemCount() ? index : -1);
}

QString TListViewDisplay::AreaNameText() const { return edtAddAdrea->text(); }

void TListViewDisplay::SetAreaNameText(const QString& text)
{
    // textChanged is emitted within setText and its handler runs at once, so the flag has to stand
    // for this one call alone. Left set, it would silence the user's typing in all three edits.
    m_settingText = true;
    edtAddAdrea->setText(text);
    m_settingText = false;
}

void TListViewDisplay::SetCatalogSearchText(const QString& text)
{
    m_settingText = true;
    edtAddSearchCatalog->setText(text);
    m_settingText = false;
}

void TListViewDisplay::SetAddMeasureCaption(const QString& caption) { btnAddAdditionalItem->setText(caption); }

void TListViewDisplay::SetAreaControlsEnabled(bool enabled)
{
    lvAddItemsInArea->setEnabled(enabled);
    edtAddAdrea->setEnabled(enabled);
    // SetAddingEnabled sets this button as well, so whichever of the two methods is called last
    // decides its state.
    btnAddAreaMore->setEnabled(enabled);
}

void TListViewDisplay::SetAddItemsBackVisible(bool visible) { btnAddItemsBack->setVisible(visible); }

void TListViewDisplay::ShowAreaSuggestions()
{
    lbAreas->show();
    lbAreas->raise();
}

void TListViewDisplay::HideAreaSuggestions() { lbAreas->hide(); }

bool TListViewDisplay::AreaSuggestionsHaveFocus() const { return lbAreas->hasFocus(); }

void TListViewDisplay::PresentPopup(TPopupHost& popup) { popup.Present(this); }

// ---- the add-items lists

void TListViewDisplay::ShowAreaItemRows(const std::vector<TAddItemsRow>& rows)
{
    ShowAddItemsRowsOnList(*lvAddItemsInArea, rows);
}

void TListViewDisplay::ScrollAreaItemsToTop() { lvAddItemsInArea->SetScrollViewPos(0); }

void TListViewDisplay::ShowSearchRows(const std::vector<TAddItemsRow>& rows)
{
    ShowAddItemsRowsOnList(*lvAddItemsSearch, rows);
}

void TListViewDisplay::SetNoAreaMessage(const QString& text, bool visible)
{
    lblNoArea->setText(text);
    lblNoArea->setVisible(visible);
}

// Switches the controls that add items and leaves the area list and the area edit as they are;
// SetAreaControlsEnabled sees to those.
void TListViewDisplay::SetAddingEnabled(bool enabled)
{
    lvAddItemsSearch->setEnabled(enabled);
    btnAddAdditionalItem->setEnabled(enabled);
    btnAddAreaMore->setEnabled(enabled);
}

void TListViewDisplay::SetCatalogSearchHeaderColor(TAlphaColor color)
{
    // The colour is part of the style sheet's text, so the whole sheet is written again, borders
    // included.
    rectAddItemSearchCatalogHeader->setStyleSheet(SearchHeaderStyle(color));
}

void TListViewDisplay::SetCatalogSearchPrompt(const QString& prompt)
{
    edtAddSearchCatalog->setPlaceholderText(prompt);
}

QString TListViewDisplay::CatalogSearchText() const { return edtAddSearchCatalog->text(); }

// The height is the room for the names alone. Five names at the 40 of the item style need 200, and
// with a frame 1 wide the list becomes 202 high.
void TListViewDisplay::SetAreaSuggestions(const QStringList& names, int height)
{
    // Painting is held back until the new names are in, so the list is not drawn empty in between.
    lbAreas->setUpdatesEnabled(false);
    lbAreas->clear();
    lbAreas->addItems(names);
    lbAreas->setUpdatesEnabled(true);
    // Room for the frame's two borders, so five names show without scrolling.
    lbAreas->setFixedHeight(height + 2 * lbAreas->frameWidth());
}

// setFixedHeight sets the minimum and the maximum at once, so maximumHeight gives the height last
// asked for even before the layout has resized the widget; height() could still be the old one.
int TListViewDisplay::AreaItemsHeight() const { return layAddItemsAreaItems->maximumHeight(); }

void TListViewDisplay::SetAreaItemsHeight(int height, const QString& upDownCaption)
{
    // A height worked out for a small window may be negative: -30 is taken as 0, which folds the
    // area list away.
    layAddItemsAreaItems->setFixedHeight(std::max(0, height));
    btnUpDown->setText(upDownCaption);
}

// The stack's own height is used because it is up to date even when the add-items page has not
// been given its size yet.
int TListViewDisplay::AddItemsTabHeight() const { return tcMode->height(); }

int TListViewDisplay::CatalogSearchHeaderHeight() const { return rectAddItemSearchCatalogHeader->height(); }

int TListViewDisplay::AreaItemsSelectedIndex() const { return lvAddItemsInArea->ItemIndex(); }

void TListViewDisplay::SetAreaItemsSelectedIndex(int index)
{
    // An unchanged index is not set again, so the list does no work for a selection that stays.
    // Unlike in SetAllItemsItemIndex the index is not checked against the rows here.
    if (index != lvAddItemsInArea->ItemIndex())
        lvAddItemsInArea->SetItemIndex(index);
}

void TListViewDisplay::UpdateAreaItemRow(int index, const TAddItemsRow& row)
{
    // An index outside the present rows is dropped, so an update meant for a list that has since
    // become shorter changes nothing.
    if (index < 0 || index >= lvAddItemsInArea->Items().Count())
        return;
    FillAddItemsRowItem(*lvAddItemsInArea->Items()[index], row);
}

void TListViewDisplay::PresentPopupOverMoreMenu(TPopupHost& popup) { popup.Present(layMoreMenuItems); }

// ---- the item count dialog

std::unique_ptr<IItemCountDialog> TListViewDisplay::ShowItemCountDialog(const TItemCountDialogRequest& request)
{
    TQXListView* list = request.list == TItemCountList::lvAddItemsSearch ? lvAddItemsSearch
        : request.list == TItemCountList::lvAddItemsInArea               ? lvAddItemsInArea
                                                                         : lvAllItems;
    // The dialog stands beside its row: a row partly out of view is
    // brought wholly into it first. No dialog before this one follows the scroll.
    m_itemCountDialog = nullptr;
    list->ScrollTo(request.row);
    // As a child of the list the dialog uses the list's coordinates, is cut at its edges and goes
    // with it. FollowItemCountDialog also tells by this parent which list the dialog belongs to.
    auto* dialog = new TfrmItemCount(list);
    // Read after ScrollTo: a rectangle taken before would be off by the distance scrolled.
    const QRectF rowRect = list->GetItemRect(request.row);
    dialog->edtCount->setText(QString::number(request.startCount));
    dialog->SetHandlers(request.onDone, request.onEdit);
    const int top = ItemCountDialogTop(list->height(), TfrmItemCount::kDesignHeight, rowRect);
    dialog->setGeometry(0, top, int(std::round(rowRect.width())), TfrmItemCount::kDesignHeight);
    // Escape closes it storing nothing.
    TKeyboardScope::Mark(dialog, [this] { m_controller->DoItemCountDialogEscape(); });
    dialog->show();
    dialog->raise();
    // The dialog takes the keyboard, its count selected so digits typed at
    // once replace it; the list behind keeps its selection.
    dialog->edtCount->setFocus(Qt::OtherFocusReason);
    dialog->edtCount->selectAll();
    // Set last, together with the row and the offset, so that a scroll or resize report that comes
    // while the dialog is being set up finds nothing to move.
    m_itemCountDialog = dialog;
    m_itemCountDialogRow = request.row;
    // The distance from the row's top also records the side: for a row at 160 a dialog at 240
    // gives 80, and one above it at 100 gives -60.
    m_itemCountDialogOffset = top - rowRect.top();
    // The handle decides how long the dialog stays: its destructor hides the dialog and has it
    // deleted later. m_itemCountDialog serves for following it and does not keep it alive.
    return std::make_unique<TItemCountDialogHandle>(dialog);
}

void TListViewDisplay::FollowItemCountDialog(TQXCustomListView* list)
{
    TfrmItemCount* dialog = m_itemCountDialog.data();
    // Passed over are reports from the other lists, a dialog that is closed but not deleted yet,
    // and a row number that the list no longer has.
    if (!dialog || dialog->isHidden() || dialog->parentWidget() != list || m_itemCountDialogRow < 0
        || m_itemCountDialogRow >= list->ItemCount())
        return;
    const QRectF rowRect = list->GetItemRect(m_itemCountDialogRow);
    // Half a pixel for the rounding of row tops.
    const QRectF view = QRectF(list->rect()).adjusted(0, -0.5, 0, 0.5);
    // In a list 400 high a row of 80 at 320.4 ends at 400.4, within the limit of 400.5, and keeps
    // its dialog; at 321 it ends at 401 and the dialog closes.
    if (rowRect.top() < view.top() || rowRect.bottom() > view.bottom()) {
        // A row partly scrolled away leaves its dialog beside the rows in
        // view: the dialog goes at once, storing nothing, so that its Done can
        // no longer be pressed there; the keyboard stays with the list rather
        // than moving on to an edit.
        if (QWidget* focused = focusWidget(); focused && dialog->isAncestorOf(focused))
            list->setFocus(Qt::OtherFocusReason);
        // Hidden before the controller is told, because the controller may drop the handle in that
        // call; the dialog is not used after it.
        dialog->hide();
        m_controller->DoItemCountDialogRowScrolledAway();
        return;
    }
    // With an offset of 80 a row scrolled from 160 to 100 takes the dialog from 240 to 180.
    int top = int(std::round(rowRect.top() + m_itemCountDialogOffset));
    // In a list 400 high a dialog of 60 fits with its top from 0 to 340. A top of 350 would end at
    // 410, so the place is chosen anew.
    if (top < 0 || top + dialog->height() > list->height()) {
        // It keeps its side of the row while that side has room, then goes to the other.
        top = ItemCountDialogTop(list->height(), dialog->height(), rowRect);
        // The new offset is kept, so the dialog stays on the side it went to and does not jump
        // back as soon as the first side has room again.
        m_itemCountDialogOffset = top - rowRect.top();
    }
    dialog->move(0, top);
}
