/*
 * Builds the popup's panel in code: a title, a stack of three pages and a button row, stacked from
 * top to bottom. The steps switch pages and set texts through the interface methods and read the
 * edits back through the getters. The buttons are only created here; their clicks are connected by
 * the popup that creates the frame. The panel colour is painted by the frame itself, behind its
 * children.
 */
#include "screens/files/account/SubViewFrmAccount.h"

#include "components/controls/QuendraButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr TAlphaColor kButtonGrey = 0xFFD3D3D3;
// A dark red: the title on the pale yellow and Cancel on grey stay readable.
constexpr TAlphaColor kRed = 0xFFB00000;

// Turns a colour into a style sheet rule. HexRgb leaves out the alpha byte, so 0xFFB00000 becomes
// "color: #b00000;" and a half transparent colour would come out opaque.
QString ColorStyle(TAlphaColor color)
{
    return QStringLiteral("color: %1;").arg(QColor::fromRgba(color).name(QColor::HexRgb));
}

// Plain text format keeps Qt from reading a message as rich text, so any "<" in it is shown as
// typed.
QLabel* SizedLabel(QWidget* parent, const QString& name, const QString& text, int pixelSize, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

// Masking changes only what is drawn; text() still returns the characters as typed, which the
// password comparison relies on.
QLineEdit* Edit(QWidget* parent, const QString& name, const QString& prompt, bool masked)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    edit->setFixedHeight(36);
    QFont f = edit->font();
    f.setPixelSize(16);
    edit->setFont(f);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The fixed size keeps the button row still when the caption changes between "->Next" and "Done".
TQuendraButton* BandButton(QWidget* parent, const QString& name, const QString& text, TAlphaColor textColor)
{
    auto* button = new TQuendraButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(100, 40);
    button->SetBackgroundColor(kButtonGrey);
    button->SetShowFill(true);
    button->SetShowBorder(false);
    button->SetFontColor(textColor);
    return button;
}

// Adds an empty page to the stack and hands back its layout through the reference. The constructor
// uses one pointer for all three pages, so a page's widgets must be added before the next call
// moves the pointer on.
QWidget* Page(QStackedWidget* owner, const QString& name, QVBoxLayout*& layout)
{
    auto* page = new QWidget(owner);
    page->setObjectName(name);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(8);
    owner->addWidget(page);
    return page;
}

} // namespace

// The widget pointers have no defaults in the class, so each must be set here before a view method
// is called. Qt's parent ownership frees the widgets with the frame.
TSubViewFrmAccount::TSubViewFrmAccount(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SubViewFrmAccount"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    lblTitle = SizedLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Enter Service Mode"), 20, true);
    lblTitle->setStyleSheet(ColorStyle(kRed));
    lblTitle->setFixedHeight(56);
    lblTitle->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(lblTitle);

    tcFlow = new QStackedWidget(this);
    tcFlow->setObjectName(QStringLiteral("tcFlow"));
    QVBoxLayout* pageLayout = nullptr;

    tiPassword = Page(tcFlow, QStringLiteral("tiPassword"), pageLayout);
    lblServicePasswordMessage = SizedLabel(tiPassword, QStringLiteral("lblServicePasswordMessage"),
                                           QStringLiteral("A password is required to enter service mode. "), 16);
    lblServicePasswordMessage->setWordWrap(true);
    pageLayout->addWidget(lblServicePasswordMessage);
    pageLayout->addWidget(
        SizedLabel(tiPassword, QStringLiteral("lblServicePassword"), QStringLiteral("Service Password:"), 16));
    edtServicePassword
        = Edit(tiPassword, QStringLiteral("edtServicePassword"), QStringLiteral("Enter service password"), true);
    pageLayout->addWidget(edtServicePassword);
    pageLayout->addStretch(1);

    tiWarning = Page(tcFlow, QStringLiteral("tiWarning"), pageLayout);
    Memo1 = new QPlainTextEdit(tiWarning);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off nothing hints at more text, so a longer warning needs a check that
    // it still fits the page.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The transparent background lets the panel colour show through the memo.
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #FF0000; background: transparent; }"));
    QFont memoFont = Memo1->font();
    memoFont.setPixelSize(18);
    Memo1->setFont(memoFont);
    // The empty strings become blank lines: six entries joined by line feeds give six lines, the
    // third and fifth of them empty.
    Memo1->setPlainText(QStringList{QStringLiteral("Service Mode:"),
                                    QStringLiteral("Make sure that all files were synchronized before doing this!"),
                                    QString(), QStringLiteral("All current data will be lost!"), QString(),
                                    QStringLiteral("Do you want to proceed?")}
                            .join(QLatin1Char('\n')));
    // The stretch gives the memo the whole page, so this page needs no filler at its end as the
    // other two do.
    pageLayout->addWidget(Memo1, 1);

    tiData = Page(tcFlow, QStringLiteral("tiData"), pageLayout);
    pageLayout->addWidget(SizedLabel(tiData, QStringLiteral("lblServiceURL"), QStringLiteral("Service URL"), 16));
    edtServiceURL = Edit(tiData, QStringLiteral("edtServiceURL"), QString(), false);
    pageLayout->addWidget(edtServiceURL);
    pageLayout->addWidget(SizedLabel(tiData, QStringLiteral("lblUserName"), QStringLiteral("User Name"), 16));
    edtUserName = Edit(tiData, QStringLiteral("edtUserName"), QString(), false);
    pageLayout->addWidget(edtUserName);
    edtPassword = Edit(tiData, QStringLiteral("edtPassword"), QStringLiteral("Enter password"), true);
    pageLayout->addWidget(edtPassword);
    // Starts empty and takes both refusals of the last step: a missing password and an address
    // that is not accepted.
    lblPasswordInvalid = SizedLabel(tiData, QStringLiteral("lblPasswordInvalid"), QString(), 16);
    lblPasswordInvalid->setStyleSheet(ColorStyle(0xFFFF8C00)); // dark orange
    // A refused address is said in a sentence or two.
    lblPasswordInvalid->setWordWrap(true);
    pageLayout->addWidget(lblPasswordInvalid);
    pageLayout->addStretch(1);
    // Only the pages stretch. In a frame 400 high, the margins take 2, the title 56 and the button
    // row 60, which leaves 282 for the pages.
    layout->addWidget(tcFlow, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("layoutButtons"));
    // 60 less the row's margins of 10 above and below is 40, exactly the height of a button.
    bottom->setFixedHeight(60);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(10);
    row->addStretch(1);
    btnCancel = BandButton(bottom, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), kRed);
    btnDone = BandButton(bottom, QStringLiteral("btnDone"), QStringLiteral("Done"), 0xFF000000);
    row->addWidget(btnCancel);
    row->addWidget(btnDone);
    layout->addWidget(bottom);
}

void TSubViewFrmAccount::ShowTab(TServiceModeTab tab)
{
    // Pages are chosen by pointer and not by index, so the order in which they were added does not
    // matter here.
    switch (tab) {
    case TServiceModeTab::Password: tcFlow->setCurrentWidget(tiPassword); break;
    case TServiceModeTab::Warning: tcFlow->setCurrentWidget(tiWarning); break;
    case TServiceModeTab::Data: tcFlow->setCurrentWidget(tiData); break;
    }
}

void TSubViewFrmAccount::SetDoneCaption(const QString& text) { btnDone->setText(text); }

// The message takes the place of the prompt in the same label, and text and colour stay until the
// next call.
void TSubViewFrmAccount::ShowServicePasswordMessage(const QString& text, TAlphaColor color)
{
    lblServicePasswordMessage->setText(text);
    lblServicePasswordMessage->setStyleSheet(ColorStyle(color));
}

void TSubViewFrmAccount::ShowPasswordInvalid(const QString& text) { lblPasswordInvalid->setText(text); }

// The password is emptied on purpose: the last step refuses an empty one, so the user has to type
// it for a change.
void TSubViewFrmAccount::ShowData(const QString& url, const QString& user)
{
    edtServiceURL->setText(url);
    edtUserName->setText(user);
    edtPassword->clear();
}

QString TSubViewFrmAccount::ServicePassword() const { return edtServicePassword->text(); }
QString TSubViewFrmAccount::ServiceURL() const { return edtServiceURL->text(); }
QString TSubViewFrmAccount::UserName() const { return edtUserName->text(); }
QString TSubViewFrmAccount::Password() const { return edtPassword->text(); }

// The fill covers the whole frame before the children are drawn over it; labels and pages without
// a background of their own show this colour.
void TSubViewFrmAccount::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kPanelFill));
}
