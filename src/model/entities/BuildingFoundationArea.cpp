// Areas, area items and the entries of a control item.

#include "model/entities/BuildingFoundation.h"

#include "model/ContentHash.h"
#include "model/entities/EntityDescriptors.h"
#include "platform/Clock.h"

namespace {
// Works out derived values for areas and area items, stamps items when they are saved, and
// describes three entity classes to the object framework. The two fuel getters start from one
// shared four-row array and fill it by position, so row order is a contract between them. Saving
// runs through a chain: the clock is read once, then the base hook, the content hash, and finally
// the two stored stamps. The descriptors state how the entities hang together, with an area owning
// its items, an item owning its controlled entries, and links upward only referenced.
QString UnitName() { return QStringLiteral("DurodaRO.BuildingFoundation"); }
} // namespace

// The row order is fixed: electricity 0, gas 1, oil 2, water 3. GetDeemedSavings and
// GetFuelConsumptions write through these indexes without looking at the names, so moving or
// inserting a row here means changing both. Each call builds a fresh array, so a caller can alter
// its copy freely.
TFuelConsumptionArray NewFuelConsumptionArray()
{
    return {{QStringLiteral("Electricity"), 0},
            {QStringLiteral("Gas"), 0},
            {QStringLiteral("Oil"), 0},
            {QStringLiteral("Water"), 0}};
}

// Width times depth, with height playing no part. A width of 20 and a depth of 15 give 300. The
// value is worked out on each call, so there is no stored result to refresh when a side changes.
Nullable<double> TIBF_Area::SquareFeet() const
{
    // The test asks whether both sides are present, not whether they are positive: a width of 0
    // with a depth of 15 gives 0, not null.
    if (FWidth && FDepth)
        return *FWidth * *FDepth;
    // Null means the size is unknown, which callers have to keep apart from a real area of 0.
    return std::nullopt;
}

// Reads the clock once and leaves the work to OnSavingAt, which takes the moment as an argument
// and so can be run with a fixed time.
void TIBF_AreaItem::OnSaving() { OnSavingAt(TDateTime{qern::Now()}); }

// Stamps the item with the save moment and its current content hash. The date follows the moment,
// not the content: saving unchanged content at a later moment still moves LastModifiedDate, while
// the hash setter is called only when the hash differs.
void TIBF_AreaItem::OnSavingAt(const TDateTime& moment)
{
    // The base hook runs ahead of the hash, so whatever it changes on the item is already in place
    // when the content is hashed.
    TBOBaseObject::OnSaving();
    // The hash comes first; LastModifiedDate is excluded from it anyway.
    const QString hash = ComputeContentHash(this);
    // Unchanged, it is not written again (nor marked for the next save).
    if (!(FLastModifiedDate == moment))
        SetLastModifiedDate(moment);
    // Calling the setter with an equal hash would count as a change to an item whose content is
    // the same, so the comparison has to stay in front of it.
    if (hash != FAreaItemHashID)
        SetAreaItemHashID(hash);
}

// Returns the entered savings in the shared row order. UseDeemedSavings is not consulted here, so
// a caller that depends on that switch has to test it itself.
TFuelConsumptionArray TIBF_AreaItem::GetDeemedSavings() const
{
    TFuelConsumptionArray result = NewFuelConsumptionArray();
    // A missing saving becomes 0, so the result can't tell "not entered" from an entered zero.
    result[0].value = FDeemedSavingElectricity.value_or(0);
    result[1].value = FDeemedSavingGas.value_or(0);
    result[2].value = FDeemedSavingOil.value_or(0);
    result[3].value = FDeemedSavingWater.value_or(0);
    return result;
}

// Returns the consumption rates in the same row order as GetDeemedSavings, with missing rates as
// 0. A stored electricity rate of 2000 comes back as 2, so callers must not divide by 1000 again.
TFuelConsumptionArray TIBF_AreaItem::GetFuelConsumptions() const
{
    TFuelConsumptionArray result = NewFuelConsumptionArray();
    // Only electricity is scaled.
    result[0].value = FEnergyConsumptionRateElectricity.value_or(0) / 1000;
    // These three go out as stored: a gas rate of 2000 stays 2000.
    result[1].value = FEnergyConsumptionRateGas.value_or(0);
    result[2].value = FEnergyConsumptionRateOil.value_or(0);
    result[3].value = FEnergyConsumptionRateWater.value_or(0);
    return result;
}

// An area owns its AreaItems, which are matched through their FArea member, but only references
// its file. SquareFeet is registered as read-only because it is computed from Width and Depth and
// has no field behind it.
QERN_BEGIN_DESCRIPTOR(TIBF_Area, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Area"), GroupOrder("General")}));
    QERN_DESCRIBE_ID("IBF_Area_ID")
    QERN_DESCRIBE(Notify, AreaType, Ann(Label("Area Type"), D, L, Req), {})
    QERN_DESCRIBE(Notify, Name, Ann(Label("Name"), D, L, Req), {})
    QERN_DESCRIBE(Notify, Description, Ann(Label("Description"), D, L), {})
    QERN_DESCRIBE(Notify, Location, Ann(Label("Location"), D, L), {})
    QERN_DESCRIBE(Notify, Width, Ann(Label("Width"), D, L), {})
    QERN_DESCRIBE(Notify, Depth, Ann(Label("Depth"), D, L), {})
    QERN_DESCRIBE(Notify, Height, Ann(Label("Height"), D, L), {})
    b.ReadOnlyProperty(QStringLiteral("SquareFeet"), &C::SquareFeet, Ann(Label("Square Feet"), D, L));
    QERN_DESCRIBE(Notify, ExistingWatts, Ann(Label("ExistingWatts"), D, L), {})
    QERN_DESCRIBE(Notify, Default_Operating_Schedule, Ann(Label("Default Operating Schedule"), D, H), {})
    QERN_DESCRIBE_LIST(AreaItems, Ann(Label("Area Items"), D, L), MappedList("FArea", Owned))
    QERN_DESCRIBE_AS(Notify, "_File", File, SetFile, FFile, Ann(Label("File"), D, L),
                     Link("IBF_Area_File_ID", Referenced))
    QERN_DESCRIBE(Plain, LastModifiedDate, Ann(Label("Last Modified Date"), H), {})
    QERN_DESCRIBE(Notify, CompareID, Ann(Label("CompareID"), H), {})
    b.Field(QStringLiteral("FTags"), &C::FTags);
    QERN_DESCRIBE(Notify, AreaStatus, Ann(Label("Area Status"), G("General"), H), {})
    QERN_DESCRIBE(Notify, OverrideEnergyReduction, Ann(Label("Override Energy Reduction"), H), {})
    QERN_DESCRIBE(Notify, ProposedPowerDensity, Ann(Label("Proposed Power Density"), H), {})
    QERN_DESCRIBE(Notify, AreaCount, Ann(Label("Area Count"), D, L, H), {})
    QERN_DESCRIBE(Notify, AreaNotes, Ann(Label("Area Notes"), H), {})
    QERN_DESCRIBE(Plain, Configuration, Ann(H), {})
    QERN_DESCRIBE(Plain, History, Ann(H), {})
    DescribeGenericColumns(b, &C::FGeneric, C::GenericLayout());
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_AreaItem, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Item"), GroupOrder("General~~##~~Deemed Savings~~##~~Financial")}));
    // The group order above is one text with its names split by ~~##~~, and the properties repeat
    // those names as plain text, so renaming a group means changing both places. Area and
    // Organization are references, while ControlledItems is owned and matched through FControl.
    QERN_DESCRIBE_ID("IBF_AreaItem_ID")
    QERN_DESCRIBE(Notify, ClassIdentifier, Ann(Label("Class Identifier"), d, l), {})
    QERN_DESCRIBE(Notify, MeasureUnit, {}, {})
    QERN_DESCRIBE(Notify, Name, Ann(Label("Name"), D, L), {})
    QERN_DESCRIBE(Notify, IsRecommendationItem, Ann(Label("IsRecommendationItem"), D, G("Recommendation Item"), H), {})
    QERN_DESCRIBE(Notify, MaterialCost, Ann(Label("Material Cost"), D, L, G("Financial"), H), {})
    QERN_DESCRIBE(Notify, LaborCost, Ann(Label("Labor Cost"), D, L, G("Financial"), H), {})
    QERN_DESCRIBE(Notify, MaintenanceCostPerYear, Ann(Label("Other Costs"), D, L, G("Financial"), H), {})
    b.Field(QStringLiteral("FOtherCosts"), &C::FOtherCosts);
    // FOtherCosts, registered just above, is a member of its own. The label "Other Costs" belongs
    // to MaintenanceCostPerYear, so go by the member name and not the label when tracing a cost.
    QERN_DESCRIBE(Notify, UtilityUnitIncentive, Ann(Label("Utility Unit Incentive"), D, L, G("Financial"), H), {})
    QERN_DESCRIBE(Notify, Area, Ann(Label("Area")), Link("IBF_AreaItem_Area_ID", Referenced))
    QERN_DESCRIBE(Notify, Organization, Ann(Label("Organization")),
                  Link("IBF_AreaItem_Organization_ID", Referenced, Ann(NoSync)))
    QERN_DESCRIBE(Plain, LastModifiedDate, Ann(Label("Last Modified Date"), H), {})
    QERN_DESCRIBE(Notify, AreaItemHashID, Ann(Label("Area Item Hash ID"), H), {})
    QERN_DESCRIBE(Notify, NeedsIdentification, Ann(Label("NeedsIdentification")), {})
    QERN_DESCRIBE(Notify, Operating_Schedule, Ann(Label("Operating Schedule"), D, H), {})
    QERN_DESCRIBE(Notify, Operating_ScheduleInPeak, Ann(Label("Operating Schedule in peak demand"), D, H), {})
    QERN_DESCRIBE(Notify, ItemCount, Ann(Label("Item Count"), H), {})
    QERN_DESCRIBE(Notify, PowerDensityExempt, Ann(Label("Power Density Exempt"), D, L, G("General"), H), {})
    QERN_DESCRIBE(Notify, UseDeemedSavings, Ann(Label("UseDeemedSavings"), D, G("Deemed Savings")), {})
    QERN_DESCRIBE(Notify, DeemedSavingElectricity, Ann(Label("Deemed Saving Electricity"), D, G("Deemed Savings")), {})
    QERN_DESCRIBE(Notify, DeemedSavingGas, Ann(Label("Deemed Saving Gas"), D, G("Deemed Savings")), {})
    QERN_DESCRIBE(Notify, DeemedSavingOil, Ann(Label("Deemed Saving Oil"), D, G("Deemed Savings")), {})
    QERN_DESCRIBE(Notify, DeemedSavingWater, Ann(Label("Deemed Saving Water"), D, G("Deemed Savings")), {})
    QERN_DESCRIBE(Notify, EnergyConsumptionRateElectricity,
                  Ann(Label("Energy Consumption Rate Electricity"), D, G("Energy Consumption Rate")), {})
    QERN_DESCRIBE(Notify, EnergyConsumptionRateGas,
                  Ann(Label("Energy Consumption Rate Gas"), D, G("Energy Consumption Rate")), {})
    QERN_DESCRIBE(Notify, EnergyConsumptionRateOil,
                  Ann(Label("Energy Consumption Rate Oil"), D, G("Energy Consumption Rate")), {})
    QERN_DESCRIBE(Notify, EnergyConsumptionRateWater,
                  Ann(Label("Energy Consumption Rate Water"), D, G("Energy Consumption Rate")), {})
    QERN_DESCRIBE(Notify, MeasureID, Ann(Label("MeasureID")), {})
    QERN_DESCRIBE(Notify, AdditionalNote, {}, {})
    QERN_DESCRIBE(Notify, InstallerID, Ann(H), {})
    QERN_DESCRIBE(Plain, Configuration, Ann(H), {})
    QERN_DESCRIBE(Plain, History, Ann(H), {})
    QERN_DESCRIBE(Notify, FilterProperty, Ann(H), {})
    QERN_DESCRIBE_LIST(ControlledItems, Ann(Label("Controlled Items"), d, l), MappedList("FControl", Owned))
    QERN_DESCRIBE(Notify, ControlEnergyConsumptionRateSavingsPercentage,
                  Ann(Label("Savings Electricity [%]"), D, G("Control Savings")), {})
    DescribeGenericColumns(b, &C::FGeneric, C::GenericLayout());
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_ControlAreaItem, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Control Area Item"), GroupOrder("")}));
    // Control is a real link to another entity, but AreaItemLinkID is described as a plain value
    // with no link. The descriptor therefore declares neither ownership of nor a reference to the
    // area item it names.
    QERN_DESCRIBE_ID("IBF_ControlAreaItem_ID")
    QERN_DESCRIBE(Notify, Control, Ann(Label("Control"), D, L, Req), Link("IBF_ControlAreaItem_Control_ID", Referenced))
    QERN_DESCRIBE(Plain, AreaItemLinkID, Ann(Label("Area Item"), D, L, Req), {})
    QERN_DESCRIBE(Notify, ControlledCount, Ann(Label("ControlledCount"), D, L), {})
QERN_END_DESCRIPTOR
