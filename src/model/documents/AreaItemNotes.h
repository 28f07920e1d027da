#pragma once

// The notes document kept in the file's AreaItemNotes, FileNotes and
// AreaNotes columns. A note belongs to what its Hash names (for item notes
// the item's content hash), so every occurrence of the same item shares them.

#include "platform/json/JsonFieldMap.h"

#include <memory>
#include <vector>

class TAreaItemPhotoNote {
public:
    QString ID;
    QString Hash;
    QString Text;
    QString PhotoPath; // a photo URI ("mobile://..." for notes made on the device)
    TDateTime LastChangedDateTime;
    bool IsReadOnly = false;

    static const qern::json::JsonFieldMap<TAreaItemPhotoNote>& Fields();
};

class TAreaItemTextNote {
public:
    QString ID;
    QString Hash;
    QString Text;
    TDateTime LastChangedDateTime;
    QString UserID;
    QString UserName; // the author's full name

    static const qern::json::JsonFieldMap<TAreaItemTextNote>& Fields();
};

class TAreaItemNotes {
public:
    std::vector<std::unique_ptr<TAreaItemPhotoNote>> PhotoNotes;
    std::vector<std::unique_ptr<TAreaItemTextNote>> TextNotes;

    static const qern::json::JsonFieldMap<TAreaItemNotes>& Fields();
};
