/*
 * Generates inventory data of a chosen size for tests: catalog files on disk, a program with its
 * measure library, and a file of areas and items with measures and proposals, saved through the
 * local database. The sizes and the naming callbacks steer the content, and values follow from
 * positions rather than chance, new IDs aside. Areas and items come before the measures, which
 * refer to them by compare ID and content hash. Totals are gathered along the way and returned
 * with the data. The catalog functions also work alone, to write a catalog or change one entry in
 * it.
 */
#include "InventoryWorkload.h"

#include "FakeApplicationContext.h"
#include "model/ContentHash.h"
#include "model/DataFolders.h"
#include "model/ItemTransport.h"
#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <stdexcept>

namespace {

// Stages count from 1. The file configuration fills each stage up to this one, while the histories
// ask for this stage only.
constexpr int kLastStageID = 2;

// Wraps around the class list, so a position from 0 up may exceed its length; items, templates and
// catalog entries at equal positions get equal classes.
QString ClassOf(int position) { return kInventoryClasses[position % kInventoryClasses.size()]; }

// The transport text of a free-standing item, as transformations and
// automatic items hold it.
QString ItemText(const QString& name, const QString& classIdentifier, double watts)
{
    TIBF_AreaItem item;
    item.SetName(name);
    item.SetClassIdentifier(classIdentifier);
    item.SetEnergyConsumptionRateElectricity(watts);
    return SerializeAreaItemToString(&item);
}

QString FileConfiguration(TEnumFileType fileType)
{
    JSONModel_FileConfigItems configuration;
    for (int stageID = 1; stageID <= kLastStageID; ++stageID) {
        JSONModel_FileConfigItem* stage = configuration.GetEnsuredStage(stageID);
        stage->FileType = fileType;
    }
    return configuration.ToString();
}

QString FileHistory()
{
    JSONModel_FileHistoryItems history;
    // The returned stage is not needed here; the call is made so that the history holds that stage
    // when it is turned into text.
    history.GetEnsuredStage(kLastStageID);
    return history.ToString();
}

QString AreaHistory()
{
    JSONModel_AreaHistoryItems history;
    history.GetEnsuredStage(kLastStageID);
    return history.ToString();
}

QString ItemHistory(int position)
{
    JSONModel_AreaItemHistoryItems history;
    JSONModel_AreaItemHistoryStage* stage = history.GetEnsuredStage(kLastStageID);
    // Odd positions are installed and even ones assessed, so an area with two or more items has
    // both states.
    stage->State = position % 2 ? JSONModel_AreaItemHistoryItemState::hisInstalled
                                : JSONModel_AreaItemHistoryItemState::hisAssessed;
    return history.ToString();
}

// Builds the library in memory only; the caller stores it. A template and its automatic items
// share one class, and the automatic items differ by position: a = 0 draws 5 W at a cost of 10, a
// = 1 draws 6 W at 11.
std::shared_ptr<TMeasures> ProgramLibrary(const TInventoryWorkloadSizes& sizes, const TInventoryWorkloadNames& names)
{
    auto library = std::make_shared<TMeasures>();
    for (int t = 0; t < sizes.templates; ++t) {
        auto measure = std::make_unique<Measure>();
        measure->id = qern::GuidToString(qern::NewGuid());
        measure->programID = QStringLiteral("program");
        measure->title = names.measureTemplate(t);
        measure->preConditionScope = ClassOf(t);
        measure->lifeTimeInYears = 10;
        for (int a = 0; a < sizes.autoItemsPerTemplate; ++a) {
            auto entry = std::make_unique<AutomaticAreaItemReplacement>();
            entry->id = qern::GuidToString(qern::NewGuid());
            entry->jsonObject = ItemText(names.automaticItem(t, a), ClassOf(t), 5.0 + a);
            entry->unitItemCost = 10.0 + a;
            entry->unitInstallationCost = 4.0;
            entry->estimatedUnitLifetimeYears = 12;
            entry->arrayIndex = a;
            measure->automaticAreaItems.push_back(std::move(entry));
        }
        library->items.push_back(std::move(measure));
    }
    return library;
}

// The transformation takes ownership of the target. The returned pointer is only borrowed and ends
// with the target's place in that list.
AreaTarget* AddTarget(TransformationV1* transformation, const QString& areaID, int count)
{
    auto target = std::make_unique<AreaTarget>();
    target->areaCompareID = areaID;
    target->count = count;
    target->usedInProposal = true;
    transformation->actionV1->targets.push_back(std::move(target));
    return transformation->actionV1->targets.back().get();
}

// Collector measures from the first templates with their transformations,
// then the proposals with their copies; written into the file.
void AddMeasuresAndProposals(const TInventoryWorkloadSizes& sizes, const TInventoryWorkloadNames& names,
                             const TMeasures& library, TIBF_File* file, TInventoryWorkload& made)
{
    // The engine collects all changes below, and the closing UpdateFile writes them into the file,
    // so it has to stay the last step.
    TMeasuresEngine engine;
    engine.SetFile(file);
    int sharedPosition = 0;
    for (int m = 0; m < sizes.collectorMeasures; ++m) {
        // Stands in as the source when there are no templates. It is declared outside the choice
        // because source is a reference and needs an object that outlives the AddMeasure call.
        Measure blank;
        blank.title = QStringLiteral("Collector %1").arg(m);
        // Templates are reused in turn: with three of them, measure 4 is made from template 1.
        const Measure& source = library.items.empty() ? blank : *library.items[m % library.items.size()];
        const QString measureID = engine.AddMeasure(source, false);
        // Without shared hashes no exchange is made at all; the check also keeps the remainder
        // below from dividing by zero.
        for (int e = 0; e < sizes.exchangesPerMeasure && !made.sharedHashes.isEmpty(); ++e) {
            // The position runs on across measures instead of restarting. With five hashes and
            // three exchanges per measure, the first measure takes 0, 1, 2 and the second 3, 4, 0.
            const int shared = sharedPosition++ % int(made.sharedHashes.size());
            const QString exchangeID = engine.AppendExchangeItem(
                made.sharedHashes[shared], ItemText(names.exchangeItem(m, e, shared), ClassOf(shared), 9), measureID);
            TransformationV1* exchange = engine.GetTransformation(measureID, exchangeID);
            exchange->actionV1->unitItemCost = 20 + e;
            exchange->actionV1->unitInstallationCost = 8;
            exchange->actionV1->estimatedUnitLifetimeYears = 15;
            // Every area becomes a target, with a count from 1 to 4: shared = 2 and a = 3 give 1 +
            // 5 % 4 = 2.
            for (int a = 0; a < made.areaIDs.size(); ++a)
                AddTarget(exchange, made.areaIDs[a], 1 + (shared + a) % 4);
            // The associated item is attached by the exchange's ID, so the exchange must have been
            // appended before.
            const QString associatedID = engine.AppendAssociateItem(
                exchangeID, ItemText(names.associatedItem(m, e, shared), ClassOf(shared), 1), measureID);
            TransformationV1* associated = engine.GetTransformation(measureID, associatedID);
            for (int a = 0; a < made.areaIDs.size(); ++a)
                AddTarget(associated, made.areaIDs[a], 1);
            // Counts the exchange and its associated item together.
            made.collectorTransformationCount += 2;
        }
        for (int d = 0; d < sizes.addsPerMeasure; ++d) {
            const QString addID = engine.AppendAddItem(ItemText(names.addedItem(m, d), ClassOf(m + d), 30), measureID);
            TransformationV1* add = engine.GetTransformation(measureID, addID);
            add->actionV1->unitItemCost = 50;
            // Added items go to every third area only: of seven areas, 0, 3 and 6.
            for (int a = 0; a < made.areaIDs.size(); a += 3)
                AddTarget(add, made.areaIDs[a], 1);
            ++made.collectorTransformationCount;
        }
    }
    // Proposals come after the collector measures are complete, since each is expected to copy all
    // of their transformations.
    for (int p = 0; p < sizes.proposals; ++p)
        engine.AddProposal(names.proposal(p), QString());
    // Calculated, not read back from the engine: 6 collector transformations and 2 proposals give
    // 6 * (1 + 2) = 18.
    made.transformationCount = made.collectorTransformationCount * (1 + sizes.proposals);
    engine.UpdateFile();
}

// Quotes a field only when it holds a comma or a quote. Quotes inside are replaced by a marker
// instead of being doubled: 5" lamp becomes "5>><< lamp".
QString CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral(">><<"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Replaces what the file held. A short write throws just as a failed open does, so a test does not
// go on with part of a catalog.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size())
        throw std::runtime_error("InventoryWorkload: cannot write " + path.toStdString());
}

} // namespace

std::vector<TInventoryCatalogEntry> WriteInventoryCatalog(int entries, const TInventoryWorkloadNames& names)
{
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
    items.reserve(size_t(entries));
    for (int n = 0; n < entries; ++n) {
        auto item = std::make_unique<TIBF_AreaItem>();
        // The class has to be set before the name, because the naming callback below is given the
        // item's class.
        item->SetClassIdentifier(ClassOf(n));
        item->SetName(names.catalogEntry(item->ClassIdentifier(), n));
        item->SetEnergyConsumptionRateElectricity(5.0 + n % 40);
        item->SetMaterialCost(10.0 + n % 25);
        // Entries 0, 3, 6 and so on have no labor cost, so both cases occur in the catalog.
        item->SetLaborCost(n % 3 == 0 ? 0.0 : 6.5);
        items.push_back(std::move(item));
    }
    return WriteCatalogItems(items);
}

// Collects the rows in memory, one text per class plus a common search index, and writes the files
// at the end. The returned entries keep the order of the items, so entry n describes item n.
std::vector<TInventoryCatalogEntry> WriteCatalogItems(const std::vector<std::unique_ptr<TIBF_AreaItem>>& items)
{
    const QString folder = GetCSVFolder();
    QDir().mkpath(folder);
    std::vector<TInventoryCatalogEntry> catalog;
    catalog.reserve(items.size());
    QHash<QString, QByteArray> classFiles;
    QByteArray index;
    TQuendraJsonSerializer writer;
    for (int n = 0; n < int(items.size()); ++n) {
        TIBF_AreaItem& item = *items[size_t(n)];
        TInventoryCatalogEntry entry;
        entry.id = qern::NewGuid();
        entry.className = item.ClassIdentifier();
        entry.caption = item.Name();
        entry.hash = ComputeContentHash(&item);
        const QString guid = qern::GuidToString(entry.id);
        // The ID must stay the first field of the row: RewriteInventoryCatalogItem finds a row by
        // it.
        classFiles[entry.className]
            += (guid + QLatin1Char(',') + entry.className + QStringLiteral(" items,") + entry.className
                + QStringLiteral(",x,5,\"") + writer.ToJson(&item) + QStringLiteral("\"\r\n"))
                   .toUtf8();
        // The position at the end keeps the texts apart even when captions repeat: "LED Lamp" at 7
        // gives "led lamp manufacturer model 7".
        const QString filterText
            = entry.caption.toLower() + QStringLiteral(" manufacturer model ") + QString::number(n);
        index += (CsvField(filterText) + QLatin1Char(',') + entry.className + QLatin1Char(',') + guid
                  + QStringLiteral(",0,") + CsvField(entry.caption) + QLatin1Char(',') + entry.hash
                  + (n % 10 == 0 ? QStringLiteral(",-1,") : QStringLiteral(",0,")) + QStringLiteral("\r\n"))
                     .toUtf8();
        catalog.push_back(entry);
    }
    // Only classes that occur among the items get a file; files of other classes already in the
    // folder stay as they are.
    for (auto it = classFiles.cbegin(); it != classFiles.cend(); ++it)
        WriteFile(QDir(folder).filePath(it.key() + QStringLiteral(".csv")), it.value());
    WriteFile(QDir(folder).filePath(QStringLiteral("searchIndex.csv")), index);
    return catalog;
}

// Replaces one row of a class file under the same ID, or drops the row when change is empty. The
// new item starts from the entry's caption and class alone, so costs and other values of the old
// row are lost unless change sets them. The search index is not touched and keeps the old caption
// and hash.
void RewriteInventoryCatalogItem(const TInventoryCatalogEntry& entry, const std::function<void(TIBF_AreaItem&)>& change)
{
    const QString path = QDir(GetCSVFolder()).filePath(entry.className + QStringLiteral(".csv"));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("InventoryWorkload: cannot read " + path.toStdString());
    // Rows end in "\r\n", so each piece keeps its "\r" and gets back only the "\n". The empty
    // piece after the last row is skipped.
    const QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    const QByteArray key = (qern::GuidToString(entry.id) + QLatin1Char(',')).toUtf8();
    QByteArray content;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        if (!line.startsWith(key)) {
            content += line + '\n';
            continue;
        }
        if (!change)
            continue;
        TIBF_AreaItem item;
        item.SetName(entry.caption);
        item.SetClassIdentifier(entry.className);
        change(item);
        TQuendraJsonSerializer writer;
        content += (qern::GuidToString(entry.id) + QLatin1Char(',') + entry.className + QStringLiteral(" items,")
                    + entry.className + QStringLiteral(",x,5,\"") + writer.ToJson(&item) + QStringLiteral("\"\r\n"))
                       .toUtf8();
    }
    WriteFile(path, content);
}

// Needs an installed local database and throws without one. The steps build on each other: the
// program first, then the file with its areas and items, then the hashes read from those items,
// and last the measures that use them.
TInventoryWorkload GenerateInventoryWorkload(const TInventoryWorkloadSizes& sizes, FakeApplicationContext& app,
                                             const TInventoryWorkloadNames& names)
{
    TLocalDatabase* database = LocalDatabase();
    if (!database)
        throw std::runtime_error("InventoryWorkload: no local database installed");
    auto& manager = *database->ObjectManager();
    TInventoryWorkload made;
    made.lastStageID = kLastStageID;
    made.catalog = WriteInventoryCatalog(sizes.catalogEntries, names);

    auto library = ProgramLibrary(sizes, names);
    auto* program = manager.Save(std::make_unique<TIBF_Program>());
    program->SetTitle(names.programTitle);
    program->SetUsesRecommendations(true);
    program->SetMeasureLibrary(TMeasuresEngine::MeasuresToJSON(library.get()));
    // The application context and the result share this one library object, while the program
    // holds it as JSON text.
    app.measures.insert(program->ID(), library);
    made.program = program;
    made.programMeasures = library;

    // The file is saved by way of the anchor object, so that object must exist before the file is
    // added to its list.
    if (!app.AnchorObject())
        app.CheckAnchorObject();
    auto* file = new TIBF_File;
    file->SetFileID(names.fileID);
    file->SetFileType(sizes.fileType);
    file->SetDefault_Operating_Schedule(3000.0);
    file->SetConfiguration(FileConfiguration(sizes.fileType));
    file->SetHistory(FileHistory());
    file->SetProgram(program);
    app.AnchorObject()->TransferFiles().Add(file);
    for (int a = 0; a < sizes.areas; ++a) {
        auto* area = new TIBF_Area;
        area->SetName(names.area(a));
        area->SetCompareID(qern::NewGuid());
        area->SetAreaCount(1 + a % 3);
        area->SetHistory(AreaHistory());
        // Both directions of the link are set by hand, here and for the items below: the child's
        // reference and the parent's list.
        area->SetFile(file);
        file->Areas().Add(area);
        // Kept as text because the targets of transformations name their area in this form.
        made.areaIDs << qern::GuidToString(*area->CompareID());
        // Areas of one group get the same distinct item names: with two groups, areas 0 to 4 fall
        // into 0, 1, 0, 1, 0. Zero or less gives each area a group of its own.
        const int group = sizes.distinctAreaGroups > 0 ? a % sizes.distinctAreaGroups : a;
        for (int i = 0; i < sizes.itemsPerArea; ++i) {
            // The leading items are named by position alone. Their class, watts, costs and
            // schedule also depend only on i, so they recur in every area and just the item count
            // varies.
            const bool shared = i < sizes.sharedItemsPerArea;
            auto* item = new TIBF_AreaItem;
            item->SetName(shared ? names.sharedItem(i) : names.distinctItem(i, group));
            item->SetClassIdentifier(ClassOf(i));
            item->SetEnergyConsumptionRateElectricity(20.0 + i);
            item->SetMaterialCost(5.0 + i);
            item->SetItemCount(1 + (i + a) % 4);
            item->SetOperating_Schedule(2000.0 + 500.0 * (i % 3));
            item->SetOperating_ScheduleInPeak(500.0);
            item->SetHistory(ItemHistory(i));
            item->SetArea(area);
            // Has to follow the setters above, so that the hash is taken from the finished values.
            item->OnSaving(); // the content hash and stamp, as the application's UpdateHash gives them
            area->AreaItems().Add(item);
            ++made.itemCount;
            // Must match the formula given to SetItemCount. An area's own count is not multiplied
            // in.
            made.unitCount += 1 + (i + a) % 4;
        }
    }
    made.areaCount = sizes.areas;
    manager.SaveOrUpdate(app.AnchorObject());
    manager.Flush();

    // The set keeps one of each hash, so items repeated across areas count once.
    QSet<QString> hashes;
    for (int a = 0; a < file->Areas().Count(); ++a) {
        TObjectList<TIBF_AreaItem>& items = file->Areas()[a]->AreaItems();
        for (int i = 0; i < items.Count(); ++i)
            hashes.insert(items[i]->AreaItemHashID());
    }
    made.distinctHashCount = int(hashes.size());
    // The first area is enough, as shared items recur in the others. The inner limit covers areas
    // with fewer items than the shared number.
    if (sizes.areas > 0) {
        TObjectList<TIBF_AreaItem>& firstItems = file->Areas()[0]->AreaItems();
        for (int i = 0; i < sizes.sharedItemsPerArea && i < firstItems.Count(); ++i)
            made.sharedHashes << firstItems[i]->AreaItemHashID();
    }

    // Relies on the area IDs and shared hashes gathered above; called earlier, it would make no
    // exchanges and add no targets.
    AddMeasuresAndProposals(sizes, names, *library, file, made);
    // A second save is needed because the measures reached the file only after the first flush.
    manager.SaveOrUpdate(file);
    manager.Flush();
    made.file = file;
    made.fileOID = file->ID();
    return made;
}

// Adds up the transformations of all measures in the text; when parsing yields no library, the
// result is 0.
int CountTransformations(const QString& fileMeasuresJson)
{
    const auto measures = TMeasuresEngine::MeasuresFromJSON(fileMeasuresJson);
    int count = 0;
    if (measures)
        for (const auto& measure : measures->items)
            count += int(measure->transformations.size());
    return count;
}
