/*
 * Pins down the exact text that JSON values and mapped documents are written as, and what is read
 * back from it. The DOM writer is first held against literal strings, then serves as the reference
 * for the token writer and for documents written straight to text. The small structs each offer a
 * static field map, which writes keys in declared order and finds them by name when reading. Later
 * tests read through these maps from text, a DOM or a view, with members missing, reordered,
 * unknown or malformed.
 */
#include "platform/json/JsonFieldMap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace qern::json;

namespace {
enum class TKind { kA, kB };
// Only the argument's type matters; its value is not looked at. The names stand in the order of
// the enumerators, so kB, value 1, appears as "kB" in the documents below.
const qern::rtti::EnumInfo& EnumInfoFor(TKind)
{
    static const qern::rtti::EnumInfo info{QStringLiteral("TKind"), {QStringLiteral("kA"), QStringLiteral("kB")}};
    return info;
}
} // namespace

namespace {
struct TInner {
    QString name;
    static const JsonFieldMap<TInner>& Fields()
    {
        // Built on the first call and returned by reference from then on. It holds member
        // pointers, not an object, so one map serves all documents of the type.
        static const auto map = JsonFieldMap<TInner>().String("name", &TInner::name);
        return map;
    }
};
struct TDoc {
    // No text read in these tests contains this word, so a title that is still "initial" after a
    // read shows that the field was left alone.
    QString title = QStringLiteral("initial");
    bool flag = false;
    int count = 0;
    double ratio = 0;
    TDateTime when;
    TKind kind = TKind::kA;
    std::unique_ptr<TInner> inner;
    std::vector<std::unique_ptr<TInner>> items;
    static const JsonFieldMap<TDoc>& Fields()
    {
        // The order of these calls is the order of the keys in the written text. Moving one
        // changes the string expected in the round trip test.
        static const auto map = JsonFieldMap<TDoc>()
                                    .String("title", &TDoc::title)
                                    .Bool("flag", &TDoc::flag)
                                    .Int("count", &TDoc::count)
                                    .Double("ratio", &TDoc::ratio)
                                    .DateTime("when", &TDoc::when)
                                    .Enum("kind", &TDoc::kind)
                                    .Object("inner", &TDoc::inner)
                                    .ObjectList("items", &TDoc::items);
        return map;
    }
};
} // namespace

TEST(JsonText, EscapesAndNumberForms)
{
    Json doc = Json::object();
    doc["s"] = FromQString(QStringLiteral("a/b\"c\\d\n\t\r\b\f") + QChar(1) + QChar(0x1F) + QStringLiteral("é"));
    doc["f"] = 0.1;
    // A whole double is written without a fraction, so 5.0 becomes 5 and parses again as an
    // integer. The 1e20 below gets an exponent with a capital E and no plus sign.
    doc["w"] = 5.0;
    doc["i"] = 42;
    doc["big"] = 1e20;
    EXPECT_EQ(WriteJson(doc),
              QStringLiteral(
                  "{\"s\":\"a\\/b\\\"c\\\\d\\n\\t\\r\\b\\f\\u0001\\u001Fé\",\"f\":0.1,\"w\":5,\"i\":42,\"big\":1E20}"));
    // The written text parses again (control characters included).
    EXPECT_EQ(ParseJson(WriteJson(doc))["s"], doc["s"]);
}

TEST(JsonText, NonFiniteNumbers)
{
    // JSON has no number for these two values. The default form writes null for both and so loses
    // which it was; QuotedText keeps the word, but as a string.
    Json a = Json::array({std::nan(""), INFINITY});
    EXPECT_EQ(WriteJson(a), QStringLiteral("[null,null]"));
    EXPECT_EQ(WriteJson(a, {NonFiniteForm::QuotedText}), QStringLiteral("[\"NAN\",\"INF\"]"));
}

// The token writer must give the very text the DOM writer gives: strings
// straight from UTF-16 (escapes, non-ASCII after an escape, lone surrogates,
// NUL, DEL) against their UTF-8 form in a DOM, and every other token kind.
TEST(JsonText, TokenWriterMatchesTheDomWriter)
{
    // The last entry sits on the borders of UTF-8 lengths: U+0080 and U+07FF are the first and
    // last characters of two bytes, U+0800 and U+FFFF those of three. The pair D83D DE00 is
    // U+1F600, which takes four.
    const QString strings[] = {
        QString(),
        QStringLiteral("plain ASCII 123"),
        QStringLiteral("a/b\"c\\d\n\t\r\b\f"),
        QString(QChar(0)) + QChar(1) + QChar(0x1F) + QChar(0x7F) + QChar(0x20),
        QStringLiteral("Größe / Ümlaut"),
        QStringLiteral("tab\tthen ü"),
        QStringLiteral("ends in é"),
        QStringLiteral("pair ") + QChar(0xD83D) + QChar(0xDE00),
        QStringLiteral("lone high ") + QChar(0xD800) + QStringLiteral(" x"),
        QStringLiteral("lone low ") + QChar(0xDC00),
        QStringLiteral("high at end ") + QChar(0xDBFF),
        QString(QChar(0xFFFF)) + QChar(0x80) + QChar(0x7FF) + QChar(0x800),
    };
    for (const QString& s : strings) {
        TextWriter writer;
        writer.String(s);
        EXPECT_EQ(writer.ToQString(), WriteJson(FromQString(s))) << s.toStdString();
    }

    // 0.1 + 0.2 needs 17 digits (0.30000000000000004), the next two literals round to a double at
    // or just below a power of ten, and 5e-324 is the smallest positive double. A shortcut in
    // formatting would show up on values like these.
    const double doubles[] = {0.1 + 0.2,
                              9.9999999999999995,
                              0.99999999999999994,
                              5e-324,
                              std::numeric_limits<double>::max(),
                              -0.0,
                              1e20,
                              5.0,
                              std::nan(""),
                              -INFINITY};
    for (const WriteOptions options :
         {WriteOptions{}, WriteOptions{NonFiniteForm::Text}, WriteOptions{NonFiniteForm::QuotedText}}) {
        // The DOM and the writer are filled side by side. The DOM keeps insertion order, so both
        // sides need the same members in the same sequence; a step added to one side alone makes
        // the texts differ.
        Json dom = Json::object();
        TextWriter writer(options);
        writer.BeginObject();
        Json numbers = Json::array();
        writer.Key("numbers");
        writer.BeginArray();
        for (double d : doubles) {
            numbers.push_back(d);
            writer.Double(d);
        }
        // The largest of these, 9223372036854775807, has no exact double, so integers must reach
        // the text without passing through one.
        for (std::int64_t i : {std::numeric_limits<std::int64_t>::min(), std::int64_t(0), std::int64_t(-7),
                               std::numeric_limits<std::int64_t>::max()}) {
            numbers.push_back(i);
            writer.Integer(i);
        }
        writer.EndArray();
        dom["numbers"] = numbers;
        writer.Key("empty array");
        writer.BeginArray();
        writer.EndArray();
        dom["empty array"] = Json::array();
        // KeyText prepares the key beforehand and RawKey puts it out as it is. The result must
        // equal what the DOM writer makes of the plain name, with its two inner quotes escaped.
        writer.RawKey(TextWriter::KeyText("empty \"object\""));
        writer.BeginObject();
        writer.EndObject();
        dom["empty \"object\""] = Json::object();
        writer.Key("null");
        writer.Null();
        dom["null"] = nullptr;
        writer.Key("flags");
        // Mixing the token kinds in one array checks the comma after each of them, including after
        // an empty object and after a whole DOM value inserted by Value.
        writer.BeginArray();
        writer.Bool(true);
        writer.Null();
        writer.Bool(false);
        writer.BeginObject();
        writer.EndObject();
        writer.Value(Json::parse(R"({"a":[1,{}],"b":"x/y"})"));
        writer.String(std::string_view("utf8 ü"));
        writer.EndArray();
        dom["flags"] = Json::parse(R"([true,null,false,{},{"a":[1,{}],"b":"x/y"},"utf8 ü"])");
        writer.EndObject();
        EXPECT_EQ(writer.ToQString(), WriteJson(dom, options));
    }
}

// Writers share the buffer a thread's last writer left: each still writes
// only its own text, after a longer one, inside another, and after handing
// its bytes over.
TEST(JsonText, WritersInTurnAndNestedWriteOnlyTheirOwnText)
{
    {
        TextWriter large;
        large.BeginArray();
        for (int i = 0; i < 10000; ++i)
            large.String(std::string_view("a longer text"));
        large.EndArray();
        // Each string is 13 characters and two quotes, with a comma after all but the last: 10000
        // * 15 + 9999, plus two brackets, is 160001.
        EXPECT_EQ(large.ToQString().size(), 10000 * 16 + 1);
    }
    // This writer is stopped after a key, with the value still due, while the inner one writes and
    // is destroyed. Its own text and its place in the object must survive that.
    TextWriter outer;
    outer.BeginObject();
    outer.Key("a");
    {
        TextWriter inner;
        inner.BeginArray();
        inner.Integer(1);
        inner.EndArray();
        EXPECT_EQ(inner.ToQString(), QStringLiteral("[1]"));
        // ToQString only reads the text, so the same bytes are still there to take. Taking them
        // empties the writer, and the next token stands alone as true, with neither [1] nor a
        // comma before it.
        EXPECT_EQ(inner.TakeUtf8(), QByteArray("[1]"));
        inner.Bool(true);
        EXPECT_EQ(inner.ToQString(), QStringLiteral("true"));
    }
    outer.String(std::string_view("x"));
    outer.EndObject();
    EXPECT_EQ(outer.ToQString(), QStringLiteral(R"({"a":"x"})"));
    TextWriter after;
    after.Null();
    EXPECT_EQ(after.ToQString(), QStringLiteral("null"));
}

TEST(JsonText, ParseKeepsOrderAndRejectsDeepNesting)
{
    // The names are not in alphabetical order, so a DOM that sorted them would give a different
    // text. 1.5 and 2 share an array, yet each keeps its own kind.
    const QString text = QStringLiteral("{\"z\":1,\"a\":[1.5,2],\"m\":null}");
    EXPECT_EQ(WriteJson(ParseJson(text)), text);
    EXPECT_TRUE(ParseJson(text)["a"][0].is_number_float());
    EXPECT_TRUE(ParseJson(text)["a"][1].is_number_integer());

    // 300 levels lie beyond the default depth and are refused although every bracket is matched;
    // 100 levels lie within it.
    const QString deep = QString(300, QLatin1Char('[')) + QString(300, QLatin1Char(']'));
    EXPECT_THROW(ParseJson(deep), EJsonParseError);
    const QString ok = QString(100, QLatin1Char('[')) + QString(100, QLatin1Char(']'));
    EXPECT_NO_THROW(ParseJson(ok));
    EXPECT_THROW(ParseJson(QStringLiteral("{\"a\":")), EJsonParseError);
}

TEST(JsonText, ParseFoldsDuplicateNamesLikeTheDom)
{
    // First position, last value, in small and in large objects.
    EXPECT_EQ(WriteJson(ParseJson(QStringLiteral(R"({"a":1,"b":[2],"a":{"c":3}})"))),
              QStringLiteral(R"({"a":{"c":3},"b":[2]})"));
    QString large = QStringLiteral("{");
    for (int i = 0; i < 20; ++i)
        large += QStringLiteral("\"k%1\":%1,").arg(i);
    // The loop leaves a trailing comma, so this second k3 can follow directly. The object still
    // has 20 members: "x" replaces the 3 at index 3, between k2 and k4.
    large += QStringLiteral("\"k3\":\"x\"}");
    const Json doc = ParseJson(large);
    EXPECT_EQ(doc.size(), 20u);
    EXPECT_EQ(doc.begin().key(), "k0");
    EXPECT_EQ(doc["k3"], "x");
    EXPECT_EQ(std::next(doc.begin(), 3).key(), "k3");
}

TEST(JsonFieldMap, WritesInDeclaredOrderAndRoundTrips)
{
    // flag, when and inner keep their start values and are written all the same: day 0 of
    // TDateTime as 1899-12-30 and an empty pointer as null.
    TDoc doc;
    doc.title = QStringLiteral("T");
    doc.count = 3;
    doc.ratio = 0.25;
    doc.kind = TKind::kB;
    doc.items.push_back(std::make_unique<TInner>());
    doc.items.back()->name = QStringLiteral("x");
    const QString text = DocumentToString(doc);
    EXPECT_EQ(text,
              QStringLiteral("{\"title\":\"T\",\"flag\":false,\"count\":3,\"ratio\":0.25,"
                             "\"when\":\"1899-12-30T00:00:00.000Z\",\"kind\":\"kB\",\"inner\":null,"
                             "\"items\":[{\"name\":\"x\"}]}"));
    TDoc back;
    DocumentFromString(back, text);
    EXPECT_EQ(DocumentToString(back), text);
}

namespace {
// Every field kind, a custom field and a key declared twice.
struct TAllKinds {
    QString text;
    bool flag = true;
    int count = -7;
    // This is 2^53 + 1, the first positive whole number a double cannot hold. A detour through
    // double would write 9007199254740992.
    qint64 big = 9007199254740993;
    double ratio = 0;
    TDateTime when{46000.5};
    TKind kind = TKind::kB;
    QStringList names;
    std::vector<double> values;
    std::unique_ptr<TInner> inner;
    std::vector<std::unique_ptr<TInner>> items;
    static const JsonFieldMap<TAllKinds>& Fields()
    {
        static const auto map
            = JsonFieldMap<TAllKinds>()
                  .String("text", &TAllKinds::text)
                  .Bool("flag", &TAllKinds::flag)
                  .Int("count", &TAllKinds::count)
                  .Int64("big", &TAllKinds::big)
                  .Double("ratio", &TAllKinds::ratio)
                  .DateTime("when", &TAllKinds::when)
                  .Enum("kind", &TAllKinds::kind)
                  .StringList("names", &TAllKinds::names)
                  .DoubleList("values", &TAllKinds::values)
                  .Object("inner", &TAllKinds::inner)
                  .ObjectList("items", &TAllKinds::items)
                  .Custom(
                      "custom",
                      [](const TAllKinds& d) {
                          // The ratio enters a DOM array here, so the chosen non-finite form must
                          // reach inside custom values too. The null beside it is a real null and
                          // stays one in the sentinel form.
                          return Json::array({d.count, d.ratio, nullptr});
                      },
                      [](TAllKinds&, const Json&) {})
                  // The later declaration writes in the earlier one's place.
                  .Custom(
                      "flag", [](const TAllKinds& d) { return Json(d.count); }, [](TAllKinds&, const Json&) {});
        return map;
    }
};
} // namespace

// Written straight as text, a document gives the very text its DOM gives,
// in every non-finite form; the stored results' stand-in form is the sentinel.
TEST(JsonFieldMap, TextWrittenStraightMatchesTheDomText)
{
    TAllKinds doc;
    doc.text = QStringLiteral("a/b\"") + QChar(1) + QStringLiteral("\u00e9\U0001F600") + QChar(0xD800);
    doc.ratio = std::nan("");
    doc.names = {QString(), QStringLiteral("x\ny")};
    doc.values = {0.1, 1e20, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    doc.inner = std::make_unique<TInner>();
    doc.inner->name = QStringLiteral("in");
    doc.items.push_back(std::make_unique<TInner>());
    // An empty pointer keeps its place in the list as null, so the list does not get shorter in
    // the text.
    doc.items.push_back(nullptr);
    for (NonFiniteForm form :
         {NonFiniteForm::Null, NonFiniteForm::Text, NonFiniteForm::QuotedText, NonFiniteForm::Sentinel}) {
        const WriteOptions options{form};
        EXPECT_EQ(DocumentToString(doc, options), WriteJson(TAllKinds::Fields().Write(doc), options)) << int(form);
    }
    // In this form NaN and positive infinity both become 999999999 and negative infinity becomes
    // -999999999, so a reader of the text cannot tell the first two apart.
    const QString text = DocumentToString(doc, {NonFiniteForm::Sentinel});
    EXPECT_TRUE(text.startsWith(QLatin1String("{\"text\":")));
    EXPECT_TRUE(text.contains(QLatin1String(",\"flag\":-7,\"count\":-7,\"big\":9007199254740993,"
                                            "\"ratio\":999999999,")));
    EXPECT_TRUE(text.contains(QLatin1String("\"values\":[0.1,1E20,-999999999,999999999]")));
    EXPECT_TRUE(text.endsWith(QLatin1String("\"items\":[{\"name\":\"\"},null],\"custom\":[-7,999999999,null]}")));
    EXPECT_EQ(text.count(QLatin1String("\"flag\"")), 1);
}

TEST(JsonFieldMap, MissingKeysKeepInitialValuesAndLenientNumbers)
{
    // Blank text and null in either case count as no document: nothing is thrown and no field
    // changes. "NULL" is accepted here although it is not JSON.
    for (const char* empty : {"", "  ", "null", "NULL"}) {
        TDoc doc;
        DocumentFromString(doc, QString::fromLatin1(empty));
        EXPECT_EQ(doc.title, QStringLiteral("initial"));
    }
    TDoc doc;
    // Values of the wrong kind do not throw: "2.5" is read as a number, while count and kind end
    // at 0 and kA, which are also their start values. An empty object, unlike null, creates the
    // inner struct.
    DocumentFromString(doc, QStringLiteral("{\"ratio\":\"2.5\",\"count\":\"x\",\"kind\":\"kZ\",\"inner\":{}}"));
    EXPECT_EQ(doc.title, QStringLiteral("initial"));
    EXPECT_EQ(doc.ratio, 2.5);
    EXPECT_EQ(doc.count, 0);
    EXPECT_EQ(doc.kind, TKind::kA);
    ASSERT_TRUE(doc.inner);
    EXPECT_EQ(TDoc::Fields().Keys().first(), QStringLiteral("title"));
}

// Members are found by name wherever they stand: reversed, among unknown
// ones, some missing; a key declared twice is read by both fields.
TEST(JsonFieldMap, ReadFindsMembersInAnyOrder)
{
    TAllKinds doc;
    doc.text = QStringLiteral("t");
    doc.count = 12;
    doc.names = {QStringLiteral("n")};
    doc.inner = std::make_unique<TInner>();
    doc.items.push_back(std::make_unique<TInner>());
    const Json written = TAllKinds::Fields().Write(doc);
    const QString expected = DocumentToString(doc);

    Json reversed = Json::object();
    reversed["unknown"] = 1;
    // Each known member is followed by an unknown one, such as "xcount", so no field finds its
    // value at the position it was declared in. The similar names also rule out matching by a part
    // of the name.
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
        reversed[it.key()] = it.value();
        reversed["x" + it.key()] = nullptr;
    }
    TAllKinds fromReversed;
    TAllKinds::Fields().Read(fromReversed, reversed);
    EXPECT_EQ(DocumentToString(fromReversed), expected);

    Json partial = written;
    // Both removed members stand before others that are still present. The missing fields keep
    // their start values, -7 and an empty list, and those after them must still be read.
    partial.erase("count");
    partial.erase("names");
    TAllKinds fromPartial;
    TAllKinds::Fields().Read(fromPartial, partial);
    EXPECT_EQ(fromPartial.count, -7);
    EXPECT_TRUE(fromPartial.names.isEmpty());
    EXPECT_EQ(fromPartial.text, QStringLiteral("t"));
    EXPECT_EQ(fromPartial.items.size(), 1u);
}

TEST(JsonFieldMap, ObjectTextRejectsOtherTopLevelValues)
{
    // The first four are valid JSON but not objects; the last two are cut short or hold a second
    // value. All must throw instead of leaving the document quietly unchanged.
    for (const char* text : {"[1]", "5", "\"x\"", "true", "{\"title\":", "{} {}"}) {
        TDoc doc;
        EXPECT_THROW(DocumentFromObjectString(doc, QString::fromLatin1(text)), EJsonParseError) << text;
    }
    TDoc doc;
    // null is the one value besides an object that is accepted here, and it leaves the document as
    // it was.
    DocumentFromObjectString(doc, QStringLiteral(" null "));
    DocumentFromObjectString(doc, QStringLiteral("{\"title\":\"a\\/b\"}"));
    EXPECT_EQ(doc.title, QStringLiteral("a/b"));
}

namespace {
struct TKeptDateDoc {
    TKeptDateTime when;
    static const JsonFieldMap<TKeptDateDoc>& Fields()
    {
        static const auto map = JsonFieldMap<TKeptDateDoc>().KeptDateTime("when", &TKeptDateDoc::when);
        return map;
    }
};
} // namespace

// A kept date reads as the wall time its text names (an offset is not taken
// into it) and is written back as stored while its value stays; a value set
// anew is written in the program's form. Read from the DOM and from a view alike.
TEST(JsonFieldMap, KeptDatesAreWrittenBackAsStored)
{
    const double wall = qern::EncodeDateTime({2023, 3, 15, 3, 0, 0, 0});
    // Values that are not strings read as 0 but are still written back word for word. A string
    // must be a valid date, and its offset must be valid too, although the value does not use it.
    // Applying -01:00 to 9999-12-31T23:30 would lead into the year 10000; the wall time stays
    // within range.
    const struct {
        const char* stored;
        std::optional<double> value; // none: the document does not read
    } cases[] = {
        {R"("2023-03-15T03:00:00.000Z")", wall},
        {R"("2023-03-15T03:00:00.000+01:00")", wall},
        {R"("2023-03-15T03:00:00.000-05:30")", wall},
        {R"("2023-03-15T03:00:00Z")", wall},
        {R"("9999-12-31T23:30:00.000-01:00")", qern::EncodeDateTime({9999, 12, 31, 23, 30, 0, 0})},
        {R"("0001-01-01T00:00:00.000Z")", qern::EncodeDateTime({1, 1, 1, 0, 0, 0, 0})},
        {"null", 0.0},
        {"7", 0.0},
        {"45000.5", 0.0},
        {"true", 0.0},
        {"{}", 0.0},
        {R"("x")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("2023-03-15T03:00:00.000+99:99")", std::nullopt},
        {R"("2023-03-15T03:00:00.000+24:00")", std::nullopt},
        {R"("2023-13-15T12:00:00.000Z")", std::nullopt},
        {R"("0000-01-01T00:00:00.000Z")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString text = QStringLiteral("{\"when\":%1}").arg(QString::fromUtf8(c.stored));
        TKeptDateDoc fromDom;
        TKeptDateDoc fromView;
        const auto readView = [&] {
            // The result tells whether the view could take the text at all. An exception from a
            // field passes out through this call, which the refused cases rely on.
            return ReadObjectView(text, [&](const JsonView& root) { TKeptDateDoc::Fields().Read(fromView, root); });
        };
        if (!c.value) {
            EXPECT_THROW(DocumentFromObjectString(fromDom, text), EJsonParseError);
            EXPECT_THROW(readView(), EJsonParseError);
            continue;
        }
        DocumentFromObjectString(fromDom, text);
        ASSERT_TRUE(readView());
        for (TKeptDateDoc* doc : {&fromDom, &fromView}) {
            EXPECT_EQ(doc->when.value, *c.value);
            EXPECT_EQ(DocumentToString(*doc), text);
            // A new value is the program's own; the one read again is the stored text again.
            doc->when = TDateTime{45001.25};
            // Day 45000 is 2023-03-15, so 45001.25 is the day after, a quarter of a day in: 06:00.
            EXPECT_EQ(DocumentToString(*doc), QStringLiteral(R"({"when":"2023-03-16T06:00:00.000Z"})"));
            // The stored text outlives the change above and counts again once the value matches.
            // For a stored null, setting 0 gives null again, not a date in 1899.
            doc->when = TDateTime{*c.value};
            EXPECT_EQ(DocumentToString(*doc), text);
        }
    }
}
