/*
 * Builds the widgets of a pop-over where calculated values can be overridden, and hands what is
 * typed there back as text. The constructor lays out the fixed parts, then creates the controller
 * with this object as its view and routes both buttons to it. Rows come in through
 * ShowEnergyReductionRows, which rebuilds the scroll area's content and refills editFields;
 * CustomValueTexts later reads those same edits. The list therefore has to match the rows on
 * display, since it is what ties an edit to its row.
 */
#include "screens/files/popovers/PopOverrideControlEnergyReduction.h"

#include "components/controls/ActionGuard.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The header and the value rows share these sizes, so changing one moves titles and edits
// together.
constexpr int kRowHeight = 50;
constexpr int kCaptionWidth = 180;
constexpr int kValueWidth = 150;
constexpr int kValueMargin = 20;
constexpr TAlphaColor kRed = 0xFFBF4343;
constexpr TAlphaColor kGreen = 0xFF287D25;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;

// The parent owns the label. Plain text is set so that a caption with angle brackets is shown as
// it stands instead of being read as markup.
QLabel* Text(QWidget* parent, const QString& name, const QString& text, int pixelSize, bool bold)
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

// A value edit of a row: centred digits.
QLineEdit* ValueEdit(QWidget* parent, const QString& text, bool enabled)
{
    auto* edit = new QLineEdit(text, parent);
    // 30 pixels high, which is what a row of 50 leaves after the padding of 10 above and below
    // that the value rows ask for.
    edit->setFixedSize(kValueWidth, kRowHeight - 20);
    edit->setAlignment(Qt::AlignCenter);
    TNumberEntry::Attach(edit, kWholeNumberCharacters);
    edit->setEnabled(enabled);
    // The grey look sets the calculated column apart from the custom one, because its edits are
    // created disabled.
    edit->setStyleSheet(QStringLiteral("QLineEdit:disabled { color: #444444; background: #E6E6E6; }"));
    QFont f = edit->font();
    f.setPixelSize(15);
    edit->setFont(f);
    return edit;
}

// Adds no side margins or spacing of its own, so horizontal positions come entirely from the
// widths and spacings the caller adds. The header passes a padding of 0 to leave its wrapped
// titles the full row height.
QHBoxLayout* RowLayout(QWidget* row, int verticalPadding)
{
    row->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    layout->setSpacing(0);
    return layout;
}

TQuendraButton* Button(QWidget* parent, const QString& name, const QString& text, TAlphaColor color)
{
    auto* button = new TQuendraButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(180, 44);
    button->SetBackgroundColor(color);
    button->SetShowFill(true);
    button->SetShowBorder(false);
    button->SetFontColor(kWhite);
    QFont f = button->font();
    f.setPixelSize(16);
    f.setBold(true);
    button->setFont(f);
    return button;
}

} // namespace

TPopOverrideControlEnergyReduction::TPopOverrideControlEnergyReduction(TScreenContext context,
                                                                       IFileScreenApplication& files, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PopOverrideControlEnergyReduction"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector below uses the object name, so the white stays off the child widgets and both names
    // must remain equal.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#PopOverrideControlEnergyReduction { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);

    Text1 = Text(this, QStringLiteral("Text1"), QStringLiteral("Total Energy Reduction via Controls"), 22, true);
    layout->addWidget(Text1);
    Text2 = Text(this, QStringLiteral("Text2"), QString(), 15, false);
    Text2->setWordWrap(true);
    Text2->setText(QStringLiteral("The presence of controls in the inventory reduces total energy use by a percentage, "
                                  "based on how many controllable items are in each control's area.\r\n\r\n"
                                  "The default values below are calculated automatically. You may optionally "
                                  "override them with custom values."));
    layout->addWidget(Text2);

    layEnergyReductionEntries = new QWidget(this);
    layEnergyReductionEntries->setObjectName(QStringLiteral("layEnergyReductionEntries"));
    layEnergyReductionEntries->setAttribute(Qt::WA_StyledBackground);
    layEnergyReductionEntries->setStyleSheet(
        QStringLiteral("#layEnergyReductionEntries { background: #F4F4F4; border: 1px solid #DDDDDD; }"));
    auto* entriesLayout = new QVBoxLayout(layEnergyReductionEntries);
    // Keeps the scroll area off the panel's 1 pixel border.
    entriesLayout->setContentsMargins(1, 1, 1, 1);
    layoutParent = new QScrollArea(layEnergyReductionEntries);
    layoutParent->setObjectName(QStringLiteral("layoutParent"));
    layoutParent->setFrameShape(QFrame::NoFrame);
    layoutParent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's size but does not shrink below its minimum height, so a
    // long list scrolls instead of being squeezed.
    layoutParent->setWidgetResizable(true);
    layoutParent->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    entriesLayout->addWidget(layoutParent);
    layout->addWidget(layEnergyReductionEntries, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 0);
    btnCancel = Button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), kRed);
    TActionGuard::LetThrough(btnCancel); // leaves saving nothing
    btnUpdateAndContinue
        = Button(this, QStringLiteral("btnUpdateAndContinue"), QStringLiteral("Update & Continue"), kGreen);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnUpdateAndContinue);
    layout->addLayout(buttons);

    // Comes after the widgets, because the controller gets this object as its view and a call back
    // into it needs the widget pointers set.
    m_controller = std::make_unique<TControllerPopOverrideControlEnergyReduction>(*this, context, files);
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { m_controller->Cancel(); });
    connect(btnUpdateAndContinue, &QAbstractButton::clicked, this, [this] { m_controller->Update(); });
    // Shows the header alone until there are rows to show.
    ShowEnergyReductionRows({});
}

TPopOverrideControlEnergyReduction::~TPopOverrideControlEnergyReduction() = default;

// Builds a whole new content widget and swaps it in at the end. Text typed into the earlier edits
// is lost unless the caller passes it back in as customValue.
void TPopOverrideControlEnergyReduction::ShowEnergyReductionRows(const std::vector<TEnergyReductionRow>& rows)
{
    // These pointers belong to the old content, which is destroyed below; keeping them would make
    // CustomValueTexts read freed edits.
    editFields.clear();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("energyReductionRows"));
    // The extra row height is for the header: 3 rows need 50 * 3 + 50 = 200 pixels.
    content->setMinimumHeight(kRowHeight * int(rows.size()) + kRowHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(content);
    QHBoxLayout* headerLayout = RowLayout(header, 0);
    // Skips the left inset of 10 and the caption column. The titles then start at 190 + 20 = 210
    // and 210 + 150 + 20 + 20 = 400, the same positions as the two edits in the rows below.
    headerLayout->addSpacing(10 + kCaptionWidth);
    for (const QString& title : {QStringLiteral("Calculated"), QStringLiteral("Custom Value (optional)")}) {
        QLabel* text = Text(header, QString(), title, 14, true);
        text->setFixedWidth(kValueWidth);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        headerLayout->addSpacing(kValueMargin);
        headerLayout->addWidget(text);
        headerLayout->addSpacing(kValueMargin);
    }
    headerLayout->addStretch(1);
    column->addWidget(header);

    for (const TEnergyReductionRow& row : rows) {
        auto* line = new QWidget(content);
        QHBoxLayout* lineLayout = RowLayout(line, 10);
        QLabel* caption = Text(line, QString(), row.caption, 14, false);
        caption->setFixedWidth(kCaptionWidth);
        caption->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        caption->setWordWrap(true);
        lineLayout->addSpacing(10);
        lineLayout->addWidget(caption);
        lineLayout->addSpacing(kValueMargin);
        lineLayout->addWidget(ValueEdit(line, row.calculated, false));
        lineLayout->addSpacing(2 * kValueMargin);
        QLineEdit* custom = ValueEdit(line, row.customValue, true);
        lineLayout->addWidget(custom);
        lineLayout->addStretch(1);
        // Added in row order, so editFields[i] is the edit of rows[i]. The calculated edit is left
        // out because it is not read back.
        editFields.push_back(custom);
        column->addWidget(line);
    }
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch(1);
    layoutParent->setWidget(content); // frees the previous rows
}

void TPopOverrideControlEnergyReduction::SetUpdateEnabled(bool enabled) { btnUpdateAndContinue->setEnabled(enabled); }

// Text i belongs to row i of the latest ShowEnergyReductionRows call; without rows the list is
// empty.
QStringList TPopOverrideControlEnergyReduction::CustomValueTexts() const
{
    QStringList texts;
    for (const QLineEdit* edit : editFields)
        texts << NumberTextOf(edit);
    return texts;
}
