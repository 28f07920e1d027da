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
// any other field with its own writer and reader. Read and RequireLists take
// the DOM or a view of simdjson's parse (JsonView.h); one generic reader per
// field kind serves both, so both read a text alike.
//
// A stored document is read with its class's RequireLists: a member the class
// writes as a list that holds another kind of value, at any depth, is refused
// like a syntax error, never read (and written back) as an empty list.

#include "platform/TextFormats.h"
#include "platform/json/JsonText.h"
#include "platform/json/JsonView.h"
#include "platform/json/KeptDateTime.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/Types.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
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
        std::string keyText; // as written: quoted, escaped, with the colon
        std::function<Json(const D&)> write;
        std::function<void(TextWriter&, const D&)> writeText;
        std::function<void(D&, const Json&)> read;
        std::function<void(D&, const JsonView&)> readView;
        // Checks the member's value (named by its path) at every depth; empty
        // for fields that hold no list.
        std::function<void(const Json&, const std::string&)> requireLists;
        std::function<void(const JsonView&, const std::string&)> requireListsView;
        // A later field with the same key writes in this one's place (as
        // assigning the key twice in a DOM object would); that one is skipped.
        bool written = true;
    };

    JsonFieldMap& Custom(const char* key, std::function<Json(const D&)> write,
                         std::function<void(D&, const Json&)> read)
    {
        auto writeText = [write](TextWriter& out, const D& d) { out.Value(write(d)); };
        // The reader takes the DOM: a view builds it for this member alone.
        auto readView = [read](D& d, const JsonView& v) { read(d, v.ToJson()); };
        return AddField(key, std::move(write), std::move(writeText), std::move(read), std::move(readView));
    }

    JsonFieldMap& String(const char* key, QString D::*m)
    {
        return Add(
            key, [m](const D& d) { return FromQString(d.*m); }, [m](TextWriter& out, const D& d) { out.String(d.*m); },
            [m](D& d, const auto& v) { d.*m = ReadString(v); });
    }
    JsonFieldMap& Bool(const char* key, bool D::*m)
    {
        return Add(
            key, [m](const D& d) { return Json(d.*m); }, [m](TextWriter& out, const D& d) { out.Bool(d.*m); },
            [m](D& d, const auto& v) { d.*m = ReadBool(v); });
    }
    JsonFieldMap& Int(const char* key, int D::*m)
    {
        return Add(
            key, [m](const D& d) { return Json(d.*m); }, [m](TextWriter& out, const D& d) { out.Integer(d.*m); },
            [m](D& d, const auto& v) { d.*m = int(ReadInt(v)); });
    }
    JsonFieldMap& Int64(const char* key, qint64 D::*m)
    {
        return Add(
            key, [m](const D& d) { return Json(std::int64_t(d.*m)); },
            [m](TextWriter& out, const D& d) { out.Integer(std::int64_t(d.*m)); },
            [m](D& d, const auto& v) { d.*m = ReadInt(v); });
    }
    JsonFieldMap& Double(const char* key, double D::*m)
    {
        return Add(
            key, [m](const D& d) { return Json(d.*m); }, [m](TextWriter& out, const D& d) { out.Double(d.*m); },
            [m](D& d, const auto& v) { d.*m = ReadDouble(v); });
    }
    JsonFieldMap& DateTime(const char* key, TDateTime D::*m)
    {
        return Add(
            key, [m](const D& d) { return WriteDateTime((d.*m).value); },
            [m](TextWriter& out, const D& d) { out.String(FormatDateTimeISO((d.*m).value)); },
            [m](D& d, const auto& v) { (d.*m).value = ReadDateTime(v); });
    }
    // A date written back as stored: see KeptDateTime.h.
    JsonFieldMap& KeptDateTime(const char* key, TKeptDateTime D::*m)
    {
        return Add(
            key, [m](const D& d) { return WriteKeptDateTime(d.*m); },
            [m](TextWriter& out, const D& d) { WriteKeptDateTime(out, d.*m); },
            [m](D& d, const auto& v) { d.*m = ReadKeptDateTime(v); });
    }
    // Enumerations by member name (EnumInfoFor(E) beside the enum); an unknown name keeps the value.
    template <typename E>
    JsonFieldMap& Enum(const char* key, E D::*m)
    {
        return Add(
            key, [m](const D& d) { return FromQString(EnumInfoFor(E{}).names.value(int(d.*m))); },
            [m](TextWriter& out, const D& d) { out.String(EnumInfoFor(E{}).names.value(int(d.*m))); },
            [m](D& d, const auto& v) {
                const int ordinal = EnumInfoFor(E{}).OrdinalOf(ReadString(v));
                if (ordinal >= 0)
                    d.*m = E(ordinal);
            });
    }
    JsonFieldMap& StringList(const char* key, QStringList D::*m)
    {
        return Add(
            key,
            [m](const D& d) {
                Json a = Json::array();
                for (const QString& s : d.*m)
                    a.push_back(FromQString(s));
                return a;
            },
            [m](TextWriter& out, const D& d) {
                out.BeginArray();
                for (const QString& s : d.*m)
                    out.String(s);
                out.EndArray();
            },
            [m](D& d, const auto& v) {
                (d.*m).clear();
                if (v.is_array())
                    for (const auto& item : v)
                        (d.*m) << ReadString(item);
            },
            RequireListOf);
    }
    JsonFieldMap& DoubleList(const char* key, std::vector<double> D::*m)
    {
        return Add(
            key,
            [m](const D& d) {
                Json a = Json::array();
                for (double x : d.*m)
                    a.push_back(x);
                return a;
            },
            [m](TextWriter& out, const D& d) {
                out.BeginArray();
                for (double x : d.*m)
                    out.Double(x);
                out.EndArray();
            },
            [m](D& d, const auto& v) {
                (d.*m).clear();
                if (v.is_array())
                    for (const auto& item : v)
                        (d.*m).push_back(ReadDouble(item));
            },
            RequireListOf);
    }
    // A nested document (S has `static const JsonFieldMap<S>& Fields()`); null when absent.
    template <typename S>
    JsonFieldMap& Object(const char* key, std::unique_ptr<S> D::*m)
    {
        return Add(
            key, [m](const D& d) { return d.*m ? S::Fields().Write(*(d.*m)) : Json(nullptr); },
            [m](TextWriter& out, const D& d) {
                if (d.*m)
                    S::Fields().Emit(out, *(d.*m));
                else
                    out.Null();
            },
            [m](D& d, const auto& v) {
                if (v.is_object()) {
                    auto sub = std::make_unique<S>();
                    S::Fields().Read(*sub, v);
                    d.*m = std::move(sub);
                } else {
                    (d.*m).reset();
                }
            },
            [](const auto& v, const std::string& path) { S::Fields().RequireLists(v, path); });
    }
    // An array of nested documents (the member may belong to a base of D).
    template <typename S, typename B>
    JsonFieldMap& ObjectList(const char* key, std::vector<std::unique_ptr<S>> B::*m)
    {
        static_assert(std::is_base_of_v<B, D>, "the member must belong to the document or a base of it");
        return Add(
            key,
            [m](const D& d) {
                Json a = Json::array();
                auto& items = a.get_ref<Json::array_t&>();
                items.reserve((d.*m).size());
                for (const auto& item : d.*m)
                    items.push_back(item ? S::Fields().Write(*item) : Json(nullptr));
                return a;
            },
            [m](TextWriter& out, const D& d) {
                out.BeginArray();
                for (const auto& item : d.*m) {
                    if (item)
                        S::Fields().Emit(out, *item);
                    else
                        out.Null();
                }
                out.EndArray();
            },
            [m](D& d, const auto& v) {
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
            },
            [](const auto& v, const std::string& path) {
                RequireListOf(v, path);
                if (!v.is_array())
                    return;
                std::size_t i = 0;
                for (const auto& item : v)
                    S::Fields().RequireLists(item, path + '[' + std::to_string(i++) + ']');
            });
    }

    // The document as a DOM object. The members are placed in order into
    // room made first: the object's own insert searches the earlier members
    // and, growing, copies them whole.
    Json Write(const D& d) const
    {
        Json o = Json::object();
        auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(o.get_ref<Json::object_t&>());
        members.reserve(m_writtenCount);
        for (const auto& f : m_fields)
            if (f.written)
                members.emplace_back(f.key, f.write(d));
        return o;
    }
    // The same document written as text straight into out, with no DOM.
    void Emit(TextWriter& out, const D& d) const
    {
        out.BeginObject();
        for (const auto& f : m_fields) {
            if (!f.written)
                continue;
            out.RawKey(f.keyText);
            f.writeText(out, d);
        }
        out.EndObject();
    }
    void Read(D& d, const Json& o) const
    {
        if (!o.is_object())
            return;
        // A written document has its members in the fields' order: each field
        // first tries the member after the one the previous field took and
        // searches the object only when that is another. A DOM object's names
        // are unique, so this finds what the search alone would.
        const auto& members = o.get_ref<const Json::object_t&>();
        auto next = members.begin();
        for (const auto& f : m_fields) {
            const auto it = next != members.end() && next->first == f.key ? next : members.find(f.key);
            if (it == members.end())
                continue;
            f.read(d, it->second);
            next = std::next(it);
        }
    }
    // The same read from a view; its members' names are unique too (a name
    // given twice leaves the text to the DOM).
    void Read(D& d, const JsonView& o) const
    {
        if (!o.is_object())
            return;
        std::vector<JsonView::Member> members;
        o.Members(members);
        auto next = members.cbegin();
        for (const auto& f : m_fields) {
            const auto it = next != members.cend() && next->first == f.key ? next : FindMember(members, f.key);
            if (it == members.cend())
                continue;
            f.readView(d, it->second);
            next = std::next(it);
        }
    }
    // Raises EJsonParseError naming the first member, at any depth of o,
    // that this class writes as a list and o holds as anything but a list or
    // null (a path such as "items[0].transformations"). Members of other
    // kinds are left to Read.
    void RequireLists(const Json& o, const std::string& path = {}) const
    {
        if (!o.is_object())
            return;
        const auto& members = o.get_ref<const Json::object_t&>();
        for (const auto& f : m_fields) {
            if (!f.requireLists)
                continue;
            const auto it = members.find(f.key);
            if (it != members.end())
                f.requireLists(it->second, path.empty() ? f.key : path + '.' + f.key);
        }
    }
    void RequireLists(const JsonView& o, const std::string& path = {}) const
    {
        if (!o.is_object())
            return;
        std::vector<JsonView::Member> members;
        o.Members(members);
        for (const auto& f : m_fields) {
            if (!f.requireListsView)
                continue;
            const auto it = FindMember(members, f.key);
            if (it != members.end())
                f.requireListsView(it->second, path.empty() ? f.key : path + '.' + f.key);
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
    static constexpr auto RequireListOf = [](const auto& v, const std::string& path) {
        if (!v.is_array() && !v.is_null())
            throw EJsonParseError(QStringLiteral("Member \"%1\" is not a list").arg(QString::fromStdString(path)));
    };

    static std::vector<JsonView::Member>::const_iterator FindMember(const std::vector<JsonView::Member>& members,
                                                                    const std::string& key)
    {
        return std::find_if(members.begin(), members.end(),
                            [&key](const JsonView::Member& m) { return m.first == key; });
    }

    // read and requireLists take the DOM or a view alike (generic lambdas).
    template <typename R, typename L = std::nullptr_t>
    JsonFieldMap& Add(const char* key, std::function<Json(const D&)> write,
                      std::function<void(TextWriter&, const D&)> writeText, R read, L requireLists = nullptr)
    {
        std::function<void(const Json&, const std::string&)> listsOfDom;
        std::function<void(const JsonView&, const std::string&)> listsOfView;
        if constexpr (!std::is_same_v<L, std::nullptr_t>) {
            listsOfDom = requireLists;
            listsOfView = requireLists;
        }
        return AddField(key, std::move(write), std::move(writeText), std::function<void(D&, const Json&)>(read),
                        std::function<void(D&, const JsonView&)>(read), std::move(listsOfDom), std::move(listsOfView));
    }

    JsonFieldMap& AddField(const char* key, std::function<Json(const D&)> write,
                           std::function<void(TextWriter&, const D&)> writeText,
                           std::function<void(D&, const Json&)> read, std::function<void(D&, const JsonView&)> readView,
                           std::function<void(const Json&, const std::string&)> requireLists = {},
                           std::function<void(const JsonView&, const std::string&)> requireListsView = {})
    {
        Field field{key,
                    TextWriter::KeyText(key),
                    std::move(write),
                    std::move(writeText),
                    std::move(read),
                    std::move(readView),
                    std::move(requireLists),
                    std::move(requireListsView)};
        for (auto& earlier : m_fields)
            if (earlier.written && earlier.key == field.key) {
                earlier.write = field.write;
                earlier.writeText = field.writeText;
                earlier.requireLists = std::move(field.requireLists);
                earlier.requireListsView = std::move(field.requireListsView);
                field.requireLists = {};
                field.requireListsView = {};
                field.written = false;
                break;
            }
        if (field.written)
            ++m_writtenCount;
        m_fields.push_back(std::move(field));
        return *this;
    }

    std::vector<Field> m_fields;
    std::size_t m_writtenCount = 0;
};

// Text round trip of a whole document class.
template <typename D>
QString DocumentToString(const D& d, const WriteOptions& options = {})
{
    TextWriter out(options);
    D::Fields().Emit(out, d);
    return out.ToQString();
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
// a JSON value that is not an object or a list member of another kind, so a
// caller can tell a wrong column text from an empty one.
template <typename D>
void DocumentFromObjectString(D& d, const QString& text)
{
    if (IsEmptyDocumentText(text))
        return;
    const Json root = ParseJsonObject(text);
    D::Fields().RequireLists(root);
    D::Fields().Read(d, root);
}

} // namespace qern::json
