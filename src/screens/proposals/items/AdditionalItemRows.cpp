/*
 * Turns a proposal's additional costs and manual incentives into row objects for two grids and
 * supplies the text and glyph of their cells. The rows are copies, so a change to the proposal
 * shows only after the next build.
 */
#include "screens/proposals/items/AdditionalItemRows.h"

#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalNumbers.h"

namespace {

// The caller passes the money, because a cost item keeps it in cost and an incentive in amount.
// The two ids lead from a row back to its item.
template <typename Row>
std::unique_ptr<Row> MakeRow(const QString& title, double cost, const QString& proposalID, const QString& itemID)
{
    auto row = std::make_unique<Row>();
    row->costTypeName = title;
    row->cost = cost;
    row->proposalID = proposalID;
    row->itemID = itemID;
    return row;
}

} // namespace

void BuildAdditionalItemRows(const Proposal& proposal, TProposalDTOs& rows)
{
    // Without clearing, a rebuild would list the items twice. Pointers to earlier rows must not be
    // kept across it.
    rows.additionalCostDTO.clear();
    rows.additionalIncentiveDTO.clear();
    for (const auto& item : proposal.additionalCosts)
        rows.additionalCostDTO.push_back(MakeRow<TAdditionalCostDTO>(item->title, item->cost, proposal.id, item->id));
    for (const auto& item : proposal.additionalProposalIncentives)
        rows.additionalIncentiveDTO.push_back(
            MakeRow<TAdditionalIncentiveDTO>(item->title, item->amount, proposal.id, item->id));
}

TAdditionalItemCell AdditionalItemCell(const TAdditionalItemDTO* item, int column)
{
    TAdditionalItemCell cell;
    switch (column) {
    case colAdditionalGlyph:
        // The glyph is all the add row shows: its other cells stay empty.
        cell.glyph = item ? TAdditionalItemCell::glyphMinus : TAdditionalItemCell::glyphPlus;
        break;
    case colAdditionalCostType:
        if (item)
            cell.text = item->costTypeName;
        break;
    case colAdditionalCost:
        if (item)
            cell.text = FormatMoney(item->cost);
        break;
    default: break;
    }
    return cell;
}

QString AdditionalItemHeader(int column)
{
    switch (column) {
    case colAdditionalCostType: return QStringLiteral("Cost Type");
    case colAdditionalCost: return QStringLiteral("Cost");
    // The glyph column has no header text.
    default: return QString();
    }
}
