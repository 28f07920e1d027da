#pragma once

// What the area's item rows read, taken from the screen's measures engine
// for one area: the item's result at the file's last stage and the
// availability of the area's target in a transformation.

#include "model/FileEnums.h"
#include "screens/inventory/lists/AddItemsRows.h"

class TMeasuresEngine;

class TAreaItemRowEngineStates : public IAreaItemRowStates {
public:
    TAreaItemRowEngineStates(TMeasuresEngine* engine, QString areaCompareID, TEnumFileType fileType, int lastStageID);

    int ItemState(const TIBF_AreaItem* item) override;
    int TargetState(const QString& measureID, const QString& transformationID) override;

private:
    TMeasuresEngine* m_engine;
    QString m_areaCompareID;
    TEnumFileType m_fileType;
    int m_lastStageID;
};
