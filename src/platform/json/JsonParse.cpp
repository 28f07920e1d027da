#include "platform/json/JsonParse.h"

#include "platform/json/JsonViewAccess.h"

#include <QStringEncoder>
#include <algorithm>
#include <memory>
#include <new>
#include <simdjson.h>
#include <string>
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
    if (!NameGivenTwice(pairs))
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

// Whether the number starting at a structural index is "-0" (not "-0.5"
// nor "-0e1").
bool IsNegativeIntegerZeroAt(std::string_view text, std::size_t at)
{
    if (at + 1 >= text.size() || text[at] != '-' || text[at + 1] != '0')
        return false;
    const char next = at + 2 < text.size() ? text[at + 2] : ' ';
    return next != '.' && next != 'e' && next != 'E';
}

// Whether the text holds the number "-0" (not "-0.0" or "-0e0"). Every token
// of a valid text starts at one of simdjson's structural positions, and a
// token that starts with '-' is a number.
bool HasNegativeIntegerZero(const simdjson::dom::parser& parser, std::string_view text)
{
    const auto& stage1 = *parser.implementation;
    for (std::uint32_t i = 0; i < stage1.n_structural_indexes; ++i)
        if (IsNegativeIntegerZeroAt(text, stage1.structural_indexes[i]))
            return true;
    return false;
}

// Each thread keeps its simdjson parser, and the buffer a text is converted
// to UTF-8 in, from one text to the next: made afresh for every text, their
// buffers cost more to allocate than a small text's parse. They grow with
// some room (a document read again is often a little longer) and are freed
// after a text past kKeptTextSize: the parser keeps about 14 bytes of tape,
// strings and index per byte of capacity, so a document of tens of megabytes
// would otherwise hold its parse's peak for the rest of the run. A freed
// buffer stays in the heap (LargeBlocks.h), where the next large text finds
// it without new page faults.
constexpr std::size_t kKeptTextSize = 4u << 20;
// UTF-8 takes up to three bytes for each UTF-16 unit.
constexpr std::size_t kKeptUtf8Capacity = 3 * kKeptTextSize + simdjson::SIMDJSON_PADDING;

struct ThreadParser {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> utf8;
    std::size_t utf8Capacity = 0;
    // A view of its document is being read: a parse meanwhile (a field
    // reader's own) takes a parser of its own.
    bool busy = false;

    void ReleaseOversized()
    {
        if (parser.capacity() > kKeptTextSize || parser.doc.capacity() > kKeptTextSize)
            parser = simdjson::dom::parser();
        if (utf8Capacity > kKeptUtf8Capacity) {
            utf8.reset();
            utf8Capacity = 0;
        }
    }
};

ThreadParser& ThisThreadsParser()
{
    thread_local ThreadParser parser;
    return parser;
}

// Releases what the text made the thread's buffers grow past the kept size,
// however the parse ends.
class ThreadParserUse {
public:
    ThreadParserUse()
        : m_own(ThisThreadsParser().busy ? std::make_unique<ThreadParser>() : nullptr),
          m_state(m_own ? *m_own : ThisThreadsParser())
    { }
    ~ThreadParserUse() { m_state.ReleaseOversized(); }
    ThreadParserUse(const ThreadParserUse&) = delete;
    ThreadParserUse& operator=(const ThreadParserUse&) = delete;
    ThreadParser& operator*() const { return m_state; }
    ThreadParser* operator->() const { return &m_state; }

private:
    std::unique_ptr<ThreadParser> m_own;
    ThreadParser& m_state;
};

// Room to grow, up to the kept size (a larger need is met exactly).
std::size_t WithRoom(std::size_t size, std::size_t kept)
{
    constexpr std::size_t step = 64u << 10;
    const std::size_t roomy = (size + size / 4 + step - 1) / step * step;
    return std::max(size, std::min(roomy, kept));
}

// The parser's own buffers ready for a text of `size` bytes.
void Reserve(simdjson::dom::parser& parser, std::size_t size)
{
    if (parser.capacity() >= size && parser.doc.capacity() >= size)
        return;
    const std::size_t capacity = WithRoom(size, kKeptTextSize);
    // After a failed allocation the parse allocates what it needs itself, or
    // reports the failure (the text then goes to the streaming parser).
    if (parser.allocate(capacity, parser.max_depth()) != simdjson::SUCCESS
        || parser.doc.allocate(capacity) != simdjson::SUCCESS)
        parser = simdjson::dom::parser();
}

std::optional<Json> ParseWith(simdjson::dom::parser& parser, std::string_view utf8, bool needsCopy, int maxDepth)
{
    Reserve(parser, utf8.size());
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

// The text's UTF-8 bytes in the thread's buffer, with simdjson's padding
// behind them. Nothing when the text is not valid UTF-16 (toUtf8 writes '?'
// for a lone surrogate, the encoder would not) or no buffer could be had:
// such a text is converted the usual way.
std::optional<std::string_view> ToThreadUtf8(ThreadParser& state, const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    const std::size_t needed = std::size_t(encoder.requiredSpace(text.size())) + simdjson::SIMDJSON_PADDING;
    if (state.utf8Capacity < needed) {
        state.utf8.reset();
        state.utf8Capacity = 0;
        const std::size_t capacity = WithRoom(needed, kKeptUtf8Capacity);
        state.utf8.reset(new (std::nothrow) char[capacity]);
        if (!state.utf8)
            return std::nullopt;
        state.utf8Capacity = capacity;
    }
    char* const end = encoder.appendToBuffer(state.utf8.get(), text);
    if (encoder.hasError() || (!text.isEmpty() && text.back().isHighSurrogate()))
        return std::nullopt;
    return std::string_view(state.utf8.get(), std::size_t(end - state.utf8.get()));
}

} // namespace

std::optional<Json> ParseJsonFast(std::string_view utf8, std::size_t allocationSize, int maxDepth)
{
    const ThreadParserUse state;
    return ParseWith(state->parser, utf8, allocationSize < utf8.size() + simdjson::SIMDJSON_PADDING, maxDepth);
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
    {
        const ThreadParserUse state;
        if (const std::optional<std::string_view> utf8 = ToThreadUtf8(*state, text)) {
            if (std::optional<Json> dom = ParseWith(state->parser, *utf8, false, maxDepth))
                return std::move(*dom);
            return ParseJsonStreaming(*utf8, maxDepth);
        }
    }
    // toUtf8 leaves room behind the text (three bytes for each character)
    // that usually covers simdjson's padding without a copy.
    const QByteArray bytes = text.toUtf8();
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    if (std::optional<Json> dom = ParseJsonFast(view, std::size_t(bytes.capacity()), maxDepth))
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

Json DomOfElement(simdjson::dom::element element)
{
    Json dom;
    SimdDomBuilder builder(kDefaultMaxDepth);
    builder.Build(element, 0, dom);
    return dom;
}

namespace {

// Whether a view may read the parsed text as the DOM would: it nests less
// deep than the limit (the DOM builder decides near it) and holds no "-0"
// (the DOM keeps it apart from 0). One pass over the structural positions.
bool ViewMayRead(const simdjson::dom::parser& parser, std::string_view text, int maxDepth)
{
    const auto& stage1 = *parser.implementation;
    int depth = 0;
    for (std::uint32_t i = 0; i < stage1.n_structural_indexes; ++i) {
        const std::size_t at = stage1.structural_indexes[i];
        if (at >= text.size())
            continue;
        switch (text[at]) {
        case '{':
        case '[':
            if (++depth >= maxDepth)
                return false;
            break;
        case '}':
        case ']': --depth; break;
        case '-':
            if (IsNegativeIntegerZeroAt(text, at))
                return false;
            break;
        default: break;
        }
    }
    return true;
}

// Marks the thread's parser busy while a view of its document is read.
class BusyWhileRead {
public:
    explicit BusyWhileRead(ThreadParser& state) : m_state(state) { m_state.busy = true; }
    ~BusyWhileRead() { m_state.busy = false; }
    BusyWhileRead(const BusyWhileRead&) = delete;
    BusyWhileRead& operator=(const BusyWhileRead&) = delete;

private:
    ThreadParser& m_state;
};

} // namespace

bool ReadObjectView(const QString& text, const std::function<void(const JsonView&)>& read, int maxDepth)
{
    const ThreadParserUse state;
    const std::optional<std::string_view> utf8 = ToThreadUtf8(*state, text);
    if (!utf8)
        return false;
    Reserve(state->parser, utf8->size());
    simdjson::dom::element root;
    if (state->parser.parse(utf8->data(), utf8->size(), false).get(root) != simdjson::SUCCESS
        || root.type() != simdjson::dom::element_type::OBJECT || !ViewMayRead(state->parser, *utf8, maxDepth))
        return false;
    const BusyWhileRead busy(*state);
    try {
        read(JsonViewAccess::Make(root));
    } catch (const TJsonViewFallback&) {
        return false;
    }
    return true;
}

} // namespace qern::json
