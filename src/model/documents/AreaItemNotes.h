#pragma once

// The notes document kept in the file's AreaItemNotes, FileNotes and
// AreaNotes columns. A note belongs to what its Hash names (for item notes
// the item's content hash), so every occurrence of the same item shares them.
// A note's date is kept as stored: written back as it was read until the note
// is changed.

#include "platform/json/JsonFieldMap.h"
#include "platform/json/KeptDateTime.h"

#include <memory>
#include <vector>

class TAreaItemPhotoNote {
public:
    QString ID;
    QString Hash;
    QString Text;
    QString PhotoPath; // a photo URI ("mobile://..." for notes made on the device)
    TKeptDateTime LastChangedDateTime;
    bool IsReadOnly = false;

    static const qern::json::JsonFieldMap<TAreaItemPhotoNote>& Fields();
};

class TAreaItemTextNote {
public:
    QString ID;
    QString Hash;
    QString Text;
    TKeptDateTime LastChangedDateTime;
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

// A note's date as the screens show it (the locale's short date, with the
// time when asked); nothing for a date stored as another kind than a date,
// which reads as 0.
QString NoteDateText(const TDateTime& date, bool withTime = false);
