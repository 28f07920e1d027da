#pragma once

// The rows of the "Other Cost / Savings" grids: one per additional cost item
// (costs) or manual incentive (savings) of the proposal, in the proposal's
// order, and below them the add row. Column 0 holds the glyph (minus on an
// item row, plus on the add row), 1 the title, 2 the money.

#include <QString>

struct Proposal;
struct TAdditionalItemDTO;
struct TProposalDTOs;

enum TAdditionalItemColumn { colAdditionalGlyph = 0, colAdditionalCostType = 1, colAdditionalCost = 2 };
constexpr int kAdditionalItemColumnCount = 3;

// What one cell of the grids shows.
struct TAdditionalItemCell {
    enum TGlyph { glyphNone, glyphMinus, glyphPlus };
    TGlyph glyph = glyphNone;
    QString text;
};

// Replaces both row lists with the proposal's items.
void BuildAdditionalItemRows(const Proposal& proposal, TProposalDTOs& rows);

// The cell of an item row, or of the add row when item is null.
TAdditionalItemCell AdditionalItemCell(const TAdditionalItemDTO* item, int column);

// The column headers.
QString AdditionalItemHeader(int column);
