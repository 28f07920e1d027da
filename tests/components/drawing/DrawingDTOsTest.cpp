/*
 * Pins the JSON text of a drawing document and the text form of a path. A drawing built in code
 * and a literal text describe the same content, so one test checks writing against that text and
 * another reads it and writes it again. The other document tests feed the reader odd colours,
 * rectangles, damaged members and broken text, and draw the line between input that reads as zero
 * and input that raises EJsonParseError. The last test uses TPathData directly, without JSON
 * around it.
 */
#include "drawing_dto/DrawingDTOs.h"
#include "components/drawing/PathData.h"

#include <gtest/gtest.h>

using namespace qern::json;

namespace {

// The object form of kSmallDrawingJson: a value changed here must be changed in that text too, or
// the exact comparison fails.
std::unique_ptr<TDrawingDTOs> SmallDrawing()
{
    auto docs = std::make_unique<TDrawingDTOs>();
    auto drawing = std::make_unique<TDrawingDTO>();
    drawing->title = QStringLiteral("Floor 1");
    drawing->id = QStringLiteral("{0F8A3C2E-1B4D-4E5F-9A6B-7C8D9E0F1A2B}");
    auto stroke = std::make_unique<TPathDataDTO>();
    stroke->pathData = QStringLiteral("M10,20 L30.5,40 ");
    // Colours are written as signed 32-bit numbers: 0xFF000000 is 4278190080, less 4294967296
    // gives the -16777216 in the text.
    stroke->foreGroundColor = 0xFF000000;
    stroke->backGroundColor = 0xFFFFFFFF;
    // 0.1 has no exact float. Widened to double and written with 15 significant digits it becomes
    // 0.100000001490116, so this value also pins the number format.
    stroke->lineThickness = 0.1f;
    drawing->data.push_back(std::move(stroke));
    auto box = std::make_unique<TPathDataDTO>();
    // The rectangle leaves pathData and backGroundColor unset, which shows that defaults are still
    // written, as "" and 0.
    box->pathType = TPathDataEntryType::rect;
    box->foreGroundColor = 0xFFFF0000;
    box->lineThickness = 2;
    box->noFill = true;
    box->boundingRectangle = TRectF{100, 80, 20.25f, 10};
    drawing->data.push_back(std::move(box));
    auto link = std::make_unique<TLinkAreaDTO>();
    link->areaCompareID = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    link->name = QStringLiteral("Kitchen");
    link->position = TPointF{150, 60.5f};
    link->scale = TSizeF{1, 1};
    drawing->areaLinks.push_back(std::move(link));
    drawing->targetSize = TSizeF{400, 300};
    docs->drawings.push_back(std::move(drawing));
    return docs;
}

// The member foreGroundColor is stored under the key oreGroundColor, and the reading tests use the
// same spelling, so writer and reader must keep it together. A rectangle is written as its four
// numbers followed by its two corner points, each point again as a nested pair and then its two
// numbers.
const QString kSmallDrawingJson = QStringLiteral(
    R"({"drawings":[{"title":"Floor 1","id":"{0F8A3C2E-1B4D-4E5F-9A6B-7C8D9E0F1A2B}","data":[)"
    R"({"pathType":"path","pathData":"M10,20 L30.5,40 ","oreGroundColor":-16777216,"backGroundColor":-1,)"
    R"("lineThickness":0.100000001490116,"noFill":false,"boundingRectangle":[0,0,0,0,[[0,0],0,0],[[0,0],0,0]]},)"
    R"({"pathType":"rect","pathData":"","oreGroundColor":-65536,"backGroundColor":0,"lineThickness":2,)"
    R"("noFill":true,"boundingRectangle":[100,80,20.25,10,[[100,80],100,80],[[20.25,10],20.25,10]]}],)"
    R"("areaLinks":[{"areaCompareID":"{11111111-2222-3333-4444-555555555555}","name":"Kitchen",)"
    R"("position":[[150,60.5],150,60.5],"scale":[1,1]}],"targetSize":[400,300]}]})");

} // namespace

TEST(DrawingDTOs, WritesTheExactDocumentText) { EXPECT_EQ(SmallDrawing()->ToJSON(), kSmallDrawingJson); }

TEST(DrawingDTOs, ReadsItsOwnTextBackUnchanged)
{
    const auto docs = TDrawingDTOs::FromJSON(kSmallDrawingJson);
    ASSERT_EQ(docs->drawings.size(), 1u);
    const TDrawingDTO& d = *docs->drawings[0];
    ASSERT_EQ(d.data.size(), 2u);
    // The 15 written digits are enough to round back to exactly the same float, so equality is
    // right here and no tolerance is needed.
    EXPECT_EQ(d.data[0]->lineThickness, 0.1f);
    EXPECT_EQ(d.data[1]->pathType, TPathDataEntryType::rect);
    EXPECT_EQ(d.data[1]->boundingRectangle, (TRectF{100, 80, 20.25f, 10}));
    EXPECT_EQ(d.areaLinks[0]->position, (TPointF{150, 60.5f}));
    EXPECT_EQ(d.targetSize, (TSizeF{400, 300}));
    // Writing the result again also covers the members not compared one by one above, such as the
    // title, the IDs and noFill.
    EXPECT_EQ(docs->ToJSON(), kSmallDrawingJson);
}

TEST(DrawingDTOs, ColoursReadFromSignedAndUnsignedForms)
{
    const struct {
        const char* text;
        TAlphaColor expected;
    } cases[] = {
        {"-16777216", 0xFF000000},
        {"4278190080", 0xFF000000},
        {"-1", 0xFFFFFFFF},
        {"4294967295", 0xFFFFFFFF},
        {"0", 0},
        {"4294967296", 0}, // only the low 32 bits count
        {"\"red\"", 0},
        {"null", 0},
    };
    for (const auto& c : cases) {
        // The marker %1 stands twice in the text and a single arg() call replaces both, so the two
        // colour members get the same input.
        const auto docs = TDrawingDTOs::FromJSON(
            QStringLiteral(R"({"drawings":[{"data":[{"oreGroundColor":%1,"backGroundColor":%1}]}]})").arg(c.text));
        const TPathDataDTO& entry = *docs->drawings.at(0)->data.at(0);
        EXPECT_EQ(entry.foreGroundColor, c.expected) << c.text;
        EXPECT_EQ(entry.backGroundColor, c.expected) << c.text;
    }
    // The writer gives the signed form only, whichever of the two forms was read.
    EXPECT_EQ(WriteJson(WriteAlphaColor(0xFFFFFFFF)), QStringLiteral("-1"));
}

// Elements are applied from left to right, later ones overwriting earlier ones. In the last case
// [[5,6]] replaces 1,2 by 5,6; then [[9,10],11] first sets the second corner to 9,10, and the 11
// after the pair replaces the 9, which leaves 5, 6, 11, 10.
TEST(DrawingDTOs, RecordArraysReadElementByElement)
{
    const struct {
        const char* rect;
        TRectF expected;
    } cases[] = {
        {"[1,2,3,4]", {1, 2, 3, 4}},
        {"[1,2]", {1, 2, 0, 0}},
        // The corner points come later and win.
        {"[1,2,3,4,[[5,6],7,8]]", {7, 8, 3, 4}},
        {"[1,2,3,4,[[5,6]],[[9,10],11]]", {5, 6, 11, 10}},
    };
    for (const auto& c : cases) {
        Json v = Json::parse(c.rect);
        EXPECT_EQ(ReadRectF(v), c.expected) << c.rect;
    }
}

// A wrong value costs only its own member: the objects around it are still read, so a partly
// damaged drawing keeps the rest of its content.
TEST(DrawingDTOs, DamagedDocumentsReadAsZeroValues)
{
    // Every member of the wrong kind.
    auto docs = TDrawingDTOs::FromJSON(QStringLiteral(
        R"({"drawings":[{"title":[],"id":{},"data":[{"pathType":3,"pathData":[],"oreGroundColor":{},)"
        R"("backGroundColor":[1],"lineThickness":"thick","noFill":"yes","boundingRectangle":"r"},7,null],)"
        R"("areaLinks":[{"areaCompareID":null,"name":false,"position":{"x":1},"scale":"big"}],"targetSize":5}]})"));
    ASSERT_EQ(docs->drawings.size(), 1u);
    const TDrawingDTO& d = *docs->drawings[0];
    EXPECT_EQ(d.title, QString());
    ASSERT_EQ(d.data.size(), 1u); // the number and the null are not entries
    const TPathDataDTO& e = *d.data[0];
    // The number 3 is no type name, so the entry falls back to path.
    EXPECT_EQ(e.pathType, TPathDataEntryType::path);
    EXPECT_EQ(e.pathData, QString());
    EXPECT_EQ(e.foreGroundColor, 0u);
    EXPECT_EQ(e.backGroundColor, 0u);
    EXPECT_EQ(e.lineThickness, 0);
    EXPECT_FALSE(e.noFill);
    EXPECT_EQ(e.boundingRectangle, TRectF());
    ASSERT_EQ(d.areaLinks.size(), 1u);
    EXPECT_EQ(d.areaLinks[0]->name, QString());
    EXPECT_EQ(d.areaLinks[0]->position, TPointF());
    EXPECT_EQ(d.areaLinks[0]->scale, TSizeF());
    EXPECT_EQ(d.targetSize, TSizeF());

    // Missing members, numbers out of range, an over-long record array.
    QString hugeRect = QStringLiteral("[");
    for (int i = 0; i < 100000; ++i)
        hugeRect += QStringLiteral("1,");
    // Closes the array at 100001 elements, far more than the six a rectangle is written with.
    hugeRect += QStringLiteral("1]");
    docs = TDrawingDTOs::FromJSON(
        QStringLiteral(R"({"drawings":[{"data":[{"lineThickness":"NaN","boundingRectangle":%1},)"
                       R"({"lineThickness":1e300,"boundingRectangle":["INF","-INF",3,4]}],)"
                       R"("areaLinks":[{}],"targetSize":[1e40,2]},{}]})")
            .arg(hugeRect));
    ASSERT_EQ(docs->drawings.size(), 2u);
    const TDrawingDTO& d2 = *docs->drawings[0];
    EXPECT_EQ(d2.data[0]->lineThickness, 0);
    // The first four elements were valid ones, yet the over-long array gives a zero rectangle and
    // not 1, 1, 1, 1.
    EXPECT_EQ(d2.data[0]->boundingRectangle, TRectF());
    // 1e300 fits a double but not a float, so it reads as zero and not as infinity.
    EXPECT_EQ(d2.data[1]->lineThickness, 0);
    // The two strings give zero while 3 and 4 beside them are kept.
    EXPECT_EQ(d2.data[1]->boundingRectangle, (TRectF{0, 0, 3, 4}));
    EXPECT_EQ(d2.areaLinks[0]->name, QString());
    EXPECT_EQ(d2.targetSize, (TSizeF{0, 2}));
    // An empty object still counts as a drawing, unlike the number and the null in the data list
    // above.
    EXPECT_TRUE(docs->drawings[1]->data.empty());

    // Empty text, null, and a null list are no drawings.
    for (const QString& text : {QString(), QStringLiteral("null"), QStringLiteral(R"({"drawings":null})")})
        EXPECT_TRUE(TDrawingDTOs::FromJSON(text)->drawings.empty()) << text.toStdString();
}

TEST(DrawingDTOs, MalformedOrTooDeepTextRaises)
{
    EXPECT_THROW(TDrawingDTOs::FromJSON(QStringLiteral(R"({"drawings":[)")), EJsonParseError);
    // A root or list of another kind is not read as no drawings (which the
    // next write would store).
    for (const char* text : {R"({"drawings":"none"})", R"({"drawings":{"title":"Attic"}})", "[1,2]", "7"})
        EXPECT_THROW(TDrawingDTOs::FromJSON(QString::fromLatin1(text)), EJsonParseError) << text;
    // A number beyond the double range is not taken as infinity.
    EXPECT_THROW(TDrawingDTOs::FromJSON(QStringLiteral(R"({"drawings":[{"targetSize":[1e999,1]}]})")), EJsonParseError);
    // The 5000 brackets are all closed again, so the nesting depth is the only reason for this
    // text to be refused.
    const QString deep = QStringLiteral(R"({"drawings":[{"data":[{"boundingRectangle":)") + QString(5000, u'[')
        + QString(5000, u']') + QStringLiteral("}]}]}");
    EXPECT_THROW(TDrawingDTOs::FromJSON(deep), EJsonParseError);
}

TEST(PathData, TextRoundTripAndTolerantReading)
{
    TPathData path;
    path.MoveTo({10, 20});
    path.LineTo({30.5f, 0.1f});
    path.CurveTo({1, 2}, {3, 4}, {5, 6});
    path.ClosePath();
    // Each command is followed by a space, the last one included, so the text ends in a blank
    // after Z.
    const QString text = path.Data();
    EXPECT_EQ(text, QStringLiteral("M10,20 L30.5,0.100000001490116 C1,2 3,4 5,6 Z "));
    TPathData back;
    back.SetData(text);
    EXPECT_EQ(back.Data(), text);

    // Whatever form is read, the text comes back with absolute M, L, C and Z only. In the first
    // case the second pair after M becomes a line to 3,4; l1 1 then leads to 4,5, h2 to 6,5 and
    // v-3 to 6,2. In the second case all three points of the curve are relative to 1,1, where the
    // curve starts. What was read before an error is kept.
    const struct {
        const char* input;
        const char* read;
    } cases[] = {
        {"M1,2 3,4 l1 1 h2 v-3", "M1,2 L3,4 L4,5 L6,5 L6,2 "},
        {"m1 1 c1,0 1,1 0,1 z", "M1,1 C2,1 2,2 1,2 Z "},
        {"M1,2 L3,4 Q1,1 2,2", "M1,2 L3,4 "}, // an unknown command ends the path
        {"M1,2 L1e999,3 L5,5", "M1,2 "}, // so does a number out of range
        {"M1,2 L3", "M1,2 "}, // and a missing coordinate
        {"5,5 L1,1", ""}, // numbers before any command
        {"M 1e1,-2.5e-1 L+3 .5", "M10,-0.25 L3,0.5 "},
        {"", ""},
    };
    for (const auto& c : cases) {
        TPathData p;
        p.SetData(QString::fromLatin1(c.input));
        EXPECT_EQ(p.Data(), QString::fromLatin1(c.read)) << c.input;
    }
}
