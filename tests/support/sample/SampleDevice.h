#pragma once

// The sample device `scripts/run.sh --sample` starts the program on: a
// device as a program's first synchronization leaves it, with every name
// made up. One program ("Brightwater Business Energy Savers") with its
// measure library, two funding sources that price the catalog's options and
// give an incentive, a material tax, value lists, the catalog's class
// mappings and one report page of its own; a priced catalog (its controls,
// a control class of lighting, with the program's deemed savings); and six files of that program, each
// with its utilities, operating schedules, areas and items. Every proposal
// has the program's tax applied to its material prices.
// - Riverside Dairy Co-op: assessed and marked done, one proposal;
// - Hilltop Bakery: new (assigned, not started), an inventory without
//   measures;
// - Oak Street School: a site assessment with a proposal under the schools'
//   funding source;
// - Lakeside Foundry: a site assessment with two proposals;
// - Quarry Lane Works: an installation in progress, part of its
//   recommendations installed;
// - Mill Pond Press: an installation without recommendations in progress,
//   installer times recorded on the items installed, the installation's
//   materials listed.
//
// It is written through the model, the measures engine and the catalog writer
// of the inventory workload. The report page reads the proposal from the local
// report service and loads nothing else. The catalog's controls save what the
// catalog deems them to, and each proposal holds a copy of every collector
// measure as the program keeps them (the measures a proposal leaves out are in
// it with their occurrences not used), so that a visit of any screen changes
// nothing stored: a walk of every sample file in the composed application
// (tests/screens/audit) checks it byte for byte.

#include <QString>

inline constexpr const char* kSampleProgramTitle = "Brightwater Business Energy Savers";
inline constexpr const char* kSampleReportTitle = "Proposal summary";

// Writes the device into documentsFolder (its QERN folder and database, as
// the program finds them in the Documents folder of its home). Raises when
// something cannot be written. Needs the model's classes registered.
void WriteSampleDevice(const QString& documentsFolder);
