#pragma once

// What the two tiered-cost screens' controllers say to their frames: the
// name and the two number edits.

#include <QString>

struct TTieredCostTexts {
    QString name;
    QString maxUnits;
    QString costPerUnit;
    bool operator==(const TTieredCostTexts&) const = default;
};

class ITieredCostView {
public:
    virtual ~ITieredCostView() = default;

    virtual void InitializeToolHeader() = 0;
    virtual void ShowTieredCost(const TTieredCostTexts& texts) = 0;
    virtual TTieredCostTexts TieredCost() const = 0;
};
