/*
 * Decides, without any widgets, how the utility accounts are shown and when their entries hold the
 * user back. Small tables give each fuel its name, unit, value list and rate range, and
 * ReadBuildingInfoFlags turns the program's JSON into visible fuels. FuelSectionWarning joins the
 * checks: the numbers first, through UsageWarning with the fuel's range, then the provider. An
 * empty string means that a check passed.
 */
#include "screens/files/fileinfo/UtilityBillInfo.h"

#include "services/NullableDoubleText.h"

#include <nlohmann/json.hpp>

// The name is more than a caption: FuelProviderValueList builds its key from it, so a changed
// wording would also ask for a different value list.
QString FuelName(TFuel fuel)
{
    switch (fuel) {
    case TFuel::Electricity: return QStringLiteral("Electricity");
    case TFuel::Oil: return QStringLiteral("Oil");
    case TFuel::Water: return QStringLiteral("Water");
    case TFuel::Gas: return QStringLiteral("Gas");
    }
    return {};
}

QString FuelUsageUnit(TFuel fuel)
{
    switch (fuel) {
    case TFuel::Electricity: return QStringLiteral("kWh");
    case TFuel::Oil:
    case TFuel::Water: return QStringLiteral("gal");
    case TFuel::Gas: return QStringLiteral("therm");
    }
    return {};
}

QString FuelProviderValueList(TFuel fuel) { return QStringLiteral("IBF_VL_FuelProvider_") + FuelName(fuel); }

// The limits are cost per usage unit, so electricity is held to 0.01 to 1.0 per kWh. They must
// change together with FuelUsageUnit if a unit ever does.
TFuelRateRange FuelRateRange(TFuel fuel)
{
    switch (fuel) {
    case TFuel::Electricity: return {0.01, 1.0};
    case TFuel::Oil: return {0.1, 5.0};
    case TFuel::Water: return {0.0001, 0.005};
    case TFuel::Gas: return {0.1, 4.0};
    }
    return {0, 0};
}

bool JSONBuildingInfoFlags::Uses(TFuel fuel) const
{
    switch (fuel) {
    case TFuel::Electricity: return useFuelTypeElectricity;
    case TFuel::Oil: return useFuelTypeOil;
    case TFuel::Water: return useFuelTypeWater;
    case TFuel::Gas: return useFuelTypeGas;
    }
    return false;
}

JSONBuildingInfoFlags ReadBuildingInfoFlags(const QString& text, bool* malformed)
{
    if (malformed)
        *malformed = false;
    if (text.trimmed().isEmpty())
        return {};
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is no
    // object and so ends in the malformed branch below.
    const nlohmann::json document = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (document.is_null() && !document.is_discarded())
        return {};
    // Reads one flag and returns whether it was acceptable. An absent member is fine and hides the
    // fuel; a value such as 1 or "true" is not a Boolean and makes the whole text malformed.
    auto member = [&document](const char* name, bool& flag) {
        const auto found = document.find(name);
        if (found == document.end()) {
            flag = false;
            return true;
        }
        if (!found->is_boolean())
            return false;
        flag = found->get<bool>();
        return true;
    };
    JSONBuildingInfoFlags flags;
    // The object test must come first: find on an array or a number reports nothing found, which
    // would hide all four fuels instead of flagging the text. As an example, {"useFuelTypeOil":
    // true} shows oil alone.
    if (document.is_object() && member("useFuelTypeElectricity", flags.useFuelTypeElectricity)
        && member("useFuelTypeWater", flags.useFuelTypeWater) && member("useFuelTypeOil", flags.useFuelTypeOil)
        && member("useFuelTypeGas", flags.useFuelTypeGas))
        return flags;
    if (malformed)
        *malformed = true;
    // A fresh value rather than flags, which may be partly filled by now; its defaults show every
    // fuel.
    return {};
}

TProviderControl ProviderControlFor(bool hasChoices, bool isManualEntry)
{
    // Without choices the manual entry setting does not matter: the plain edit accepts typing
    // anyway.
    if (!hasChoices)
        return TProviderControl::Edit;
    return isManualEntry ? TProviderControl::EditableDropDown : TProviderControl::DropDownList;
}

QString UsageWarning(std::optional<double> cost, std::optional<double> usage, const QString& fuel, double lowest,
                     double highest)
{
    if (!cost || !usage)
        return fuel
            + QStringLiteral(": Usage and Cost must not be empty.\r\n"
                             "Please enter valid numbers or delete all data for this utility.");
    if (*usage == 0)
        return fuel + QStringLiteral(": Usage must not be zero.\r\nPlease correct the usage.");
    // Safe from a division by zero through the check above. For electricity, 120 for 1000 kWh is
    // 0.12 and passes; 5 for 1000 kWh is 0.005 and gives "Range is 0.01 to 1".
    const double rate = *cost / *usage;
    if (rate < lowest || rate > highest)
        return fuel + QStringLiteral(": The usage rate is not within acceptable range.\r\n")
            + QString::asprintf("Range is %g to %g", lowest, highest) + QStringLiteral("\r\nPlease correct the usage.");
    return {};
}

QString FuelSectionWarning(TFuel fuel, const TFuelSection& section, const TUtilityTexts& texts)
{
    // The provider counts only when typed: one chosen in a drop-down alone
    // asks for nothing.
    const QString typedProvider = section.providerControl == TProviderControl::Edit ? texts.provider : QString();
    // Account number and peak values alone ask for nothing. A provider typed in the plain edit
    // does: with usage and cost left empty it leads to the "must not be empty" message.
    if (!typedProvider.isEmpty() || !texts.usage.isEmpty() || !texts.cost.isEmpty()) {
        const TFuelRateRange range = FuelRateRange(fuel);
        const QString warning = UsageWarning(StrToNullableDouble(texts.cost), StrToNullableDouble(texts.usage),
                                             FuelName(fuel), range.lowest, range.highest);
        if (!warning.isEmpty())
            return warning;
    }
    // Reached only when the numbers raised no warning, so the user sees one message at a time.
    if (HasUtilityData(section, texts) && !HasProvider(texts))
        return FuelName(fuel) + QStringLiteral(": Please choose a provider or delete all data for this utility.");
    return {};
}

// Looks at whether the texts are filled, not at whether they are numbers: a cost without a usage
// already counts. A hidden section has no data, whatever its texts still hold.
bool HasUtilityData(const TFuelSection& section, const TUtilityTexts& texts)
{
    return section.visible && (!texts.usage.isEmpty() || !texts.cost.isEmpty());
}

bool HasProvider(const TUtilityTexts& texts) { return !texts.provider.isEmpty(); }
