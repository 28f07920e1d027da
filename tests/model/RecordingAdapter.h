#pragma once

#include "model/EditorAdapter.h"

#include <QStringList>

// An editor adapter that records every property name the change hook asks
// for, i.e. every notifying setter call in order.
class RecordingAdapter : public TDetailViewBOEditorAdapterBase {
public:
    TBOEditorAdpaterItem* FindByPropertyName(const QString& propertyName) override
    {
        names << propertyName;
        return &item;
    }
    QStringList names;
    TBOEditorAdpaterItem item;
};
