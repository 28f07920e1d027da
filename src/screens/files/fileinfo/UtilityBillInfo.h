#pragma once

// The rules of the building info screen's utility accounts, free of widgets:
// the four fuels with their units, value lists and plausible cost rates, the
// program's flags that show or hide a fuel, which provider control a fuel
// gets, and the checks that keep the assessor on the screen.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

enum class TFuel { Electricity, Oil, Water, Gas };

// The order in which the screen checks and saves the fuels.
inline constexpr std::array<TFuel, 4> kFuelsInOrder = {TFuel::Electricity, TFuel::Oil, TFuel::Water, TFuel::Gas};
// The height of one fuel's section in the "Utility Bill Info" group.
inline constexpr int kFuelSectionHeight = 146;

inline const QString kUtilityBillInfoCaption = QStringLiteral("Utility Bill Info");

// "Electricity", "Oil", "Water" or "Gas": the section title, the utility's
// FuelType and the name in messages.
QString FuelName(TFuel fuel);
// "kWh", "gal" or "therm".
QString FuelUsageUnit(TFuel fuel);
// "IBF_VL_FuelProvider_" + the fuel's name.
QString FuelProviderValueList(TFuel fuel);

struct TFuelRateRange {
    double lowest;
    double highest;
};
TFuelRateRange FuelRateRange(TFuel fuel);

// The program's BuildingInfoFlags: which fuels the screen shows.
struct JSONBuildingInfoFlags {
    bool useFuelTypeElectricity = true;
    bool useFuelTypeWater = true;
    bool useFuelTypeOil = true;
    bool useFuelTypeGas = true;

    bool Uses(TFuel fuel) const;
    bool operator==(const JSONBuildingInfoFlags&) const = default;
};

// Empty text or the JSON literal null show every fuel; a JSON object sets
// each flag from its Boolean member (an absent member hides the fuel). Any
// other text also shows every fuel and sets *malformed, so the caller can say
// so in the log.
JSONBuildingInfoFlags ReadBuildingInfoFlags(const QString& text, bool* malformed = nullptr);

// The control in which the provider is chosen or typed.
enum class TProviderControl { Edit, DropDownList, EditableDropDown };
// Choices with manual entry: the editable drop-down; choices alone: the
// drop-down list; no choices: the plain edit.
TProviderControl ProviderControlFor(bool hasChoices, bool isManualEntry);

// How one fuel's section is shown.
struct TFuelSection {
    bool visible = true;
    TProviderControl providerControl = TProviderControl::Edit;
    QStringList choices;
    bool operator==(const TFuelSection&) const = default;
};

// What one fuel's section holds, as typed: the provider of the visible
// provider control (the drop-down list's selected item, empty without one).
struct TUtilityTexts {
    QString provider;
    QString accountNumber;
    QString usage;
    QString cost;
    QString usagePeak;
    QString costPeak;
    bool operator==(const TUtilityTexts&) const = default;
};

// Empty when cost and usage give a plausible rate (both bounds count as
// inside), else the message naming the fuel.
QString UsageWarning(std::optional<double> cost, std::optional<double> usage, const QString& fuel, double lowest,
                     double highest);

// The check of one fuel before the screen is left; empty when it passes.
// A provider typed in the plain edit, a usage or a cost asks for valid
// numbers in range; numbers without a provider in a visible section ask for
// a provider, since they could not be saved.
QString FuelSectionWarning(TFuel fuel, const TFuelSection& section, const TUtilityTexts& texts);

// Whether the section's numbers and provider make a utility to keep.
bool HasUtilityData(const TFuelSection& section, const TUtilityTexts& texts);
bool HasProvider(const TUtilityTexts& texts);
