/*
 * Pairs the JSON member names of the value-list documents with the class members that hold them.
 * Each Fields() builds its map on the first call and returns the same static object from then on.
 */
#include "services/ValueListDocuments.h"

using qern::json::JsonFieldMap;

const JsonFieldMap<TQRXModel_ValueListValue>& TQRXModel_ValueListValue::Fields()
{
    using C = TQRXModel_ValueListValue;
    // These names are the keys in the stored text, so a name changed here no longer matches
    // documents already saved.
    static const auto map
        = JsonFieldMap<C>().String("ValueListTypeName", &C::ValueListTypeName).StringList("Values", &C::Values);
    return map;
}

const JsonFieldMap<TQRXModel_ValueListValues>& TQRXModel_ValueListValues::Fields()
{
    static const auto map
        = JsonFieldMap<TQRXModel_ValueListValues>().ObjectList("items", &TQRXModel_ValueListValues::items);
    return map;
}

const JsonFieldMap<TQRXModel_ValueListOverrideManualEntry>& TQRXModel_ValueListOverrideManualEntry::Fields()
{
    using C = TQRXModel_ValueListOverrideManualEntry;
    static const auto map
        = JsonFieldMap<C>().String("ValueListTypeName", &C::ValueListTypeName).Bool("value", &C::value);
    return map;
}

const JsonFieldMap<TQRXModel_ValueListOverrideManualEntries>& TQRXModel_ValueListOverrideManualEntries::Fields()
{
    using C = TQRXModel_ValueListOverrideManualEntries;
    static const auto map = JsonFieldMap<C>().ObjectList("items", &C::items);
    return map;
}
