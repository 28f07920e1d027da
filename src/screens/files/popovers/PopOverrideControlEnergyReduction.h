#pragma once

// The energy-reduction override pop-over's frame (600 x 680 on the callout
// panel): title, explanation, the scrolling rows of tags with their
// calculated and custom values, Cancel and "Update & Continue". It forwards
// the buttons to its controller and decides nothing. It owns its controller.

#include "screens/files/popovers/ControllerPopOverrideControlEnergyReduction.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class TQuendraButton;

class TPopOverrideControlEnergyReduction : public QWidget, public IPopOverrideControlEnergyReductionView {
public:
    TPopOverrideControlEnergyReduction(TScreenContext context, IFileScreenApplication& files,
                                       QWidget* parent = nullptr);
    ~TPopOverrideControlEnergyReduction() override;

    TControllerPopOverrideControlEnergyReduction& Controller() const { return *m_controller; }

    void ShowEnergyReductionRows(const std::vector<TEnergyReductionRow>& rows) override;
    void SetUpdateEnabled(bool enabled) override;
    QStringList CustomValueTexts() const override;

    QLabel* Text1;
    QLabel* Text2;
    QWidget* layEnergyReductionEntries;
    QScrollArea* layoutParent;
    TQuendraButton* btnCancel;
    TQuendraButton* btnUpdateAndContinue;
    // The custom-value edit of each row, in order.
    std::vector<QLineEdit*> editFields;

private:
    std::unique_ptr<TControllerPopOverrideControlEnergyReduction> m_controller;
};
