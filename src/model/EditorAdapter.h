#pragma once

// The part of the generated detail-view editors that business objects see:
// an adapter over the editor rows, and one row's changed flag.

#include <QString>

class TBOEditorAdpaterItem {
public:
    virtual ~TBOEditorAdpaterItem() = default;
    bool isChanged = false;
};

class TDetailViewBOEditorAdapterBase {
public:
    virtual ~TDetailViewBOEditorAdapterBase() = default;
    bool isBOChanged = false;
    // The row whose bound property carries exactly this name (first match), or null.
    virtual TBOEditorAdpaterItem* FindByPropertyName(const QString& propertyName) = 0;
};
