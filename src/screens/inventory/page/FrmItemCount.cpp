#include "screens/inventory/page/FrmItemCount.h"

#include "components/controls/KeyboardScope.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "screens/inventory/models/ItemCountRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr TAlphaColor kLightGray = 0xFFD3D3D3;
constexpr int kMargin = 20;
constexpr int kVerticalMargin = 10;

TQuendraButton* MakeStepButton(const QString& caption, QWidget* parent)
{
    auto* button = new TQuendraButton(parent);
    button->setText(caption);
    button->setFixedSize(40, 40);
    button->SetBackgroundColor(kLightGray);
    button->SetShowBorder(true);
    button->SetShowFill(true);
    return button;
}

} // namespace

TfrmItemCount::TfrmItemCount(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmItemCount"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#frmItemCount { background: #808080; }"));
    resize(kDesignWidth, kDesignHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kVerticalMargin, kMargin, kVerticalMargin);
    row->setSpacing(0);

    QuendraButton1 = MakeStepButton(QStringLiteral("-10"), this);
    QuendraButton3 = MakeStepButton(QStringLiteral("-1"), this);
    edtCount = new QLineEdit(QStringLiteral("1"), this);
    edtCount->setObjectName(QStringLiteral("edtCount"));
    edtCount->setFixedSize(100, 40);
    QFont font = edtCount->font();
    font.setPointSizeF(14);
    edtCount->setFont(font);
    edtCount->setInputMethodHints(Qt::ImhDigitsOnly);
    // A count is a whole number the item can hold: more is refused in words,
    // never read as no number (and stored as 1).
    TNumberEntry::Attach(edtCount, kWholeNumberCharacters)->SetLimits(0, 0, kLargestItemCount);
    QuendraButton2 = MakeStepButton(QStringLiteral("+1"), this);
    QuendraButton4 = MakeStepButton(QStringLiteral("+10"), this);

    const std::pair<TQuendraButton*, int> steps[]
        = {{QuendraButton1, -10}, {QuendraButton3, -1}, {QuendraButton2, 1}, {QuendraButton4, 10}};
    for (QWidget* left :
         {static_cast<QWidget*>(QuendraButton1), static_cast<QWidget*>(QuendraButton3), static_cast<QWidget*>(edtCount),
          static_cast<QWidget*>(QuendraButton2), static_cast<QWidget*>(QuendraButton4)}) {
        row->addSpacing(kMargin);
        row->addWidget(left);
    }
    for (const auto& [button, tag] : steps) {
        const int step = tag;
        connect(button, &QAbstractButton::clicked, this, [this, step] { QuendraButton1Click(step); });
    }
    row->addStretch(1);

    btnDone = new TQuendraButton(this);
    btnDone->setText(QStringLiteral("Done"));
    btnDone->setFixedSize(64, 40);
    btnDone->SetShowFill(true);
    btnDone->SetFontColor(0xFFFFFFFF);
    btnEdit = new TQuendraButton(this);
    btnEdit->setText(QStringLiteral("Edit..."));
    btnEdit->setFixedSize(40, 40);
    btnEdit->SetShowFill(true);
    btnEdit->SetFontColor(0xFFFFFFFF);
    row->addWidget(btnDone);
    m_editSpacing = new QSpacerItem(kMargin, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addItem(m_editSpacing);
    row->addWidget(btnEdit);
    connect(btnDone, &QAbstractButton::clicked, this, [this] {
        // A count that holds a character the box does not take adds nothing
        // until it is mended; the box says why.
        if (TNumberEntry* entry = TNumberEntry::Of(edtCount); entry && entry->HoldsRefused()) {
            entry->ShowRefusal();
            return;
        }
        if (m_onDone)
            m_onDone();
    });
    connect(btnEdit, &QAbstractButton::clicked, this, [this] {
        if (m_onEdit)
            m_onEdit();
    });
    SetHandlers(nullptr, nullptr);
}

void TfrmItemCount::SetHandlers(std::function<void()> onDone, std::function<void()> onEdit)
{
    m_onDone = std::move(onDone);
    m_onEdit = std::move(onEdit);
    btnEdit->setVisible(bool(m_onEdit));
    // Without "Edit..." Done keeps the right margin alone.
    m_editSpacing->changeSize(m_onEdit ? kMargin : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (layout())
        layout()->invalidate();
}

void TfrmItemCount::keyPressEvent(QKeyEvent* event)
{
    // The dialog stands inside its list: a key its own controls leave alone
    // would move the list's selection behind it (arrows, pages, type-ahead,
    // Space). Only the back key goes on to the window (Escape closes the
    // dialog before it gets here: the dialog is a keyboard scope).
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TfrmItemCount::focusNextPrevChild(bool next) { return TKeyboardScope::FocusNextPrevChildWithin(this, next); }

void TfrmItemCount::QuendraButton1Click(int tag)
{
    edtCount->setText(SteppedItemCountText(NumberTextOf(edtCount), tag));
}

TItemCountDialogHandle::~TItemCountDialogHandle()
{
    // Deleted later: the handle may go from within the dialog's own click.
    if (m_dialog) {
        // The keyboard goes back to the list it was taken from.
        if (QWidget* focused = m_dialog->focusWidget(); focused && focused->hasFocus() && m_dialog->parentWidget())
            m_dialog->parentWidget()->setFocus(Qt::OtherFocusReason);
        m_dialog->hide();
        m_dialog->deleteLater();
    }
}

QString TItemCountDialogHandle::CountText() const { return m_dialog ? NumberTextOf(m_dialog->edtCount) : QString(); }

void TItemCountDialogHandle::SetButtonsEnabled(bool enabled)
{
    if (!m_dialog)
        return;
    m_dialog->btnDone->setEnabled(enabled);
    m_dialog->btnEdit->setEnabled(enabled);
}

bool TItemCountDialogHandle::ButtonsEnabled() const { return m_dialog && m_dialog->btnDone->isEnabled(); }
