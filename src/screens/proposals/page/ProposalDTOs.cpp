/*
 * Flattens the grouped cost options into one list of the rows a filter lets through, kept until
 * the groups are replaced or a different filter is asked for. Row count and row lookup both read
 * that list, so they agree for the same filter. It holds bare pointers into the groups.
 */
#include "screens/proposals/page/ProposalDTOs.h"

void TProposalDTOs::SetProposedItemGroups(TProposedItemCostGroups groups)
{
    proposedItemCostOptionsDTO = std::move(groups);
    // These pointers lead into the replaced groups; an unchanged filter would otherwise bring them
    // back.
    m_shownRows.clear();
    m_shownRowsValid = false;
}

const std::vector<TProposalItemCostDTO*>& TProposalDTOs::ShownRows(const QStringList& filter) const
{
    // Lists that share their data compare at once, so a paint costs no
    // string comparison as long as the caller keeps its filter list.
    if (m_shownRowsValid && m_shownFilter == filter)
        return m_shownRows;
    m_shownRows.clear();
    // Row numbers run on across groups: with groups of 2 and 3 options and no filter, row 3 is the
    // second group's second option.
    for (const auto& group : proposedItemCostOptionsDTO)
        for (const auto& row : group->options)
            if (filter.isEmpty() || filter.contains(row->classIdentifier, Qt::CaseInsensitive))
                m_shownRows.push_back(row.get());
    m_shownFilter = filter;
    m_shownRowsValid = true;
    return m_shownRows;
}

int TProposalDTOs::GetTotalItemCostOptionsCount(const QStringList& filter) const
{
    return int(ShownRows(filter).size());
}

TProposalItemCostDTO* TProposalDTOs::GetProposalItemCostDTOByRow(int row, const QStringList& filter) const
{
    const std::vector<TProposalItemCostDTO*>& rows = ShownRows(filter);
    if (row < 0 || size_t(row) >= rows.size())
        return nullptr;
    return rows[size_t(row)];
}

TProposedItemCostOptionsDTO* TProposalDTOs::GetOptionsGroupByOption(const TProposalItemCostDTO* row) const
{
    for (const auto& group : proposedItemCostOptionsDTO)
        for (const auto& option : group->options)
            if (option.get() == row)
                return group.get();
    return nullptr;
}

void TProposalDTOs::UseOption(TProposalItemCostDTO& row) const
{
    // Clears the group's options hidden by a filter too, and row itself, so row is marked last.
    if (TProposedItemCostOptionsDTO* group = GetOptionsGroupByOption(&row))
        for (const auto& option : group->options)
            option->use = false;
    row.use = true;
}
