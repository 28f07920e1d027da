/*
 * Builds the body the dialogs share: a panel of fixed width on a grey backdrop, with title,
 * subtitle, form rows, error row and buttons stacked in one column. The constructor makes
 * everything except the fields; it leaves an empty form layout in the column, so whatever AddField
 * and AddWideField append later still lands between the subtitle and the error row. No button is
 * connected and no input is checked here. The code that uses the panel does that through the
 * public buttons and error widgets.
 */
#include "screens/files/ScreenDialogPanel.h"

#include "components/controls/ActionGuard.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kPanelWidth = 460;
// The same red as the #BF4343 of the error row below, so a change of shade belongs in both places.
constexpr TAlphaColor kCancelRed = 0xFFBF4343;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;

QLabel* MakeLabel(QWidget* parent, const QString& text, int pixelSize, bool bold, const char* color)
{
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a title or error text containing something like
    // "<b>" would be rendered as markup instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return label;
}

TQuendraButton* MakeButton(QWidget* parent, const QString& text, TAlphaColor color)
{
    auto* button = new TQuendraButton(parent);
    button->setText(text);
    button->SetBackgroundColor(color);
    button->SetFontColor(kWhite);
    button->SetShowFill(true);
    button->setFixedSize(140, 44);
    return button;
}
} // namespace

TScreenDialogPanel::TScreenDialogPanel(const QString& title, const QString& subTitle, const QString& confirmText,
                                       TAlphaColor confirmColor, QWidget* owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("ScreenDialogBackdrop"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selectors keep these backgrounds to the two named widgets; a bare background rule
    // would pass down to the labels and fields inside. The names must match the setObjectName
    // calls.
    setStyleSheet(QStringLiteral("#ScreenDialogBackdrop { background: #404040; }"
                                 "#ScreenDialogPanel { background: white; border-radius: 6px; }"));

    auto* panel = m_panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ScreenDialogPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(12);

    lblTitle = MakeLabel(panel, title, 22, true, "#333333");
    lblTitle->setAlignment(Qt::AlignHCenter);
    lblSubTitle = MakeLabel(panel, subTitle, 14, false, "#666666");
    lblSubTitle->setAlignment(Qt::AlignHCenter);
    lblSubTitle->setWordWrap(true);
    column->addWidget(lblTitle);
    column->addWidget(lblSubTitle);
    column->addSpacing(8);

    m_fields = new QFormLayout;
    m_fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fields->setHorizontalSpacing(14);
    m_fields->setVerticalSpacing(12);
    column->addLayout(m_fields);

    layoutError = new QWidget(panel);
    auto* errorRow = new QHBoxLayout(layoutError);
    errorRow->setContentsMargins(0, 0, 0, 0);
    auto* errorCaption = MakeLabel(layoutError, QStringLiteral("Error"), 14, true, "#BF4343");
    errorCaption->setAlignment(Qt::AlignTop);
    lblError = MakeLabel(layoutError, QString(), 14, false, "#BF4343");
    lblError->setWordWrap(true);
    errorRow->addWidget(errorCaption);
    errorRow->addWidget(lblError, 1);
    // A hidden widget takes no room in the column, so the dialog closes up around the row until a
    // caller fills lblError and shows layoutError.
    layoutError->hide();
    column->addWidget(layoutError);

    column->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    btnCancel = MakeButton(panel, QStringLiteral("Cancel"), kCancelRed);
    TActionGuard::LetThrough(btnCancel); // leaves saving nothing
    btnContinue = MakeButton(panel, confirmText, confirmColor);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    buttons->addWidget(btnContinue);
    column->addLayout(buttons);

    auto* centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(panel, 0, Qt::AlignHCenter);
    centre->addStretch(2);
}

// Adding the row moves caption and field under the panel, which then owns them, so the field may
// start without a parent. It must not be null, because its parent and height are used first.
void TScreenDialogPanel::AddField(const QString& caption, QWidget* field)
{
    auto* label = MakeLabel(field->parentWidget(), caption, 15, false, "#4D4D4D");
    field->setMinimumHeight(36);
    m_fields->addRow(label, field);
}

void TScreenDialogPanel::AddWideField(QWidget* field) { m_fields->addRow(field); }

void TScreenDialogPanel::SetPanelWidth(int width) { m_panel->setFixedWidth(width); }

void MakeDecimalEdit(QLineEdit* edit)
{
    TNumberEntry::Attach(edit, kDecimalNumberCharacters);
    // The hint merely picks the on-screen keyboard and restricts nothing that is typed or pasted,
    // which is why the entry filter is attached as well. Neither one checks a range.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}
