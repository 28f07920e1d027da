#pragma once

// What a recommended-info popup hands back to its opener when it closes: the
// item's text and note as edited, with the measure and transformation it
// belongs to. The popup implements this beside TPopupHost; an opener that
// writes the edit back reads it from OnClose's sender.

#include "screens/inventory/models/InventoryViewModels.h"

class IRecommendedInfoResult {
public:
    virtual ~IRecommendedInfoResult() = default;
    virtual const TAutomationDataRecommended& RecommendedInfoResult() const = 0;
};
