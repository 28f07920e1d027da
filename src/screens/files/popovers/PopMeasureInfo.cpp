/*
 * Builds the measure qualification pop-over in code and serves as the view its controller fills
 * and reads. The constructor lays out a fixed title, a scrolling two-column grid and the Done
 * button, then creates the controller, which receives the click. ShowMeasure fills the widgets and
 * keeps two snapshots: the texts as given and the same texts as the widgets return them.
 * EditedTexts compares against these snapshots, so a field nobody changed comes back exactly as it
 * was given. ShowMeasure therefore has to run before EditedTexts can tell edited fields from
 * untouched ones.
 */
#include "screens/files/popovers/PopMeasureInfo.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The alpha byte comes first, so both colours are opaque; the green is the same 287D25 as in the
// title's style sheet.
constexpr TAlphaColor kGreen = 0xFF287D25;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr int kEditHeight = 32;

void SetPixelSize(QWidget* widget, int pixelSize, bool bold = false)
{
    // Starting from a copy of the widget's own font keeps its family and other traits; only size
    // and weight are replaced.
    QFont f = widget->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    widget->setFont(f);
}

QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: #555555;"));
    SetPixelSize(label, 12, true);
    return label;
}

QLabel* Value(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // A QLabel left to itself guesses whether a text is rich text. Plain text makes a condition
    // expression with characters such as < or & appear literally instead of being taken for
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetPixelSize(label, 14);
    return label;
}

QLineEdit* Edit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedHeight(kEditHeight);
    SetPixelSize(edit, 14);
    return edit;
}

QPlainTextEdit* Memo(QWidget* parent, const QString& name, int height)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setFixedHeight(height);
    // Tab moves on to the next control; by default the memo would take it as a character and put
    // it into the measure's text.
    memo->setTabChangesFocus(true);
    SetPixelSize(memo, 14);
    return memo;
}

// A caption over its control.
QWidget* Field(QWidget* parent, const QString& caption, QWidget* control)
{
    auto* field = new QWidget(parent);
    auto* layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(Caption(field, caption));
    // Adding the control to the layout makes field its parent. Hiding the returned widget
    // therefore hides caption and control together, which ShowTargetArea and ShowMeasureScopes
    // depend on.
    layout->addWidget(control);
    layout->addStretch(1); // a short value beside a long one stays at the top
    return field;
}

// QLineEdit and QPlainTextEdit share no base class that offers setReadOnly, hence one overload for
// each.
void SetReadOnly(QLineEdit* edit, bool readOnly) { edit->setReadOnly(readOnly); }
void SetReadOnly(QPlainTextEdit* memo, bool readOnly) { memo->setReadOnly(readOnly); }

} // namespace

TPopMeasureInfo::TPopMeasureInfo(TScreenContext context, IFileScreenApplication& files, QWidget* parent)
    : QWidget(parent)
{
    // The style sheet below selects the widget by this name, so the two must change together.
    setObjectName(QStringLiteral("PopMeasureInfo"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    // The readOnly selectors give locked fields their grey look; SetEditing has to repolish the
    // fields for them to take effect after a change.
    setStyleSheet(QStringLiteral("#PopMeasureInfo { background: white; }"
                                 "QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] "
                                 "{ background: #F2F2F2; color: #444444; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);

    lblTitle = new QLabel(QStringLiteral("Measure Qualification Details"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFixedHeight(50);
    lblTitle->setContentsMargins(20, 0, 20, 0);
    lblTitle->setStyleSheet(QStringLiteral("#lblTitle { background: #287D25; color: white; }"));
    SetPixelSize(lblTitle, 20, true);
    layout->addWidget(lblTitle);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollDetails"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so long texts wrap and the form grows
    // downwards only. This is why the horizontal scroll bar can be switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("measureDetails"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#measureDetails { background: white; }"));
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(20, 12, 20, 12);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);

    edtName = Edit(content, QStringLiteral("edtName"));
    edtUniqueMeasureCode = Edit(content, QStringLiteral("edtUniqueMeasureCode"));
    edtMeasureType = Edit(content, QStringLiteral("edtMeasureType"));
    memDescription = Memo(content, QStringLiteral("memDescription"), 48);
    memPreCondition = Memo(content, QStringLiteral("memPreCondition"), 48);
    memPostCondition = Memo(content, QStringLiteral("memPostCondition"), 48);
    edtExpectedUsefulLifeYears = Edit(content, QStringLiteral("edtExpectedUsefulLifeYears"));
    TNumberEntry::Attach(edtExpectedUsefulLifeYears, kDecimalNumberCharacters);
    memComment = Memo(content, QStringLiteral("memComment"), 48);

    // The counter moves on only with the last field of a row: Name takes row 0, the code and the
    // type share row 1, and Description takes row 2. A field added in between must keep this
    // pattern, or two fields land in the same cell.
    int row = 0;
    grid->addWidget(Field(content, QStringLiteral("Name"), edtName), row++, 0, 1, 2);
    grid->addWidget(Field(content, QStringLiteral("Unique Measure Code"), edtUniqueMeasureCode), row, 0);
    grid->addWidget(Field(content, QStringLiteral("Measure Type"), edtMeasureType), row++, 1);
    grid->addWidget(Field(content, QStringLiteral("Description"), memDescription), row++, 0, 1, 2);
    grid->addWidget(Field(content, QStringLiteral("Pre Condition"), memPreCondition), row, 0);
    grid->addWidget(Field(content, QStringLiteral("Post Condition"), memPostCondition), row++, 1);
    grid->addWidget(Field(content, QStringLiteral("Expected Useful Life (yrs)"), edtExpectedUsefulLifeYears), row, 0);
    // The row of the useful life, 4 at this point, is kept because the target area is created
    // further down but belongs in the free right-hand cell beside it.
    const int targetAreaRow = row++;
    grid->addWidget(Field(content, QStringLiteral("Comment"), memComment), row++, 0, 1, 2);

    cbMeasureTargetArea = new QComboBox(content);
    cbMeasureTargetArea->setObjectName(QStringLiteral("cbMeasureTargetArea"));
    cbMeasureTargetArea->setFixedHeight(kEditHeight);
    SetPixelSize(cbMeasureTargetArea, 14);
    layMeasureTargetArea = Field(content, QStringLiteral("Measure Target Area"), cbMeasureTargetArea);
    layMeasureTargetArea->setObjectName(QStringLiteral("layMeasureTargetArea"));
    grid->addWidget(layMeasureTargetArea, targetAreaRow, 1);

    lbMeasureScopes = new QListWidget(content);
    lbMeasureScopes->setObjectName(QStringLiteral("lbMeasureScopes"));
    lbMeasureScopes->setFixedHeight(58);
    SetPixelSize(lbMeasureScopes, 14);
    layMultipleMeasureScopes = Field(content, QStringLiteral("Measure Scope"), lbMeasureScopes);
    layMultipleMeasureScopes->setObjectName(QStringLiteral("layMultipleMeasureScopes"));
    grid->addWidget(layMultipleMeasureScopes, row++, 0, 1, 2);

    lblPreConditionExpression = Value(content, QStringLiteral("lblPreConditionExpression"));
    lblPostConditionExpression = Value(content, QStringLiteral("lblPostConditionExpression"));
    lblPreConditionScope = Value(content, QStringLiteral("lblPreConditionScope"));
    lblPostConditionScope = Value(content, QStringLiteral("lblPostConditionScope"));
    lblPreConditionResult = Value(content, QStringLiteral("lblPreConditionResult"));
    lblPostConditionResult = Value(content, QStringLiteral("lblPostConditionResult"));
    for (QLabel* result : {lblPreConditionResult, lblPostConditionResult})
        SetPixelSize(result, 14, true);
    grid->addWidget(Field(content, QStringLiteral("Pre Condition Expression"), lblPreConditionExpression), row, 0);
    grid->addWidget(Field(content, QStringLiteral("Post Condition Expression"), lblPostConditionExpression), row++, 1);
    grid->addWidget(Field(content, QStringLiteral("Pre Condition Scope"), lblPreConditionScope), row, 0);
    grid->addWidget(Field(content, QStringLiteral("Post Condition Scope"), lblPostConditionScope), row++, 1);
    grid->addWidget(Field(content, QStringLiteral("Pre Condition Result"), lblPreConditionResult), row, 0);
    grid->addWidget(Field(content, QStringLiteral("Post Condition Result"), lblPostConditionResult), row++, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // The counter now stands at 10, one past the last used row. Stretching this empty row lets it
    // take the spare height, so the fields above stay together at the top.
    grid->setRowStretch(row, 1);
    scroll->setWidget(content);
    // Only the scroll area stretches. The title and the Done button lie outside it and stay in
    // view however long the measure's texts are.
    layout->addWidget(scroll, 1);

    btnOk = new TQuendraButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setText(QStringLiteral("Done"));
    btnOk->setFixedSize(140, 44);
    btnOk->SetBackgroundColor(kGreen);
    btnOk->SetShowFill(true);
    btnOk->SetShowBorder(false);
    btnOk->SetFontColor(kWhite);
    SetPixelSize(btnOk, 16, true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 10, 20, 0);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);

    // The controller receives this widget as its view, so it is created only after the widgets
    // above exist; a call into the view before that would meet unset pointers.
    m_controller = std::make_unique<TControllerPopMeasureInfo>(*this, context, files);
    connect(btnOk, &QAbstractButton::clicked, this, [this] { m_controller->Done(); });
}

TPopMeasureInfo::~TPopMeasureInfo() = default;

void TPopMeasureInfo::ShowMeasure(const TMeasureInfoFields& fields)
{
    edtName->setText(fields.name);
    memDescription->setPlainText(fields.description);
    edtUniqueMeasureCode->setText(fields.uniqueMeasureCode);
    edtMeasureType->setText(fields.measureType);
    memPreCondition->setPlainText(fields.preCondition);
    memPostCondition->setPlainText(fields.postCondition);
    edtExpectedUsefulLifeYears->setText(fields.expectedUsefulLifeYears);
    memComment->setPlainText(fields.comment);
    lblPreConditionExpression->setText(fields.preConditionExpression);
    lblPostConditionExpression->setText(fields.postConditionExpression);
    lblPreConditionScope->setText(fields.preConditionScope);
    lblPostConditionScope->setText(fields.postConditionScope);
    lblPreConditionResult->setText(fields.preConditionResult);
    lblPostConditionResult->setText(fields.postConditionResult);
    // The texts are kept as given because a widget may not return them unchanged: a memo given
    // "A\r\nB" reads back as "A\nB".
    m_shown = fields;
    // This reading must come after the setters above. Taken earlier, it would hold the previous
    // measure's texts, and untouched fields would look edited in EditedTexts.
    m_shownAsRead = ReadTexts();
}

void TPopMeasureInfo::SetEditing(TMeasureInfoEditing editing)
{
    // All opens every field and ReadOnly locks every field; any other value leaves just the
    // comment open.
    const bool keyAspects = editing == TMeasureInfoEditing::All;
    for (QLineEdit* edit : {edtName, edtMeasureType, edtUniqueMeasureCode, edtExpectedUsefulLifeYears})
        SetReadOnly(edit, !keyAspects);
    for (QPlainTextEdit* memo : {memDescription, memPreCondition, memPostCondition})
        SetReadOnly(memo, !keyAspects);
    SetReadOnly(memComment, editing == TMeasureInfoEditing::ReadOnly);
    // The read-only look comes from the style sheet's property selector.
    for (QWidget* w :
         std::initializer_list<QWidget*>{edtName, edtMeasureType, edtUniqueMeasureCode, edtExpectedUsefulLifeYears,
                                         memDescription, memPreCondition, memPostCondition, memComment}) {
        // Qt does not evaluate property selectors again when the property changes. Without
        // unpolish and polish a field could keep the colours of its former state, so a field added
        // to the loops above belongs in this list too.
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
}

void TPopMeasureInfo::ShowTargetArea(bool visible, const QStringList& areaNames)
{
    // The old names are cleared first because addItems appends; a second showing would otherwise
    // list the areas of both.
    cbMeasureTargetArea->clear();
    cbMeasureTargetArea->addItems(areaNames);
    // The first area is selected when there is one; an empty list gets -1, the combo box's value
    // for no selection.
    cbMeasureTargetArea->setCurrentIndex(areaNames.isEmpty() ? -1 : 0);
    layMeasureTargetArea->setVisible(visible);
}

void TPopMeasureInfo::ShowMeasureScopes(bool visible, const QStringList& scopes)
{
    lbMeasureScopes->clear();
    lbMeasureScopes->addItems(scopes);
    // The list is filled even when it is hidden, so its content always matches the latest call.
    // Hiding the whole block also removes the caption, and the grid then gives the row no height.
    layMultipleMeasureScopes->setVisible(visible);
}

TMeasureInfoTexts TPopMeasureInfo::EditedTexts() const
{
    TMeasureInfoTexts texts = ReadTexts();
    // An edit gives back its text with its own line breaks: a text left as
    // shown is handed back exactly as it came.
    const auto unchanged = [](QString& text, const QString& asRead, const QString& shown) {
        // For a description given as "A\r\nB" both readings are "A\nB", so the original with its
        // \r\n is returned. Edited to "A\nC" it differs and is returned as read. Only the texts
        // are compared, so an edit that was typed and then undone counts as unchanged.
        if (text == asRead)
            text = shown;
    };
    // Each text is restored by its own call. A field added to ReadTexts needs a line here as well,
    // or its line breaks may change although nobody edited it.
    unchanged(texts.name, m_shownAsRead.name, m_shown.name);
    unchanged(texts.description, m_shownAsRead.description, m_shown.description);
    unchanged(texts.uniqueMeasureCode, m_shownAsRead.uniqueMeasureCode, m_shown.uniqueMeasureCode);
    unchanged(texts.measureType, m_shownAsRead.measureType, m_shown.measureType);
    unchanged(texts.preCondition, m_shownAsRead.preCondition, m_shown.preCondition);
    unchanged(texts.postCondition, m_shownAsRead.postCondition, m_shown.postCondition);
    unchanged(texts.comment, m_shownAsRead.comment, m_shown.comment);
    unchanged(texts.expectedUsefulLifeYears, m_shownAsRead.expectedUsefulLifeYears, m_shown.expectedUsefulLifeYears);
    return texts;
}

TMeasureInfoTexts TPopMeasureInfo::ReadTexts() const
{
    // ShowMeasure and EditedTexts both read through this method, so both sides of the comparison
    // have gone through the same widget conversions and differ only where the content does.
    TMeasureInfoTexts texts;
    texts.name = edtName->text();
    texts.description = memDescription->toPlainText();
    texts.uniqueMeasureCode = edtUniqueMeasureCode->text();
    texts.measureType = edtMeasureType->text();
    texts.preCondition = memPreCondition->toPlainText();
    texts.postCondition = memPostCondition->toPlainText();
    texts.comment = memComment->toPlainText();
    // The useful life is read through NumberTextOf and not text(), for the snapshot and for the
    // final reading alike, so an untouched number compares equal.
    texts.expectedUsefulLifeYears = NumberTextOf(edtExpectedUsefulLifeYears);
    return texts;
}
