/*
 * Builds the schedules page and carries data between its widgets and the controller. Rows and
 * counts come in as plain values, and clicks go out as a row index and a button name. SetUpList
 * picks the buttons a row can have, ShowSchedules fills them for the whole list, and
 * ShowRowChecked later redraws a single check box. The frame keeps no record of which rows are
 * checked; that is the controller's.
 */
#include "screens/files/schedules/OperatingSchedules.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeader.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "screens/files/schedules/PlainDetail.h"
#include "shell/window/ClientNavigationHeader.h"
#include "shell/window/ControllerPartToolHeader.h"
#include "shell/window/SearchHeader.h"
#include "shell/window/Sidebars.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr TAlphaColor kTagLine = 0xFFFFFFFF;
constexpr TAlphaColor kTagLineSelected = 0xFFDCECFF;
constexpr TAlphaColor kBandFill = 0xFFFFFABD;
constexpr TAlphaColor kBandStroke = 0xFFEDE8A1;
constexpr TAlphaColor kBackGreen = 0xFF287D25;
constexpr TAlphaColor kGrey = 0xFFB3B3B3;
constexpr TAlphaColor kButtonDisc = 0xFFEEEEEE;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr int kCountAreaWidth = 360;
const QString kCheckedGlyph = QStringLiteral("U");

// The list takes ownership of the returned data through SetDataObject, so each button of each row
// needs an object of its own.
std::unique_ptr<TQXActionButtonInstanceData> RowButton(const QString& text, const QString& background,
                                                       TAlphaColor backgroundColor, const QString& foreground,
                                                       bool visible)
{
    auto data = std::make_unique<TQXActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = background;
    data->BackgroundGlyphColor = backgroundColor;
    data->ForegroundGlyph = foreground;
    data->ForegroundGlyphColor = kBlack;
    return data;
}

// The box is the background glyph and the mark the foreground glyph, so an unchecked box is simply
// one with an empty foreground.
std::unique_ptr<TQXActionButtonInstanceData> CheckButton(bool checked)
{
    return RowButton(QString(), QStringLiteral("h"), kGrey, checked ? kCheckedGlyph : QString(), true);
}

void FillRow(TQXListViewItem& item, const TOperatingScheduleRow& row)
{
    item.SetText(row.text);
    item.SetData(QStringLiteral("det1"), row.det1);
    auto background = std::make_unique<TQXBackgroundInstanceData>();
    background->Color = TAlphaColor(-1);
    background->SelectedColor = TAlphaColor(-1);
    background->borderColor = kGrey;
    background->borderSelectedColor = kGrey;
    // Only the lower edge is drawn, which leaves one line between neighbouring rows.
    background->borderSides = sideBottom;
    item.SetDataObject(QStringLiteral("Background"), std::move(background));
    // A filled row starts unchecked, so the controller's own check flags have to start from false
    // after each refill.
    item.SetDataObject(kScheduleButtonCheck, CheckButton(false));
    // Set on the default's row as well, where makeDefaultVisible is false and keeps the button out
    // of sight.
    item.SetDataObject(kScheduleButtonMakeDefault,
                       RowButton(QStringLiteral("Make Default"), QStringLiteral("C"), kButtonDisc, QStringLiteral("U"),
                                 row.makeDefaultVisible));
    item.SetDataObject(kScheduleButtonEdit,
                       RowButton(QStringLiteral("Edit"), QStringLiteral("C"), kButtonDisc, QStringLiteral("B"), true));
}
} // namespace

TOperatingSchedules::TOperatingSchedules(TScreenContext context, IFileScreenApplication& files, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OperatingSchedules"));
    // A QWidget subclass may not paint a style sheet background without this attribute. The rule
    // below names the object, so the white does not spread to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#OperatingSchedules { background: white; }"));

    ToolHeader1 = new TToolHeader(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kBackGreen);

    SideBarAddRemove1 = new TSideBarAddRemove(this);
    SideBarAddRemove1->btnNotesAndMeasures->hide();
    SideBarAddRemove1->btnClone->hide();

    PlainDetail1 = new TPlainDetail(this);
    PlainDetail1->SetFillColor(kBandFill);
    PlainDetail1->SetStrokeColor(kBandStroke);
    PlainDetail1->SetTitle(QStringLiteral("Operating Schedules"));
    PlainDetail1->SetIconGlyph(QStringLiteral("D"));

    TSearchHeader1 = new TSearchHeader(this);
    TSearchHeader1->chbAdditional->hide();
    TSearchHeader1->edtSearch->setPlaceholderText(QStringLiteral("Filter Schedules"));
    // "Showing 2 of 13 operating schedules" takes the room of the hidden check box.
    if (auto* counts = TSearchHeader1->findChild<QWidget*>(QStringLiteral("Layout1")))
        counts->setFixedWidth(kCountAreaWidth);

    lblNoSchedules = new QLabel(this);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    // Plain text keeps the label from reading the message as markup.
    lblNoSchedules->setTextFormat(Qt::PlainText);
    lblNoSchedules->setAlignment(Qt::AlignCenter);
    lblNoSchedules->setWordWrap(true);
    // The height is fixed, so the longer message about manual entry has to wrap within these 64
    // pixels.
    lblNoSchedules->setFixedHeight(64);
    lblNoSchedules->setContentsMargins(40, 0, 40, 0);
    QFont messageFont = lblNoSchedules->font();
    messageFont.setPixelSize(14);
    lblNoSchedules->setFont(messageFont);
    lblNoSchedules->setStyleSheet(QStringLiteral("color: #666666;"));
    // While hidden, the label takes no room in the layout and the list moves up. ShowScheduleCount
    // decides when it appears.
    lblNoSchedules->hide();

    QXListView1 = new TQXListView(this);
    // Rows are removed through their check marks and the Remove button, not by a swipe.
    QXListView1->CanSwipeDelete = false;

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(PlainDetail1);
    content->addWidget(TSearchHeader1);
    content->addWidget(lblNoSchedules);
    // The list takes the height that the band, the search header and the message leave over.
    content->addWidget(QXListView1, 1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(content, 1);
    body->addWidget(SideBarAddRemove1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeader1);
    page->addWidget(NavigationHeader1);
    page->addLayout(body, 1);

    m_toolHeader = std::make_unique<TControllerPartToolHeader>(ToolHeader1);
    // The widgets must exist by now, because the controller receives this frame as its view.
    m_controller = std::make_unique<TControllerOperatingSchedules>(*this, context, files);
    TControllerOperatingSchedules* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->DoBackClick(); });
    connect(SideBarAddRemove1->btnAdd, &QAbstractButton::clicked, this, [controller] { controller->DoAddClick(); });
    connect(SideBarAddRemove1->btnRemove, &QAbstractButton::clicked, this,
            [controller] { controller->DoRemoveClick(); });
    // The current text is read from the edit itself, so the sender is not needed.
    TSearchHeader1->OnChange
        = [this, controller](QObject*) { controller->DoFilterChange(TSearchHeader1->edtSearch->text()); };
    // A click that comes without an item or a control is dropped. The index is the row's place
    // among the rows shown, so with 2 of 13 schedules listed it does not give the place in the
    // file.
    QXListView1->OnButtonClick
        = [controller](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
              if (item && control)
                  controller->DoRowButtonClick(item->Index(), control->Name);
          };
}

// The controller goes before the widgets it talks to.
TOperatingSchedules::~TOperatingSchedules() { m_controller.reset(); }

void TOperatingSchedules::InitializeToolHeader() { m_toolHeader->Initialize(); }

// The leading colons pick the free function; without them the name would find this method, which
// takes no argument.
void TOperatingSchedules::SetClientNavigationHeader() { ::SetClientNavigationHeader(NavigationHeader1); }

void TOperatingSchedules::SetUpList()
{
    // These three flags must agree with the three buttons FillRow supplies data for: check box,
    // Make Default and Edit.
    TGenericListViewSetup(*QXListView1, kTagLine, kTagLineSelected,
                          Checkbox | ActionButtonMiddleRight | ActionButtonRight);
}

// Replaces the whole list, which also drops the selection and all check marks.
void TOperatingSchedules::ShowSchedules(const std::vector<TOperatingScheduleRow>& rows)
{
    QXListView1->BeginUpdate();
    // The selection is cleared first, so that it does not point at an item that Clear removes.
    QXListView1->SetSelected(nullptr);
    QXListView1->Items().Clear();
    for (const TOperatingScheduleRow& row : rows)
        FillRow(*QXListView1->Items().Add(), row);
    QXListView1->EndUpdate();
}

// Sets all four parts on each call, so a message from an earlier filter does not stay behind. The
// list itself is not hidden; it is just empty below the message.
void TOperatingSchedules::ShowScheduleCount(const TOperatingScheduleCount& count)
{
    TSearchHeader1->lblCount->setText(count.countText);
    TSearchHeader1->lblAdditionalCount->setText(count.additionalCountText);
    lblNoSchedules->setText(count.messageText);
    lblNoSchedules->setVisible(count.messageVisible);
}

void TOperatingSchedules::ShowRowChecked(int row, bool checked)
{
    // Only the check box data is replaced, so name, hours and the other buttons stay as they are.
    // A row for which the list gives no item is skipped.
    if (TQXListViewItem* item = QXListView1->Items().GetItem(row))
        item->SetDataObject(kScheduleButtonCheck, CheckButton(checked));
}

void TOperatingSchedules::SetAddEnabled(bool enabled) { SideBarAddRemove1->btnAdd->setEnabled(enabled); }

void TOperatingSchedules::SetRemoveEnabled(bool enabled) { SideBarAddRemove1->btnRemove->setEnabled(enabled); }

void TOperatingSchedules::SetFilterText(const QString& text)
{
    // With its signals blocked, the edit does not report this text as typing, and the controller
    // gets no DoFilterChange for a text it set itself.
    const QSignalBlocker quiet(TSearchHeader1->edtSearch);
    TSearchHeader1->edtSearch->setText(text);
    // No signal leaves the edit here, so the clear button is matched to the text by hand.
    TSearchHeader1->btnClear->setVisible(!text.isEmpty());
}
