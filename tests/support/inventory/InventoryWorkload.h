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
TInventoryWorkload GenerateInventoryWorkload(const TInventoryWorkloadSizes& sizes, FakeApplicationContext& app);

// Only the catalog folder: class files and "searchIndex.csv" in the CSV
// folder of the current documents folder, entries over kInventoryClasses.
std::vector<TInventoryCatalogEntry> WriteInventoryCatalog(int entries);

// Rewrites the entry's line of its class file with an item of the entry's
// caption and class as change leaves it; a null change removes the line, so
// the index lists an item that no longer loads.
void RewriteInventoryCatalogItem(const TInventoryCatalogEntry& entry,
                                 const std::function<void(TIBF_AreaItem&)>& change);

// Transformations in a measures document (every measure, every kind).
int CountTransformations(const QString& fileMeasuresJson);
