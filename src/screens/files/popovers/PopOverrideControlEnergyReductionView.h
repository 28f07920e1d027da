#pragma once

// What the energy-reduction override pop-over's controller says to its frame.

#include "screens/files/popovers/EnergyReductionEditorHelper.h"

#include <QStringList>
#include <vector>

class IPopOverrideControlEnergyReductionView {
public:
    virtual ~IPopOverrideControlEnergyReductionView() = default;

    // Replaces the editor rows (under their header).
    virtual void ShowEnergyReductionRows(const std::vector<TEnergyReductionRow>& rows) = 0;
    virtual void SetUpdateEnabled(bool enabled) = 0;
    // The custom-value texts as typed, one per row in order.
    virtual QStringList CustomValueTexts() const = 0;
};
