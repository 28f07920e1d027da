// The proposal bar's texts and the numbering of new proposals.

#include "screens/proposals/page/ProposalTitle.h"

#include "proposal_dto/ProposalDTOs.h"

#include <gtest/gtest.h>

namespace {

// Each title doubles as the proposal's id, so distinct titles give distinct ids. The list order is
// the paging order the tests rely on.
Proposals WithTitles(const QStringList& titles)
{
    Proposals proposals;
    for (const QString& title : titles) {
        auto proposal = std::make_unique<Proposal>();
        proposal->id = title;
        proposal->title = title;
        proposals.items.push_back(std::move(proposal));
    }
    return proposals;
}

TEST(ProposalTitle, CounterAndArrowsFollowThePosition)
{
    const Proposals three = WithTitles({"A", "B", "C"});
    struct Case {
        int index; // -1: a proposal not in the list
        QString counter;
        bool previous;
        bool next;
    };
    // Never added to the list, so it stands for a current proposal that cannot be found: the
    // counter is then expected to read 0, with both arrows enabled.
    const Proposal outside;
    for (const Case& c : std::vector<Case>{{0, "1 of 3 proposals", false, true},
                                           {1, "2 of 3 proposals", true, true},
                                           {2, "3 of 3 proposals", true, false},
                                           {-1, "0 of 3 proposals", true, true}}) {
        SCOPED_TRACE(c.index);
        const Proposal* current = c.index >= 0 ? three.items[c.index].get() : &outside;
        const TProposalTitle title = BuildProposalTitle(&three, current);
        EXPECT_EQ(title.counter, c.counter);
        EXPECT_EQ(title.previousEnabled, c.previous);
        EXPECT_EQ(title.nextEnabled, c.next);
    }
    // A single proposal is first and last at once, so neither arrow may be enabled.
    const Proposals one = WithTitles({"Only"});
    const TProposalTitle only = BuildProposalTitle(&one, one.items[0].get());
    EXPECT_EQ(only.title, "Only");
    EXPECT_FALSE(only.previousEnabled);
    EXPECT_FALSE(only.nextEnabled);
}

TEST(ProposalTitle, NextTitleIsTheSmallestFreeNumber)
{
    // A null list is numbered like an empty one, from 1.
    EXPECT_EQ(NextProposalTitle(nullptr), "Proposal 1");
    const Proposals none;
    EXPECT_EQ(NextProposalTitle(&none), "Proposal 1");
    // The gap is filled: with 1 and 3 taken the answer is 2, not 4.
    const Proposals spaced = WithTitles({"Proposal 1", "Proposal 3"});
    EXPECT_EQ(NextProposalTitle(&spaced), "Proposal 2");
    // Titles must match exactly. The lower-case "proposal 2" and the one with a trailing blank do
    // not occupy number 2.
    const Proposals lower = WithTitles({"Proposal 1", "proposal 2", "Proposal 2 "});
    EXPECT_EQ(NextProposalTitle(&lower), "Proposal 2");
    // List order is irrelevant: 2 and 1 are both taken, so 3 follows.
    const Proposals full = WithTitles({"Proposal 2", "Proposal 1"});
    EXPECT_EQ(NextProposalTitle(&full), "Proposal 3");
}

} // namespace
