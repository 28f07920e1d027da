/*
 * Builds the cost popup's form: small factory functions make controls of one look, and the
 * constructor creates them all under the frame's content widget and then places them in a single
 * grid. Six amounts fill rows 0 to 2, a line crosses row 3, and the margin and tax tools take rows
 * 4 and 5. No signal is connected and nothing is calculated here, so the Apply buttons act only
 * through what is attached to them by way of the header's accessors.
 */
#include "screens/proposals/popups/SubViewFrmProposalItemCost.h"

#include "components/controls/QuendraNumberBox.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kFieldHeight = 40;

// Amounts and percentages share this box and differ only in maximum; typed values start at 0 and
// have two decimals.
TQuendraNumberBox* NumberBox(QWidget* parent, const QString& name, double maximum)
{
    auto* box = new TQuendraNumberBox(parent);
    box->setObjectName(name);
    box->SetTypedRange(0, maximum);
    box->SetTypedDecimals(2);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumHeight(kFieldHeight);
    box->setMinimumWidth(120);
    return box;
}

QComboBox* MethodSelector(QWidget* parent, const QString& name)
{
    auto* selector = new QComboBox(parent);
    selector->setObjectName(name);
    // The entries get indexes 0, 1 and 2 in this order, and QComboBox selects the first one added,
    // so both tools start on Material & Labor. Reordering them changes what a stored or compared
    // index means.
    selector->addItems(
        {QStringLiteral("Material & Labor"), QStringLiteral("Material Only"), QStringLiteral("Labor Only")});
    selector->setMinimumHeight(kFieldHeight);
    return selector;
}

QPushButton* ApplyButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(QStringLiteral("Apply"), parent);
    button->setObjectName(name);
    button->setMinimumSize(80, kFieldHeight);
    return button;
}

QLabel* FieldLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(15);
    label->setFont(font);
    return label;
}

} // namespace

TSubViewFrmProposalItemCost::TSubViewFrmProposalItemCost(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Cost and price"))
{
    QWidget* content = Content();
    m_materialPrice = NumberBox(content, QStringLiteral("nbMaterialPrice"), kMaxAmount);
    m_laborPrice = NumberBox(content, QStringLiteral("nbLaborPrice"), kMaxAmount);
    m_materialCost = NumberBox(content, QStringLiteral("nbMaterialCost"), kMaxAmount);
    m_laborCost = NumberBox(content, QStringLiteral("nbLaborCost"), kMaxAmount);
    m_materialTax = NumberBox(content, QStringLiteral("nbMaterialTax"), kMaxAmount);
    m_installationTax = NumberBox(content, QStringLiteral("nbInstallationTax"), kMaxAmount);
    // The two percentages have their own, lower limit: 250 fits, while 20000 fits an amount box
    // but not these.
    m_margin = NumberBox(content, QStringLiteral("nbMargin"), kMaxPercentage);
    m_tax = NumberBox(content, QStringLiteral("nbTax"), kMaxPercentage);
    m_marginMethod = MethodSelector(content, QStringLiteral("cbMarginMethod"));
    m_taxMethod = MethodSelector(content, QStringLiteral("cbTaxMethod"));
    m_applyMargin = ApplyButton(content, QStringLiteral("btnApplyMargin"));
    m_applyTax = ApplyButton(content, QStringLiteral("btnApplyTax"));

    // Four columns, so the popup fits a 768-pixel window: prices on the left,
    // costs on the right, taxes below them; then the tools, each a percentage,
    // what it applies to and Apply, under the same columns.
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->addWidget(FieldLabel(content, QStringLiteral("Material Price")), 0, 0);
    grid->addWidget(m_materialPrice, 0, 1);
    grid->addWidget(FieldLabel(content, QStringLiteral("Material Cost")), 0, 2);
    grid->addWidget(m_materialCost, 0, 3);
    grid->addWidget(FieldLabel(content, QStringLiteral("Labor Price")), 1, 0);
    grid->addWidget(m_laborPrice, 1, 1);
    grid->addWidget(FieldLabel(content, QStringLiteral("Labor Cost")), 1, 2);
    grid->addWidget(m_laborCost, 1, 3);
    grid->addWidget(FieldLabel(content, QStringLiteral("Material Tax")), 2, 0);
    grid->addWidget(m_materialTax, 2, 1);
    grid->addWidget(FieldLabel(content, QStringLiteral("Installation Tax")), 2, 2);
    grid->addWidget(m_installationTax, 2, 3);

    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Starts at row 3, column 0 and spans one row and all four columns.
    grid->addWidget(line, 3, 0, 1, 4);

    grid->addWidget(FieldLabel(content, QStringLiteral("Margin [%]")), 4, 0);
    grid->addWidget(m_margin, 4, 1);
    grid->addWidget(m_marginMethod, 4, 2);
    // Left alignment keeps the button at its own width; without it the button would fill column 3,
    // which is stretched below.
    grid->addWidget(m_applyMargin, 4, 3, Qt::AlignLeft);
    grid->addWidget(FieldLabel(content, QStringLiteral("Tax [%]")), 5, 0);
    grid->addWidget(m_tax, 5, 1);
    grid->addWidget(m_taxMethod, 5, 2);
    grid->addWidget(m_applyTax, 5, 3, Qt::AlignLeft);
    // Row 6 holds nothing and takes the spare height, so the rows above stay close together.
    grid->setRowStretch(6, 1);
    // Columns 1 and 3 share the extra width equally, while columns 0 and 2 stay as wide as their
    // labels and the method selectors need.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}
