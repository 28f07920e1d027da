#pragma once

// What the all-items fillers read, taken from the screen's measures engine
// and the current file. Made for one fill: the units per item hash are
// counted in one pass over the file the first time a row asks, and each
// area id's count is looked up once.

#include "model/FileEnums.h"
#include "screens/inventory/lists/AllItemsRows.h"

#include <QHash>
#include <optional>

class TIBF_File;
class TMeasuresEngine;

class TAllItemsEngineSources : public IAllItemsSources {
public:
    TAllItemsEngineSources(TMeasuresEngine* engine, TIBF_File* file, TEnumFileType fileType, int lastStageID);

    TProgressCounts HashItemProgress(const QString& hash) override;
    TProgressCounts FileItemProgress() override;
    TProgressCounts FileInstallationProgress() override;
    const TransformationV1* Transformation(const QString& measureID, const QString& transformationID) override;
    int AreaMultiplicity(const QString& areaCompareID) override;
    std::unique_ptr<TAreaItemsAndOptions> AreaOptions(TIBF_Area* area) override;
    int ItemInstallationState(const TIBF_AreaItem* item) override;
    int AreaItemCountInScope(TIBF_Area* area) override;

private:
    void CountHashProgress();

    TMeasuresEngine* m_engine;
    TIBF_File* m_file;
    TEnumFileType m_fileType;
    int m_lastStageID;
    std::optional<QHash<QString, TProgressCounts>> m_hashProgress;
    QHash<QString, int> m_areaMultiplicity;
};
