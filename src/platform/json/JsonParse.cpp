#include "platform/json/JsonParse.h"

#include <simdjson.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace qern::json {

namespace {

using PairVector = std::vector<std::pair<const std::string, Json>>;

// An object's members as the vector they are kept in, to place them without
// the object's own insert (which searches every earlier member).
PairVector& Pairs(Json& object) { return static_cast<PairVector&>(object.get_ref<Json::object_t&>()); }

// Duplicate names are folded the way the DOM's insert would: first position,
// last value.
void FoldDuplicates(Json& object)
{
    PairVector& pairs = Pairs(object);
    if (pairs.size() < 2)
        return;
    bool duplicates = false;
    // Most objects are small enough that comparing every pair (names of
    // other lengths differ at once) is cheaper than a set.
    if (pairs.size() <= 32) {
        for (size_t i = 0; i < pairs.size() && !duplicates; ++i)
            for (size_t j = i + 1; j < pairs.size() && !duplicates; ++j)
                duplicates = pairs[i].first == pairs[j].first;
    } else {
        std::unordered_set<std::string_view> seen;
        seen.reserve(pairs.size());
        for (const auto& p : pairs)
            if (!seen.insert(p.first).second) {
                duplicates = true;
                break;
            }
    }
    if (!duplicates)
        return;
    Json::object_t folded;
    for (auto& p : pairs)
        folded[p.first] = std::move(p.second);
    object.get_ref<Json::object_t&>() = std::move(folded);
}

// Builds the DOM from the parser's events. An object's members are gathered
// in a plain vector and moved into the object once it is complete: the DOM's
// own insert searches every earlier member and, growing a vector of pairs with
// constant keys, copies whole subtrees. The nesting limit is checked on every
// event, before anything deeper is built.
class DomBuilder {
public:
    DomBuilder(Json& root, int maxDepth) : m_root(root), m_maxDepth(maxDepth) { }

    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool v) { return Add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Add(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Add(Json(v)); }
    bool string(Json::string_t& v) { return Add(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return Add(Json(Json::binary_t(std::move(v)))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool key(Json::string_t& k)
    {
        CheckDepth();
        m_key = std::move(k);
        return true;
    }
    bool end_object()
    {
        Frame& frame = m_stack.back();
        auto& pairs = Pairs(*frame.node);
        pairs.reserve(frame.members.size());
        for (auto& m : frame.members)
            pairs.emplace_back(std::move(m.first), std::move(m.second));
        FoldDuplicates(*frame.node);
        m_stack.pop_back();
        return true;
    }
    bool end_array()
    {
        m_stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        throw EJsonParseError(QStringLiteral("Invalid JSON: %1").arg(QString::fromUtf8(e.what())));
    }

private:
    struct Frame {
        Json* node;
        std::vector<std::pair<std::string, Json>> members; // objects only
    };

    void CheckDepth() const
    {
        if (int(m_stack.size()) > m_maxDepth)
            throw EJsonParseError(QStringLiteral("JSON nesting deeper than %1 levels").arg(m_maxDepth));
    }

    Json* Place(Json&& value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Frame& parent = m_stack.back();
        if (parent.node->is_array()) {
            auto& items = parent.node->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        parent.members.emplace_back(std::move(m_key), std::move(value));
        return &parent.members.back().second;
    }

    bool Add(Json&& value)
    {
        CheckDepth();
        Place(std::move(value));
        return true;
    }

    bool Open(Json&& container)
    {
        CheckDepth();
        // The parent gains no members while a child is open, so the pointer stays valid.
        Json* node = Place(std::move(container));
        m_stack.push_back(Frame{node, {}});
        return true;
    }

    Json& m_root;
    int m_maxDepth;
    std::vector<Frame> m_stack;
    std::string m_key;
};

// Builds the DOM from simdjson's document, depth first in text order, as the
// streaming builder would from the same text. It gives up (returns false)
// where that builder would raise: a value nested past the limit.
class SimdDomBuilder {
public:
    explicit SimdDomBuilder(int maxDepth) : m_maxDepth(maxDepth) { }

    // An integer zero was read: "0" and "-0" are both simdjson's signed
    // zero, while the streaming parser keeps them apart.
    bool sawIntegerZero = false;

    bool Build(simdjson::dom::element element, int depth, Json& out)
    {
        if (depth > m_maxDepth)
            return false;
        switch (element.type()) {
        case simdjson::dom::element_type::OBJECT: {
            const simdjson::dom::object object = element.get_object().value_unsafe();
            out = Json::object();
            PairVector& pairs = Pairs(out);
            pairs.reserve(object.size());
            for (const simdjson::dom::key_value_pair member : object) {
                pairs.emplace_back(std::string(member.key), Json());
                if (!Build(member.value, depth + 1, pairs.back().second))
                    return false;
            }
            FoldDuplicates(out);
            return true;
        }
        case simdjson::dom::element_type::ARRAY: {
            const simdjson::dom::array array = element.get_array().value_unsafe();
            out = Json::array();
            auto& items = out.get_ref<Json::array_t&>();
            items.reserve(array.size());
            for (const simdjson::dom::element item : array) {
                items.emplace_back();
                if (!Build(item, depth + 1, items.back()))
                    return false;
            }
            return true;
        }
        case simdjson::dom::element_type::INT64: {
            // The streaming parser reads an integer without a sign as unsigned.
            const std::int64_t v = element.get_int64().value_unsafe();
            if (v < 0)
                out = Json(Json::number_integer_t(v));
            else
                out = Json(Json::number_unsigned_t(v));
            sawIntegerZero = sawIntegerZero || v == 0;
            return true;
        }
        case simdjson::dom::element_type::UINT64:
            out = Json(Json::number_unsigned_t(element.get_uint64().value_unsafe()));
            return true;
        case simdjson::dom::element_type::DOUBLE:
            out = Json(Json::number_float_t(element.get_double().value_unsafe()));
            return true;
        case simdjson::dom::element_type::STRING: {
            const std::string_view text = element.get_string().value_unsafe();
            out = Json(std::string(text));
            return true;
        }
        case simdjson::dom::element_type::BOOL: out = Json(element.get_bool().value_unsafe()); return true;
        case simdjson::dom::element_type::NULL_VALUE: out = Json(nullptr); return true;
        }
        return false;
    }

private:
    int m_maxDepth;
};

// Whether the text holds the number "-0" (not "-0.0" or "-0e0"). Every token
// of a valid text starts at one of simdjson's structural positions, and a
// token that starts with '-' is a number.
bool HasNegativeIntegerZero(const simdjson::dom::parser& parser, std::string_view text)
{
    const auto& stage1 = *parser.implementation;
    for (std::uint32_t i = 0; i < stage1.n_structural_indexes; ++i) {
        const std::size_t at = stage1.structural_indexes[i];
        if (at + 1 >= text.size() || text[at] != '-' || text[at + 1] != '0')
            continue;
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (next != '.' && next != 'e' && next != 'E')
            return true;
    }
    return false;
}

} // namespace

std::optional<Json> ParseJsonFast(std::string_view utf8, std::size_t allocationSize, int maxDepth)
{
    simdjson::dom::parser parser;
    const bool needsCopy = allocationSize < utf8.size() + simdjson::SIMDJSON_PADDING;
    simdjson::dom::element root;
    if (parser.parse(utf8.data(), utf8.size(), needsCopy).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    Json dom;
    SimdDomBuilder builder(maxDepth);
    if (!builder.Build(root, 0, dom))
        return std::nullopt;
    // A copy made for padding holds the text at the same offsets.
    if (builder.sawIntegerZero && HasNegativeIntegerZero(parser, utf8))
        return std::nullopt;
    return dom;
}

Json ParseJsonStreaming(std::string_view utf8, int maxDepth)
{
    Json root;
    DomBuilder builder(root, maxDepth);
    try {
        Json::sax_parse(utf8, &builder);
    } catch (const EJsonParseError&) {
        throw;
    } catch (const nlohmann::json::exception& e) {
        throw EJsonParseError(QStringLiteral("Invalid JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    return root;
}

Json ParseJson(const QString& text, int maxDepth)
{
    // toUtf8 leaves room behind the text (three bytes for each character)
    // that usually covers simdjson's padding without a copy.
    const QByteArray utf8 = text.toUtf8();
    const std::string_view view(utf8.constData(), std::size_t(utf8.size()));
    if (std::optional<Json> dom = ParseJsonFast(view, std::size_t(utf8.capacity()), maxDepth))
        return std::move(*dom);
    return ParseJsonStreaming(view, maxDepth);
}

Json ParseJsonObject(const QString& text, int maxDepth)
{
    Json value = ParseJson(text, maxDepth);
    if (!value.is_object())
        throw EJsonParseError(QStringLiteral("JSON text is not an object"));
    return value;
}

} // namespace qern::json
