#include "platform/json/JsonParse.h"
#include "JsonDomDifference.h"
#include "ThrownMessage.h"
#include "platform/json/JsonView.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace qern::json;

namespace {

// Which parser a text ends in: the fast one builds the DOM, or it leaves the
// text to the streaming one (which then gives the DOM or the error).
enum class TPath { Fast, Streaming };

struct TParseCase {
    std::string text;
    TPath path;
    int maxDepth = kDefaultMaxDepth;
};

std::string Nested(const char* open, const char* inner, const char* close, int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

std::string ManyMembersWithADuplicate()
{
    std::string text = "{";
    for (int i = 0; i < 20; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + "\"k3\":\"x\",\"k0\":[]}";
}

std::vector<TParseCase> Cases()
{
    using P = TPath;
    return {
        // Escapes, surrogate pairs in either case, raw UTF-8, an escaped NUL.
        {R"({"s":"q\"b\\s\/ \b\f\n\r\t \u0001\u001F \u00e9\u20AC \ud83d\ude00 \uD83D\uDE00","n":"\u0000"})", P::Fast},
        {"[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\",\"\x7F\"]", P::Fast},
        {R"({"z":1,"a":[1.5,2,-3],"m":null,"t":true,"f":false,"o":{},"e":[]})", P::Fast},
        {" \t\n\r{ \"a\" : [ 1 , 2 ] } \n", P::Fast},
        {"null", P::Fast},
        {" null ", P::Fast},
        {"\"x\"", P::Fast},
        {"5", P::Fast},
        {"true", P::Fast},
        // Numbers at the edges: the kinds (unsigned without a sign, signed
        // with one, float with '.' or an exponent) and doubles bit for bit.
        {"[0,1,-1,0.0,-0.0,-0e0,0e5,1e-400,-1e-400,1E+2,1e2,0.1,123.456e-7,4.9406564584124654e-324,"
         "2.2250738585072011e-308,1.7976931348623157e308,9007199254740993,9007199254740993.0,"
         "3.141592653589793238462643383279,100000000000000000000000000000e-29]",
         P::Fast},
        {"[9223372036854775807,9223372036854775808,18446744073709551615,-9223372036854775808]", P::Fast},
        // "-0" is a signed zero there, integers past 64 bits are doubles.
        {"-0", P::Streaming},
        {"[0,-0]", P::Streaming},
        {R"({"a":-0,"b":0})", P::Streaming},
        {"18446744073709551616", P::Streaming},
        {"-9223372036854775809", P::Streaming},
        {"123456789012345678901234567890", P::Streaming},
        // Duplicate names: first position, last value.
        {R"({"a":1,"b":[2],"a":{"c":3}})", P::Fast},
        {ManyMembersWithADuplicate(), P::Fast},
        {R"([{"x":1,"x":2},{"y":{"z":1,"z":null}}])", P::Fast},
        // The byte order mark is skipped by the streaming parser only.
        {"\xEF\xBB\xBF{}", P::Streaming},
        // Nesting: a value may sit below maxDepth containers; a container
        // at that depth only when it is empty.
        {"[[[[]]]]", P::Fast, 3},
        {"[[[[1]]]]", P::Streaming, 3},
        {R"({"a":{"b":{"c":{}}}})", P::Fast, 3},
        {R"({"a":{"b":{"c":{"d":1}}}})", P::Streaming, 3},
        {R"({"a":[{"c":[]}]})", P::Fast, 3},
        {Nested("[", "", "]", 257), P::Fast},
        {Nested("[", "", "]", 258), P::Streaming},
        {Nested("{\"k\":", "1", "}", 256), P::Fast},
        {Nested("{\"k\":", "1", "}", 257), P::Streaming},
        {Nested("[", "1", "]", 1500), P::Streaming, 2000}, // past simdjson's own limit
        {Nested("[", "1", "]", 300) + "x", P::Streaming}, // too deep before the error further on
        // Malformed texts.
        {"", P::Streaming},
        {"   ", P::Streaming},
        {"NULL", P::Streaming},
        {"nul", P::Streaming},
        {"truex", P::Streaming},
        {"[1,]", P::Streaming},
        {R"({"a":1,})", P::Streaming},
        {R"({"a" 1})", P::Streaming},
        {"{'a':1}", P::Streaming},
        {"[1 2]", P::Streaming},
        {"{} x", P::Streaming},
        {"{} {}", P::Streaming},
        {"/*c*/{}", P::Streaming},
        {"[01]", P::Streaming},
        {"[1.]", P::Streaming},
        {"[.5]", P::Streaming},
        {"[+1]", P::Streaming},
        {"[-]", P::Streaming},
        {"[1e]", P::Streaming},
        {"[0x10]", P::Streaming},
        {"[NaN]", P::Streaming},
        {"[Infinity]", P::Streaming},
        {"[1e400]", P::Streaming},
        {"[-1e400]", P::Streaming},
        {R"(["\ud800"])", P::Streaming},
        {R"(["\udc00"])", P::Streaming},
        {R"(["\ud800\u0041"])", P::Streaming},
        {R"(["\ud800x"])", P::Streaming},
        {R"(["\ud800\ud800"])", P::Streaming},
        {R"(["\x"])", P::Streaming},
        {R"(["\u12"])", P::Streaming},
        {"[\"a\tb\"]", P::Streaming},
        {"[\"a\nb\"]", P::Streaming},
        {"[\"abc", P::Streaming},
        {"{\"a\":", P::Streaming},
        // Invalid UTF-8: a stray byte, a cut sequence, an overlong form, an
        // encoded surrogate, a code point past U+10FFFF.
        {"[\"\xFF\"]", P::Streaming},
        {"[\"\xC3\"]", P::Streaming},
        {"[\"\xC0\xAF\"]", P::Streaming},
        {"[\"\xED\xA0\x80\"]", P::Streaming},
        {"[\"\xF4\x90\x80\x80\"]", P::Streaming},
    };
}

} // namespace

// The fast parser builds the streaming parser's very DOM, or leaves the text
// to it; ParseJson then gives that DOM or raises that error.
TEST(JsonParse, FastParserBuildsTheStreamingParsersDomOrLeavesTheText)
{
    for (const TParseCase& c : Cases()) {
        SCOPED_TRACE(c.text.substr(0, 80));
        // The text alone (simdjson pads a copy) and with room behind it.
        std::string roomy = c.text;
        roomy.reserve(c.text.size() + 64);
        const std::optional<Json> fast = ParseJsonFast(c.text, c.text.size(), c.maxDepth);
        const std::optional<Json> fastInPlace = ParseJsonFast(roomy, roomy.capacity(), c.maxDepth);
        EXPECT_EQ(fast.has_value(), c.path == TPath::Fast);
        EXPECT_EQ(fastInPlace.has_value(), c.path == TPath::Fast);

        const QString error = ThrownMessage([&] { ParseJsonStreaming(c.text, c.maxDepth); });
        // ParseJson's own run, where a QString holds these bytes (not for
        // invalid UTF-8, nor a leading byte order mark, which fromUtf8 drops).
        const QString text = QString::fromStdString(c.text);
        const bool sameBytes = text.toStdString() == c.text;
        if (error != QLatin1String("<no error>")) {
            EXPECT_FALSE(fast.has_value());
            if (sameBytes)
                EXPECT_EQ(ThrownMessage([&] { ParseJson(text, c.maxDepth); }), error);
            continue;
        }
        const Json reference = ParseJsonStreaming(c.text, c.maxDepth);
        if (fast)
            EXPECT_EQ(JsonDomDifference(*fast, reference), "");
        if (fastInPlace)
            EXPECT_EQ(JsonDomDifference(*fastInPlace, reference), "");
        if (sameBytes)
            EXPECT_EQ(JsonDomDifference(ParseJson(text, c.maxDepth), reference), "");
    }
}

// ParseJson reads a QString as the bytes toUtf8 gives it, lone surrogates
// ('?') and all, whichever parser takes the text.
TEST(JsonParse, TextIsReadAsItsUtf8Bytes)
{
    const char16_t loneHigh[] = u"[\"a\xD800z\"]";
    const char16_t loneLow[] = u"[\"\xDC00\"]";
    const char16_t pair[] = u"{\"\xD83D\xDE00\":\"\xE9\x20AC\"}";
    const char16_t highAtEnd[] = u"[\"a\xD83D";
    const char16_t byteOrderMark[] = u"\xFEFF{}";
    for (const QString& text :
         {QString::fromUtf16(loneHigh), QString::fromUtf16(loneLow), QString::fromUtf16(pair),
          QString::fromUtf16(highAtEnd), QString::fromUtf16(byteOrderMark), QString(), QStringLiteral("[-0]")}) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray utf8 = text.toUtf8();
        const std::string_view bytes(utf8.constData(), std::size_t(utf8.size()));
        const QString error = ThrownMessage([&] { ParseJsonStreaming(bytes, kDefaultMaxDepth); });
        if (error != QLatin1String("<no error>")) {
            EXPECT_EQ(ThrownMessage([&] { ParseJson(text); }), error);
            continue;
        }
        EXPECT_EQ(JsonDomDifference(ParseJson(text), ParseJsonStreaming(bytes, kDefaultMaxDepth)), "");
    }
}

// The parser and buffers a thread keeps between texts leave nothing of one
// text in the next: larger and smaller texts in turn, and a text after one
// that was refused.
TEST(JsonParse, TextsInTurnReadAsEachAlone)
{
    std::string large = "[";
    for (int i = 0; i < 50000; ++i)
        large += "{\"k\":\"v" + std::to_string(i) + "\",\"n\":" + std::to_string(i) + "},";
    large.back() = ']';
    const std::vector<std::string> texts
        = {R"({"a":"x"})", large, R"(["short",1])", "[1,", large, "{}", R"({"b":[true]})"};
    for (int round = 0; round < 2; ++round)
        for (const std::string& text : texts) {
            SCOPED_TRACE(text.substr(0, 40));
            const QString error = ThrownMessage([&] { ParseJsonStreaming(text, kDefaultMaxDepth); });
            if (error != QLatin1String("<no error>"))
                EXPECT_EQ(ThrownMessage([&] { ParseJson(QString::fromStdString(text)); }), error);
            else
                EXPECT_EQ(JsonDomDifference(ParseJson(QString::fromStdString(text)),
                                            ParseJsonStreaming(text, kDefaultMaxDepth)),
                          "");
        }
}

// A view reads a text only where it reads it as the DOM does; what it reads
// is the DOM's very value, and a parse inside a read takes a parser of its
// own, leaving the text being read alone.
TEST(JsonParse, AViewReadsOnlyWhatItReadsAsTheDom)
{
    const std::vector<std::pair<std::string, bool>> cases{
        {R"({"a":[1,"x\u00e9",{"b":null}],"n":-2,"u":18446744073709551615,"d":-0.5})", true},
        {R"({"a":{"b":1,"b":2}})", false},
        {R"({"a":-0})", false},
        {R"([1])", false},
        {R"({"a":)", false},
        {"{\"a\":" + Nested("[", "", "]", 254) + "}", true},
        {"{\"a\":" + Nested("[", "", "]", 300) + "}", false},
    };
    for (const auto& [text, viewed] : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        Json seen;
        const bool read = ReadObjectView(QString::fromStdString(text), [&seen](const JsonView& root) {
            // Every object's names, as a field reader asks for them.
            std::function<void(const JsonView&)> walk = [&walk](const JsonView& v) {
                std::vector<JsonView::Member> members;
                v.Members(members);
                for (const auto& member : members)
                    walk(member.second);
                for (const JsonView& item : v)
                    walk(item);
            };
            walk(root);
            // A parse in the middle of the read.
            EXPECT_EQ(ParseJson(QStringLiteral("{\"inner\":[2]}"))["inner"][0], 2);
            seen = root.ToJson();
        });
        EXPECT_EQ(read, viewed);
        if (read)
            EXPECT_EQ(JsonDomDifference(seen, ParseJsonStreaming(text, kDefaultMaxDepth)), "");
    }
}
