/*
 * Edits the prices, costs and taxes of one item in number boxes that work on their own until Done.
 * AfterPresent loads the boxes from the data object, the two Apply handlers compute from box to
 * box, and DoDone copies the six amounts back. The margin selector's choice is also kept in the
 * application's settings, from where the next opening takes it.
 */
#include "screens/proposals/popups/SubControllerProposalItemCost.h"

#include "components/controls/QuendraNumberBox.h"
#include "model/ApplicationContext.h"
#include "model/entities/QERNSettings.h"
#include "screens/proposals/items/PriceMethod.h"
#include "screens/proposals/page/ProposalNumbers.h"
#include "screens/proposals/popups/SubViewFrmProposalItemCost.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {

constexpr double kPopupSizeFraction = 0.8;

// What the box holds: the number it was given, exactly, or the one typed.
double BoxNumber(const TQuendraNumberBox* box) { return NumberOrZero(box->NumberText()); }

// What Apply puts in a box: the computed amount to the box's decimals (cents).
void ShowApplied(TQuendraNumberBox* box, double amount)
{
    // Scales, rounds to a whole number and scales back: with two decimals, 12.3456 becomes
    // 1234.56, then 1235, and the box gets 12.35.
    const double scale = std::pow(10.0, box->TypedDecimals());
    box->setValue(std::round(amount * scale) / scale);
}

} // namespace

TSubControllerProposalItemCost::TSubControllerProposalItemCost(IApplicationContext& application)
    : TPopupHost(TPopupCoverAction::Cancel, QSizeF(kPopupSizeFraction, kPopupSizeFraction)), m_application(application),
      dto(std::make_unique<TSubControllerProposalItemCostDTO>())
{ }

TSubControllerProposalItemCost::~TSubControllerProposalItemCost() = default;

QWidget* TSubControllerProposalItemCost::CreateFrame(QWidget* cover)
{
    view = new TSubViewFrmProposalItemCost(cover);
    ConnectButtons(view->btnDone(), view->btnCancel());
    QObject::connect(view->btnApplyMargin(), &QPushButton::clicked, Receiver(), [this] { DoApplyMargin(); });
    QObject::connect(view->btnApplyTax(), &QPushButton::clicked, Receiver(), [this] { DoApplyTax(); });
    return view;
}

void TSubControllerProposalItemCost::AfterPresent()
{
    view->lblTitle()->setText(QStringLiteral("Cost and price for %1").arg(dto->title));
    view->nbMaterialPrice()->setValue(dto->priceMaterial);
    view->nbLaborPrice()->setValue(dto->priceLabor);
    view->nbMaterialCost()->setValue(dto->costMaterial);
    view->nbLaborCost()->setValue(dto->costLabor);
    view->nbMaterialTax()->setValue(dto->taxMaterial);
    view->nbInstallationTax()->setValue(dto->taxInstallation);
    view->nbMargin()->setValue(kDefaultMarginPercent);
    view->nbTax()->setValue(0);
    const TQXSettings* settings = m_application.Settings();
    // Without settings, or with no method stored yet, the popup starts on material and labor.
    int method = settings ? settings->ApplyPriceMethod().value_or(pmMaterialAndLabor) : pmMaterialAndLabor;
    if (method < pmMaterialAndLabor || method > pmLaborOnly)
        method = pmMaterialAndLabor; // a stored index no selector has
    // The method's value doubles as the combo index, so the entries of both selectors must stay in
    // the order of the pm constants. Both start from the one stored method.
    view->cbMarginMethod()->setCurrentIndex(method);
    view->cbTaxMethod()->setCurrentIndex(method);
    m_application.SaveAnchor();
}

void TSubControllerProposalItemCost::DoApplyMargin()
{
    // Applied from a box whose text was refused, the price would come from
    // the value it kept: the box says so again instead.
    if (TNumberEntry::RefuseIfAnyIn(view))
        return;
    const double margin = BoxNumber(view->nbMargin());
    const int method = view->cbMarginMethod()->currentIndex();
    // The two tests are independent, so a method that covers both parts sets both prices, and a
    // part it leaves out keeps the price shown.
    if (PriceMethodCoversMaterial(method))
        ShowApplied(view->nbMaterialPrice(), PriceWithMargin(BoxNumber(view->nbMaterialCost()), margin));
    if (PriceMethodCoversLabor(method))
        ShowApplied(view->nbLaborPrice(), PriceWithMargin(BoxNumber(view->nbLaborCost()), margin));
}

void TSubControllerProposalItemCost::DoApplyTax()
{
    if (TNumberEntry::RefuseIfAnyIn(view))
        return;
    const double tax = BoxNumber(view->nbTax());
    const int method = view->cbTaxMethod()->currentIndex();
    // The tax is taken from the prices now in the boxes, so a margin has to be applied first to
    // count. Applying a margin later leaves the taxes as they are until this runs again.
    if (PriceMethodCoversMaterial(method))
        ShowApplied(view->nbMaterialTax(), TaxOnPrice(BoxNumber(view->nbMaterialPrice()), tax));
    if (PriceMethodCoversLabor(method))
        ShowApplied(view->nbInstallationTax(), TaxOnPrice(BoxNumber(view->nbLaborPrice()), tax));
}

bool TSubControllerProposalItemCost::DoDone()
{
    // Nothing is recomputed here: a margin or tax percentage that was typed but not applied has no
    // effect on the stored amounts.
    dto->priceMaterial = BoxNumber(view->nbMaterialPrice());
    dto->priceLabor = BoxNumber(view->nbLaborPrice());
    dto->costMaterial = BoxNumber(view->nbMaterialCost());
    dto->costLabor = BoxNumber(view->nbLaborCost());
    dto->taxMaterial = BoxNumber(view->nbMaterialTax());
    dto->taxInstallation = BoxNumber(view->nbInstallationTax());
    // Just the margin selector is remembered; a different choice in the tax selector is gone at
    // the next opening. Without settings the amounts are still stored.
    if (TQXSettings* settings = m_application.Settings())
        settings->SetApplyPriceMethod(view->cbMarginMethod()->currentIndex());
    return true;
}
