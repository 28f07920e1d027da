#pragma once

// The tiered-cost editor's frame: the tool header and the title bar with the
// back button, a plain side bar on the right and the content header over the
// name, cost-per-unit and max-units edits. It forwards the back tap to its
// controller and decides nothing. It owns its controller.

#include "screens/files/schedules/ControllerViewEditTieredCost.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class TContentHeader;
class TControllerPartToolHeader;
class TNavigationHeader;
class TSidebar;
class TToolHeader;

class TViewEditTieredCost : public QWidget, public ITieredCostView {
public:
    TViewEditTieredCost(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TViewEditTieredCost() override;

    TControllerViewEditTieredCost& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void ShowTieredCost(const TTieredCostTexts& texts) override;
    TTieredCostTexts TieredCost() const override;

    TToolHeader* ToolHeader1;
    TNavigationHeader* NavigationHeader1;
    TSidebar* Sidebar1;
    TContentHeader* ContentHeader1;
    QLineEdit* edtName;
    QLineEdit* edtCostPerUnit;
    QLineEdit* edtMaxUnits;

private:
    std::unique_ptr<TControllerPartToolHeader> m_toolHeader;
    std::unique_ptr<TControllerViewEditTieredCost> m_controller;
};
