#pragma once

// The new-tiered-cost dialog's frame: the tool header at the top over a
// dark-grey backdrop with the white dialog panel (name, max units, cost per
// unit, Cancel and Create) and the build label. It forwards taps to its
// controller and decides nothing. It owns its controller.

#include "screens/files/schedules/ControllerNewTieredCost.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class TControllerPartToolHeader;
class TScreenDialogPanel;
class TToolHeader;

class TNewTieredCost : public QWidget, public ITieredCostView {
public:
    TNewTieredCost(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TNewTieredCost() override;

    TControllerNewTieredCost& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void ShowTieredCost(const TTieredCostTexts& texts) override;
    TTieredCostTexts TieredCost() const override;

    TToolHeader* ToolHeader1;
    TScreenDialogPanel* Dialog;
    QLineEdit* edtName;
    QLineEdit* edtMaxUnits;
    QLineEdit* edtCostPerUnit;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<TControllerPartToolHeader> m_toolHeader;
    std::unique_ptr<TControllerNewTieredCost> m_controller;
};
