/*
 * Builds a scrolling form for utility bills with one section per fuel, and moves text between its
 * fields and the controller it owns. The constructor creates the sections and files their widgets
 * in m_sections by fuel, where the later methods look them up. For a given fuel ShowFuelSection
 * has to come first: it empties the fields, loads the provider choices and shows one kind of
 * provider control. ShowUtility and UtilityTexts then write and read whichever control that left
 * showing. Below the fuels sits a container for generated editors, whose painting and enabling are
 * switched here.
 */
#include "screens/files/fileinfo/BuildingInfo.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraExpander.h"
#include "components/headers/NavigationHeader.h"
#include "shell/window/ClientNavigationHeader.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace {

constexpr int kEditHeight = 36;
constexpr int kCaptionWidth = 70;

// The name part of a section's number edits: the Gas section's edits keep
// the names they had when the fuel was called propane.
QString NumberEditFuel(TFuel fuel) { return fuel == TFuel::Gas ? QStringLiteral("Propane") : FuelName(fuel); }

// A width of 0 leaves the label at its natural size; a positive one fixes it, so captions in
// different rows end at the same edge.
QLabel* Caption(const QString& text, QWidget* parent, int width = 0)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

TQuendraEdit* Edit(const QString& name, QWidget* parent)
{
    auto* edit = new TQuendraEdit(parent);
    edit->setObjectName(name);
    edit->setFixedHeight(kEditHeight);
    return edit;
}

// Digits and the decimal point only, no sign: "1.2.3" can be typed and
// reads as no number.
TQuendraEdit* NumberEdit(const QString& name, QWidget* parent)
{
    auto* edit = Edit(name, parent);
    TNumberEntry::Attach(edit, kDecimalNumberCharacters);
    // The hint only suggests a keyboard layout to an input method and filters nothing; limiting
    // the characters is left to the attached number entry.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QComboBox* DropDown(const QString& name, bool editable, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    combo->setFixedHeight(kEditHeight);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

// The group keeps its whole height in the scroll box, expanded or
// collapsed, however tall the generated editors below it are.
class TUtilityExpander : public TQuendraExpander {
public:
    using TQuendraExpander::TQuendraExpander;
    // A scroll area with a resizable widget may shrink its content down to the minimum size, so a
    // minimum equal to the full hint makes the page scroll instead of squeezing the group.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

TBuildingInfo::TBuildingInfo(TScreenContext context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildingInfo"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white background on this widget alone; a bare rule would pass down
    // to the child controls as well.
    setStyleSheet(QStringLiteral("#BuildingInfo { background: white; }"));

    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    NavigationHeader1->btnRight->hide();

    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* scrollContent = new QWidget;
    scrollContent->setObjectName(QStringLiteral("scrollContent"));
    scrollContent->setStyleSheet(QStringLiteral("#scrollContent { background: white; }"));

    Expander1 = new TUtilityExpander(scrollContent);
    Expander1->setObjectName(QStringLiteral("Expander1"));
    Expander1->SetText(kUtilityBillInfoCaption);
    Expander1->SetShowCheck(false);
    auto* sections = new QVBoxLayout(Expander1->Content());
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    // Top to bottom as the assessor reads a bill: electricity, oil, water, gas.
    for (const TFuel fuel : {TFuel::Electricity, TFuel::Oil, TFuel::Water, TFuel::Gas})
        sections->addWidget(BuildFuelSection(fuel, Expander1->Content()));
    sections->addStretch(1);
    // One title column for all fuels, so their edits line up under each other.
    int titleWidth = 0;
    // Two passes are needed because the widest title is known only after all are measured: hints
    // of 40, 85 and 50 would fix every title at 85.
    for (const auto& [fuel, w] : m_sections)
        titleWidth = std::max(titleWidth, w.title->sizeHint().width());
    for (const auto& [fuel, w] : m_sections)
        w.title->setFixedWidth(titleWidth);

    layGeneratedContent = new QWidget(scrollContent);
    layGeneratedContent->setObjectName(QStringLiteral("layGeneratedContent"));

    auto* column = new QVBoxLayout(scrollContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Expander1);
    column->addWidget(layGeneratedContent);
    column->addStretch(1);
    // The content's layout is already in place here, as QScrollArea expects before setWidget, and
    // the scroll area now takes ownership of the parentless widget.
    VertScrollBox1->setWidget(scrollContent);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavigationHeader1);
    layout->addWidget(VertScrollBox1, 1);

    // Created last because it is handed this view, whose widgets and m_sections entries must exist
    // before it can call back.
    m_controller = std::make_unique<TControllerBuildinginfo>(*this, context);
    TControllerBuildinginfo* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->BackClick(); });
}

// The controller goes before the widgets it talks to.
TBuildingInfo::~TBuildingInfo() { m_controller.reset(); }

// Builds one fuel's widgets, files them in m_sections and returns the section's container for the
// caller to lay out. The lookups elsewhere use at(), which throws for a fuel that was never built.
QWidget* TBuildingInfo::BuildFuelSection(TFuel fuel, QWidget* parent)
{
    const QString name = FuelName(fuel);
    const QString numbers = NumberEditFuel(fuel);
    TFuelSectionWidgets w;
    w.layout = new QWidget(parent);
    w.layout->setObjectName(QStringLiteral("lay") + name);
    w.layout->setFixedHeight(kFuelSectionHeight);

    w.title = new QLabel(name, w.layout);
    w.title->setTextFormat(Qt::PlainText);
    QFont titleFont = w.title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    w.title->setFont(titleFont);

    // All three provider controls are created and share one place in the row. A hidden widget
    // takes no room in a layout, so the one shown gets the whole share, 3 parts to the account
    // number's 2.
    w.edtProvider = Edit(QStringLiteral("edtProvider") + name, w.layout);
    w.cbProvider = DropDown(QStringLiteral("cbProvider") + name, false, w.layout);
    w.ceProvider = DropDown(QStringLiteral("ceProvider") + name, true, w.layout);
    w.edtAccountNumber = Edit(QStringLiteral("edtAccountNumber") + name, w.layout);
    w.edtUsage = NumberEdit(QStringLiteral("edtUsage") + numbers, w.layout);
    w.edtCost = NumberEdit(QStringLiteral("edtCost") + numbers, w.layout);
    // For gas this gives edtUsagePropanePeak, while the provider and account fields take their
    // names from FuelName; code that finds widgets by object name depends on both forms.
    w.edtUsagePeak = NumberEdit(QStringLiteral("edtUsage") + numbers + QStringLiteral("Peak"), w.layout);
    w.edtCostPeak = NumberEdit(QStringLiteral("edtCost") + numbers + QStringLiteral("Peak"), w.layout);

    // Three rows in the section's height: the fuel with its provider and
    // account, then usage and cost, then the peak pair, so each number box
    // keeps the width its amount needs at the 768-pixel window.
    auto* providerRow = new QHBoxLayout;
    providerRow->setSpacing(8);
    providerRow->addWidget(w.title);
    providerRow->addWidget(Caption(QStringLiteral("Provider"), w.layout, kCaptionWidth));
    providerRow->addWidget(w.edtProvider, 3);
    providerRow->addWidget(w.cbProvider, 3);
    providerRow->addWidget(w.ceProvider, 3);
    providerRow->addSpacing(12);
    providerRow->addWidget(Caption(QStringLiteral("Account Number"), w.layout));
    providerRow->addWidget(w.edtAccountNumber, 2);

    const QString unit = FuelUsageUnit(fuel);
    const QString dollar = QStringLiteral("$");
    // Fixed widths for captions and units leave the two edits to split the rest evenly, so the
    // usage and peak rows line up in columns. The returned row has no parent until addLayout takes
    // it over.
    const auto numberRow = [&w](std::initializer_list<std::tuple<QString, TQuendraEdit*, QString>> pairs) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        for (const auto& [caption, edit, unitText] : pairs) {
            row->addWidget(Caption(caption, w.layout, kCaptionWidth));
            row->addWidget(edit, 1);
            auto* unitLabel = new QLabel(unitText, w.layout);
            unitLabel->setTextFormat(Qt::PlainText);
            unitLabel->setFixedWidth(36);
            row->addWidget(unitLabel);
        }
        return row;
    };

    auto* column = new QVBoxLayout(w.layout);
    column->setContentsMargins(16, 4, 16, 4);
    column->setSpacing(6);
    column->addLayout(providerRow);
    column->addLayout(
        numberRow({{QStringLiteral("Usage"), w.edtUsage, unit}, {QStringLiteral("Cost"), w.edtCost, dollar}}));
    column->addLayout(numberRow(
        {{QStringLiteral("Peak"), w.edtUsagePeak, unit}, {QStringLiteral("Peak Cost"), w.edtCostPeak, dollar}}));
    column->addStretch(1);

    // Stored only once every pointer is set, since the map keeps a copy of this local struct; the
    // widgets themselves belong to the section's container.
    m_sections[fuel] = w;
    return w.layout;
}

void TBuildingInfo::ShowClientHeader(const QString& title)
{
    // This call comes before the title is set, so the caller's title is the one that stays.
    SetClientNavigationHeader(NavigationHeader1);
    NavigationHeader1->lblTitle->setText(title);
}

// Resets a fuel to blank before its bill is shown, so nothing remains from the previous one.
// Calling it after ShowUtility would wipe the texts just written.
void TBuildingInfo::ShowFuelSection(TFuel fuel, const TFuelSection& section)
{
    const TFuelSectionWidgets& w = m_sections.at(fuel);
    for (TQuendraEdit* edit : {w.edtProvider, w.edtAccountNumber, w.edtUsage, w.edtCost, w.edtUsagePeak, w.edtCostPeak})
        edit->clear();
    for (QComboBox* combo : {w.cbProvider, w.ceProvider}) {
        // Refilling changes the current index several times; blocking keeps those steps from being
        // reported as a user's choice.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(section.choices);
        // Adding items to an empty combo box can select the first one, which UtilityTexts would
        // then read as a chosen provider.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(QString());
    }
    // Each control is tested against a different value, so at most one of the three is shown.
    w.edtProvider->setVisible(section.providerControl == TProviderControl::Edit);
    w.cbProvider->setVisible(section.providerControl == TProviderControl::DropDownList);
    w.ceProvider->setVisible(section.providerControl == TProviderControl::EditableDropDown);
    w.layout->setVisible(section.visible);
}

void TBuildingInfo::ShowUtility(TFuel fuel, const TUtilityTexts& texts)
{
    const TFuelSectionWidgets& w = m_sections.at(fuel);
    // isHidden() reports the control's own state, whereas isVisible() would also be false while
    // the section or the whole screen is not showing, and the text would go to the wrong control.
    // A provider that is not among the choices gives index -1, so the list shows no selection.
    if (!w.cbProvider->isHidden())
        w.cbProvider->setCurrentIndex(w.cbProvider->findText(texts.provider, Qt::MatchExactly));
    else if (!w.ceProvider->isHidden())
        w.ceProvider->setEditText(texts.provider);
    else
        w.edtProvider->setText(texts.provider);
    w.edtAccountNumber->setText(texts.accountNumber);
    w.edtUsage->setText(texts.usage);
    w.edtCost->setText(texts.cost);
    w.edtUsagePeak->setText(texts.usagePeak);
    w.edtCostPeak->setText(texts.costPeak);
}

// The reverse of ShowUtility, reading the provider from the control that is shown. The editable
// list returns whatever was typed, even if it is no item; the plain list with nothing selected
// leaves the provider at its default.
TUtilityTexts TBuildingInfo::UtilityTexts(TFuel fuel) const
{
    const TFuelSectionWidgets& w = m_sections.at(fuel);
    TUtilityTexts texts;
    if (!w.edtProvider->isHidden())
        texts.provider = w.edtProvider->text();
    else if (!w.ceProvider->isHidden())
        texts.provider = w.ceProvider->currentText();
    else if (w.cbProvider->currentIndex() >= 0)
        texts.provider = w.cbProvider->currentText();
    texts.accountNumber = w.edtAccountNumber->text();
    texts.usage = NumberTextOf(w.edtUsage);
    texts.cost = NumberTextOf(w.edtCost);
    texts.usagePeak = NumberTextOf(w.edtUsagePeak);
    texts.costPeak = NumberTextOf(w.edtCostPeak);
    return texts;
}

void TBuildingInfo::SetUtilitySectionsHeight(int height)
{
    // The group's own header sits above the sections; its layout gives it
    // the content's height plus the header (less when collapsed).
    Expander1->Content()->setFixedHeight(height);
    // Tells the enclosing layout that the group's size hint has changed, so the generated content
    // below moves to fit.
    Expander1->updateGeometry();
}

// No painting while the editors are built, so the screen shows them all at once.
void TBuildingInfo::BeginGeneratedUpdate() { layGeneratedContent->setUpdatesEnabled(false); }

// Must follow every BeginGeneratedUpdate, or the area stays unpainted. The switch is not counted,
// so with nested pairs the first end already turns painting back on.
void TBuildingInfo::EndGeneratedUpdate() { layGeneratedContent->setUpdatesEnabled(true); }

// Disabling the container disables every editor inside it, while the fuel sections stay usable.
// Editors that were disabled on their own remain so when it is enabled again.
void TBuildingInfo::SetGeneratedContentEnabled(bool enabled) { layGeneratedContent->setEnabled(enabled); }
