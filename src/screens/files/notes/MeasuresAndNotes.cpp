/*
 * Lays out the header, the search box, the list and a message over the list, then creates the
 * controller and forwards clicks and search changes to it. The controller answers through the view
 * methods, which set up the list and fill in rows, counts and check marks. A row's buttons are
 * data objects stored under names, and a click reports the control's name, so FillRow, ToggleCheck
 * and the controller share the kNotesButton constants. Check marks live in the list items alone,
 * so refilling the list clears them.
 */
#include "screens/files/notes/MeasuresAndNotes.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "shell/window/ClientNavigationHeader.h"
#include "shell/window/SearchHeader.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Alpha comes first: 0xFF287D25 is opaque, with red 28, green 7D and blue 25.
constexpr TAlphaColor kBackGlyph = 0xFF287D25;
constexpr TAlphaColor kRowColor = 0xFFFFFFFF;
constexpr TAlphaColor kRowBorder = 0xFFB3B3B3;
constexpr TAlphaColor kButtonDisc = 0xFFEEEEEE;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kTagLine = 0xFFFFFFFF;
constexpr TAlphaColor kTagLineSelected = 0xFFDCECFF;
// This glyph in the check box's foreground is the checked state; an empty string means unchecked.
const QString kCheckedGlyph = QStringLiteral("U");

// A discColor of 0 has alpha 0, so the disc is fully transparent and the glyph stands alone. An
// invisible button still gets its complete data.
std::unique_ptr<TQXActionButtonInstanceData> RowButton(const QString& glyph, TAlphaColor discColor, bool visible)
{
    auto button = std::make_unique<TQXActionButtonInstanceData>();
    button->Visible = visible;
    button->BackgroundGlyph = QStringLiteral("C");
    button->BackgroundGlyphColor = discColor;
    button->ForegroundGlyph = glyph;
    button->ForegroundGlyphColor = kBlack;
    return button;
}

// Expects a newly added item. Each data object is moved into the item, so nothing here may use it
// after its SetDataObject call.
void FillRow(TQXListViewItem& item, const TNotesSummaryRow& row)
{
    item.SetText(row.text);
    item.SetData(QStringLiteral("det2"), row.det2);
    auto background = std::make_unique<TQXBackgroundInstanceData>();
    background->Color = kRowColor;
    // The same as the normal colour, as with the border, so selecting a row does not tint it.
    background->SelectedColor = kRowColor;
    background->borderColor = kRowBorder;
    background->borderSelectedColor = kRowBorder;
    background->borderSides = sideBottom;
    item.SetDataObject(QStringLiteral("Background"), std::move(background));
    // An empty list: these rows carry no tags.
    item.SetDataObject(QStringLiteral("TagObject"), std::make_unique<TQXTagInstanceDataList>());
    // No foreground glyph is set, so every row starts unchecked.
    auto check = std::make_unique<TQXActionButtonInstanceData>();
    check->Visible = true;
    check->BackgroundGlyph = QStringLiteral("h");
    check->BackgroundGlyphColor = kRowBorder;
    check->ForegroundGlyphColor = kBlack;
    item.SetDataObject(kNotesButtonCheckbox, std::move(check));
    // The left button is a picture of the note's kind on no disc.
    item.SetDataObject(QStringLiteral("ButtonLeft"), RowButton(row.leftGlyph, 0, true));
    auto hidden = std::make_unique<TQXActionButtonInstanceData>();
    hidden->Visible = false;
    item.SetDataObject(QStringLiteral("ButtonMiddleRight"), std::move(hidden));
    auto view = RowButton(QStringLiteral("B"), kButtonDisc, row.viewVisible);
    view->Text = QStringLiteral("View");
    item.SetDataObject(kNotesButtonView, std::move(view));
}

} // namespace

TMeasuresAndNotes::TMeasuresAndNotes(TScreenContext context, IFileScreenApplication& files, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MeasuresAndNotes"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MeasuresAndNotes { background: white; }"));

    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kBackGlyph);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->lblTitle->setText(QStringLiteral("Notes Summary"));
    // The subtitle is the client's company: shown as typed.
    NavigationHeader1->lblSubTitle->setTextFormat(Qt::PlainText);

    SearchHeader1 = new TSearchHeader(this);
    SearchHeader1->edtSearch->setPlaceholderText(QStringLiteral("Filter Notes"));
    SearchHeader1->chbAdditional->hide();
    // Appended, not replaced, to keep the header's other rules. Where a selector is equally
    // specific, the later rule wins.
    SearchHeader1->setStyleSheet(SearchHeader1->styleSheet()
                                 + QStringLiteral(" #SearchHeader { background: #FFFFFF; }"));

    QXListView1 = new TQXListView(this);
    QXListView1->CanSwipeDelete = false;
    // The message sits over the list, near its top.
    lblNoSchedules = new QLabel(this);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    lblNoSchedules->setTextFormat(Qt::PlainText);
    lblNoSchedules->setWordWrap(true);
    lblNoSchedules->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label covers part of the list, so mouse events must pass through it to the rows
    // underneath.
    lblNoSchedules->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont messageFont = lblNoSchedules->font();
    messageFont.setPixelSize(18);
    lblNoSchedules->setFont(messageFont);
    lblNoSchedules->setStyleSheet(QStringLiteral("color: #666666; padding: 40px 40px 0px 40px;"));
    lblNoSchedules->hide();

    auto* listArea = new QGridLayout;
    listArea->setContentsMargins(0, 0, 0, 0);
    // List and message share one grid cell, which is what overlays them. The top alignment keeps
    // the label at its own height instead of stretching it over the whole list.
    listArea->addWidget(QXListView1, 0, 0);
    listArea->addWidget(lblNoSchedules, 0, 0, Qt::AlignTop);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(NavigationHeader1);
    page->addWidget(SearchHeader1);
    // The stretch of 1 gives the list the height that the two headers leave over.
    page->addLayout(listArea, 1);

    // Created once the widgets exist, since it receives this frame as its view. The handlers below
    // capture the plain pointer, which is valid until the destructor resets m_controller.
    m_controller = std::make_unique<TControllerNotesSummary>(*this, context, files);
    TControllerNotesSummary* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->DoBackClick(); });
    SearchHeader1->OnChange
        = [this, controller](QObject*) { controller->DoSearchChange(SearchHeader1->edtSearch->text()); };
    QXListView1->OnButtonClick
        = [controller](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
              // A click without an item or a control is dropped. The index matches the
              // controller's filtered list because ShowNotes adds the rows in the order given.
              if (item && control)
                  controller->DoOnButtonClick(item->Index(), control->Name);
          };
    // Row clicks and check changes only ask whether a row is checked.
    QXListView1->OnItemClick = [this](TQXCustomListView*, TQXListViewItem*) { HasCheckedListItem(*QXListView1); };
    QXListView1->OnChange = [this](TQXCustomListView*) { HasCheckedListItem(*QXListView1); };
}

// The controller (and its popup) goes before the widgets it talks to.
TMeasuresAndNotes::~TMeasuresAndNotes() { m_controller.reset(); }

void TMeasuresAndNotes::SetUpHeader()
{
    SetClientNavigationHeader(NavigationHeader1);
    // Set after the shared header setup, so this title stands whatever that call put there.
    NavigationHeader1->lblTitle->setText(QStringLiteral("Notes Summary"));
}

void TMeasuresAndNotes::SetUpList(bool checkboxVisible)
{
    // The check box is part of the setup in either case; checkboxVisible then merely shows or
    // hides it through the appearance.
    TGenericListViewSetup(*QXListView1, kTagLine, kTagLineSelected,
                          TGenericListViewSetupButton::Checkbox | TGenericListViewSetupButton::ActionButtonLeft
                              | TGenericListViewSetupButton::ActionButtonRight);
    if (auto* appearance
        = dynamic_cast<TQXMultiDetailItemAppearance*>(QXListView1->ItemAppearanceProperties().Objects()))
        appearance->Checkbox()->SetVisible(checkboxVisible);
}

void TMeasuresAndNotes::ShowNotes(const std::vector<TNotesSummaryRow>& rows)
{
    // The update bracket groups the clearing and refilling into one change of the list. The
    // selection is dropped first, so it cannot refer to a row that is being removed.
    QXListView1->BeginUpdate();
    QXListView1->SetItemIndex(-1);
    QXListView1->Items().Clear();
    for (const TNotesSummaryRow& row : rows)
        FillRow(*QXListView1->Items().Add(), row);
    QXListView1->EndUpdate();
}

void TMeasuresAndNotes::ShowCount(const TNotesSummaryCount& count)
{
    SearchHeader1->lblCount->setText(count.countText);
    // An empty message leaves the label's former text in place; whether it shows depends on
    // messageVisible alone.
    if (!count.messageText.isEmpty())
        lblNoSchedules->setText(count.messageText);
    lblNoSchedules->setVisible(count.messageVisible);
}

void TMeasuresAndNotes::ToggleCheck(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= QXListView1->Items().Count())
        return;
    TQXListViewItem* item = QXListView1->Items().GetItem(rowIndex);
    // The row's controls have to exist before FindObjectT can look for the check box among them.
    item->CreateObjects();
    auto* check = item->Objects()->FindObjectT<TQXListItemActionButton>(kNotesButtonCheckbox);
    if (!check || !check->InstanceData())
        return;
    // A reference into the item's own data, so the assignment is the toggle itself: empty becomes
    // "U", and "U" becomes empty again.
    QString& glyph = check->InstanceData()->ForegroundGlyph;
    glyph = glyph == kCheckedGlyph ? QString() : kCheckedGlyph;
    // The glyph was changed behind the item's back, so the item and the list are told to redraw.
    item->DoInvalidate();
    QXListView1->update();
}
