#pragma once

// Edits of a file's operating schedules and of a utility's tiered costs, for
// the schedule and tiered-cost screens. Schedules are linked by value: an
// item and the file default hold hours per year, and a schedule counts as the
// default, or as used by an item, when its hours equal that value. Every
// change goes through the notifying setters; saving is the caller's.

#include <QString>

class TIBF_File;
class TIBF_OperatingSchedule;
class TIBF_TieredCost;
class TIBF_Utility;

// The name a tiered cost gets when none is typed.
inline const QString kUnnamedTieredCost = QStringLiteral("Unnamed Tiered Cost");

// The file default's hours per year; a file without a default counts as 0.
double DefaultScheduleHours(const TIBF_File& file);
// Whether the schedule's hours equal the file default (a schedule without
// hours never does).
bool IsDefaultOperatingSchedule(const TIBF_OperatingSchedule& schedule, const TIBF_File& file);
// Whether a schedule of the file has exactly this name (letter case counts).
bool HasOperatingScheduleNamed(const TIBF_File& file, const QString& name);
// A new schedule in the file's list, linked to the file; its peak hours stay
// empty. The next save of the anchor stores it.
TIBF_OperatingSchedule* AddOperatingSchedule(TIBF_File& file, const QString& name, double hoursPerYear);
// Both of the schedule's hours become the file's default; items keep theirs.
void MakeDefaultOperatingSchedule(TIBF_File& file, const TIBF_OperatingSchedule& schedule);
// Gives the schedule its name and hours. When its old hours were the file
// default, the default follows them. Answers the old hours (0 when none).
double WriteOperatingSchedule(TIBF_File& file, TIBF_OperatingSchedule& schedule, const QString& name,
                              double hoursPerYear);
// Every item of the file whose hours (0 when none) equal oldHours exactly
// gets newHours; peak hours stay. Answers how many items changed.
int MoveItemsToScheduleHours(TIBF_File& file, double oldHours, double newHours);

// A tiered cost written from the editors' texts: an empty name gives
// kUnnamedTieredCost, an empty or non-numeric number text no value.
void WriteTieredCost(TIBF_TieredCost& cost, const QString& name, const QString& maxUnits, const QString& costPerUnit);
// A new tiered cost from the editors' texts in the utility's list, linked to
// the utility. The next save of the anchor stores it.
TIBF_TieredCost* AddTieredCost(TIBF_Utility& utility, const QString& name, const QString& maxUnits,
                               const QString& costPerUnit);
