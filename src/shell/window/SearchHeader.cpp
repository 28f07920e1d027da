/*
 * Lays out the search strip and turns edits of its field into one callback. Every change of the
 * text, typed or set by code, arrives through textChanged at edtSearchChange, which updates the
 * clear button and then calls OnChange. The clear button only empties the field and leaves the
 * rest to that same path. The information strip below is a separate widget with one centred label
 * that its user fills.
 */
#include "shell/window/SearchHeader.h"

#include "components/controls/QuendraButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TSearchHeader::TSearchHeader(QWidget* owner) : QWidget(owner)
{
    setFixedHeight(48);
    setObjectName(QStringLiteral("SearchHeader"));
    // A QWidget subclass draws its style sheet's border only with this attribute. The
    // #SearchHeader selector keeps the border off the children.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#SearchHeader { border-top: 1px solid #B3B3B3; border-bottom: 1px solid #B3B3B3; }"));
    // Everything takes the height left by the bottom padding (38): the field
    // and its buttons are tall enough for a finger.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 20, 10);
    row->setSpacing(0);
    auto* counts = new QWidget(this);
    counts->setObjectName(QStringLiteral("Layout1"));
    // A fixed width keeps the check box in place however long the counts grow.
    counts->setFixedWidth(213);
    auto* countRow = new QHBoxLayout(counts);
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->setSpacing(6);
    lblCount = new QLabel(counts);
    QFont countFont = lblCount->font();
    countFont.setPixelSize(15);
    countFont.setBold(true);
    lblCount->setFont(countFont);
    lblAdditionalCount = new QLabel(counts);
    // lblCount has its own copy of the font by now, so only the second label becomes normal
    // weight.
    countFont.setBold(false);
    lblAdditionalCount->setFont(countFont);
    lblAdditionalCount->setStyleSheet(QStringLiteral("color: #287D25;"));
    countRow->addWidget(lblCount);
    countRow->addWidget(lblAdditionalCount, 1);

    chbAdditional = new QCheckBox(this);
    chbAdditional->setObjectName(QStringLiteral("chbAdditional"));
    QFont checkFont = chbAdditional->font();
    checkFont.setPixelSize(14);
    chbAdditional->setFont(checkFont);
    chbAdditional->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 22px; height: 22px; }"));

    Rectangle2 = new QWidget(this);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    Rectangle2->setAttribute(Qt::WA_StyledBackground);
    Rectangle2->setStyleSheet(QStringLiteral("#Rectangle2 { background: white; border: 1px solid #B3B3B3; }"));
    Rectangle2->setFixedWidth(252);
    auto* field = new QHBoxLayout(Rectangle2);
    // Keeps the edit and the buttons off the 1-pixel border of Rectangle2.
    field->setContentsMargins(1, 1, 1, 1);
    field->setSpacing(0);
    edtSearch = new QLineEdit(Rectangle2);
    edtSearch->setPlaceholderText(QStringLiteral("Search"));
    edtSearch->setFrame(false);
    // A line edit keeps its own height by default; expanding vertically makes the whole field
    // height tappable.
    edtSearch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont editFont = edtSearch->font();
    editFont.setPixelSize(14);
    edtSearch->setFont(editFont);
    btnClear = new TQuendraButton(Rectangle2);
    btnClear->setText(QStringLiteral("X"));
    btnClear->setFixedWidth(24);
    btnClear->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QFont clearFont = btnClear->font();
    clearFont.setPixelSize(18);
    btnClear->setFont(clearFont);
    btnClear->SetShowBorder(false);
    btnClear->SetShowFill(false);
    btnClear->SetFontColor(0x99808080); // grey at 0.6 opacity
    // The field starts empty and no textChanged has come yet, so the first state is set by hand.
    btnClear->hide();
    btnSearchIcon = new TQuendraImageButton(Rectangle2);
    btnSearchIcon->setFixedWidth(25);
    btnSearchIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    btnSearchIcon->SetBackgroundColor(0);
    btnSearchIcon->SetBackGroundGlyph(QString());
    btnSearchIcon->SetMiddleGlyph(QString());
    btnSearchIcon->SetForegoundGlyph(QStringLiteral("u"));
    btnSearchIcon->SetForegroundGlyphSize(22);
    btnSearchIcon->SetForegroundColor(0xFF808080);
    btnSearchIcon->setAttribute(Qt::WA_TransparentForMouseEvents); // a picture, not a button
    btnSearchIcon->setFocusPolicy(Qt::NoFocus);
    field->addWidget(edtSearch, 1);
    field->addWidget(btnClear);
    field->addWidget(btnSearchIcon);

    row->addWidget(counts);
    row->addWidget(chbAdditional);
    row->addStretch(1);
    row->addWidget(Rectangle2);
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { edtSearchChange(); });
    connect(btnClear, &QAbstractButton::clicked, this, [this] { btnClearClick(); });
}

// The button is updated first, so a handler sees the header already in step with the text.
// OnChange may be unset, and its sender is the edit, not the header.
void TSearchHeader::edtSearchChange()
{
    btnClear->setVisible(!edtSearch->text().isEmpty());
    if (OnChange)
        OnChange(edtSearch);
}

// Clearing a field that holds text emits textChanged, which hides the button and calls OnChange
// once; calling OnChange here as well would report the change twice.
void TSearchHeader::btnClearClick() { edtSearch->clear(); }

TSearchInfoHeader::TSearchInfoHeader(QWidget* owner) : QWidget(owner)
{
    setFixedHeight(32);
    auto* layout = new QHBoxLayout(this);
    lblText = new QLabel(this);
    lblText->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblText);
}

// May be switched at any time, but the main window's first show sets the strips in its pages to
// 32, so a tall height set before that does not last.
void TSearchInfoHeader::SetIsLargeHeight(bool value) { setFixedHeight(value ? 64 : 32); }
