#include "SampleDevice.h"

#include "FakeApplicationContext.h"
#include "InventoryWorkload.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "services/FileStates.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <vector>

namespace {

struct TSampleItem {
    const char* name;
    const char* className;
};

struct TSampleArea {
    const char* name;
    std::vector<TSampleItem> items;
};

TIBF_File* NewFile(TIBF_UserExtension& anchor, const QString& fileID, const QString& company, const QString& street,
                   const QString& city, const QString& zip, double lastModified, TEnumFileState state,
                   const std::vector<TSampleArea>& areas)
{
    auto* file = new TIBF_File;
    file->SetFileID(fileID);
    file->SetFileState(state);
    file->SetLastModifiedDate(TDateTime{lastModified});
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(company);
    client->SetStreetAddress1(street);
    client->SetCity(city);
    client->SetZip(zip);
    client->SetFile(file);
    file->SetClientInfo(client);
    for (const TSampleArea& made : areas) {
        auto* area = new TIBF_Area;
        area->SetName(QString::fromUtf8(made.name));
        area->SetFile(file);
        file->Areas().Add(area);
        for (const TSampleItem& madeItem : made.items) {
            auto* item = new TIBF_AreaItem;
            item->SetName(QString::fromUtf8(madeItem.name));
            item->SetClassIdentifier(QString::fromUtf8(madeItem.className));
            item->SetItemCount(1 + int(area->AreaItems().Count()) % 3);
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
    }
    anchor.TransferFiles().Add(file);
    return file;
}

const std::vector<TSampleArea> kDairyAreas{
    {"Milking Parlor",
     {{"T8 fluorescent strip 4 ft, 2-lamp", "Lighting"},
      {"Vacuum pump motor 10 hp", "Motors"},
      {"Milk transfer pump 2 hp", "Pumps"},
      {"Parlor window, single pane 3x4 ft", "Windows"},
      {"Metal halide high bay 250 W", "Lighting"},
      {"Ventilation fan motor 1.5 hp", "Motors"}}},
    {"Milk Room",
     {{"Vapor-tight fluorescent fixture 4 ft", "Lighting"},
      {"Bulk tank compressor motor 7.5 hp", "Motors"},
      {"Plate cooler water pump 1 hp", "Pumps"},
      {"Milk room window 2x3 ft", "Windows"},
      {"Incandescent exit sign", "Lighting"},
      {"Wash-down pump motor 3 hp", "Motors"}}},
    {"Freestall Barn",
     {{"High pressure sodium 400 W", "Lighting"},
      {"Barn fan motor 1 hp", "Motors"},
      {"Manure transfer pump 15 hp", "Pumps"},
      {"Curtain-side opening 40 ft", "Windows"},
      {"Metal halide high bay 400 W", "Lighting"},
      {"Scraper drive motor 2 hp", "Motors"}}},
    {"Office",
     {{"T12 fluorescent troffer 2x4, 4-lamp", "Lighting"},
      {"Furnace blower motor 1/2 hp", "Motors"},
      {"Well pump 1 hp", "Pumps"},
      {"Office window, single pane 3x5 ft", "Windows"},
      {"Incandescent A19 60 W", "Lighting"},
      {"Bathroom exhaust fan", "Motors"}}},
};

const std::vector<TSampleArea> kBakeryAreas{
    {"Bakery Floor",
     {{"T8 fluorescent troffer 2x4, 3-lamp", "Lighting"},
      {"Mixer motor 5 hp", "Motors"},
      {"Proofer humidifier pump", "Pumps"}}},
    {"Retail Counter",
     {{"Halogen track light 50 W", "Lighting"},
      {"Display case fan motor", "Motors"},
      {"Storefront window 6x8 ft", "Windows"}}},
};

// Names for a generated file: the inventory workload's positions (its item
// classes cycle Lighting, Motors, Pumps, Windows) with the names an assessor
// gives them.
TInventoryWorkloadNames GeneratedNames(const QString& fileID, const QStringList& areas)
{
    TInventoryWorkloadNames names;
    names.fileID = fileID;
    names.programTitle = QStringLiteral("Small Business Energy Solutions");
    names.area = [areas](int a) { return areas.value(a, QStringLiteral("Storage %1").arg(a + 1)); };
    names.sharedItem = [](int i) {
        static const QStringList shared{QStringLiteral("T8 fluorescent troffer 2x4, 3-lamp"),
                                        QStringLiteral("Supply fan motor 5 hp"),
                                        QStringLiteral("Chilled water pump 3 hp")};
        return shared.value(i, QStringLiteral("Wall-mounted heater %1 kW").arg(i));
    };
    names.distinctItem = [](int i, int g) {
        // By item position (its class), one name per area.
        static const QList<QStringList> distinct{
            {QStringLiteral("Single-pane window 3x5 ft"), QStringLiteral("Steel-frame window 4x6 ft"),
             QStringLiteral("Clerestory window 2x8 ft"), QStringLiteral("Loading dock window 3x4 ft")},
            {QStringLiteral("Metal halide high bay 400 W"), QStringLiteral("High pressure sodium wall pack 150 W"),
             QStringLiteral("Incandescent exit sign"), QStringLiteral("Compact fluorescent downlight 26 W")},
            {QStringLiteral("Exhaust fan motor 2 hp"), QStringLiteral("Air compressor motor 25 hp"),
             QStringLiteral("Conveyor motor 7.5 hp"), QStringLiteral("Dust collector motor 10 hp")},
        };
        const QStringList& byArea = distinct[((i - 3) % 3 + 3) % 3];
        return byArea[g % byArea.size()] + (g < byArea.size() ? QString() : QStringLiteral(" (%1)").arg(g + 1));
    };
    names.measureTemplate = [](int t) {
        static const QStringList templates{
            QStringLiteral("LED lighting retrofit"), QStringLiteral("Premium efficiency motors"),
            QStringLiteral("Variable speed drives on pumps"), QStringLiteral("Double-pane window replacement")};
        return templates[t % templates.size()];
    };
    names.automaticItem = [](int t, int a) {
        static const QList<QStringList> automatic{
            {QStringLiteral("Lamp and ballast recycling"), QStringLiteral("Fixture disposal")},
            {QStringLiteral("Motor alignment"), QStringLiteral("Belt and sheave replacement")},
            {QStringLiteral("Drive programming"), QStringLiteral("Pressure sensor")},
            {QStringLiteral("Window sealant"), QStringLiteral("Trim and flashing")},
        };
        const QStringList& of = automatic[t % automatic.size()];
        return of[a % of.size()];
    };
    // Each exchanged item has one option per measure.
    names.exchangeItem = [](int m, int, int i) {
        static const QList<QStringList> options{
            {QStringLiteral("LED troffer 2x4 40 W 4000K"), QStringLiteral("LED retrofit kit 2x4 32 W"),
             QStringLiteral("LED flat panel 2x4 36 W")},
            {QStringLiteral("NEMA premium motor 5 hp"), QStringLiteral("EC fan motor 5 hp"),
             QStringLiteral("Premium efficiency motor 5 hp with drive")},
            {QStringLiteral("Pump drive 3 hp"), QStringLiteral("High-efficiency pump 3 hp"),
             QStringLiteral("Pump drive 3 hp with pressure control")},
        };
        const QStringList& of = options[i % options.size()];
        return of[m % of.size()];
    };
    names.associatedItem = [](int, int, int i) {
        static const QStringList associated{QStringLiteral("Occupancy sensor, ceiling mount"),
                                            QStringLiteral("Motor disconnect switch"),
                                            QStringLiteral("Pressure transducer")};
        return associated[i % associated.size()];
    };
    names.addedItem = [](int m, int) {
        static const QStringList added{QStringLiteral("LED exit sign"), QStringLiteral("Fan speed controller"),
                                       QStringLiteral("Pipe insulation 1 in")};
        return added[m % added.size()];
    };
    names.proposal = [](int p) {
        static const QStringList proposals{QStringLiteral("Phase 1: lighting and motors"),
                                           QStringLiteral("Phase 2: full retrofit")};
        return proposals.value(p, QStringLiteral("Phase %1").arg(p + 1));
    };
    names.catalogEntry = [](const QString& className, int n) {
        static const QHash<QString, QStringList> catalog{
            {QStringLiteral("Lighting"),
             {QStringLiteral("LED A19 lamp 9 W 2700K"), QStringLiteral("LED troffer 2x4 40 W 4000K"),
              QStringLiteral("LED high bay 150 W"), QStringLiteral("LED wall pack 40 W"),
              QStringLiteral("LED tube T8 4 ft 15 W"), QStringLiteral("LED exit sign"),
              QStringLiteral("LED downlight 6 in 12 W"), QStringLiteral("LED strip 4 ft 38 W"),
              QStringLiteral("LED flood light 100 W"), QStringLiteral("LED canopy light 60 W")}},
            {QStringLiteral("Windows"),
             {QStringLiteral("Double-pane low-e window 2x3 ft"), QStringLiteral("Double-pane low-e window 3x4 ft"),
              QStringLiteral("Double-pane low-e window 3x5 ft"), QStringLiteral("Double-pane low-e window 4x5 ft"),
              QStringLiteral("Double-pane low-e window 4x6 ft"), QStringLiteral("Triple-pane window 3x5 ft"),
              QStringLiteral("Storefront glazing 6x8 ft"), QStringLiteral("Skylight 2x4 ft"),
              QStringLiteral("Insulated overhead door window"), QStringLiteral("Glass block panel 2x2 ft")}},
        };
        static const QStringList horsepower{QStringLiteral("1"),  QStringLiteral("2"),   QStringLiteral("3"),
                                            QStringLiteral("5"),  QStringLiteral("7.5"), QStringLiteral("10"),
                                            QStringLiteral("15"), QStringLiteral("20"),  QStringLiteral("25"),
                                            QStringLiteral("30")};
        const int k = n / 4; // the classes take turns
        const QString suffix = k < horsepower.size() ? QString() : QStringLiteral(" (%1)").arg(k + 1);
        if (className == QLatin1String("Motors"))
            return QStringLiteral("NEMA premium motor %1 hp").arg(horsepower[k % horsepower.size()]) + suffix;
        if (className == QLatin1String("Pumps"))
            return QStringLiteral("Variable frequency drive %1 hp").arg(horsepower[k % horsepower.size()]) + suffix;
        const QStringList& entries = catalog[className];
        return entries.value(k % qMax(1, int(entries.size())), className) + suffix;
    };
    return names;
}

} // namespace

void WriteSampleDevice(const QString& documentsFolder)
{
    SetDocumentsFolder(documentsFolder);
    // The application opens the database named after itself.
    const QString applicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("QERN"));
    const auto restore = qScopeGuard([&] {
        QCoreApplication::setApplicationName(applicationName);
        SetDocumentsFolder(QString());
    });
    TLocalDatabase database;
    TLocalDatabase* previous = SetLocalDatabase(&database);
    const auto uninstall = qScopeGuard([&] { SetLocalDatabase(previous); });
    FakeApplicationContext context;
    auto* manager = database.ObjectManager();

    auto settings = std::make_unique<TQXSettings>();
    settings->SetUsername(QStringLiteral("assessor@example.org"));
    settings->SetIsUserAndPasswordCorrect(true);
    auto* syncState = new TQXSyncState;
    syncState->SetIsFirstSyncDone(true);
    settings->SetSyncState(syncState);
    const QDateTime lastSync(QDate(2026, 12, 11), QTime(16, 45, 30));
    settings->SetLastSync(TDateTime{double(QDate(1899, 12, 30).daysTo(lastSync.date()))
                                    + lastSync.time().msecsSinceStartOfDay() / 86400000.0});
    context.settings = manager->Save(std::move(settings));
    manager->Flush();
    context.CheckAnchorObject();

    TIBF_UserExtension& anchor = *context.anchor;
    TIBF_File* done = NewFile(anchor, QStringLiteral("SBES-2026-0398"), QStringLiteral("Riverside Dairy Co-op"),
                              QStringLiteral("12 Mill Road"), QStringLiteral("Riverside"), QStringLiteral("04401"),
                              46002.5, TEnumFileState::InProgress, kDairyAreas);
    JSONModel_FileConfigItems configuration;
    configuration.GetEnsuredStage(1)->AssessmentDateTime = TDateTime{46000.375};
    done->SetConfiguration(configuration.ToString());
    TIBF_File* local = NewFile(anchor, QStringLiteral("SBES-2026-0405"), QStringLiteral("Hilltop Bakery"),
                               QStringLiteral("7 Church Lane"), QStringLiteral("Hilltop"), QStringLiteral("04402"),
                               46001.25, TEnumFileState::New, kBakeryAreas);
    NewFile(anchor, QStringLiteral("SBES-2026-0371"), QStringLiteral("Oak Street School"),
            QStringLiteral("300 Oak Street"), QStringLiteral("Milton"), QStringLiteral("04403"), 45990.75,
            TEnumFileState::InProgress, {});
    context.SaveAnchor();
    // One file of each kind the inventory screen shows differently.
    const struct {
        TEnumFileType type;
        const char* fileID;
        const char* company;
        const char* street;
        const char* city;
        const char* zip;
        QStringList areas;
    } generatedFiles[] = {
        {TEnumFileType::SiteAssessmentData,
         "SBES-2026-0412",
         "Lakeside Foundry",
         "5 Harbour Street",
         "Lakeside",
         "04404",
         {QStringLiteral("Melt Shop"), QStringLiteral("Pattern Shop"), QStringLiteral("Offices"),
          QStringLiteral("Warehouse")}},
        {TEnumFileType::InstallationData,
         "SBES-2026-0387",
         "Quarry Lane Works",
         "9 Quarry Lane",
         "Stonefield",
         "04405",
         {QStringLiteral("Crusher House"), QStringLiteral("Maintenance Garage"), QStringLiteral("Scale House"),
          QStringLiteral("Loading Yard")}},
        {TEnumFileType::InstallationDataNoTransformations,
         "SBES-2026-0391",
         "Mill Pond Press",
         "2 Pond Road",
         "Millbrook",
         "04406",
         {QStringLiteral("Press Room"), QStringLiteral("Bindery"), QStringLiteral("Paper Store"),
          QStringLiteral("Front Office")}},
    };
    for (const auto& made : generatedFiles) {
        TInventoryWorkloadSizes sizes;
        sizes.fileType = made.type;
        sizes.areas = 4;
        sizes.itemsPerArea = 6;
        sizes.sharedItemsPerArea = 3;
        sizes.collectorMeasures = 3;
        sizes.proposals = 2;
        sizes.templates = 4;
        sizes.catalogEntries = 40;
        TIBF_File* generated
            = GenerateInventoryWorkload(sizes, context, GeneratedNames(QString::fromLatin1(made.fileID), made.areas))
                  .file;
        auto* generatedClient = new TIBF_ClientInfo;
        generatedClient->SetCompany(QString::fromLatin1(made.company));
        generatedClient->SetStreetAddress1(QString::fromLatin1(made.street));
        generatedClient->SetCity(QString::fromLatin1(made.city));
        generatedClient->SetZip(QString::fromLatin1(made.zip));
        generatedClient->SetFile(generated);
        generated->SetClientInfo(generatedClient);
        generated->SetFileState(TEnumFileState::InProgress);
    }
    context.SaveAnchor();
    MarkFileAsDone(done);
    GetOrCreateFileState(local)->SetIsNewAndLocal(true);
    context.SaveAnchor();
}
