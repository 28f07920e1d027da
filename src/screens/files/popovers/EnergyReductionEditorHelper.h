#pragma once

// The rows of the energy-reduction override pop-over: one per tag of the
// proposal's transformation group, with the reduction the controls bring and
// the assessor's custom value. It keeps the file's parsed transformation
// groups and writes the edited document back as text; it builds no widgets.

#include "proposal_dto/OverrideEnergyReductionDTOs.h"
#include "proposal_dto/ProposalDTOs.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TIBF_File;

// A tag's energy aggregate: the fractions of energy left after the controls
// before and after the proposal.
struct TAggregatedEnergyEntry {
    QString tag;
    double controlEnergyValueFactorOriginal = 1;
    double controlEnergyValueFactorProposal = 1;
};

// One editor row as shown.
struct TEnergyReductionRow {
    QString caption; // "<tag> energy reduction:"
    QString calculated; // the calculated reduction in percent
    QString customValue; // empty when the tag has no custom value
};

// A custom value of -1 means the tag has none.
inline constexpr double kNoCustomEnergyReduction = -1;

// The reduction the controls bring for the tag, in percent points.
double CalculatedEnergyReduction(const TAggregatedEnergyEntry& entry);
// The stored value of a custom-value text: the number, or -1 when the text
// is empty or not a number.
double CustomEnergyReductionValue(const QString& text);
// The rows of the overrides in order; a tag without an energy entry (compared
// ignoring case) is calculated as 0.
std::vector<TEnergyReductionRow> EnergyReductionRows(const OverrideEnergyReductions& overrides,
                                                     const std::vector<TAggregatedEnergyEntry>& energyEntries);

class TEnergyReductionEditorHelper {
public:
    // Parses the file's TransformationGroups ("" and "null" give an empty
    // document; other text that is not a document raises) and takes the group
    // at proposalIndex, giving it an override list when it has none and
    // adding every tag of energyEntries it does not hold yet with -1.
    TEnergyReductionEditorHelper(const TIBF_File& theFile, int proposalIndex,
                                 const std::vector<TAggregatedEnergyEntry>& energyEntries = {});

    // False when the file has no group at the index: no rows, nothing to store.
    bool HasGroup() const { return energyReductions != nullptr; }
    const std::vector<TEnergyReductionRow>& Rows() const { return m_rows; }
    const std::vector<double>& OriginalEnergyReductions() const { return originalEnergyReductions; }

    // Takes one custom-value text per row into the overrides and returns the
    // whole document's text. Missing texts leave their rows as they are.
    QString EnergyReductionJSON(const QStringList& customValues);

private:
    std::unique_ptr<TransformationGroups> groups;
    OverrideEnergyReductions* energyReductions = nullptr; // in groups
    std::vector<double> originalEnergyReductions;
    std::vector<TEnergyReductionRow> m_rows;
};
