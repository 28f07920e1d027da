/*
 * Turns a file's transformation groups into editor rows, and the edited texts back into one
 * document. The constructor parses the groups, picks one by the proposal's index, completes its
 * override list and builds the rows from it. EnergyReductionJSON later matches texts to overrides
 * purely by position, so the list must keep its order in between.
 */
#include "screens/files/popovers/EnergyReductionEditorHelper.h"

#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"
#include "proposal_dto/DocumentText.h"

namespace {

const TAggregatedEnergyEntry* FindEntry(const std::vector<TAggregatedEnergyEntry>& entries, const QString& tag)
{
    for (const TAggregatedEnergyEntry& entry : entries)
        if (entry.tag.compare(tag, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

bool HasTag(const OverrideEnergyReductions& overrides, const QString& tag)
{
    for (const auto& entry : overrides.overrides)
        if (entry->tag.toLower() == tag.toLower())
            return true;
    return false;
}

} // namespace

double CalculatedEnergyReduction(const TAggregatedEnergyEntry& entry)
{
    // With an original factor of 0.9 and a proposal factor of 0.7 this gives 30 - 10 = 20 percent
    // points. A proposal that leaves more energy than the original gives a negative result.
    return (1 - entry.controlEnergyValueFactorProposal) * 100 - (1 - entry.controlEnergyValueFactorOriginal) * 100;
}

double CustomEnergyReductionValue(const QString& text)
{
    double value = 0;
    // An empty text gives the marker and not 0, so a typed 0 stays a custom value of its own.
    if (text.trimmed().isEmpty() || !qern::TryStrToFiniteFloat(text, value))
        return kNoCustomEnergyReduction;
    return value;
}

std::vector<TEnergyReductionRow> EnergyReductionRows(const OverrideEnergyReductions& overrides,
                                                     const std::vector<TAggregatedEnergyEntry>& energyEntries)
{
    std::vector<TEnergyReductionRow> rows;
    for (const auto& entry : overrides.overrides) {
        const TAggregatedEnergyEntry* energy = FindEntry(energyEntries, entry->tag);
        TEnergyReductionRow row;
        row.caption = QStringLiteral("%1 energy reduction:").arg(entry->tag);
        row.calculated = qern::FloatToStr(energy ? CalculatedEnergyReduction(*energy) : 0);
        // The marker is shown as an empty text, which CustomEnergyReductionValue turns back into
        // the marker when the row is left alone.
        if (entry->value != kNoCustomEnergyReduction)
            row.customValue = qern::ExactFloatText(entry->value);
        rows.push_back(row);
    }
    return rows;
}

TEnergyReductionEditorHelper::TEnergyReductionEditorHelper(const TIBF_File& theFile, int proposalIndex,
                                                           const std::vector<TAggregatedEnergyEntry>& energyEntries)
    : groups(qern::model::ReadStoredDocument(
        theFile, QStringLiteral("TransformationGroups"), theFile.TransformationGroups(),
        [](const QString& text) { return qern::dto::ParseDocument<TransformationGroups>(text); }))
{
    // An index outside the list leaves energyReductions null, which is what HasGroup tests.
    if (proposalIndex < 0 || proposalIndex >= int(groups->items.size()))
        return;
    TransformationGroup& group = *groups->items[size_t(proposalIndex)];
    if (!group.controlEnergyReductionOverride)
        group.controlEnergyReductionOverride = std::make_unique<OverrideEnergyReductions>();
    // This points into the document owned by groups, so it is valid only while groups keeps that
    // document and this override list.
    energyReductions = group.controlEnergyReductionOverride.get();
    for (const TAggregatedEnergyEntry& energy : energyEntries) {
        // The check runs against the growing list, so a tag repeated in energyEntries, even in
        // another case, is added once.
        if (HasTag(*energyReductions, energy.tag))
            continue;
        auto entry = std::make_unique<OverrideEnergyReduction>();
        entry->tag = energy.tag;
        entry->value = kNoCustomEnergyReduction;
        energyReductions->overrides.push_back(std::move(entry));
    }
    // Rows and calculated values are built only after the list is complete, so index i means the
    // same tag in the overrides, m_rows and originalEnergyReductions.
    m_rows = EnergyReductionRows(*energyReductions, energyEntries);
    for (const auto& entry : energyReductions->overrides) {
        const TAggregatedEnergyEntry* energy = FindEntry(energyEntries, entry->tag);
        originalEnergyReductions.push_back(energy ? CalculatedEnergyReduction(*energy) : 0);
    }
}

QString TEnergyReductionEditorHelper::EnergyReductionJSON(const QStringList& customValues)
{
    if (energyReductions)
        for (qsizetype i = 0; i < customValues.size() && i < qsizetype(energyReductions->overrides.size()); ++i)
            energyReductions->overrides[size_t(i)]->value = CustomEnergyReductionValue(customValues[i]);
    // All groups are written, not just the edited one, since the file holds them as a single
    // document.
    return qern::dto::WriteDocument(*groups);
}
