/*
 * Builds the JSON field maps of the library routes, with helpers for members that the plain
 * registrations do not cover: raw JSON, and numbers that may be absent. ReadObjectArray reads each
 * reply element through these maps. When the integer helper throws ERefusedReplyElement, that
 * function logs the element and goes on, so one value out of range costs one element and not the
 * whole reply.
 */
#include "sync/QRXLibraryModels.h"

#include "platform/Log.h"

#include <limits>

using qern::json::Json;
using qern::json::JsonFieldMap;

namespace {

// A member kept as the reply's own JSON value.
template <typename D>
void KeepJson(JsonFieldMap<D>& map, const char* key, Json D::*m)
{
    // The lambdas live on inside a static map, so they capture the member pointer by value. The
    // JSON is copied on reading, so the kept member does not depend on the reply's lifetime.
    map.Custom(
        key, [m](const D& d) { return d.*m; }, [m](D& d, const Json& v) { d.*m = v; });
}

// Keeps "no value" apart from 0: an empty optional is written as null, and reading null, text or a
// boolean empties it.
template <typename D>
void NullableDouble(JsonFieldMap<D>& map, const char* key, std::optional<double> D::*m)
{
    map.Custom(
        key, [m](const D& d) { return (d.*m) ? Json(*(d.*m)) : Json(nullptr); },
        [m](D& d, const Json& v) {
            // Resetting also removes a value left from an earlier read into the same object.
            if (v.is_number())
                d.*m = v.get<double>();
            else
                (d.*m).reset();
        });
}

// Only the pointer to key is captured, for use in the error text, so key must outlive the map; a
// string literal does.
template <typename D>
void NullableInt(JsonFieldMap<D>& map, const char* key, std::optional<int> D::*m)
{
    map.Custom(
        key, [m](const D& d) { return (d.*m) ? Json(*(d.*m)) : Json(nullptr); },
        [m, key](D& d, const Json& v) {
            // Something other than a number means "no value" and is not refused; only a number out
            // of range throws.
            if (!v.is_number()) {
                (d.*m).reset();
                return;
            }
            // Taken as a double first, so a large value can be compared instead of wrapping.
            // 2147483647.5 passes and is cut to 2147483647, while 2147483648 is refused. The
            // negated condition also refuses NaN, for which both comparisons are false.
            const double number = v.get<double>();
            // Only a number the int holds: converting any other is undefined.
            if (!(number > double(std::numeric_limits<int>::min()) - 1.0
                  && number < double(std::numeric_limits<int>::max()) + 1.0))
                throw ERefusedReplyElement(QStringLiteral("%1 %2 is outside the integer range")
                                               .arg(QString::fromLatin1(key), JsonMemberText(v)));
            // The conversion cuts toward zero: 7.9 becomes 7 and -7.9 becomes -7.
            d.*m = int(number);
        });
}

} // namespace

void LogRefusedReplyElement(const QString& reason, const Json& element)
{
    // The whole element goes into the log, because the list that was being filled keeps no trace
    // of it.
    LogWarning(QStringLiteral("Reply element refused, %1: %2").arg(reason, qern::json::WriteJson(element)));
}

QString JsonMemberText(const Json& member)
{
    // A Json that was never assigned is null, so an absent member and an explicit null both give
    // empty text here.
    if (member.is_null())
        return QString();
    return qern::json::WriteJson(member);
}

const JsonFieldMap<TQRXModel_ValueListMapping>& TQRXModel_ValueListMapping::Fields()
{
    using T = TQRXModel_ValueListMapping;
    static const auto map = JsonFieldMap<T>()
                                .String("ClassIdentifier", &T::ClassIdentifier)
                                .String("ColumnName", &T::ColumnName)
                                .String("DataType", &T::DataType);
    return map;
}

const JsonFieldMap<TQRXModel_ValueListItem>& TQRXModel_ValueListItem::Fields()
{
    using T = TQRXModel_ValueListItem;
    // The nullable helpers take the map by reference and cannot join the call chain, so a lambda
    // assembles it in steps and the static keeps the finished map.
    static const auto map = [] {
        JsonFieldMap<T> m;
        m.String("ClassIdentifier", &T::ClassIdentifier)
            .String("organizationID", &T::organizationID)
            .String("id", &T::id)
            .String("StringValue", &T::StringValue);
        NullableDouble(m, "FloatValue", &T::FloatValue);
        NullableInt(m, "IntegerValue", &T::IntegerValue);
        return m;
    }();
    return map;
}

const JsonFieldMap<TQRXModel_MappingProperty>& TQRXModel_MappingProperty::Fields()
{
    using T = TQRXModel_MappingProperty;
    static const auto map = JsonFieldMap<T>()
                                .String("Name", &T::Name)
                                .String("ColumnName", &T::ColumnName)
                                .String("DataType", &T::DataType)
                                .String("DisplayGroup", &T::DisplayGroup)
                                .String("ValueListClassType", &T::ValueListClassType)
                                .Bool("AllowManualVLEntries", &T::AllowManualVLEntries)
                                .Bool("IsReadOnly", &T::IsReadOnly);
    return map;
}

// DisplayGroups is read as one string, while Properties is a list of objects.
const JsonFieldMap<TQRXModel_AreaItemClassMapping>& TQRXModel_AreaItemClassMapping::Fields()
{
    using T = TQRXModel_AreaItemClassMapping;
    static const auto map = JsonFieldMap<T>()
                                .String("TargetType", &T::TargetType)
                                .String("ClassIdentifier", &T::ClassIdentifier)
                                .String("DisplayGroups", &T::DisplayGroups)
                                .Bool("IsControl", &T::IsControl)
                                .ObjectList("Properties", &T::Properties);
    return map;
}

// The top of three levels: a module owns class mappings, and each of those owns its properties.
// TQRXAreaItemTypes receives a list of these.
const JsonFieldMap<TQRXModel_AreaItemClassMappingModule>& TQRXModel_AreaItemClassMappingModule::Fields()
{
    using T = TQRXModel_AreaItemClassMappingModule;
    static const auto map
        = JsonFieldMap<T>().String("MappingModule", &T::MappingModule).ObjectList("ClassMappings", &T::ClassMappings);
    return map;
}

// The count uses plain Int, so it has no "no value" state as IntegerValue does; a new object
// starts at 0.
const JsonFieldMap<TQRXModel_AreaItemTypeDescriptorWithCount>& TQRXModel_AreaItemTypeDescriptorWithCount::Fields()
{
    using T = TQRXModel_AreaItemTypeDescriptorWithCount;
    static const auto map = JsonFieldMap<T>()
                                .String("typeName", &T::typeName)
                                .String("name", &T::name)
                                .String("tag", &T::tag)
                                .String("navigationItem", &T::navigationItem)
                                .Int("count", &T::count);
    return map;
}

// GetAreaItemListHash reads its reply through this map and passes on only the text.
const JsonFieldMap<TQRXModel_HashID>& TQRXModel_HashID::Fields()
{
    static const auto map = JsonFieldMap<TQRXModel_HashID>().String("hash", &TQRXModel_HashID::hash);
    return map;
}

const JsonFieldMap<TQRXModel_ProgramDescriptor>& TQRXModel_ProgramDescriptor::Fields()
{
    using T = TQRXModel_ProgramDescriptor;
    static const auto map
        = JsonFieldMap<T>().String("id", &T::id).String("title", &T::title).String("description", &T::description);
    return map;
}

// Mixes typed members with raw ones. A raw member accepts JSON of whatever shape, and keys inside
// it that this code does not know are kept too.
const JsonFieldMap<TQRXModel_Program>& TQRXModel_Program::Fields()
{
    using T = TQRXModel_Program;
    static const auto map = [] {
        JsonFieldMap<T> m;
        m.String("title", &T::title).String("description", &T::description);
        // Registering this with String instead would not suit a nested document; JsonMemberText
        // yields its text when that is wanted.
        KeepJson(m, "permissions", &T::permissions);
        KeepJson(m, "valueListValues", &T::valueListValues);
        KeepJson(m, "valueListOverrideManualEntries", &T::valueListOverrideManualEntries);
        KeepJson(m, "measures", &T::measures);
        m.Bool("isMultiFamily", &T::isMultiFamily);
        KeepJson(m, "fundingSources", &T::fundingSources);
        KeepJson(m, "reports", &T::reports);
        KeepJson(m, "classIdentifiers", &T::classIdentifiers);
        KeepJson(m, "signableDocuments", &T::signableDocuments);
        // The tax numbers and their expressions are separate keys; this map neither evaluates an
        // expression nor compares it with its number.
        m.Bool("useFundingSourceFilteringForExistingItems", &T::useFundingSourceFilteringForExistingItems)
            .Bool("UsesRecommendations", &T::UsesRecommendations)
            .String("BuildingInfoClassIDForNewFiles", &T::BuildingInfoClassIDForNewFiles)
            .String("ClientInfoClassIDForNewFiles", &T::ClientInfoClassIDForNewFiles)
            .String("FilterColumn", &T::FilterColumn)
            .Double("TaxInstallation", &T::TaxInstallation)
            .Double("TaxMaterial", &T::TaxMaterial)
            .String("TaxInstallationExpression", &T::TaxInstallationExpression)
            .String("TaxMaterialExpression", &T::TaxMaterialExpression)
            .String("BuildingInfoFlags", &T::BuildingInfoFlags)
            .String("ProgramLookupTables", &T::ProgramLookupTables)
            .Bool("IsHideOperatingScheduleFunctionality", &T::IsHideOperatingScheduleFunctionality);
        // KeepJson returns nothing, so the chain above has to end before this call.
        KeepJson(m, "Logos", &T::Logos);
        return m;
    }();
    return map;
}
