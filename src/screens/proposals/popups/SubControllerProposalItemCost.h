#pragma once

// The item cost popup: the prices, costs and taxes of one row of the
// proposed-item grid, with a margin that turns the costs into prices and a
// tax computed from the prices. Done stores the six amounts in the data
// object (a text that is no number counts as 0); Cancel and a tap on the
// cover leave it as it was opened. The opener's close handler runs alike
// for every way out.

#include "shell/screenkit/PopupHost.h"

#include <QString>
#include <memory>

class IApplicationContext;
class TSubViewFrmProposalItemCost;

struct TSubControllerProposalItemCostDTO {
    QString title; // the row's name
    double priceMaterial = 0;
    double priceLabor = 0;
    double costMaterial = 0;
    double costLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    int row = -1; // the grid row the popup edits
};

class TSubControllerProposalItemCost : public TPopupHost {
public:
    static constexpr double kDefaultMarginPercent = 10;

    explicit TSubControllerProposalItemCost(IApplicationContext& application);
    ~TSubControllerProposalItemCost() override;

    TSubControllerProposalItemCostDTO& Data() { return *dto; }
    // The frame, once presented.
    TSubViewFrmProposalItemCost* View() const { return view; }

    // The popup's "Apply" buttons: the margin sets the prices the selector
    // names from the costs shown, the tax sets the taxes from the prices shown.
    void DoApplyMargin();
    void DoApplyTax();

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    IApplicationContext& m_application;
    TSubViewFrmProposalItemCost* view = nullptr; // owned by the cover
    std::unique_ptr<TSubControllerProposalItemCostDTO> dto;
};
