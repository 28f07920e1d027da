/*
 * Holds the rows of the proposal view and the cost and savings entries attached to them. A row
 * starts with its modified consumption equal to the original one, and its type comes from the
 * operation text of a transformation. The entries in measureCostAndSavings carry consumption
 * totals for peak and non-peak separately; EnergySavings reads only the first and the last of
 * them, so their order matters. Within an entry the after-control totals are either the same
 * arrays as the plain totals or separate copies, depending on which method was called last.
 */
#include "proposal/ProposalViewItems.h"

#include "proposal/ProposalEngineErrors.h"
#include "proposal_dto/ProposalDTOs.h"

// The comparison is exact and case-sensitive: "add" gives added, while "Add" gives false. On
// false, type keeps the value the caller put in, which CreateClone relies on for its default.
bool TryGetViewItemType(const QString& operation, TProposalViewItemType& type)
{
    static const std::pair<const char*, TProposalViewItemType> kOperations[] = {
        {"remove", TProposalViewItemType::removed},        {"add", TProposalViewItemType::added},
        {"exchange", TProposalViewItemType::exchanged},    {"changeCount", TProposalViewItemType::changeCount},
        {"associated", TProposalViewItemType::associated},
    };
    for (const auto& [text, value] : kOperations) {
        if (operation == QLatin1String(text)) {
            type = value;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- entries

TCostAndSavingsValueAfterMeasure::TCostAndSavingsValueAfterMeasure()
    : energyConsumptionRatePerItem(NewFuelConsumptionArray()),
      energyConsumptionTotalPerSingleAreaNonPeak(std::make_shared<TFuelConsumptionArray>(NewFuelConsumptionArray())),
      energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak(
          std::make_shared<TFuelConsumptionArray>(NewFuelConsumptionArray())),
      energySavingsTotalForControlNonPeak(std::make_shared<TFuelConsumptionArray>(NewFuelConsumptionArray())),
      energyConsumptionTotalPerSingleAreaInPeak(std::make_shared<TFuelConsumptionArray>(NewFuelConsumptionArray())),
      energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak(
          std::make_shared<TFuelConsumptionArray>(NewFuelConsumptionArray())),
      energySavingsTotalForControlInPeak(std::make_shared<TFuelConsumptionArray>(NewFuelConsumptionArray())),
      deemedSavings(NewFuelConsumptionArray())
{ }

// Afterwards both names point at one array, so a later change to the totals' values shows in the
// after-control figures and the other way round. The arrays held there before are released by this
// entry.
void TCostAndSavingsValueAfterMeasure::ShareAfterControlWithTotals()
{
    energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak = energyConsumptionTotalPerSingleAreaNonPeak;
    energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak = energyConsumptionTotalPerSingleAreaInPeak;
}

// Takes a snapshot: control savings can then be worked into the after-control figures while the
// totals stay as they are. It also ends any sharing set up by ShareAfterControlWithTotals. Totals
// changed later are not carried over, so they have to be final before this call.
void TCostAndSavingsValueAfterMeasure::CopyTotalsIntoAfterControl()
{
    energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak
        = std::make_shared<TFuelConsumptionArray>(*energyConsumptionTotalPerSingleAreaNonPeak);
    energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak
        = std::make_shared<TFuelConsumptionArray>(*energyConsumptionTotalPerSingleAreaInPeak);
}

// ---------------------------------------------------------------- rows

TProposalViewItemData::TProposalViewItemData(qint64 _itemCount, TProposalViewItemType _itemType, const QString& _title,
                                             const QString& _detail1, const QString& _detail2,
                                             const QString& _originalItemHash, const QString& _transformationID,
                                             const QString& _Tag,
                                             const TFuelConsumptionArray& _originalEnergyConsumption,
                                             TOperatingScheduleAndCountPairList _osAndCountPairs, bool _hasPhotos,
                                             double _multiplier, bool _isControl, double _controlSavingsPercentage)
    : itemCount(_itemCount), itemType(_itemType), title(_title), detail1(_detail1), detail2(_detail2),
      originalItemHash(_originalItemHash), originalTitle(_title), transformationID(_transformationID), Tag(_Tag),
      originalEnergyConsumption(_originalEnergyConsumption), modifiedEnergyConsumption(_originalEnergyConsumption),
      multiplier(_multiplier), hasPhotos(_hasPhotos), osAndCountPairs(std::move(_osAndCountPairs)),
      isControl(_isControl), controlSavingsPercentageOriginal(_controlSavingsPercentage),
      controlSavingsPercentageProposal(_controlSavingsPercentage)
{ }

TProposalViewItemData::~TProposalViewItemData() = default;

// Builds the copy through the constructor, so whatever that derives starts afresh: the modified
// consumption equals the original one, originalTitle becomes the source's current title, and both
// control percentages take the source's original percentage. The entries in measureCostAndSavings
// are not copied, so they have to be filled in before savings are asked of a clone whose type is
// not original.
std::unique_ptr<TProposalViewItemData> TProposalViewItemData::CreateClone(const TProposalViewItemData* original,
                                                                          const QString& newTransformationID,
                                                                          const QString& operation,
                                                                          const QString& /*newMeasureID*/)
{
    if (!original)
        RaiseProposalEngineAssertion(QStringLiteral("the view item to copy is not assigned"));
    // Each pair is cloned because the new row takes over its own list; the source keeps its pairs.
    TOperatingScheduleAndCountPairList pairs;
    for (const auto& pair : original->osAndCountPairs)
        pairs.push_back(TOperatingScheduleAndCountPair::CreateClone(pair));
    // An unknown operation is no error here: the result of the lookup is ignored and the clone
    // stays of type original.
    TProposalViewItemType type = TProposalViewItemType::original;
    TryGetViewItemType(operation, type);
    auto clone = std::make_unique<TProposalViewItemData>(
        original->itemCount, type, original->title, original->detail1, original->detail2, original->originalItemHash,
        newTransformationID, original->Tag, original->originalEnergyConsumption, std::move(pairs), original->hasPhotos,
        original->multiplier, original->isControl, original->controlSavingsPercentageOriginal);
    // The constructor takes no association, so these two are carried over by hand.
    clone->associatedMeasureID = original->associatedMeasureID;
    clone->associatedTransformationID = original->associatedTransformationID;
    return clone;
}

// Compares the last entry with the first, per item and per fuel. With a last total of 600 over 3
// items and a first total of 1000 over 4, the result is 200 - 250 = -50. With a single entry,
// first and last are the same and the difference is 0, unless deemed savings are used.
TFuelConsumptionArray TProposalViewItemData::EnergySavings(bool inPeak) const
{
    // An original row has no measure to compare, so it returns a default array before the entries
    // are looked at.
    if (itemType == TProposalViewItemType::original)
        return {};
    // front() and back() on an empty list would be undefined behaviour, so this ends in an
    // exception instead.
    if (measureCostAndSavings.empty())
        throw EProposalEngineError(QStringLiteral("Argument out of range"));
    const TCostAndSavingsValueAfterMeasure& last = *measureCostAndSavings.back();
    const TCostAndSavingsValueAfterMeasure& first = *measureCostAndSavings.front();
    const TFuelConsumptionArray& lastFigures
        = inPeak ? *last.energyConsumptionTotalPerSingleAreaInPeak : *last.energyConsumptionTotalPerSingleAreaNonPeak;
    const TFuelConsumptionArray& firstFigures
        = inPeak ? *first.energyConsumptionTotalPerSingleAreaInPeak : *first.energyConsumptionTotalPerSingleAreaNonPeak;
    TFuelConsumptionArray result(lastFigures.size());
    for (size_t i = 0; i < lastFigures.size(); ++i) {
        // With deemed savings the last entry's non-peak figure is taken as it stands, without
        // subtracting the first: 600 over 3 items gives 200. The peak share is 0.
        if (last.useDeemedSavings)
            result[i].value = inPeak ? 0 : lastFigures[i].value / last.itemCount;
        else
            result[i].value = lastFigures[i].value / last.itemCount
                - (i < firstFigures.size() ? firstFigures[i].value : 0) / first.itemCount;
    }
    return result;
}

TFuelConsumptionArray TProposalViewItemData::GetEnergySavingsKWh() const { return EnergySavings(false); }

TFuelConsumptionArray TProposalViewItemData::GetEnergySavingsKWhInPeak() const { return EnergySavings(true); }

// ---------------------------------------------------------------- collections

TAreaViewItemDataCollection::TAreaViewItemDataCollection(const QString& areaID_, int areaMultiplicity_)
    : areaID(areaID_), areaMultiplicity(areaMultiplicity_)
{ }
