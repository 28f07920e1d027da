/*
 * Works out the proposal bar's state, a free default title and a proposal's index by plain scans
 * of the list, treating a null list as empty.
 */
#include "screens/proposals/page/ProposalTitle.h"

#include "proposal_dto/ProposalDTOs.h"

#include <QSet>

TProposalTitle BuildProposalTitle(const Proposals* proposals, const Proposal* current)
{
    TProposalTitle result;
    result.count = proposals ? int(proposals->items.size()) : 0;
    if (current) {
        result.title = current->title;
        // Matched by address, not by id or title, so current must be the very object the list
        // holds.
        for (int i = 0; i < result.count; ++i)
            if (proposals->items[i].get() == current) {
                result.position = i + 1;
                break;
            }
    }
    result.counter = QStringLiteral("%1 of %2 proposals").arg(result.position).arg(result.count);
    result.previousEnabled = result.position != 1;
    // At 3 of 3 next is off; a single proposal turns both arrows off.
    result.nextEnabled = result.position != result.count;
    return result;
}

QString NextProposalTitle(const Proposals* proposals)
{
    QSet<QString> titles;
    if (proposals)
        for (const auto& proposal : proposals->items)
            titles.insert(proposal->title);
    // Ends because the set is finite: with "Proposal 1" and "Proposal 3" taken, n = 2 is returned.
    for (int n = 1;; ++n) {
        const QString title = QStringLiteral("Proposal %1").arg(n);
        if (!titles.contains(title))
            return title;
    }
}

int IndexOfProposal(const Proposals* proposals, const QString& id)
{
    if (!proposals)
        return -1;
    for (int i = 0; i < int(proposals->items.size()); ++i)
        if (proposals->items[i]->id == id)
            return i;
    return -1;
}
