#pragma once

// The screens of the application. The ordinal values are part of the
// system's texts ("View not registered: 20") and must not change.

#include <QString>
#include <cstdint>
#include <optional>

enum class TViewEnum : uint8_t {
    None = 0,
    Welcome = 1,
    Home = 2,
    Account = 3,
    CaseData = 4,
    ClientInfo = 5,
    MeasuresAndNotes = 6,
    NotePhoto = 7,
    CaseComplete = 8,
    Synchronize = 9,
    OperatingSchedules = 10,
    NewOperatingSchedule = 11,
    ViewEditOperatingSchedule = 12,
    PhotoDevice = 13,
    NewFileWithProgram = 14,
    Registration = 15,
    NewTieredCost = 16,
    ViewEditTieredCost = 17,
    BuildingInfo = 18,
    Attachments = 19,
    PopOverrideControlEnergyReduction = 20,
    PopMeasureInfo = 21,
    ListViewDisplay = 22,
    EditProposalNew = 23,
    Drawings = 24,
};

// A view that may be absent: an absent insert inserts nothing.
using TOptionalView = std::optional<TViewEnum>;

inline int ViewOrdinal(TViewEnum view) { return static_cast<int>(view); }
