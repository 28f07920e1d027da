/*
 * Builds the widgets of the Documents screen, passes the back button, the search box and the row
 * buttons on to the controller, and turns the plain rows it gets back into list items. The
 * controller calls in through the view methods, while the widgets call out through the handlers
 * set in the constructor. The controller holds a reference to this widget, so it is created after
 * the child widgets and destroyed before them. Rows are added in the order given, and the
 * controller depends on that when a click reports a row index.
 */
#include "screens/files/documents/Attachments.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/window/SearchHeader.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr TAlphaColor kTagLine = 0xFFFFFFFF;
constexpr TAlphaColor kTagLineSelected = 0xFFDCECFF;
constexpr int kCountAreaWidth = 360;

// Copies the plain description into the data object the list works with. The caller receives
// ownership and hands it on to the item.
std::unique_ptr<TQXActionButtonInstanceData> RowButton(const TAttachmentRowButton& button)
{
    auto data = std::make_unique<TQXActionButtonInstanceData>();
    data->Visible = true;
    data->Text = button.text;
    data->BackgroundGlyph = button.backgroundGlyph;
    data->ForegroundGlyph = button.foregroundGlyph;
    data->BackgroundGlyphColor = button.backgroundGlyphColor;
    data->ForegroundGlyphColor = button.foregroundGlyphColor;
    return data;
}

void FillRow(TQXListViewItem& item, const TAttachmentRow& row)
{
    item.SetText(row.text);
    item.SetData(QStringLiteral("det1"), row.det1);
    item.SetData(QStringLiteral("det2"), row.det2);
    auto background = std::make_unique<TQXBackgroundInstanceData>();
    background->Color = row.backgroundColor;
    // The selected colours equal the normal ones, so selecting a row does not hide whether its
    // document is signed.
    background->SelectedColor = row.backgroundColor;
    background->borderColor = row.borderColor;
    background->borderSelectedColor = row.borderColor;
    background->borderSides = sideBottom;
    item.SetDataObject(QStringLiteral("Background"), std::move(background));
    // The key is the name of the button control. The controller compares the clicked control's
    // name with these same constants, so a literal used here instead could break that match.
    item.SetDataObject(kAttachmentButtonMark, RowButton(row.mark));
    item.SetDataObject(kAttachmentButtonView, RowButton(row.view));
    item.SetDataObject(kAttachmentButtonRemove, RowButton(row.remove));
}
} // namespace

TAttachments::TAttachments(TScreenContext context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Attachments"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Attachments { background: white; }"));

    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->lblTitle->setText(QStringLiteral("Documents"));
    NavigationHeader1->lblSubTitle->setText(QString());

    TSearchHeader1 = new TSearchHeader(this);
    TSearchHeader1->chbAdditional->hide();
    // "Showing 12 of 34 documents" is wider than the header's count area:
    // it takes the room the hidden check box leaves.
    if (auto* counts = TSearchHeader1->findChild<QWidget*>(QStringLiteral("Layout1")))
        counts->setFixedWidth(kCountAreaWidth);

    lblNoSchedules = new QLabel(this);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    lblNoSchedules->setTextFormat(Qt::PlainText);
    lblNoSchedules->setAlignment(Qt::AlignCenter);
    lblNoSchedules->setWordWrap(true);
    lblNoSchedules->setFixedHeight(56);
    lblNoSchedules->setContentsMargins(40, 0, 40, 0);
    QFont messageFont = lblNoSchedules->font();
    messageFont.setPixelSize(14);
    lblNoSchedules->setFont(messageFont);
    lblNoSchedules->setStyleSheet(QStringLiteral("color: #666666;"));
    lblNoSchedules->hide();

    QXListView1 = new TQXListView(this);
    QXListView1->CanSwipeDelete = false;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavigationHeader1);
    layout->addWidget(TSearchHeader1);
    layout->addWidget(lblNoSchedules);
    layout->addWidget(QXListView1, 1);

    // The controller receives this widget as its view, so the widgets its calls reach have to
    // exist first. The handlers below capture the raw pointer, which stays valid until the
    // destructor resets m_controller.
    m_controller = std::make_unique<TControllerAttachments>(*this, context);
    TControllerAttachments* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->BackClick(); });
    TSearchHeader1->OnChange
        = [this, controller](QObject*) { controller->DocumentSearchChanged(TSearchHeader1->edtSearch->text()); };
    // The index is read when the click arrives and is the row's place in the list shown, not in
    // the file's full list. A click without an item or a control is dropped.
    QXListView1->OnButtonClick
        = [controller](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
              if (item && control)
                  controller->DocumentRowButtonClick(item->Index(), control->Name);
          };
}

// The controller goes before the widgets it talks to.
TAttachments::~TAttachments() { m_controller.reset(); }

void TAttachments::SetUpList()
{
    // The three flags ask for the button places that FillRow supplies with data, so a change to
    // the set of row buttons has to be made in both.
    TGenericListViewSetup(*QXListView1, kTagLine, kTagLineSelected,
                          ActionButtonLeft | ActionButtonMiddleRight | ActionButtonRight);
}

void TAttachments::ShowDocuments(const std::vector<TAttachmentRow>& rows)
{
    QXListView1->BeginUpdate();
    // The selection is dropped before the items go, so no selected item is removed. The update
    // bracket makes the whole replacement one change for the list.
    QXListView1->SetSelected(nullptr);
    QXListView1->Items().Clear();
    for (const TAttachmentRow& row : rows)
        FillRow(*QXListView1->Items().Add(), row);
    QXListView1->EndUpdate();
}

void TAttachments::ShowDocumentCount(const TAttachmentCount& count)
{
    TSearchHeader1->lblCount->setText(count.countText);
    TSearchHeader1->lblAdditionalCount->setText(count.additionalCountText);
    // The text is set even when the message is hidden, which clears the one from an earlier
    // search.
    lblNoSchedules->setText(count.messageText);
    lblNoSchedules->setVisible(count.messageVisible);
}

void TAttachments::SetSearchText(const QString& text)
{
    // Without the blocker, setText would emit its change signal and the search would run again
    // from inside the controller's own reset. Blocking also silences other listeners to the edit,
    // so the clear button is updated by hand below.
    const QSignalBlocker quiet(TSearchHeader1->edtSearch);
    TSearchHeader1->edtSearch->setText(text);
    TSearchHeader1->btnClear->setVisible(!text.isEmpty());
}

void TAttachments::PresentPopup(TPopupHost& popup) { popup.Present(this); }
