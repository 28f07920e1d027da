/*
 * Builds the widgets of the Home screen, lays them out and carries data between them and the
 * controller. Clicks and typing leave through the connections made at the end of the constructor;
 * the controller answers through the IHomeView overrides, which copy ready-made values into the
 * widgets. FillRow turns a row value into the named data of a list item. The controller holds a
 * reference to this frame, so it is created after the widgets and dropped before them.
 */
#include "screens/files/home/Home.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeaderSimple.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "screens/files/home/SideBarHome.h"
#include "shell/window/ControllerPartToolHeader.h"
#include "shell/window/SearchHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr TAlphaColor kRowColor = 0xFFFFFFFF;
constexpr TAlphaColor kRowBorder = 0xFFB3B3B3;
constexpr TAlphaColor kButtonDisc = 0xFFEEEEEE;
constexpr TAlphaColor kDeleteRed = 0xFFBF4343;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kTagLine = 0xFFFFFFFF;
constexpr TAlphaColor kTagLineSelected = 0xFFDCECFF;

std::unique_ptr<TQXActionButtonInstanceData> RowButton(const QString& glyph, TAlphaColor color, bool visible)
{
    auto button = std::make_unique<TQXActionButtonInstanceData>();
    button->Visible = visible;
    button->BackgroundGlyph = QStringLiteral("C");
    button->BackgroundGlyphColor = kButtonDisc;
    button->ForegroundGlyph = glyph;
    button->ForegroundGlyphColor = color;
    return button;
}

std::unique_ptr<TQXTagInstanceDataTag> RowTag(const THomeFileTag& tag)
{
    auto data = std::make_unique<TQXTagInstanceDataTag>();
    data->Text = tag.text;
    data->TextColor = tag.textColor;
    data->BackgroundColor = tag.backgroundColor;
    data->align = TTextAlign::Leading;
    return data;
}

// The button data goes in under the constants that ControllerHome.h gives as the names the list
// reports on a tap. A row carries all three buttons; only Delete can be invisible.
void FillRow(TQXListViewItem& item, const THomeFileRow& row)
{
    item.SetText(row.text);
    item.SetData(QStringLiteral("det1"), row.det1);
    item.SetData(QStringLiteral("det2"), row.det2);
    // A figure and its word stay on one line when the figures wrap.
    static const QRegularExpression figureAndWord(QStringLiteral("(\\d) (?=\\p{L})"));
    // The pattern takes a digit, one space and a letter: in "12 Items    3 Areas" the spaces after
    // 12 and 3 become no-break spaces, while the four after "Items" follow a letter and stay a
    // place to wrap. An unknown count, "? Areas", has no digit and keeps its plain space. The
    // replacement works in place, so it runs on a copy of the const row's text.
    item.SetData(QStringLiteral("TextBottom"),
                 QString(row.summary).replace(figureAndWord, QStringLiteral("\\1\u00A0")));
    auto tags = std::make_unique<TQXTagInstanceDataList>();
    // FileStateTag gives an empty text for a state without a tag; skipping it keeps an empty tag
    // off the row. The date tag is added either way, after the state.
    if (!row.stateTag.text.isEmpty())
        tags->Items.push_back(RowTag(row.stateTag));
    tags->Items.push_back(RowTag(row.dateTag));
    item.SetDataObject(QStringLiteral("TagObject"), std::move(tags));
    auto background = std::make_unique<TQXBackgroundInstanceData>();
    background->Color = kRowColor;
    background->SelectedColor = kRowColor;
    background->borderColor = kRowBorder;
    background->borderSelectedColor = kRowBorder;
    background->borderSides = sideBottom;
    item.SetDataObject(QStringLiteral("Background"), std::move(background));
    item.SetDataObject(kHomeButtonDelete, RowButton(QStringLiteral("t"), kDeleteRed, row.deleteVisible));
    item.SetDataObject(kHomeButtonDirections, RowButton(QStringLiteral("I"), kBlack, true));
    item.SetDataObject(kHomeButtonViewFile, RowButton(QStringLiteral("w"), kBlack, true));
}
} // namespace

THome::THome(TScreenContext context, IFileScreenApplication& files, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Home"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this object, so the white stays on the frame; a rule without a selector
    // would pass on to the child widgets.
    setStyleSheet(QStringLiteral("#Home { background: white; }"));

    ToolHeaderSimple1 = new TToolHeaderSimple(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnLeft->hide();
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->lblTitle->setText(QStringLiteral("Home"));
    NavigationHeader1->lblSubTitle->setText(QStringLiteral("All Files Currently Loaded on The Device"));

    // The filter row: counts on the left, the filter box on the right.
    auto* filterRow = new QWidget(this);
    filterRow->setObjectName(QStringLiteral("FilterRow"));
    filterRow->setAttribute(Qt::WA_StyledBackground);
    filterRow->setStyleSheet(QStringLiteral("#FilterRow { border-bottom: 1px solid #B3B3B3; }"));
    filterRow->setFixedHeight(48);
    auto* filterLayout = new QHBoxLayout(filterRow);
    filterLayout->setContentsMargins(12, 6, 12, 6);
    lblFileCount = new QLabel(filterRow);
    lblFileCount->setTextFormat(Qt::PlainText);
    QFont countFont = lblFileCount->font();
    countFont.setPixelSize(15);
    countFont.setBold(true);
    lblFileCount->setFont(countFont);
    edtSearch = new QLineEdit(filterRow);
    edtSearch->setPlaceholderText(QStringLiteral("Filter Files"));
    edtSearch->setClearButtonEnabled(false);
    edtSearch->setFixedWidth(260);
    btnClear = new TQuendraButton(filterRow);
    btnClear->setText(QStringLiteral("X"));
    btnClear->setFixedWidth(28);
    // Hidden until ShowFileCount reports a filter. The line edit's built-in clear button is off,
    // so clearing by a click goes through the controller.
    btnClear->hide();
    filterLayout->addWidget(lblFileCount);
    filterLayout->addStretch(1);
    filterLayout->addWidget(edtSearch);
    filterLayout->addWidget(btnClear);

    SearchInfoHeader1 = new TSearchInfoHeader(this);
    SearchInfoHeader1->setObjectName(QStringLiteral("SearchInfoHeader1"));
    SearchInfoHeader1->setAttribute(Qt::WA_StyledBackground);
    SearchInfoHeader1->setStyleSheet(QStringLiteral("#SearchInfoHeader1 { background: white; }"));
    SearchInfoHeader1->lblText->setTextFormat(Qt::PlainText);
    QFont infoFont = SearchInfoHeader1->lblText->font();
    infoFont.setItalic(true);
    SearchInfoHeader1->lblText->setFont(infoFont);
    SearchInfoHeader1->hide();

    lblSyncNotice = new QLabel(this);
    lblSyncNotice->setObjectName(QStringLiteral("lblSyncNotice"));
    // Plain text, because the notice can name files: under QLabel's automatic format a name that
    // looks like markup would be rendered instead of shown as typed.
    lblSyncNotice->setTextFormat(Qt::PlainText);
    lblSyncNotice->setWordWrap(true);
    lblSyncNotice->setContentsMargins(12, 8, 12, 8);
    lblSyncNotice->setAttribute(Qt::WA_StyledBackground);
    lblSyncNotice->setStyleSheet(
        QStringLiteral("#lblSyncNotice { background: #FFF4E0; color: #333333; border-bottom: 1px solid #B3B3B3; }"));
    lblSyncNotice->hide();

    QXListView1 = new TQXListView(this);
    // Deletion has its own row button, shown where deleteVisible is set, so the list's swipe is
    // switched off.
    QXListView1->CanSwipeDelete = false;
    SideBarHome1 = new TSideBarHome(this);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(NavigationHeader1);
    content->addWidget(filterRow);
    content->addWidget(lblSyncNotice);
    content->addWidget(SearchInfoHeader1);
    content->addWidget(QXListView1, 1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(content, 1);
    body->addWidget(SideBarHome1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeaderSimple1);
    page->addLayout(body, 1);

    m_toolHeader = std::make_unique<TControllerPartToolHeaderSimple>(ToolHeaderSimple1);
    // Made once the widgets exist, because it gets this frame as its view and the view calls write
    // to them.
    m_controller = std::make_unique<TControllerHome>(*this, context, files);
    TControllerHome* controller = m_controller.get();
    // textChanged also fires when code sets the text, not just on typing, which is why
    // SetFilterText blocks it. The lambdas hold a plain pointer; m_controller keeps ownership and
    // is not replaced before the destructor.
    connect(edtSearch, &QLineEdit::textChanged, this,
            [controller](const QString& text) { controller->DoFilterChange(text); });
    connect(btnClear, &QAbstractButton::clicked, this, [controller] { controller->DoClearFilterClick(); });
    connect(SideBarHome1->btnAccount, &QAbstractButton::clicked, this, [controller] { controller->DoAccountClick(); });
    connect(SideBarHome1->btnSync, &QAbstractButton::clicked, this, [controller] { controller->DoSyncClick(); });
    connect(SideBarHome1->btnNewFile, &QAbstractButton::clicked, this, [controller] { controller->DoNewFileClick(); });
    // A report without an item or a control is dropped. The index is the item's place in the list,
    // which equals the row's place in the vector last given to ShowFiles.
    QXListView1->OnButtonClick
        = [controller](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
              if (item && control)
                  controller->DoOnButtonClick(item->Index(), control->Name);
          };
}

// The controller goes before the widgets it talks to.
THome::~THome() { m_controller.reset(); }

void THome::InitializeToolHeader() { m_toolHeader->Initialize(); }

void THome::SetUpList() { THomeListViewSetup(*QXListView1, kTagLine, kTagLineSelected); }

// Rebuilds the whole list: the old items go and one is added per row in the given order, which the
// rowIndex of DoOnButtonClick counts on. BeginUpdate and EndUpdate must stay paired around the
// change.
void THome::ShowFiles(const std::vector<THomeFileRow>& rows)
{
    QXListView1->BeginUpdate();
    QXListView1->Items().Clear();
    for (const THomeFileRow& row : rows)
        FillRow(*QXListView1->Items().Add(), row);
    QXListView1->EndUpdate();
}

void THome::ShowFileCount(const THomeFileCount& count)
{
    lblFileCount->setText(count.countText);
    SearchInfoHeader1->lblText->setText(count.infoText);
    SearchInfoHeader1->SetIsLargeHeight(!count.infoSmall);
    SearchInfoHeader1->setVisible(count.infoVisible);
    btnClear->setVisible(count.clearVisible);
}

void THome::ShowBadge(const THomeBadge& badge) { SideBarHome1->SetBadge(badge.text, badge.visible); }

// An empty notStored hides its line. Nothing is kept from the call before, so each call passes all
// three texts.
void THome::ShowLastSync(const QString& date, const QString& time, const QString& notStored)
{
    SideBarHome1->lblLastSyncDate->setText(date);
    SideBarHome1->lblLastSyncTime->setText(time);
    SideBarHome1->lblLastSyncNotStored->setText(notStored);
    SideBarHome1->lblLastSyncNotStored->setVisible(!notStored.isEmpty());
}

void THome::ShowSyncNotice(const QString& text)
{
    lblSyncNotice->setText(text);
    lblSyncNotice->setVisible(!text.isEmpty());
}

// Disables the list alone: the filter box and the side bar still take input.
void THome::SetListEnabled(bool enabled) { QXListView1->setEnabled(enabled); }

// Sets the box without telling the controller: the blocker holds back textChanged until the
// function returns, so DoFilterChange does not run and the caller has to refresh the list itself.
void THome::SetFilterText(const QString& text)
{
    const QSignalBlocker quiet(edtSearch);
    edtSearch->setText(text);
}
