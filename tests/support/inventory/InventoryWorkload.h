#pragma once

// A generated inventory for the inventory screens' tests and benchmarks: a
// file of N areas x M items saved in the installed local database, with the
// measures, proposals and program the screens work on, and a catalog folder
// in the documents folder. Needs an installed local database and documents
// folder (TScreenTestContext, or TempDocuments with a database) and the fake
// application context, whose anchor receives the file and whose program
// measure cache receives the program's library.
//
// What it holds:
// - Areas "Area <a>" with area counts 1 to 3 and fresh compare ids; each
//   area's first sharedItemsPerArea items ("Item <i>") have the same content
//   in every area, so they share a content hash; the others ("Item <i> of
//   Area <g>") are distinct per area, or per group of areas g = a modulo
//   distinctAreaGroups when that is set. Counts 1 to 4, schedules by item position,
//   classes cycling through kInventoryClasses.
// - Configuration stages 1 and 2 (the last, 2, current), a file history
//   stage, and area and item histories for that stage.
// - collectorMeasures collector measures, each with exchangesPerMeasure
//   "exchange" transformations of shared hashes targeting every area (an
//   "associated" transformation accompanying each), addsPerMeasure "add"
//   transformations targeting every third area; then proposals proposals,
//   each holding copies of every collector measure.
// - A program whose measure library holds templates measure templates, one
//   per class in turn, each with autoItemsPerTemplate unconditioned
//   automatic replacement items; the file's collector measures are copies of
//   the first templates, so they carry automatic items too.
// - catalogEntries catalog items spread over the classes: one CSV file per
//   class and "searchIndex.csv"; every tenth item is a recommended item.

#include "model/FileEnums.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <vector>

class FakeApplicationContext;
class TIBF_AreaItem;
class TIBF_File;
class TIBF_Program;
struct TMeasures;

inline const QStringList kInventoryClasses{QStringLiteral("Lighting"), QStringLiteral("Motors"),
                                           QStringLiteral("Pumps"), QStringLiteral("Windows")};

struct TInventoryWorkloadSizes {
    TEnumFileType fileType = TEnumFileType::SiteAssessmentData; // of the file and its configuration stages
    int areas = 300;
    int itemsPerArea = 20;
    int sharedItemsPerArea = 10;
    int distinctAreaGroups = 0; // 0: the other items differ in every area
    int collectorMeasures = 5;
    int exchangesPerMeasure = 2;
    int addsPerMeasure = 1;
    int proposals = 3;
    int templates = 10;
    int autoItemsPerTemplate = 2;
    int catalogEntries = 1000;
};

// The names the workload gives; by default the plain generated ones above
// ("Area <a>", "Template <t>", "LED <m>-<e>", ...), which tests compare with.
// The sample device gives names an assessor would use.
struct TInventoryWorkloadNames {
    QString fileID = QStringLiteral("GEN-1");
    QString programTitle = QStringLiteral("Generated program");
    std::function<QString(int a)> area = [](int a) { return QStringLiteral("Area %1").arg(a); };
    std::function<QString(int i)> sharedItem = [](int i) { return QStringLiteral("Item %1").arg(i); };
    // Item i of the areas of group g (see distinctAreaGroups).
    std::function<QString(int i, int g)> distinctItem
        = [](int i, int g) { return QStringLiteral("Item %1 of Area %2").arg(i).arg(g); };
    std::function<QString(int t)> measureTemplate = [](int t) { return QStringLiteral("Template %1").arg(t); };
    std::function<QString(int t, int a)> automaticItem
        = [](int t, int a) { return QStringLiteral("Automatic %1-%2").arg(t).arg(a); };
    // The option that exchanges shared item i in measure m's exchange e, and its associated item.
    std::function<QString(int m, int e, int i)> exchangeItem
        = [](int m, int e, int) { return QStringLiteral("LED %1-%2").arg(m).arg(e); };
    std::function<QString(int m, int e, int i)> associatedItem
        = [](int m, int e, int) { return QStringLiteral("Sensor %1-%2").arg(m).arg(e); };
    std::function<QString(int m, int d)> addedItem
        = [](int m, int d) { return QStringLiteral("Added %1-%2").arg(m).arg(d); };
    std::function<QString(int p)> proposal = [](int p) { return QStringLiteral("Proposal %1").arg(p + 1); };
    // Catalog entry n of its class.
    std::function<QString(const QString& className, int n)> catalogEntry
        = [](const QString& className, int n) { return QStringLiteral("Catalog %1 %2").arg(className).arg(n); };
};

struct TInventoryCatalogEntry {
    QUuid id;
    QString className;
    QString caption;
    QString hash;
};

struct TInventoryWorkload {
    // Managed by the local database's object manager: gone after a clear, found again by fileOID.
    TIBF_File* file = nullptr;
    TIBF_Program* program = nullptr; // managed likewise
    std::shared_ptr<TMeasures> programMeasures; // the program's library as the cache holds it
    QUuid fileOID; // the file's object id, to find it again after a reload
    int lastStageID = 0;

    // What was made, to compare with what a reload gives.
    int areaCount = 0;
    int itemCount = 0; // area item rows
    int unitCount = 0; // ItemCount summed over the rows
    int distinctHashCount = 0;
    int collectorTransformationCount = 0;
    int transformationCount = 0; // collectors' and proposal copies'
    QStringList areaIDs; // CompareID GUID texts, in area order
    QStringList sharedHashes; // the shared items' hashes, in item order
    std::vector<TInventoryCatalogEntry> catalog;
};

// Builds and saves the file, its program and the catalog folder.
TInventoryWorkload GenerateInventoryWorkload(const TInventoryWorkloadSizes& sizes, FakeApplicationContext& app,
                                             const TInventoryWorkloadNames& names = {});

// Only the catalog folder: class files and "searchIndex.csv" in the CSV
// folder of the current documents folder, entries over kInventoryClasses.
std::vector<TInventoryCatalogEntry> WriteInventoryCatalog(int entries, const TInventoryWorkloadNames& names = {});
// The same folder from these items, in their order: each item's name, class
// and values make its entry; every tenth is a recommended item.
std::vector<TInventoryCatalogEntry> WriteCatalogItems(const std::vector<std::unique_ptr<TIBF_AreaItem>>& items);

// Rewrites the entry's line of its class file with an item of the entry's
// caption and class as change leaves it; a null change removes the line, so
// the index lists an item that no longer loads.
void RewriteInventoryCatalogItem(const TInventoryCatalogEntry& entry,
                                 const std::function<void(TIBF_AreaItem&)>& change);

// Transformations in a measures document (every measure, every kind).
int CountTransformations(const QString& fileMeasuresJson);
