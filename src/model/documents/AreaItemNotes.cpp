/*
 * Ties the members of the notes classes to the JSON names they are stored under, and turns a
 * note's date into screen text. Each Fields() builds its table on the first call and hands out the
 * same one afterwards; the document's table names only the two lists, whose entries have tables of
 * their own.
 */
#include "model/documents/AreaItemNotes.h"

#include "platform/TextFormats.h"

using qern::json::JsonFieldMap;

const JsonFieldMap<TAreaItemPhotoNote>& TAreaItemPhotoNote::Fields()
{
    using C = TAreaItemPhotoNote;
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .String("hash", &C::Hash)
                                .String("text", &C::Text)
                                .String("photoPath", &C::PhotoPath)
                                .KeptDateTime("lastChangedDateTime", &C::LastChangedDateTime)
                                .Bool("isReadOnly", &C::IsReadOnly);
    return map;
}

const JsonFieldMap<TAreaItemTextNote>& TAreaItemTextNote::Fields()
{
    using C = TAreaItemTextNote;
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .String("hash", &C::Hash)
                                .String("text", &C::Text)
                                .KeptDateTime("lastChangedDateTime", &C::LastChangedDateTime)
                                .String("userID", &C::UserID)
                                .String("userName", &C::UserName);
    return map;
}

const JsonFieldMap<TAreaItemNotes>& TAreaItemNotes::Fields()
{
    using C = TAreaItemNotes;
    static const auto map
        = JsonFieldMap<C>().ObjectList("photoNotes", &C::PhotoNotes).ObjectList("textNotes", &C::TextNotes);
    return map;
}

QString NoteDateText(const TDateTime& date, bool withTime)
{
    // Zero counts as no date. Without this test it would be formatted like a real day, and a note
    // without a readable date would show one.
    if (date.value == 0)
        return QString();
    return withTime ? qern::FormatDateTimeC(date.value) : qern::FormatShortDate(date.value);
}
