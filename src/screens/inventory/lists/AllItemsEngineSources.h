#pragma once

// What the all-items fillers read, taken from the screen's measures engine
// and the current file. Made for one fill: the units per item hash are
// counted in one pass over the file the first time a row asks, each area
// id's count is looked up once, and the options of every area are collected
// together the first time an area's are asked for.

#include "model/FileEnums.h"
#include "platform/TextHash.h"
#include "screens/inventory/lists/AllItemsRows.h"

#include <QHash>
#include <memory>
#include <optional>
#include <unordered_map>

class TIBF_File;
class TMeasuresEngine;

class TAllItemsEngineSources : public IAllItemsSources {
public:
    TAllItemsEngineSources(TMeasuresEngine* engine, TIBF_File* file, TEnumFileType fileType, int lastStageID);
    ~TAllItemsEngineSources() override;

    TProgressCounts HashItemProgress(const QString& hash) override;
    TProgressCounts FileItemProgress() override;
    TProgressCounts FileInstallationProgress() override;
    const TransformationV1* Transformation(const QString& measureID, const QString& transformationID) override;
    int AreaMultiplicity(const QString& areaCompareID) override;
    std::unique_ptr<TAreaItemsAndOptions> AreaOptions(TIBF_Area* area) override;
    int ItemInstallationState(const TIBF_AreaItem* item) override;
    qint64 AreaItemCountInScope(TIBF_Area* area) override;

private:
    void CountHashProgress();
    void CollectEveryAreaOptions();

    TMeasuresEngine* m_engine;
    TIBF_File* m_file;
    TEnumFileType m_fileType;
    int m_lastStageID;
    std::optional<QHash<QString, TProgressCounts>> m_hashProgress;
    TTextMap<int> m_areaMultiplicity;
    std::optional<std::unordered_map<QString, std::unique_ptr<TAreaItemsAndOptions>>> m_areaOptions;
};
