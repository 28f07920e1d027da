#pragma once

#include <QString>

// What the proposals screen holds for the shown proposal between two builds:
// the funding source chosen on the screen. The rows of the three grids join
// it with the grids.
struct TProposalDTOs {
    // The screen's choice; reaches the proposal with the next write-back.
    QString fundingSourceName;
};
