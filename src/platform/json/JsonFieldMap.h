#pragma once

// A document class states its JSON fields once, in key order:
//
//   const JsonFieldMap<TNote>& TNote::Fields() {
//       static const auto map = JsonFieldMap<TNote>()
//           .String("id", &TNote::id)
//           .DateTime("created", &TNote::created)
//           .ObjectList("photos", &TNote::photos);
//       return map;
//   }
//
// Write emits every field in that order; Read takes the keys it finds (exact
// names) and leaves a missing key at the member's initial value. A value of
// the wrong JSON kind reads as the member type's empty value. Custom() adds
// any other field with its own writer and reader.

#include "platform/DelphiText.h"
#include "platform/json/JsonText.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/Types.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qern::json {

// Reading helpers shared by the field kinds.
QString ReadString(const Json& v);
bool ReadBool(const Json& v);
// Numbers; a JSON string holding a number ('.' decimal) also counts; anything else is 0.
double ReadDouble(const Json& v);
qint64 ReadInt(const Json& v);
// The documents' date form "yyyy-mm-ddThh:nn:ss.zzzZ"; anything else is 0.
double ReadDateTime(const Json& v);
Json WriteDateTime(double value);

template <typename D>
class JsonFieldMap {
public:
    struct Field {
        std::string key;
        std::function<Json(const D&)> write;
        std::function<void(D&, const Json&)> read;
    };

    JsonFieldMap& Custom(const char* key, std::function<Json(const D&)> write,
                         std::function<void(D&, const Json&)> read)
    {
        m_fields.push_back(Field{key, std::move(write), std::move(read)});
        return *this;
    }

    JsonFieldMap& String(const char* key, QString D::*m)
    {
        return Custom(
            key, [m](const D& d) { return FromQString(d.*m); }, [m](D& d, const Json& v) { d.*m = ReadString(v); });
    }
    JsonFieldMap& Bool(const char* key, bool D::*m)
    {
        return Custom(
            key, [m](const D& d) { return Json(d.*m); }, [m](D& d, const Json& v) { d.*m = ReadBool(v); });
    }
    JsonFieldMap& Int(const char* key, int D::*m)
    {
        return Custom(
            key, [m](const D& d) { return Json(d.*m); }, [m](D& d, const Json& v) { d.*m = int(ReadInt(v)); });
    }
    JsonFieldMap& Int64(const char* key, qint64 D::*m)
    {
        return Custom(
            key, [m](const D& d) { return Json(std::int64_t(d.*m)); }, [m](D& d, const Json& v) { d.*m = ReadInt(v); });
    }
    JsonFieldMap& Double(const char* key, double D::*m)
    {
        return Custom(
            key, [m](const D& d) { return Json(d.*m); }, [m](D& d, const Json& v) { d.*m = ReadDouble(v); });
    }
    JsonFieldMap& DateTime(const char* key, TDateTime D::*m)
    {
        return Custom(
            key, [m](const D& d) { return WriteDateTime((d.*m).value); },
            [m](D& d, const Json& v) { (d.*m).value = ReadDateTime(v); });
    }
    // Enumerations by member name (EnumInfoFor(E) beside the enum); an unknown name keeps the value.
    template <typename E>
    JsonFieldMap& Enum(const char* key, E D::*m)
    {
        return Custom(
            key, [m](const D& d) { return FromQString(EnumInfoFor(E{}).names.value(int(d.*m))); },
            [m](D& d, const Json& v) {
                const int ordinal = EnumInfoFor(E{}).OrdinalOf(ReadString(v));
                if (ordinal >= 0)
                    d.*m = E(ordinal);
            });
    }
    JsonFieldMap& StringList(const char* key, QStringList D::*m)
    {
        return Custom(
            key,
            [m](const D& d) {
                Json a = Json::array();
                for (const QString& s : d.*m)
                    a.push_back(FromQString(s));
                return a;
            },
            [m](D& d, const Json& v) {
                (d.*m).clear();
                if (v.is_array())
                    for (const auto& item : v)
                        (d.*m) << ReadString(item);
            });
    }
    JsonFieldMap& DoubleList(const char* key, std::vector<double> D::*m)
    {
        return Custom(
            key,
            [m](const D& d) {
                Json a = Json::array();
                for (double x : d.*m)
                    a.push_back(x);
                return a;
            },
            [m](D& d, const Json& v) {
                (d.*m).clear();
                if (v.is_array())
                    for (const auto& item : v)
                        (d.*m).push_back(ReadDouble(item));
            });
    }
    // A nested document (S has `static const JsonFieldMap<S>& Fields()`); null when absent.
    template <typename S>
    JsonFieldMap& Object(const char* key, std::unique_ptr<S> D::*m)
    {
        return Custom(
            key, [m](const D& d) { return d.*m ? S::Fields().Write(*(d.*m)) : Json(nullptr); },
            [m](D& d, const Json& v) {
                if (v.is_object()) {
                    auto sub = std::make_unique<S>();
                    S::Fields().Read(*sub, v);
                    d.*m = std::move(sub);
                } else {
                    (d.*m).reset();
                }
            });
    }
    // An array of nested documents (the member may belong to a base of D).
    template <typename S, typename B>
    JsonFieldMap& ObjectList(const char* key, std::vector<std::unique_ptr<S>> B::*m)
    {
        static_assert(std::is_base_of_v<B, D>, "the member must belong to the document or a base of it");
        return Custom(
            key,
            [m](const D& d) {
                Json a = Json::array();
                for (const auto& item : d.*m)
                    a.push_back(item ? S::Fields().Write(*item) : Json(nullptr));
                return a;
            },
            [m](D& d, const Json& v) {
                (d.*m).clear();
                if (!v.is_array())
                    return;
                for (const auto& item : v) {
                    if (!item.is_object())
                        continue;
                    auto sub = std::make_unique<S>();
                    S::Fields().Read(*sub, item);
                    (d.*m).push_back(std::move(sub));
                }
            });
    }

    Json Write(const D& d) const
    {
        Json o = Json::object();
        for (const auto& f : m_fields)
            o[f.key] = f.write(d);
        return o;
    }
    void Read(D& d, const Json& o) const
    {
        if (!o.is_object())
            return;
        for (const auto& f : m_fields) {
            auto it = o.find(f.key);
            if (it != o.end())
                f.read(d, *it);
        }
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (const auto& f : m_fields)
            keys << QString::fromStdString(f.key);
        return keys;
    }

private:
    std::vector<Field> m_fields;
};

// Text round trip of a whole document class.
template <typename D>
QString DocumentToString(const D& d, const WriteOptions& options = {})
{
    return WriteJson(D::Fields().Write(d), options);
}
// "", blanks and "null" leave d as constructed; malformed text raises EJsonParseError.
template <typename D>
void DocumentFromString(D& d, const QString& text)
{
    if (IsEmptyDocumentText(text))
        return;
    D::Fields().Read(d, ParseJson(text));
}
// As DocumentFromString, and also raises EJsonParseError when the text holds
// a JSON value that is not an object, so a caller can tell a wrong column
// text from an empty one.
template <typename D>
void DocumentFromObjectString(D& d, const QString& text)
{
    if (IsEmptyDocumentText(text))
        return;
    D::Fields().Read(d, ParseJsonObject(text));
}

} // namespace qern::json
