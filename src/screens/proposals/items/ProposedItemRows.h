#pragma once

// The rows of the proposed-item grid, built from the engine's file-wide view
// of the items with options, and what each cell shows. Widget-free.

#include "screens/proposals/page/ProposalDTOs.h"

#include <QColor>
#include <optional>

class TFileItemsAndOptionsForProposal;

// The grid's columns, in order.
enum TProposedItemColumn {
    colProposedItemGlyph = 0, // check mark when used
    colProposedItemName,
    colProposedItemQuantity,
    colPriceMaterial,
    colPriceLabor,
    colPriceTax, // both taxes
    colPriceTotal, // prices and taxes
    colCostMaterial,
    colCostLabor,
    colCostTotal,
    kProposedItemColumnCount
};

// The row fills are drawn at this opacity over the grid's background.
constexpr double kProposedItemFillOpacity = 0.3;

// One group per item with its options in option order, each followed by one
// group per associated item of its first option, then of its second, and so
// on. The rows point into items, which must outlive them.
TProposedItemCostGroups BuildProposedItemGroups(TFileItemsAndOptionsForProposal& items);

QString ProposedItemHeader(int column);
// The text of a cell; empty for the glyph column and columns beyond the last.
QString ProposedItemCellText(const TProposalItemCostDTO& row, int column);
// The fill of a row before opacity: associated rows light yellow, an item's
// first option strong yellow, its other options pale yellow; none for
// items without options.
std::optional<QColor> ProposedItemRowFill(const TProposalItemCostDTO& row);
