#pragma once

#include <QString>

struct Proposals;
struct Proposal;

// What the proposal bar shows for the shown proposal.
struct TProposalTitle {
    QString title;
    QString counter; // "2 of 3 proposals"
    int position = 0; // 1-based; 0 when the proposal is not in the list
    int count = 0;
    bool previousEnabled = false;
    bool nextEnabled = false;
};

// The bar's texts and arrows for current among proposals (either may be null).
TProposalTitle BuildProposalTitle(const Proposals* proposals, const Proposal* current);

// "Proposal %d" with the smallest n = 1, 2, ... that no proposal has as its
// title, compared exactly (letter case counts).
QString NextProposalTitle(const Proposals* proposals);

// The 0-based place of the proposal with that id, or -1.
int IndexOfProposal(const Proposals* proposals, const QString& id);
