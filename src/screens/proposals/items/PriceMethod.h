#pragma once

// What a margin or tax applies to: the entries of the screen's and the item
// cost popup's selectors, by index.

enum TPriceMethod { pmMaterialAndLabor = 0, pmMaterialOnly = 1, pmLaborOnly = 2 };

inline bool PriceMethodCoversMaterial(int method) { return method == pmMaterialAndLabor || method == pmMaterialOnly; }
inline bool PriceMethodCoversLabor(int method) { return method == pmMaterialAndLabor || method == pmLaborOnly; }

// A price that puts marginPercent on cost.
inline double PriceWithMargin(double cost, double marginPercent) { return cost * (1 + marginPercent / 100); }
// The tax of taxPercent on price.
inline double TaxOnPrice(double price, double taxPercent) { return price * taxPercent / 100; }
