/*
 * Writes a complete sample database into a given documents folder: settings, class mappings, a
 * catalog, one program and several customer files, all taken from the constant tables near the
 * top. The tables refer to each other by name or by position, and a lookup by an unknown name
 * throws. The order of the steps matters: each file is saved with its areas and items first,
 * because its measures and proposals find those items again by name and refer to them by hash. The
 * database is installed as the local one for the run and the former one is put back afterwards.
 */
#include "SampleDevice.h"

#include "ClassMappingBuilder.h"
#include "FakeApplicationContext.h"
#include "InventoryWorkload.h"
#include "model/DataFolders.h"
#include "model/ItemTransport.h"
#include "model/LocalDatabase.h"
#include "model/documents/InstallationJSONClasses.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/TextFormats.h"
#include "platform/json/JsonFieldMap.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "reportservice/ReportRESTServer.h"
#include "screens/proposals/items/PriceMethod.h"
#include "services/FileStates.h"
#include "services/ValueListDocuments.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// ---- the program's library

constexpr const char* kStandardSource = "Standard incentive";
constexpr const char* kSchoolsSource = "Schools and non-profits";
// Incentives are in percent, so 30 means 30 percent. Each is used twice: as the default of its
// funding source in the program, and as the percentage set on the proposals that choose that
// source.
constexpr double kStandardIncentive = 30;
constexpr double kSchoolsIncentive = 50;
// What the program's prices add to the contractor's costs.
constexpr double kPriceMarkup = 1.15;
// The program's material tax, in percent of the material price.
constexpr double kMaterialTax = 5.5;

// A catalog item: demand in kW (items store watts), costs per unit. A
// control draws next to nothing itself; what it saves is the program's
// deemed saving per unit (kWh a year), for the fixtures one unit covers.
struct TCatalogItem {
    // Has to be one of the class identifiers that SaveClassMappings sets up, since the catalog
    // item is stored under it. "Windows" is also compared literally in FundingSources, which
    // leaves that class out.
    const char* className;
    // The key of the row: CatalogItem finds it by this text, and the funding sources use it as the
    // catalog item ID. It therefore has to be unique and be spelled the same in the exchanges of
    // kFiles.
    const char* name;
    double kW;
    double material;
    double labor;
    // Zero means that no deemed saving applies; FillCatalogItem then leaves the item's deemed
    // savings fields alone.
    double deemedKWh = 0;
    // Used as a divisor in SetTargets, so it must be at least 1. With the default of 1 an option
    // is counted unit for unit against what it replaces.
    int covers = 1;
};

// The strings are UTF-8 and are compared byte for byte by CatalogItem. A changed name has to be
// changed in kFiles as well, or writing the sample stops with an exception. Windows have a demand
// of 0, as they draw no power themselves.
const std::vector<TCatalogItem> kCatalog{
    {"Lighting", "LED troffer 2x4, 4-lamp equivalent 50 W", 0.050, 119, 45},
    {"Lighting", "LED troffer 2x4, 3-lamp equivalent 40 W", 0.040, 104, 45},
    {"Lighting", "LED troffer 2x2 30 W", 0.030, 89, 40},
    {"Lighting", "LED strip 4 ft 38 W", 0.038, 64, 30},
    {"Lighting", "LED vapor-tight 4 ft 40 W", 0.040, 96, 40},
    {"Lighting", "LED high bay 150 W", 0.150, 289, 95},
    {"Lighting", "LED high bay 100 W", 0.100, 229, 95},
    {"Lighting", "LED wall pack 40 W", 0.040, 149, 75},
    {"Lighting", "LED exit sign", 0.002, 39, 20},
    {"Lighting", "LED A19 lamp 9 W 2700K", 0.009, 4.5, 2},
    {"Lighting", "LED downlight 6 in 12 W", 0.012, 42, 25},
    {"Lighting", "LED flood light 100 W", 0.100, 189, 80},
    {"Motors", "NEMA premium motor 1 hp", 0.65, 310, 150},
    {"Motors", "NEMA premium motor 2 hp", 1.25, 420, 180},
    {"Motors", "NEMA premium motor 3 hp", 1.85, 690, 220},
    {"Motors", "NEMA premium motor 5 hp", 3.00, 1150, 320},
    {"Motors", "NEMA premium motor 7.5 hp", 4.50, 1480, 380},
    {"Motors", "NEMA premium motor 10 hp", 5.90, 1890, 420},
    {"Motors", "NEMA premium motor 15 hp", 8.80, 2650, 520},
    {"Motors", "NEMA premium motor 25 hp", 14.50, 3900, 640},
    {"Motors", "EC fan motor 1/2 hp", 0.30, 260, 120},
    {"Pumps", "Variable frequency drive 2 hp", 0.90, 780, 350},
    {"Pumps", "Variable frequency drive 5 hp", 2.20, 1240, 420},
    {"Pumps", "Variable frequency drive 10 hp", 4.30, 1960, 520},
    {"Pumps", "Variable frequency drive 15 hp", 6.40, 2650, 600},
    {"Pumps", "High-efficiency circulator pump 1 hp", 0.45, 690, 260},
    {"Windows", "Double-pane low-e window 3x4 ft", 0, 420, 180},
    {"Windows", "Double-pane low-e window 3x5 ft", 0, 480, 190},
    {"Windows", "Triple-pane window 3x5 ft", 0, 690, 210},
    {"Windows", "Storefront glazing 6x8 ft", 0, 1850, 640},
    // Six 50 W troffers at about 3,300 hours, a third of it saved.
    {"Controls", "Occupancy sensor, ceiling mount", 0.001, 58, 35, 300, 6},
    // One classroom: eight 40 W troffers at 2,200 hours, about 30% saved.
    {"Controls", "Occupancy sensor, wall switch", 0.001, 42, 25, 200, 8},
    {"Controls", "Daylight sensor", 0.001, 64, 35, 150, 8},
    // Six 40 W wall packs kept off through the light hours they burned.
    {"Controls", "Photocell, exterior", 0.001, 28, 20, 200, 6},
};

// Returns a reference into the constant table, so it stays valid for the whole run. An unknown
// name throws with that name in the message, which turns a misspelled exchange into an error and
// not into a missing measure.
const TCatalogItem& CatalogItem(const char* name)
{
    for (const TCatalogItem& item : kCatalog)
        if (qstrcmp(item.name, name) == 0)
            return item;
    throw std::runtime_error(std::string("sample catalog has no ") + name);
}

// The measure templates of the program's library, one class each.
struct TTemplate {
    const char* title;
    // The class of item the measure is for, stored as the measure's precondition scope. It is
    // spelled as the class identifiers of the catalog.
    const char* scope;
    double lifetime;
};
// The order counts: MeasureLibrary keeps it, and a file's measure picks its template by position
// through the enum below. A new row belongs at the end, with a new enum value, or the existing
// files would get other templates.
const std::vector<TTemplate> kTemplates{
    {"LED lighting retrofit", "Lighting", 15},
    {"Premium efficiency motors", "Motors", 20},
    {"Variable speed drives on pumps", "Pumps", 15},
    {"Window replacement", "Windows", 25},
};
// Positions in kTemplates and so in the library made from it: kPumps is 2, the third row,
// "Variable speed drives on pumps".
enum { kLighting, kMotors, kPumps, kWindows };

// These lists become the program's value lists. The type given to an item in kFiles should be one
// of the entries for its class, since nothing here checks it.
const QStringList kFixtureTypes{QStringLiteral("Troffer"),       QStringLiteral("Strip"),
                                QStringLiteral("High bay"),      QStringLiteral("Vapor-tight"),
                                QStringLiteral("Wall pack"),     QStringLiteral("Exit sign"),
                                QStringLiteral("Screw-in lamp"), QStringLiteral("Track light")};
const QStringList kMotorTypes{QStringLiteral("Standard efficiency"), QStringLiteral("High efficiency"),
                              QStringLiteral("NEMA premium")};
const QStringList kPumpTypes{QStringLiteral("Constant speed"), QStringLiteral("Variable speed")};
const QStringList kGlazings{QStringLiteral("Single pane"), QStringLiteral("Double pane"),
                            QStringLiteral("Double pane low-e")};
// The position is the provider number of TSampleUtilities, in this list and in the gas list alike:
// number 1 picks "Valley Rural Electric" and "Valley Propane & Gas". Both lists therefore need an
// entry for each number in use.
const QStringList kElectricProviders{QStringLiteral("Brightwater Power & Light"),
                                     QStringLiteral("Valley Rural Electric")};
const QStringList kGasProviders{QStringLiteral("Lakeshore Gas Service"), QStringLiteral("Valley Propane & Gas")};

// ---- what a file holds

struct TSampleItem {
    // Within a file this name is how an exchange refers to the item. The same name may stand in
    // several areas; FindExisting then gathers one count for each of them.
    const char* name;
    const char* className;
    int count;
    // 0 stands for an item without demand of its own, such as a window. NewFile then sets neither
    // the consumption nor the operating hours, so the hours beside it have no effect.
    double kW; // demand of one unit (items store watts)
    double hours; // a year
    const char* type; // the class's type value, from its value list
};

struct TSampleArea {
    const char* name;
    // How many areas of this kind the building has, with the items listed for one of them. Oak
    // Street School has 12 classrooms of 8 troffers each; the item's count stays 8 and the area's
    // count is 12.
    int areaCount;
    std::vector<TSampleItem> items;
};

// One recommendation: the existing item (by name) exchanged for a catalog
// option wherever it is, with an associated control where given; on an
// installation, whether the installer has put it in.
struct TSampleExchange {
    const char* existing;
    const char* option;
    // Null means the exchange has no control. Otherwise it is a catalog name, and the control is
    // attached to the exchanged item with its own price and its own targets.
    const char* associated = nullptr;
    bool installed = false;
};

struct TSampleMeasure {
    int templateIndex;
    std::vector<TSampleExchange> exchanges;
};

struct TSampleProposal {
    const char* title;
    const char* assumptions;
    // Positions in the file's own measures, not in kTemplates. In the foundry's first phase {0, 1}
    // means its first two measures, and the other two stay in the proposal unused.
    std::vector<int> measures; // indexes into the file's measures
    // Has to match the name of a source built by FundingSources, because the proposal stores only
    // the name.
    const char* fundingSource;
    double incentive;
};

struct TSampleUtilities {
    const char* account;
    double kWh, electricCost;
    double therms, gasCost;
    // The same number picks the electricity provider and the gas provider.
    int provider; // 0: the town's, 1: the valley's
};

struct TSampleFile {
    const char* fileID;
    const char* company;
    const char* street;
    const char* city;
    const char* zip;
    TEnumFileType type;
    // Days as TDateTime counts them, the fraction being the time of day: .5 is noon and .25 is six
    // in the morning. The other dates of the file are worked out from this one, so moving it moves
    // them too.
    double lastModified;
    // Must equal the hours of one of the schedules in AddOperatingSchedules. With another value
    // the file would still get it as its default but would list no schedule for it.
    double defaultHours;
    TSampleUtilities utilities;
    std::vector<TSampleArea> areas;
    // May be empty, and so may the proposals. The file then still goes through
    // AddMeasuresAndProposals, which writes the empty documents.
    std::vector<TSampleMeasure> measures;
    std::vector<TSampleProposal> proposals;
};

// The first two positions have a meaning beyond their data: WriteSampleDevice marks file 0 as done
// and sets file 1 back to not started. Keep those two in place when adding or sorting files. Among
// the rest there are assessments, an installation with recommendations and one without, so that
// each file type used here has at least one file.
const std::vector<TSampleFile> kFiles{
    {"BBES-2026-0398",
     "Riverside Dairy Co-op",
     "12 Mill Road",
     "Riverside",
     "04401",
     TEnumFileType::SiteAssessmentData,
     46002.5,
     4380,
     {"RD-40118", 182000, 25480, 3100, 3720, 1},
     {{"Milking Parlor",
       1,
       {{"T8 fluorescent strip 4 ft, 2-lamp", "Lighting", 24, 0.059, 4380, "Strip"},
        {"Vacuum pump motor 10 hp", "Motors", 2, 7.20, 3650, "Standard efficiency"},
        {"Milk transfer pump 2 hp", "Pumps", 1, 1.60, 2190, "Constant speed"},
        {"Parlor window, single pane 3x4 ft", "Windows", 6, 0, 0, "Single pane"},
        {"Ventilation fan motor 1.5 hp", "Motors", 4, 1.15, 5000, "Standard efficiency"}}},
      {"Milk Room",
       1,
       {{"Vapor-tight fluorescent fixture 4 ft", "Lighting", 8, 0.062, 4380, "Vapor-tight"},
        {"Bulk tank compressor motor 7.5 hp", "Motors", 1, 5.30, 5840, "Standard efficiency"},
        {"Plate cooler water pump 1 hp", "Pumps", 1, 0.82, 2920, "Constant speed"},
        {"Incandescent exit sign", "Lighting", 2, 0.040, 8760, "Exit sign"}}},
      {"Freestall Barn",
       2,
       {{"High pressure sodium 400 W", "Lighting", 10, 0.465, 4380, "High bay"},
        {"Barn fan motor 1 hp", "Motors", 8, 0.80, 4000, "Standard efficiency"},
        {"Manure transfer pump 15 hp", "Pumps", 1, 11.2, 730, "Constant speed"}}},
      {"Office",
       1,
       {{"T12 fluorescent troffer 2x4, 4-lamp", "Lighting", 6, 0.158, 2600, "Troffer"},
        {"Incandescent A19 60 W", "Lighting", 4, 0.060, 1500, "Screw-in lamp"},
        {"Office window, single pane 3x5 ft", "Windows", 3, 0, 0, "Single pane"}}}},
     {{kLighting,
       {{"T8 fluorescent strip 4 ft, 2-lamp", "LED strip 4 ft 38 W"},
        {"Vapor-tight fluorescent fixture 4 ft", "LED vapor-tight 4 ft 40 W"},
        {"High pressure sodium 400 W", "LED high bay 150 W"},
        {"T12 fluorescent troffer 2x4, 4-lamp", "LED troffer 2x4, 4-lamp equivalent 50 W",
         "Occupancy sensor, ceiling mount"},
        {"Incandescent exit sign", "LED exit sign"}}},
      {kMotors,
       {{"Vacuum pump motor 10 hp", "NEMA premium motor 10 hp"},
        {"Bulk tank compressor motor 7.5 hp", "NEMA premium motor 7.5 hp"}}},
      {kPumps, {{"Milk transfer pump 2 hp", "Variable frequency drive 2 hp"}}}},
     {{"Parlor and milk room upgrades",
       "Prices as quoted to the co-op board.",
       {0, 1, 2},
       kStandardSource,
       kStandardIncentive}}},
    {"BBES-2026-0405",
     "Hilltop Bakery",
     "7 Church Lane",
     "Hilltop",
     "04402",
     TEnumFileType::SiteAssessmentData,
     46001.25,
     3650,
     {"HB-2210", 64000, 9600, 5200, 6240, 0},
     {{"Bakery Floor",
       1,
       {{"T8 fluorescent troffer 2x4, 3-lamp", "Lighting", 12, 0.088, 3650, "Troffer"},
        {"Mixer motor 5 hp", "Motors", 2, 3.40, 2000, "Standard efficiency"},
        {"Proofer humidifier pump", "Pumps", 1, 0.40, 3000, "Constant speed"}}},
      {"Retail Counter",
       1,
       {{"Halogen track light 50 W", "Lighting", 9, 0.050, 3650, "Track light"},
        {"Display case fan motor", "Motors", 3, 0.12, 8760, "Standard efficiency"},
        {"Storefront window 6x8 ft", "Windows", 2, 0, 0, "Single pane"}}}},
     {},
     {}},
    {"BBES-2026-0371",
     "Oak Street School",
     "300 Oak Street",
     "Milton",
     "04403",
     TEnumFileType::SiteAssessmentData,
     45990.75,
     2200,
     {"OSS-7781", 240000, 31200, 14500, 15950, 0},
     {{"Classroom",
       12,
       {{"T8 fluorescent troffer 2x4, 3-lamp", "Lighting", 8, 0.088, 2200, "Troffer"},
        {"Classroom window, single pane 3x5 ft", "Windows", 4, 0, 0, "Single pane"}}},
      {"Gymnasium",
       1,
       {{"Metal halide high bay 400 W", "Lighting", 16, 0.458, 2600, "High bay"},
        {"Exhaust fan motor 2 hp", "Motors", 2, 1.75, 2600, "Standard efficiency"}}},
      {"Boiler Room",
       1,
       {{"Heating hot water pump 5 hp", "Pumps", 2, 3.90, 4300, "Constant speed"},
        {"Combustion air fan motor 1 hp", "Motors", 1, 0.80, 4300, "Standard efficiency"},
        {"Incandescent A19 100 W", "Lighting", 3, 0.100, 1000, "Screw-in lamp"}}}},
     {{kLighting,
       {{"T8 fluorescent troffer 2x4, 3-lamp", "LED troffer 2x4, 3-lamp equivalent 40 W",
         "Occupancy sensor, wall switch"},
        {"Metal halide high bay 400 W", "LED high bay 150 W"},
        {"Incandescent A19 100 W", "LED A19 lamp 9 W 2700K"}}},
      {kPumps, {{"Heating hot water pump 5 hp", "Variable frequency drive 5 hp"}}}},
     {{"Lighting and heating pumps",
       "Summer installation while the school is closed.",
       {0, 1},
       kSchoolsSource,
       kSchoolsIncentive}}},
    {"BBES-2026-0412",
     "Lakeside Foundry",
     "5 Harbour Street",
     "Lakeside",
     "04404",
     TEnumFileType::SiteAssessmentData,
     46003.6,
     6000,
     {"LF-9034", 1250000, 150000, 42000, 46200, 0},
     {{"Melt Shop",
       1,
       {{"Metal halide high bay 400 W", "Lighting", 24, 0.458, 6000, "High bay"},
        {"Dust collector motor 25 hp", "Motors", 2, 17.6, 6000, "Standard efficiency"},
        {"Cooling tower pump 15 hp", "Pumps", 2, 11.0, 6000, "Constant speed"},
        {"Air compressor motor 25 hp", "Motors", 1, 17.9, 6000, "Standard efficiency"}}},
      {"Pattern Shop",
       1,
       {{"T12 fluorescent troffer 2x4, 4-lamp", "Lighting", 18, 0.158, 4500, "Troffer"},
        {"Band saw motor 3 hp", "Motors", 2, 2.30, 2000, "Standard efficiency"},
        {"Clerestory window 2x8 ft", "Windows", 6, 0, 0, "Single pane"}}},
      {"Offices",
       1,
       {{"T8 fluorescent troffer 2x4, 3-lamp", "Lighting", 14, 0.088, 2600, "Troffer"},
        {"Incandescent exit sign", "Lighting", 4, 0.040, 8760, "Exit sign"},
        {"Office window, single pane 3x5 ft", "Windows", 8, 0, 0, "Single pane"}}},
      {"Warehouse",
       1,
       {{"High pressure sodium 250 W", "Lighting", 12, 0.295, 4000, "High bay"},
        {"Loading dock door motor 1 hp", "Motors", 2, 0.80, 500, "Standard efficiency"},
        {"High pressure sodium wall pack 150 W", "Lighting", 6, 0.188, 4380, "Wall pack"}}}},
     {{kLighting,
       {{"Metal halide high bay 400 W", "LED high bay 150 W"},
        {"T12 fluorescent troffer 2x4, 4-lamp", "LED troffer 2x4, 4-lamp equivalent 50 W",
         "Occupancy sensor, ceiling mount"},
        {"T8 fluorescent troffer 2x4, 3-lamp", "LED troffer 2x4, 3-lamp equivalent 40 W",
         "Occupancy sensor, wall switch"},
        {"High pressure sodium 250 W", "LED high bay 100 W"},
        {"High pressure sodium wall pack 150 W", "LED wall pack 40 W", "Photocell, exterior"},
        {"Incandescent exit sign", "LED exit sign"}}},
      {kMotors,
       {{"Dust collector motor 25 hp", "NEMA premium motor 25 hp"},
        {"Band saw motor 3 hp", "NEMA premium motor 3 hp"}}},
      {kPumps, {{"Cooling tower pump 15 hp", "Variable frequency drive 15 hp"}}},
      {kWindows, {{"Office window, single pane 3x5 ft", "Double-pane low-e window 3x5 ft"}}}},
     {{"Phase 1: lighting and motors",
       "Lighting and motors this year, within the plant's budget.",
       {0, 1},
       kStandardSource,
       kStandardIncentive},
      {"Phase 2: full retrofit",
       "Everything recommended, drives and windows included.",
       {0, 1, 2, 3},
       kStandardSource,
       kStandardIncentive}}},
    {"BBES-2026-0387",
     "Quarry Lane Works",
     "9 Quarry Lane",
     "Stonefield",
     "04405",
     TEnumFileType::InstallationData,
     46004.4,
     4000,
     {"QL-5521", 420000, 54600, 9800, 11270, 1},
     {{"Crusher House",
       1,
       {{"Metal halide high bay 250 W", "Lighting", 10, 0.295, 4000, "High bay"},
        {"Conveyor motor 7.5 hp", "Motors", 3, 5.40, 4000, "Standard efficiency"},
        {"Wash water pump 10 hp", "Pumps", 1, 7.60, 3000, "Constant speed"}}},
      {"Maintenance Garage",
       1,
       {{"T8 fluorescent strip 4 ft, 2-lamp", "Lighting", 16, 0.059, 3000, "Strip"},
        {"Exhaust fan motor 2 hp", "Motors", 1, 1.75, 2000, "Standard efficiency"}}},
      {"Scale House",
       1,
       {{"T12 fluorescent troffer 2x4, 4-lamp", "Lighting", 4, 0.158, 3000, "Troffer"},
        {"Scale house window 3x4 ft", "Windows", 2, 0, 0, "Single pane"}}}},
     {{kLighting,
       {{"Metal halide high bay 250 W", "LED high bay 100 W", nullptr, true},
        {"T8 fluorescent strip 4 ft, 2-lamp", "LED strip 4 ft 38 W"},
        {"T12 fluorescent troffer 2x4, 4-lamp", "LED troffer 2x4, 4-lamp equivalent 50 W",
         "Occupancy sensor, ceiling mount"}}},
      {kMotors, {{"Conveyor motor 7.5 hp", "NEMA premium motor 7.5 hp", nullptr, true}}},
      {kPumps, {{"Wash water pump 10 hp", "Variable frequency drive 10 hp"}}}},
     {{"Approved scope", "As approved by the program on 2 December.", {0, 1, 2}, kStandardSource, kStandardIncentive}}},
    {"BBES-2026-0391",
     "Mill Pond Press",
     "2 Pond Road",
     "Millbrook",
     "04406",
     TEnumFileType::InstallationDataNoTransformations,
     45998.3,
     5000,
     {"MP-3307", 310000, 40300, 6400, 7680, 0},
     {{"Press Room",
       1,
       {{"LED high bay 150 W", "Lighting", 12, 0.150, 5000, "High bay"},
        {"Press drive motor 15 hp", "Motors", 2, 10.9, 5000, "Standard efficiency"}}},
      {"Bindery",
       1,
       {{"LED troffer 2x4, 3-lamp equivalent 40 W", "Lighting", 10, 0.040, 4000, "Troffer"},
        {"Folder motor 2 hp", "Motors", 2, 1.50, 3000, "High efficiency"},
        {"Vacuum pump 3 hp", "Pumps", 1, 2.30, 3000, "Constant speed"}}},
      {"Paper Store",
       1,
       {{"LED strip 4 ft 38 W", "Lighting", 8, 0.038, 2000, "Strip"},
        {"Dehumidifier fan motor 1 hp", "Motors", 1, 0.80, 6000, "Standard efficiency"}}},
      {"Front Office",
       1,
       {{"LED troffer 2x2 30 W", "Lighting", 6, 0.030, 2600, "Troffer"},
        {"Front office window 3x5 ft", "Windows", 2, 0, 0, "Double pane"}}}},
     {},
     {}},
};

// The last configuration stage of a file: assessed files have one stage,
// installation files a second one for the installation.
int LastStageOf(const TSampleFile& made) { return made.type == TEnumFileType::SiteAssessmentData ? 1 : 2; }

// Shared by WriteCatalog and ItemTextOf, so an option in a measure carries the same name, class,
// costs and savings as its catalog entry. Changing one place changes both.
void FillCatalogItem(TIBF_AreaItem& item, const TCatalogItem& made)
{
    item.SetName(QString::fromUtf8(made.name));
    item.SetClassIdentifier(QString::fromUtf8(made.className));
    // The table holds kilowatts and the item stores watts: 0.050 becomes 50.
    item.SetEnergyConsumptionRateElectricity(made.kW * 1000);
    item.SetMaterialCost(made.material);
    item.SetLaborCost(made.labor);
    if (made.deemedKWh > 0) {
        item.SetUseDeemedSavings(true);
        item.SetDeemedSavingElectricity(made.deemedKWh);
    }
}

// The engine takes an option as serialized text and not as an object, so the item is built on the
// stack, written out and dropped. Nothing of it reaches the database by itself.
QString ItemTextOf(const TCatalogItem& catalogItem)
{
    TIBF_AreaItem item;
    FillCatalogItem(item, catalogItem);
    return SerializeAreaItemToString(&item);
}

// Adds the markup and rounds to whole cents: a cost of 119 becomes 136.85, and 45 becomes 51.75.
// The funding sources and PriceOption both go through this function, which keeps the price of an
// option equal to the price its source lists. The rounding passes through an int, so it suits unit
// prices of this size, not sums in the tens of millions.
double Price(double cost) { return qRound(cost * kPriceMarkup * 100) / 100.0; }

// ---- the library

void WriteCatalog()
{
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
    for (const TCatalogItem& made : kCatalog) {
        auto item = std::make_unique<TIBF_AreaItem>();
        FillCatalogItem(*item, made);
        items.push_back(std::move(item));
    }
    // All rows go over in one call, after the whole list is built. The items are not attached to a
    // file or an area.
    WriteCatalogItems(items);
}

// The catalog's class mappings and value-list mappings, as the definitions
// download stores them: the editors each class shows, the ones an assessor
// changes most first.
void SaveClassMappings(TLocalDatabase& database)
{
    const QString general = QStringLiteral("General");
    const QString details = QStringLiteral("Details");
    const QString cost = QStringLiteral("Cost");
    // Builds one property row: the label shown, the item's column, its data type, the display
    // group and, if given, the value list that offers the choices. An empty list name means a
    // plain editor. The group has to be one of the names in the display groups string below.
    const auto row
        = [](const char* name, const char* column, const char* type, const QString& group, const char* valueList = "") {
              return TMappingPropertyRow{QString::fromUtf8(name),
                                         QString::fromUtf8(column),
                                         QString::fromUtf8(type),
                                         group,
                                         QString::fromUtf8(valueList),
                                         true,
                                         {}};
          };
    auto* module = NewMappingModule(QStringLiteral("Small commercial"));
    const QString groups = QStringLiteral("General,Details,Cost");
    // The rows shared by the classes that use energy, in display order: the general ones and the
    // type first, then what the class adds, then the costs. Lighting thus gets "Lamps per Fixture"
    // between "Fixture Type" and "Material Cost". The type goes to column S100_1, the same slot
    // that NewFile fills with the item's type.
    const auto common = [&](const char* typeName, const char* valueList, std::vector<TMappingPropertyRow> extra) {
        std::vector<TMappingPropertyRow> rows{
            row("Name", "Name", "string", general),
            row("Hours per Year", "Operating_Schedule", "double", general),
            row("Demand [W]", "EnergyConsumptionRateElectricity", "double", general),
            row("Quantity", "ItemCount", "int32", general),
            row(typeName, "S100_1", "string", details, valueList),
        };
        rows.insert(rows.end(), extra.begin(), extra.end());
        rows.push_back(row("Material Cost", "MaterialCost", "double", cost));
        rows.push_back(row("Labor Cost", "LaborCost", "double", cost));
        return rows;
    };
    AddClassMapping(module, QStringLiteral("Lighting"),
                    common("Fixture Type", "BBES_VL_FixtureType", {row("Lamps per Fixture", "I1", "int32", details)}))
        ->SetDisplayGroups(groups);
    AddClassMapping(
        module, QStringLiteral("Motors"),
        common("Motor Type", "BBES_VL_MotorType",
               {row("Horsepower", "F1", "double", details), row("Efficiency [%]", "F2", "double", details)}))
        ->SetDisplayGroups(groups);
    AddClassMapping(module, QStringLiteral("Pumps"),
                    common("Pump Type", "BBES_VL_PumpType", {row("Horsepower", "F1", "double", details)}))
        ->SetDisplayGroups(groups);
    // The controls are sent as a control class that controls lighting.
    TIBF_AreaItemClassMapping* controls
        = AddClassMapping(module, QStringLiteral("Controls"), common("Control Type", "", {}));
    controls->SetDisplayGroups(groups);
    controls->SetIsControl(true);
    controls->SetControllableClassIdentifiers(QStringLiteral("Lighting"));
    // Windows do not use the common rows, because hours and demand have no meaning for them. Their
    // glazing takes the S100_1 column that holds the type in the other classes.
    AddClassMapping(module, QStringLiteral("Windows"),
                    {row("Name", "Name", "string", general), row("Quantity", "ItemCount", "int32", general),
                     row("Glazing", "S100_1", "string", general, "BBES_VL_Glazing"),
                     row("Width [in]", "F1", "double", details), row("Height [in]", "F2", "double", details),
                     row("Material Cost", "MaterialCost", "double", cost),
                     row("Labor Cost", "LaborCost", "double", cost)})
        ->SetDisplayGroups(groups);
    // Saved once, after every class has been added to the module.
    database.ObjectManager()->Save(module);
    // The names have to agree with those in ValueListValuesJSON: here a list is declared with the
    // field and type of its values, there the program supplies the values.
    for (const char* valueList : {"BBES_VL_FixtureType", "BBES_VL_MotorType", "BBES_VL_PumpType", "BBES_VL_Glazing",
                                  "IBF_VL_FuelProvider_Electricity", "IBF_VL_FuelProvider_Gas"})
        SaveValueListMapping(database, QString::fromUtf8(valueList), QStringLiteral("StringValue"),
                             QStringLiteral("string"));
    database.ObjectManager()->Flush();
}

// The values belong to the program, not to the class mappings: SaveProgram stores this text on it.
// Each entry pairs a list name with its choices, in the order of the constants above.
QString ValueListValuesJSON()
{
    TQRXModel_ValueListValues values;
    const auto add = [&](const char* name, const QStringList& entries) {
        auto entry = std::make_unique<TQRXModel_ValueListValue>();
        entry->ValueListTypeName = QString::fromUtf8(name);
        entry->Values = entries;
        values.items.push_back(std::move(entry));
    };
    add("BBES_VL_FixtureType", kFixtureTypes);
    add("BBES_VL_MotorType", kMotorTypes);
    add("BBES_VL_PumpType", kPumpTypes);
    add("BBES_VL_Glazing", kGlazings);
    add("IBF_VL_FuelProvider_Electricity", kElectricProviders);
    add("IBF_VL_FuelProvider_Gas", kGasProviders);
    return qern::json::DocumentToString(values);
}

// Sets the manual entry override to true for the two provider lists only. The fixture, motor, pump
// and glazing lists get no entry here.
QString ManualEntriesJSON()
{
    TQRXModel_ValueListOverrideManualEntries overrides;
    for (const char* name : {"IBF_VL_FuelProvider_Electricity", "IBF_VL_FuelProvider_Gas"}) {
        auto entry = std::make_unique<TQRXModel_ValueListOverrideManualEntry>();
        entry->ValueListTypeName = QString::fromUtf8(name);
        entry->value = true;
        overrides.items.push_back(std::move(entry));
    }
    return qern::json::DocumentToString(overrides);
}

// Builds the library once per run. The same object is written to the program as JSON, put into the
// context and used as the source of the files' measures, so the random IDs agree in all three
// places. A second call would give other IDs and must not be mixed with the first.
std::shared_ptr<TMeasures> MeasureLibrary()
{
    auto library = std::make_shared<TMeasures>();
    for (const TTemplate& made : kTemplates) {
        auto measure = std::make_unique<Measure>();
        measure->id = qern::GuidToString(QUuid::createUuid());
        measure->programID = QStringLiteral("BBES");
        measure->title = QString::fromUtf8(made.title);
        measure->preConditionScope = QString::fromUtf8(made.scope);
        measure->lifeTimeInYears = made.lifetime;
        // What the program takes for a measure that names none, written out.
        measure->scopeHandling = std::make_unique<MeasureScopeHandling>();
        // Allows options for existing items, but no items shared between several measures.
        measure->scopeHandling->allowExistingItems = true;
        measure->scopeHandling->allowItemsFromMultipleMeasures = false;
        measure->areaItemClassHandling = std::make_unique<MeasureAreaItemClassHandling>();
        measure->areaItemClassHandling->allowAreaItems = true;
        // This concerns the measure's own items. The controls in the sample come in as associated
        // items of an exchange, through AppendAssociateItem.
        measure->areaItemClassHandling->allowControls = false;
        library->items.push_back(std::move(measure));
    }
    return library;
}

// Both sources price every option of the catalog but windows (the program
// gives no incentive on them) at the program's prices.
std::shared_ptr<TFundingSources> FundingSources()
{
    // Two sources with the same price list and different incentives. As both get their prices from
    // Price, a proposal can name either one without its options having to be priced again.
    auto sources = std::make_shared<TFundingSources>();
    for (const auto& [name, percentage] :
         {std::pair{kStandardSource, kStandardIncentive}, std::pair{kSchoolsSource, kSchoolsIncentive}}) {
        auto source = std::make_unique<FundingSource>();
        source->name = QString::fromUtf8(name);
        source->defaultIncentivePercentage = percentage;
        for (const TCatalogItem& item : kCatalog) {
            if (qstrcmp(item.className, "Windows") == 0)
                continue;
            auto costItem = std::make_unique<FundingSourceCost>();
            costItem->id = qern::GuidToString(QUuid::createUuid());
            // The reference to the catalog is by name, so a renamed catalog row is followed here
            // without further work.
            costItem->catalogItemID = QString::fromUtf8(item.name);
            // Both figures are prices with the markup, not the contractor's costs. For the 50 W
            // troffer they are 136.85 for material and 51.75 for labor.
            costItem->materialPrice = Price(item.material);
            costItem->installationPrice = Price(item.labor);
            source->costItems.push_back(std::move(costItem));
        }
        sources->fundingSources.push_back(std::move(source));
    }
    return sources;
}

// The program's report page: the proposal's figures, read from the local
// report service as the program's own reports read them. It loads nothing
// from anywhere else.
QString ReportPage()
{
    // The script makes two requests, resultProjections and file, and computes the sums itself. The
    // total is material, labor, other costs and the tax added up over the unique items; the net
    // cost is that total less the three kinds of incentive. Savings arrive as negative changes, so
    // they are negated for display. The payback is net cost over yearly savings, 9,000 over 2,000
    // giving "4.5 years", with a dash when nothing is saved. A failed request ends in the status
    // line. Texts from the file are set through textContent, so they are shown as text.
    return QStringLiteral(R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Proposal summary</title>
<style>
body { font-family: sans-serif; margin: 20px 28px; color: #222; }
h1 { font-size: 22px; margin: 0 0 2px; }
h2 { font-size: 15px; margin: 18px 0 6px; color: #287D25; text-transform: uppercase; letter-spacing: 0.04em; }
.sub { color: #555; }
table { border-collapse: collapse; width: 100%; font-size: 14px; }
td, th { padding: 4px 8px; border-bottom: 1px solid #ddd; text-align: left; }
th { color: #555; font-weight: normal; }
.n { text-align: right; white-space: nowrap; }
tr.total td { font-weight: bold; border-top: 2px solid #287D25; }
#status { color: #a00; margin-top: 8px; }
</style></head><body>
<h1 id="company">Proposal summary</h1>
<div class="sub" id="address"></div>
<div class="sub" id="proposal"></div>
<div id="status">Reading the proposal...</div>
<h2>Costs and incentives</h2><table id="totals"></table>
<h2>Yearly savings</h2><table id="savings"></table>
<h2>Proposed items</h2><table id="items"></table>
<h2>Utility rates used</h2><table id="rates"></table>
<script>
const service = "http://127.0.0.1:@PORT@/report/";
const money = v => (v < 0 ? "\u2212$" : "$") + Math.abs(Number(v || 0)).toLocaleString("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const whole = v => Math.round(Number(v || 0)).toLocaleString("en-US");
function cell(text, numeric) {
  const td = document.createElement("td");
  td.textContent = text;
  if (numeric) td.className = "n";
  return td;
}
function addRow(table, cells, className) {
  const tr = document.createElement("tr");
  if (className) tr.className = className;
  cells.forEach(c => tr.appendChild(cell(c[0], c[1])));
  table.appendChild(tr);
}
async function read(path) {
  const answer = await fetch(service + path, { headers: { "Accept": "application/json" } });
  if (!answer.ok) throw new Error(path + " answered " + answer.status);
  return answer.json();
}
(async () => {
  try {
    const result = await read("resultProjections");
    const file = await read("file");
    const f = result.fileProjection;
    if (!f) throw new Error("no proposal is shown");
    const client = result.clientInfo || {};
    document.getElementById("company").textContent = client.Company || file.FileID || "Proposal summary";
    document.getElementById("address").textContent =
      [client.StreetAddress1, client.City, client.Zip].filter(x => x).join(", ") + "  \u00b7  File " + (result.fileID || "");
    document.getElementById("proposal").textContent = result.proposalName + (result.proposalDescription ? " \u2014 " + result.proposalDescription : "");
    const items = f.totalItemCost.totalCost, labor = f.totalInstallationCost.totalCost;
    const other = f.proposalTotalAdditonalCosts.totalCost;
    const tax = (result.uniqueItemProjections || []).reduce((s, u) => s + (u.taxMaterial || 0) + (u.taxInstallation || 0), 0);
    const incentives = f.incentiveAmount.totalCost + f.proposalIncentiveAmount.totalCost + f.proposalFundingSourceIncentiveAmount.totalCost;
    const total = items + labor + other + tax, net = total - incentives;
    const yearly = -f.savingsPerYear;
    const totals = document.getElementById("totals");
    addRow(totals, [["Material"], [money(items), true]]);
    addRow(totals, [["Labor"], [money(labor), true]]);
    if (other) addRow(totals, [["Other costs"], [money(other), true]]);
    if (tax) addRow(totals, [["Tax"], [money(tax), true]]);
    addRow(totals, [["Total price"], [money(total), true]], "total");
    addRow(totals, [["Program incentive"], [money(-incentives), true]]);
    addRow(totals, [["Net cost to the customer"], [money(net), true]], "total");
    const savings = document.getElementById("savings");
    (f.energyReductionPerYearNonPeak || []).forEach((e, k) => {
      if (!e.value) return;
      const unit = e.energyType === "Electricity" ? " kWh" : e.energyType === "Gas" ? " therms" : "";
      addRow(savings, [[e.energyType], [whole(-e.value) + unit, true], [money(-f.savingsPerYearNonPeak[k].value), true]]);
    });
    addRow(savings, [["Savings a year"], [""], [money(yearly), true]], "total");
    addRow(savings, [["Simple payback after incentives"], [""], [yearly > 0 ? (net / yearly).toFixed(1) + " years" : "\u2014", true]]);
    const list = document.getElementById("items");
    addRow(list, [["Item"], ["Qty", true], ["Price", true], ["Saves a year", true]]);
    list.firstChild.querySelectorAll("td").forEach(td => td.outerHTML = "<th class='" + td.className + "'>" + td.textContent + "</th>");
    (result.uniqueItemProjections || []).filter(u => u.hasRecommendedItem).forEach(u => {
      const saved = (u.energySavingsAndCostPerYear || []).reduce((s, e) => s + (e.energyCostSavingsPerYear || 0), 0);
      addRow(list, [[(u.isAssociatedItem ? "    " : "") + u.name + (u.originalName && !u.isAssociatedItem ? "  (replaces " + u.originalName + ")" : "")],
                    [String(u.count), true], [money(u.totalPrice), true], [money(saved), true]]);
    });
    const rates = document.getElementById("rates");
    (file.Utilities || []).filter(u => u.Usage > 0).forEach(u => {
      const unit = u.FuelType === "Electricity" ? "kWh" : u.FuelType === "Gas" ? "therm" : "unit";
      addRow(rates, [[u.FuelType], [u.Name], ["$" + (u.Cost / u.Usage).toFixed(3) + " per " + unit, true]]);
    });
    document.getElementById("status").textContent = "";
  } catch (e) {
    document.getElementById("status").textContent = "The proposal could not be read: " + e.message;
  }
})();
</script></body></html>
)html")
        .replace(QStringLiteral("@PORT@"), QString::number(TReportRESTServer::kReportServicePort));
}

QString ProgramReportsJSON()
{
    // Holds a single report. Its title is the shared constant kSampleReportTitle, and the content
    // is the page with the port already filled in.
    ProgramReports reports;
    auto report = std::make_unique<ProgramReport>();
    report->id = qern::GuidToString(QUuid::createUuid());
    report->title = QString::fromUtf8(kSampleReportTitle);
    // Stored zlib-compressed (without Qt's length prefix) and Base64-encoded.
    report->content = QString::fromLatin1(qCompress(ReportPage().toUtf8()).mid(4).toBase64());
    reports.reports.push_back(std::move(report));
    return qern::dto::WriteDocument(reports);
}

// The program is handed to the manager first and filled through the pointer it returns, so a
// second save is needed to store the fields. The library goes into the context under the program's
// ID only after that save. The returned pointer is what every file is then linked to.
TIBF_Program* SaveProgram(FakeApplicationContext& context, const std::shared_ptr<TMeasures>& library,
                          const std::shared_ptr<TFundingSources>& sources)
{
    auto* manager = LocalDatabase()->ObjectManager();
    auto* program = manager->Save(std::make_unique<TIBF_Program>());
    program->SetTitle(QString::fromUtf8(kSampleProgramTitle));
    program->SetDescription(
        QStringLiteral("Incentives for lighting, motor and pump upgrades in small businesses and schools."));
    program->SetUsesRecommendations(true);
    // The library and the funding sources are stored as text on the program, while the context
    // keeps the library as an object. Change the library before this line or the two would differ.
    program->SetMeasureLibrary(TMeasuresEngine::MeasuresToJSON(library.get()));
    program->SetFundingSources(qern::dto::WriteDocument(*sources));
    program->SetReports(ProgramReportsJSON());
    program->SetValueListValues(ValueListValuesJSON());
    program->SetValueListOverrideManualEntries(ManualEntriesJSON());
    // The same rate that PriceOption uses on the options, so the taxes stored on them agree with
    // the program's setting.
    program->SetTaxMaterial(kMaterialTax);
    manager->SaveOrUpdate(program);
    manager->Flush();
    context.measures.insert(program->ID(), library);
    return program;
}

// ---- the files

QString FileConfiguration(const TSampleFile& made)
{
    JSONModel_FileConfigItems configuration;
    // Stages count from 1. An assessment gets stage 1, an installation stages 1 and 2, both with
    // the file's type and the same assessment time.
    for (int stageID = 1; stageID <= LastStageOf(made); ++stageID) {
        JSONModel_FileConfigItem* stage = configuration.GetEnsuredStage(stageID);
        stage->FileType = made.type;
        // The assessment lies 11.625 days before the last change: 46002.5 gives 45990.875.
        stage->AssessmentDateTime = TDateTime{made.lastModified - 12 + 0.375};
    }
    // Installer times are kept on an installation's own items, which only an
    // installation without recommendations marks installed.
    if (made.type == TEnumFileType::InstallationDataNoTransformations) {
        JSONModel_FileConfigItem* installation = configuration.GetEnsuredStage(LastStageOf(made));
        installation->UseInstallerTimes = true;
        installation->InstallerIDs = std::make_unique<JSONModel_InstallerIDs>();
        // The last value of each is the installer's ID, which ItemHistory writes into its time
        // records as the user ID. The two lists have to be kept alike.
        for (const auto& [fullName, name, id] :
             {std::tuple{"Dana Whitfield", "dwhitfield", "I-2041"}, std::tuple{"Sam Okafor", "sokafor", "I-2057"}}) {
            auto installer = std::make_unique<JSONModel_InstallerID>();
            installer->FullName = QString::fromUtf8(fullName);
            installer->Name = QString::fromUtf8(name);
            installer->ID = QString::fromUtf8(id);
            installation->InstallerIDs->Items.push_back(std::move(installer));
        }
        // What the installers take along, as the program lists it for the installation.
        struct TMaterial {
            const char* name;
            double quantity;
            const char* unit;
            const char* bin;
            const char* sku;
            const char* location;
        };
        // Inside this loop made is the material and hides the file of the same name, so the file's
        // data can't be reached here.
        for (const TMaterial& made :
             {TMaterial{"High bay mounting chain kit", 12, "pc", "A3", "HB-MCK-10", "Press Room"},
              TMaterial{"THHN wire 12 AWG", 250, "ft", "C1", "W-THHN-12", "Press Room"},
              TMaterial{"Twist-on wire connector", 40, "pc", "C4", "WC-YEL-100", "Van"},
              TMaterial{"Motor mounting bolt set 3/8 in", 2, "set", "D2", "MB-38-4", "Van"}}) {
            auto material = std::make_unique<JSONModel_AdditionalMaterial>();
            material->Name = QString::fromUtf8(made.name);
            material->Quantity = made.quantity;
            material->Unit = QString::fromUtf8(made.unit);
            material->BinLocation = QString::fromUtf8(made.bin);
            material->Sku = QString::fromUtf8(made.sku);
            material->Location = QString::fromUtf8(made.location);
            installation->AdditionalMaterials->Items.push_back(std::move(material));
        }
    }
    return configuration.ToString();
}

// An installation without recommendations is in progress: the first item of
// each area but the last is installed, with the installers' time on it. (An
// installation with recommendations counts its progress on them.)
QString ItemHistory(const TSampleFile& made, bool lastArea, int position, double date)
{
    // The history has an entry only for the file's last stage: stage 1 for an assessment, stage 2
    // for an installation.
    JSONModel_AreaItemHistoryItems history;
    JSONModel_AreaItemHistoryStage* stage = history.GetEnsuredStage(LastStageOf(made));
    // Three reasons to stop early: the file is not an installation without recommendations, the
    // area is the last one, or the item is not the area's first. Only the item state is then
    // written, with no date and no times. In the four areas of Mill Pond Press this leaves three
    // installed items.
    if (made.type != TEnumFileType::InstallationDataNoTransformations || lastArea || position > 0) {
        stage->State = made.type == TEnumFileType::InstallationDataNoTransformations
            ? JSONModel_AreaItemHistoryItemState::hisNotInstalled
            : JSONModel_AreaItemHistoryItemState::hisAssessed;
        return history.ToString();
    }
    stage->State = JSONModel_AreaItemHistoryItemState::hisInstalled;
    stage->LastChanged = TDateTime{date};
    // One time record for each installer, with figures that differ by position and by installer.
    // At position 0, the only one that gets here, the first has 1.5 and 15 minutes and the second
    // 2.25 and 30 minutes.
    int k = 0;
    for (const char* installer : {"I-2041", "I-2057"}) {
        auto record = std::make_unique<JSONModel_TimeRecord>();
        // Takes the 36 characters after the first, which drops the braces of a GUID written in its
        // 38-character form.
        record->ID = qern::GuidToString(QUuid::createUuid()).mid(1, 36);
        record->UserID = QString::fromUtf8(installer);
        record->Duration = 1.5 + 0.75 * ((position + k) % 3);
        // The counter is raised inside this expression, so the line above still sees the old
        // value. Swapping the two lines would change the figures.
        record->DurationMinutes = 15.0 * ((position + ++k) % 4);
        record->Date = TDateTime{date};
        stage->TimeRecords.push_back(std::move(record));
    }
    return history.ToString();
}

void AddUtilities(TIBF_File* file, const TSampleUtilities& made)
{
    // Adds one yearly total of usage and cost. The account number ends in the fuel's first letter,
    // so "RD-40118" becomes RD-40118-E for electricity and RD-40118-G for gas.
    const auto add = [&](const QString& provider, const char* fuel, double usage, double cost) {
        auto* utility = new TIBF_Utility;
        utility->SetName(provider);
        utility->SetFuelType(QString::fromUtf8(fuel));
        utility->SetUsage(usage);
        utility->SetCost(cost);
        utility->SetAccountNumber(QString::fromUtf8(made.account) + QStringLiteral("-") + QLatin1Char(fuel[0]));
        // The link is set on both sides, here and in the file's list, as for the schedules, areas
        // and items below.
        utility->SetFile(file);
        file->Utilities().Add(utility);
    };
    add(kElectricProviders[made.provider], "Electricity", made.kWh, made.electricCost);
    add(kGasProviders[made.provider], "Gas", made.therms, made.gasCost);
}

void AddOperatingSchedules(TIBF_File* file, double defaultHours)
{
    // The hours decide which of these a file gets, not the name, so no two entries should have the
    // same hours. The dairy with 4380 lists "Office hours", "Milking schedule" and "Around the
    // clock".
    const std::vector<std::pair<QString, double>> schedules{
        {QStringLiteral("Office hours"), 2600},     {QStringLiteral("School year"), 2200},
        {QStringLiteral("Bakery hours"), 3650},     {QStringLiteral("Two shifts"), 4000},
        {QStringLiteral("Milking schedule"), 4380}, {QStringLiteral("Press schedule"), 5000},
        {QStringLiteral("Three shifts"), 6000},     {QStringLiteral("Around the clock"), 8760},
    };
    for (const auto& [name, hours] : schedules) {
        // Each file lists the usual ones and its own default.
        if (hours != defaultHours && hours != 2600 && hours != 8760)
            continue;
        auto* schedule = new TIBF_OperatingSchedule;
        schedule->SetName(name);
        schedule->SetHoursPerYear(hours);
        schedule->SetFile(file);
        file->Operating_Schedules().Add(schedule);
    }
    // The default is kept as a number of hours, not as a link to one of the schedules.
    file->SetDefault_Operating_Schedule(defaultHours);
}

// Builds the whole tree of one file, with client, utilities, schedules, areas and items, and
// stores it before returning. Measures are not part of it: they need the items' hashes and the
// areas' compare IDs set here. The returned pointer is used again by AddMeasuresAndProposals and
// for the file's state.
TIBF_File* NewFile(FakeApplicationContext& context, TIBF_Program* program, const TSampleFile& made)
{
    auto* file = new TIBF_File;
    file->SetFileID(QString::fromUtf8(made.fileID));
    file->SetFileType(made.type);
    file->SetFileState(TEnumFileState::InProgress);
    file->SetLastModifiedDate(TDateTime{made.lastModified});
    file->SetProgram(program);
    file->SetConfiguration(FileConfiguration(made));
    JSONModel_FileHistoryItems fileHistory;
    // Asking for the stage creates it, so the history text written next has an entry for the
    // file's last stage even though nothing is set on it. The areas get theirs in the same way.
    fileHistory.GetEnsuredStage(LastStageOf(made));
    file->SetHistory(fileHistory.ToString());
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QString::fromUtf8(made.company));
    client->SetStreetAddress1(QString::fromUtf8(made.street));
    client->SetCity(QString::fromUtf8(made.city));
    client->SetZip(QString::fromUtf8(made.zip));
    client->SetFile(file);
    file->SetClientInfo(client);
    AddUtilities(file, made.utilities);
    AddOperatingSchedules(file, made.defaultHours);
    for (const TSampleArea& madeArea : made.areas) {
        // Compares addresses, so the loop variable has to stay a reference. With a copy no area
        // would count as the last one, and its first item would be marked installed too.
        const bool lastArea = &madeArea == &made.areas.back();
        auto* area = new TIBF_Area;
        area->SetName(QString::fromUtf8(madeArea.name));
        // The area's lasting identity: the targets of a measure name their area by this ID, not by
        // its name. FindExisting reads it without a check, so it must be set for every area.
        area->SetCompareID(QUuid::createUuid());
        area->SetAreaCount(madeArea.areaCount);
        JSONModel_AreaHistoryItems areaHistory;
        areaHistory.GetEnsuredStage(LastStageOf(made));
        area->SetHistory(areaHistory.ToString());
        area->SetFile(file);
        file->Areas().Add(area);
        int position = 0;
        for (const TSampleItem& madeItem : madeArea.items) {
            auto* item = new TIBF_AreaItem;
            item->SetName(QString::fromUtf8(madeItem.name));
            item->SetClassIdentifier(QString::fromUtf8(madeItem.className));
            item->SetItemCount(madeItem.count);
            // Slot 1 is the S100_1 column, which the class mappings show as the fixture, motor or
            // pump type, or as the glazing.
            item->SetS100(1, QString::fromUtf8(madeItem.type));
            // Windows stop here with neither value set. For the others 7.20 kW is stored as 7200
            // W.
            if (madeItem.kW > 0) {
                item->SetEnergyConsumptionRateElectricity(madeItem.kW * 1000);
                item->SetOperating_Schedule(madeItem.hours);
            }
            // The position goes up by one per item and starts again at 0 in each area. The date
            // handed over is half a day before the file's last change.
            item->SetHistory(ItemHistory(made, lastArea, position++, made.lastModified - 0.5));
            item->SetArea(area);
            // Called after the item's own fields are set, since the hash is made from the content,
            // and before the measures are added, since FindExisting throws when the hash is empty.
            // A field set after this line would not be in the hash.
            item->OnSaving(); // the content hash and stamp, as the application's UpdateHash gives them
            area->AreaItems().Add(item);
        }
    }
    // The file is added to the anchor object's list before that object is saved; the manager is
    // not given the file itself here.
    context.AnchorObject()->TransferFiles().Add(file);
    auto* manager = LocalDatabase()->ObjectManager();
    manager->SaveOrUpdate(context.AnchorObject());
    manager->Flush();
    return file;
}

// The file's item of that name: its hash and, per area, its count.
struct TExisting {
    QString hash;
    std::vector<std::pair<QString, int>> areaCounts;
};

// Walks all areas of the file and gathers one pair of area ID and count for each item of that
// name. There is only one hash for all of them, that of the last match, so items that share a name
// in a file should be alike in content. An item without a count is taken as one unit.
TExisting FindExisting(TIBF_File* file, const char* name)
{
    TExisting found;
    for (TIBF_Area* area : file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems())
            if (item->Name() == QString::fromUtf8(name)) {
                found.hash = item->AreaItemHashID();
                found.areaCounts.emplace_back(qern::GuidToString(*area->CompareID()), item->ItemCount().value_or(1));
            }
    // Reached with an empty hash when no item has the name or when OnSaving has not run on it.
    // Either way the exchange could not point to an item, so writing stops.
    if (found.hash.isEmpty())
        throw std::runtime_error(std::string("sample file has no ") + name);
    return found;
}

// One target per area of the existing item: as many units as it has there,
// or, for a control, as many as cover them. An installed one is available
// since the given date.
void SetTargets(TransformationV1* transformation, const TExisting& existing, const TCatalogItem& option, bool installed,
                double date)
{
    // A control uses the counts of the item it is attached to, not of its own kind, because the
    // caller passes the same existing item for both.
    for (const auto& [areaID, count] : existing.areaCounts) {
        auto target = std::make_unique<AreaTarget>();
        target->areaCompareID = areaID;
        // Rounds up in whole numbers. Sensors that cover 6 fixtures give (18 + 5) / 6 = 3 for 18
        // troffers; ones that cover 8 give (14 + 7) / 8 = 2 for 14. With covers at 1 the count
        // stays as it is.
        target->count = (count + option.covers - 1) / option.covers;
        // Only the starting value. For each copy held by a proposal, AddMeasuresAndProposals sets
        // it again to whether that proposal uses the measure.
        target->usedInProposal = true;
        // Recommendations not yet installed keep the target's defaults for both fields.
        if (installed) {
            target->availableIndicator = 1;
            target->installationDateTime = qern::FormatDateTimeISO(date);
        }
        transformation->actionV1->targets.push_back(std::move(target));
    }
}

// Prices an option at the funding source's prices, as the proposals screen
// does when the source is chosen, and puts the program's material tax on
// them as the screen's tax "Apply" does for "Material Only".
void PriceOption(TMeasuresEngine& engine, const QString& measureID, const QString& transformationID,
                 const TCatalogItem& option)
{
    // The tax is taken on the price with markup, not on the cost: for the 50 W troffer on 136.85,
    // not on 119. The tax on labor is passed as 0. The source named is the standard one even for
    // the school, whose proposal puts its own source on its copies later; both sources list the
    // same prices.
    const double materialPrice = Price(option.material);
    engine.UpdateItemCosts(transformationID, option.material, option.labor, 0, 0, 0, materialPrice, Price(option.labor),
                           TaxOnPrice(materialPrice, kMaterialTax), 0, measureID, QString::fromUtf8(kStandardSource));
    // A fixed 15 years for each option, whatever lifetime its measure template has.
    engine.GetTransformation(measureID, transformationID)->actionV1->estimatedUnitLifetimeYears = 15;
}

void AddMeasuresAndProposals(TIBF_File* file, const TMeasures& library, const TSampleFile& made)
{
    // A file without measures holds the empty documents the program writes.
    TMeasuresEngine engine;
    // Has to come first: the measures and proposals added below belong to the file set here, and
    // UpdateFile at the end writes them back to it.
    engine.SetFile(file);
    const double installedOn = made.lastModified - 1.25;
    QStringList measureIDs;
    for (const TSampleMeasure& madeMeasure : made.measures) {
        // Picks the template by its position in the library, which follows kTemplates. The call
        // returns the ID of the file's own measure, and the steps below use that ID, not the
        // template's.
        const QString measureID = engine.AddMeasure(*library.items[size_t(madeMeasure.templateIndex)], false);
        measureIDs << measureID;
        for (const TSampleExchange& exchange : madeMeasure.exchanges) {
            // Looked up once and used for the exchange and for its control, so both get targets in
            // the same areas.
            const TExisting existing = FindExisting(file, exchange.existing);
            const TCatalogItem& option = CatalogItem(exchange.option);
            // The exchange ties the hash of the existing item to the text of the new one. The
            // returned ID is needed three times: to price the option, to set its targets and to
            // attach a control.
            const QString exchangeID = engine.AppendExchangeItem(existing.hash, ItemTextOf(option), measureID);
            PriceOption(engine, measureID, exchangeID, option);
            SetTargets(engine.GetTransformation(measureID, exchangeID), existing, option, exchange.installed,
                       installedOn);
            if (!exchange.associated)
                continue;
            const TCatalogItem& control = CatalogItem(exchange.associated);
            // Attached to the exchange through its ID, so the exchange has to exist first. From
            // here on the control is treated like any other option, except that it covers several
            // fixtures per unit.
            const QString associatedID = engine.AppendAssociateItem(exchangeID, ItemTextOf(control), measureID);
            PriceOption(engine, measureID, associatedID, control);
            SetTargets(engine.GetTransformation(measureID, associatedID), existing, control, exchange.installed,
                       installedOn);
        }
    }
    // Proposals come after all the measures, because each takes its copies of the measures when it
    // is added. A measure added later would not be among the copies set up below.
    for (const TSampleProposal& madeProposal : made.proposals) {
        const QString proposalID
            = engine.AddProposal(QString::fromUtf8(madeProposal.title), QString::fromUtf8(madeProposal.assumptions));
        Proposal* proposal = engine.GetProposal(proposalID);
        proposal->selectedFundingSourceName = QString::fromUtf8(madeProposal.fundingSource);
        proposal->fundingSourceIncentivePercentage = madeProposal.incentive;
        // The proposal holds a copy of every collector measure, in their
        // order, as the program keeps them: the inventory's leave copies a
        // missing one back in, used. The measures it leaves out stay, their
        // occurrences not used in it. The options carry the proposal's
        // funding source, whose prices they have.
        const QStringList copies = proposal->measureIDs;
        for (int m = 0; m < copies.size(); ++m) {
            // Works by position: copy m stands for the file's measure m. In the foundry's first
            // phase, with {0, 1}, the targets of copies 0 and 1 are used and those of 2 and 3 are
            // not; in the second phase all four are used.
            const bool used = std::find(madeProposal.measures.begin(), madeProposal.measures.end(), m)
                != madeProposal.measures.end();
            for (const auto& transformation : engine.GetMeasure(copies[m])->transformations) {
                // A transformation without an action has neither a funding source nor targets to
                // set.
                if (!transformation->actionV1)
                    continue;
                transformation->actionV1->selectedFundingSourceName = proposal->selectedFundingSourceName;
                for (const auto& target : transformation->actionV1->targets)
                    target->usedInProposal = used;
            }
        }
    }
    // Writes the engine's measures and proposals back into the file object. It has to run before
    // the save below, or the file would be stored without them.
    engine.UpdateFile();
    auto* manager = LocalDatabase()->ObjectManager();
    manager->SaveOrUpdate(file);
    manager->Flush();
}

} // namespace

// The entry point. The guards undo the global changes in reverse order when the function ends,
// also by an exception: the context goes first, then the former database is installed again, then
// this database is closed, and last the application name and the documents folder are reset.
void WriteSampleDevice(const QString& documentsFolder)
{
    // An empty name would stand for the desktop's own Documents folder.
    if (documentsFolder.isEmpty())
        throw std::invalid_argument("no documents folder was named for the sample device");
    SetDocumentsFolder(documentsFolder);
    // The application opens the database named after itself.
    const QString applicationName = QCoreApplication::applicationName();
    // Set together with the folder before the database object is made, since both decide which
    // database is opened. The old name is copied first so the guard can put it back.
    QCoreApplication::setApplicationName(QStringLiteral("QERN"));
    const auto restore = qScopeGuard([&] {
        QCoreApplication::setApplicationName(applicationName);
        // Goes back to the default folder, not to one that may have been set before the call.
        SetDocumentsFolder(QString());
    });
    TLocalDatabase database;
    // The helpers above reach the database through LocalDatabase(), so it has to be installed
    // before the context and before the first of them runs.
    TLocalDatabase* previous = SetLocalDatabase(&database);
    const auto uninstall = qScopeGuard([&] { SetLocalDatabase(previous); });
    FakeApplicationContext context;
    auto* manager = database.ObjectManager();

    auto settings = std::make_unique<TQXSettings>();
    settings->SetUsername(QStringLiteral("assessor@example.org"));
    settings->SetFullName(QStringLiteral("Jordan Reyes"));
    settings->SetUserID(QStringLiteral("U-1001"));
    // Together with the sync flags below this describes a device that has signed in and finished
    // its first download.
    settings->SetIsUserAndPasswordCorrect(true);
    // As the proposals screen leaves it: its first visit then stores nothing.
    settings->SetApplyPriceMethod(0);
    auto* syncState = new TQXSyncState;
    syncState->SetIsFirstSyncDone(true);
    syncState->SetIsProgramsDownloaded(true);
    syncState->SetIsClassMappingsLoaded(true);
    syncState->SetIsValueListsDownloaded(true);
    syncState->SetIsAreaItemsDownloaded(true);
    syncState->SetIsFilesDownloaded(true);
    settings->SetSyncState(syncState);
    const QDateTime lastSync(QDate(2026, 12, 11), QTime(16, 45, 30));
    // Converts to a TDateTime: whole days since its day zero plus the part of the day gone by.
    // 16:45:30 is 60,330,000 ms, and divided by 86,400,000 that is about 0.698.
    settings->SetLastSync(TDateTime{double(QDate(1899, 12, 30).daysTo(lastSync.date()))
                                    + lastSync.time().msecsSinceStartOfDay() / 86400000.0});
    // Ownership goes to the manager with the move. The context keeps the pointer that comes back,
    // and settings must not be used after this.
    context.settings = manager->Save(std::move(settings));
    manager->Flush();
    // Done before the first file, because NewFile adds each file to the context's anchor object.
    context.CheckAnchorObject();

    SaveClassMappings(database);
    WriteCatalog();
    // Kept for the whole run: the program stores it, and each file takes its measures from it.
    const auto library = MeasureLibrary();
    TIBF_Program* program = SaveProgram(context, library, FundingSources());

    std::vector<TIBF_File*> files;
    // A file is finished with its measures before the next one starts. The vector keeps the order
    // of kFiles, on which the two positions used below depend.
    for (const TSampleFile& made : kFiles) {
        TIBF_File* file = NewFile(context, program, made);
        AddMeasuresAndProposals(file, *library, made);
        files.push_back(file);
    }
    // Each file has the state its download gives it: not done, not made on
    // this device, not modified.
    for (TIBF_File* file : files)
        GetOrCreateFileState(file);
    // Saves the new states before one of them is changed. The second call at the end stores what
    // the two lines in between change.
    context.SaveAnchor();
    // The dairy, first in kFiles. It must come after the loop that creates the states, so that the
    // mark is put on a state already there.
    MarkFileAsDone(files[0]);
    // Assigned and not started yet.
    files[1]->SetFileState(TEnumFileState::New);
    context.SaveAnchor();
}
