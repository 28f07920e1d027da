#pragma once

// A date a document keeps and writes back (the stage documents' dates). The
// program writes a date in one form, "yyyy-mm-ddThh:nn:ss.zzzZ" holding the
// stored wall time as it stands; a date stored in any other form (an offset,
// no milliseconds, a number, null) is written back as it was stored while its
// value is still the one read from it, so a document that passes through the
// program has no date converted or set to the default. A string that holds
// no date raises EJsonParseError: the document does not read, and nothing
// writes over it.
//
// The notes documents' dates (lastChangedDateTime,
// model/documents/AreaItemNotes.h) are kept dates too. A string that is no
// date (an offset no clock has, "+99:99", included) makes the document
// unreadable rather than read as 0 and written back as the default; a note
// date of another kind (read as 0) is shown as none (NoteDateText), never as
// 30 Dec 1899.

#include "platform/json/JsonText.h"
#include "platform/rtti/Types.h"

#include <optional>

namespace qern::json {
class JsonView;
class TextWriter;
} // namespace qern::json

struct TKeptDateTime : TDateTime {
    TKeptDateTime() = default;
    explicit TKeptDateTime(TDateTime date) : TDateTime(date) { }
    // A new value; the stored form stays, and is written only if the value
    // is the one read from it again.
    TKeptDateTime& operator=(TDateTime date)
    {
        value = date.value;
        return *this;
    }

    // The value as stored, where the program would write it otherwise.
    std::optional<qern::json::Json> stored;
    double storedValue = 0;
};

namespace qern::json {

// The value of a stored date: the fields of a date string as written (an
// offset is not taken into them: the program keeps wall time), 0 for any
// other kind of value.
TKeptDateTime ReadKeptDateTime(const Json& v);
TKeptDateTime ReadKeptDateTime(const JsonView& v);
Json WriteKeptDateTime(const TKeptDateTime& date);
void WriteKeptDateTime(TextWriter& out, const TKeptDateTime& date);

} // namespace qern::json
