#pragma once

// The funding-source allocation of the proposed-item rows: which sources the
// screen offers, a source's cost item for a row, and rows taking a source's
// name and catalog prices. Widget-free.

#include "screens/proposals/page/ProposalDTOs.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct FundingSource;
struct TFundingSources;

// A source's cost item per catalog item id: the last one it lists for the id.
using TCostItemsByCatalogID = QHash<QString, const FundingSourceCost*>;

// The names of the program's sources in the program's order; with a
// non-empty restriction (comma text of names, letter case ignored) only
// those it names.
QStringList FundingSourceListEntries(const TFundingSources* sources, const QString& restriction);

// The source named name (exact comparison), or null.
const FundingSource* FindFundingSource(const TFundingSources* sources, const QString& name);

// Empty for no source.
TCostItemsByCatalogID CostItemsByCatalogID(const FundingSource* source);

// Every row of every group (filtered out or not) gets its cost item from
// costItems (null when none). A row takes name, and the cost item's prices
// when it has one, unless keepNamedRows and the row already carries name:
// prices edited after choosing the source survive rebuilds that way.
void AllocateFundingSource(const TProposedItemCostGroups& groups, const QString& name,
                           const TCostItemsByCatalogID& costItems, bool keepNamedRows);
