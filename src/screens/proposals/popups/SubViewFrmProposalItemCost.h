#pragma once

// The item cost popup's frame: the shared popup look with the six amounts
// (prices, costs, taxes) and the margin and tax tools, each a percentage, a
// selector of what it applies to and "Apply".

#include "shell/window/PopupFrame.h"

class QComboBox;
class TQuendraNumberBox;

class TSubViewFrmProposalItemCost : public TPopupFrame {
public:
    // The largest amount and percentage the boxes take.
    static constexpr double kMaxAmount = 100000000;
    static constexpr double kMaxPercentage = 10000;

    explicit TSubViewFrmProposalItemCost(QWidget* parent);

    TQuendraNumberBox* nbMaterialPrice() const { return m_materialPrice; }
    TQuendraNumberBox* nbLaborPrice() const { return m_laborPrice; }
    TQuendraNumberBox* nbMaterialCost() const { return m_materialCost; }
    TQuendraNumberBox* nbLaborCost() const { return m_laborCost; }
    TQuendraNumberBox* nbMaterialTax() const { return m_materialTax; }
    TQuendraNumberBox* nbInstallationTax() const { return m_installationTax; }
    TQuendraNumberBox* nbMargin() const { return m_margin; }
    TQuendraNumberBox* nbTax() const { return m_tax; }
    QComboBox* cbMarginMethod() const { return m_marginMethod; }
    QComboBox* cbTaxMethod() const { return m_taxMethod; }
    QPushButton* btnApplyMargin() const { return m_applyMargin; }
    QPushButton* btnApplyTax() const { return m_applyTax; }

private:
    TQuendraNumberBox* m_materialPrice;
    TQuendraNumberBox* m_laborPrice;
    TQuendraNumberBox* m_materialCost;
    TQuendraNumberBox* m_laborCost;
    TQuendraNumberBox* m_materialTax;
    TQuendraNumberBox* m_installationTax;
    TQuendraNumberBox* m_margin;
    TQuendraNumberBox* m_tax;
    QComboBox* m_marginMethod;
    QComboBox* m_taxMethod;
    QPushButton* m_applyMargin;
    QPushButton* m_applyTax;
};
