/*
 * Tests a paint box that keeps its strokes, shapes and area links as entries and renders them into
 * an image four times the control size. Mouse events sent to the widget go to the current tool,
 * which adds or moves entries, and the change callback counts finished actions. The tests then
 * look at the entries, the image or a grab of the widget; entries and grabs use control
 * coordinates, while image positions are multiplied by four. Point reduction is tested alone
 * first, because a released pen stroke passes through it.
 */
#include "components/drawing/VectorPaintBox.h"

#include "platform/json/JsonText.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Delivers the event before returning, so a test can check its effect on the next line.
void Send(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// A press, moves through the given points, and a release at the last one.
void Drag(QWidget& w, const std::vector<QPointF>& points)
{
    // Needs at least one point, since front() and back() are undefined on an empty list.
    Send(w, QEvent::MouseButtonPress, points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        Send(w, QEvent::MouseMove, points[i]);
    Send(w, QEvent::MouseButtonRelease, points.back());
}

void Tap(QWidget& w, QPointF at)
{
    Send(w, QEvent::MouseButtonPress, at);
    Send(w, QEvent::MouseButtonRelease, at);
}

// Takes only the positions and drops the kind of each path command, so strokes compare as plain
// point lists.
std::vector<TPointF> StrokePoints(const TPathDataEntry& entry)
{
    std::vector<TPointF> points;
    for (const auto& p : entry.pathData.Points())
        points.push_back(p.Point);
    return points;
}

struct PaintBox : ::testing::Test {
    TVectorPaintBox box;
    int changes = 0;
    PaintBox()
    {
        // The image takes its size from the widget, so resize comes first: 400 by 300 gives an
        // image of 1600 by 1200.
        box.resize(400, 300);
        box.ResizeBitmap();
        box.SetOnChanged([this](TVectorPaintBox*) { ++changes; });
    }
};

} // namespace

// The two ends stay, and the inner point farthest from the segment between them splits the line if
// it lies more than the tolerance away; each side is then treated alike. In the fourth case (2, 3)
// splits first and (6, -1.5) next. The point (4, 0) is about 2.1 from the line (2, 3) to (10, 0),
// but only 0.5 from the new line to (6, -1.5), so it goes.
TEST(DouglasPeucker, KeepsOnlyPointsFartherThanTheTolerance)
{
    using Points = std::vector<TPointF>;
    // Distance is measured to the segment and not to the endless line: (12, 0) lies on the line
    // through (0, 0) and (10, 0) but 2 beyond its end, so it stays. When start and end coincide
    // the distance to that point counts. Fewer than two points give an empty result.
    const struct {
        const char* name;
        Points input;
        double tolerance;
        Points kept;
    } cases[] = {
        {"points on a line", {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {10, 10}}, 1, {{0, 0}, {10, 10}}},
        {"one unit off is dropped", {{0, 0}, {5, 1}, {10, 0}}, 1, {{0, 0}, {10, 0}}},
        {"one and a half off is kept", {{0, 0}, {5, 1.5f}, {10, 0}}, 1, {{0, 0}, {5, 1.5f}, {10, 0}}},
        {"the farthest first, then each side",
         {{0, 0}, {2, 3}, {4, 0}, {6, -1.5f}, {8, 0}, {10, 0}},
         1,
         {{0, 0}, {2, 3}, {6, -1.5f}, {10, 0}}},
        {"beyond the segment's end counts from the end", {{0, 0}, {12, 0}, {10, 0}}, 1, {{0, 0}, {12, 0}, {10, 0}}},
        {"a stroke back to its start", {{0, 0}, {5, 5}, {0, 0}}, 1, {{0, 0}, {5, 5}, {0, 0}}},
        {"equal points", {{3, 3}, {3, 3}, {3, 3}}, 1, {{3, 3}, {3, 3}}},
        {"tolerance zero keeps every bend", {{0, 0}, {5, 0.01f}, {10, 0}}, 0, {{0, 0}, {5, 0.01f}, {10, 0}}},
        {"two points", {{1, 2}, {3, 4}}, 1, {{1, 2}, {3, 4}}},
        {"one point", {{1, 2}}, 1, {}},
        {"none", {}, 1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DouglasPeucker(c.input, c.tolerance), c.kept) << c.name;
}

TEST_F(PaintBox, PenStrokeIsRecordedAndSmoothedWhenReleased)
{
    box.SetForegroundColor(0xFF0000FF);
    box.SetThickness(3);
    // Against the line from first to last point, (40, 9.5) is farthest off, by 18.4, and is kept.
    // The two points before it are then less than 0.7 from the line (10, 10) to (40, 9.5) and are
    // dropped.
    Drag(box, {{10, 10}, {20, 10.5}, {30, 10}, {40, 9.5}, {50, 40}});
    ASSERT_EQ(box.FPathDataEntries.size(), 1u);
    const TPathDataEntry& stroke = *box.FPathDataEntries[0];
    EXPECT_EQ(stroke.pathType, TPathDataEntryType::path);
    EXPECT_EQ(stroke.ForeGroundColor, 0xFF0000FFu);
    EXPECT_EQ(stroke.LineThickness, 3);
    EXPECT_EQ(StrokePoints(stroke), (std::vector<TPointF>{{10, 10}, {40, 9.5f}, {50, 40}}));
    // One change for the whole stroke, not one for each move.
    EXPECT_EQ(changes, 1);
    // The stroke is in the image, in the stroke colour.
    EXPECT_EQ(box.Bitmap().pixelColor(4 * 25, 4 * 10), QColor(0, 0, 255));
}

TEST_F(PaintBox, PenTapLeavesAZeroLengthStroke)
{
    Tap(box, {70, 80});
    ASSERT_EQ(box.FPathDataEntries.size(), 1u);
    // The release adds a second, equal point: the stroke has a start and an end although its
    // length is zero.
    EXPECT_EQ(StrokePoints(*box.FPathDataEntries[0]), (std::vector<TPointF>{{70, 80}, {70, 80}}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.Bitmap().pixelColor(4 * 70, 4 * 80), QColor(0, 0, 0)); // it shows as a dot
}

TEST_F(PaintBox, PaintingDuringAStrokeLeavesItAlone)
{
    // The entry exists from the press on, so it can be inspected before the release.
    Send(box, QEvent::MouseButtonPress, {10, 10});
    Send(box, QEvent::MouseMove, {20, 40});
    const int points = box.FPathDataEntries[0]->pathData.Count();
    // grab() renders the widget and so runs its painting code in the middle of the stroke.
    box.grab();
    box.grab();
    EXPECT_EQ(box.FPathDataEntries[0]->pathData.Count(), points);
    Send(box, QEvent::MouseButtonRelease, {20, 40});
}

TEST_F(PaintBox, ShapesKeepTheDragStartAsTopLeft)
{
    box.SetBackgroundColor(0xFF00FF00);
    for (auto tool : {TVectorPaintBox::fdRectangle, TVectorPaintBox::fdEllipse}) {
        box.SetFuncDraw(tool);
        // Drags up and to the left, so the end point has smaller coordinates than the start.
        Drag(box, {{300, 200}, {250, 150}, {100, 50}});
    }
    box.SetNoFill(true);
    box.SetFuncDraw(TVectorPaintBox::fdRectangle);
    Drag(box, {{10, 10}, {60, 60}});
    ASSERT_EQ(box.FPathDataEntries.size(), 3u);
    const TPathDataEntry& rect = *box.FPathDataEntries[0];
    EXPECT_EQ(rect.pathType, TPathDataEntryType::rect);
    // The four numbers are the start point and the end point as dragged, not a width and height,
    // and they are not sorted: the right edge 100 is less than the left edge 300. Drawing has to
    // cope with that order, as the filled pixel checked below shows.
    EXPECT_EQ(rect.BoundingRectangle, (TRectF{300, 200, 100, 50}));
    EXPECT_EQ(rect.BackGroundColor, 0xFF00FF00u);
    EXPECT_FALSE(rect.NoFill);
    EXPECT_EQ(box.FPathDataEntries[1]->pathType, TPathDataEntryType::ellipse);
    EXPECT_EQ(box.FPathDataEntries[1]->BoundingRectangle, (TRectF{300, 200, 100, 50}));
    EXPECT_TRUE(box.FPathDataEntries[2]->NoFill);
    EXPECT_EQ(changes, 3);
    // Filled shapes show the fill colour; the shape without fill leaves white.
    EXPECT_EQ(box.Bitmap().pixelColor(4 * 280, 4 * 180), QColor(0, 255, 0));
    EXPECT_EQ(box.Bitmap().pixelColor(4 * 35, 4 * 35), QColor(255, 255, 255));
}

TEST_F(PaintBox, AreaLinksArePlacedTappedAndMoved)
{
    std::vector<TPointF> placed;
    box.SetOnAddAreaLinkClick([&](TVectorPaintBox*, Qt::MouseButton button, Qt::KeyboardModifiers, float x, float y) {
        EXPECT_EQ(button, Qt::LeftButton);
        placed.push_back({x, y});
    });
    box.SetFuncDraw(TVectorPaintBox::fdLinkArea);
    // With this tool a tap only reports its position; adding the link is left to the callback, so
    // no entry appears.
    Tap(box, {100, 100});
    EXPECT_EQ(placed, (std::vector<TPointF>{{100, 100}}));
    EXPECT_TRUE(box.FPathDataEntries.empty());

    box.AddAreaLink(QStringLiteral("{A}"), QStringLiteral("Kitchen"), {100, 100}, {1, 1});
    box.AddAreaLink(QString(), QStringLiteral("Hall"), {140, 100}, {1, 1});
    // Names are compared without regard to case.
    EXPECT_FALSE(box.IsAreaNameUnique(QStringLiteral("kITCHEN")));
    EXPECT_TRUE(box.IsAreaNameUnique(QStringLiteral("Kitchen 2")));

    std::vector<QString> tapped;
    box.SetOnAreaLinkClick([&](TVectorPaintBox*, TAreaLinkEntry* link) { tapped.push_back(link->name); });
    box.SetFuncDraw(TVectorPaintBox::fdNone);
    // The centres are 40 apart and this point is 20 from both. The link added last wins, so Hall
    // is reported.
    Tap(box, {120, 100}); // inside both markers
    Tap(box, {80, 100});
    Tap(box, {300, 250}); // outside every marker
    EXPECT_EQ(tapped, (std::vector<QString>{QStringLiteral("Hall"), QStringLiteral("Kitchen")}));

    box.SetFuncDraw(TVectorPaintBox::fdMoveArea);
    // Restarts the count so that it covers the drags below alone.
    changes = 0;
    // The distance between the grabbed point and the centre is kept through the drag: the release
    // at (205, 215) plus (15, 5) gives (220, 220).
    Drag(box, {{85, 95}, {200, 200}, {205, 215}}); // grabbed 15 left of and 5 above the centre
    EXPECT_EQ(box.FLinkAreaEntries[0]->position, (TPointF{220, 220}));
    EXPECT_EQ(box.FLinkAreaEntries[1]->position, (TPointF{140, 100}));
    EXPECT_EQ(changes, 1);
    Drag(box, {{380, 20}, {390, 30}}); // no link there: nothing moves, nothing changes
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.FLinkAreaEntries[1]->position, (TPointF{140, 100}));
}

TEST_F(PaintBox, DocumentRoundTripGivesTheSamePicture)
{
    box.SetThickness(4);
    box.SetForegroundColor(0xFFAA2200);
    Drag(box, {{20, 20}, {60, 80}, {120, 40}, {200, 150}});
    box.SetFuncDraw(TVectorPaintBox::fdEllipse);
    // A half-transparent fill, so the picture also depends on the alpha value surviving the signed
    // number in the JSON text.
    box.SetBackgroundColor(0x8000FF00);
    Drag(box, {{250, 250}, {150, 180}});
    box.AddAreaLink(QStringLiteral("{B}"), QStringLiteral("Boiler room"), {300, 80}, {1, 1});

    const auto dto = box.ToDTO();
    EXPECT_EQ(dto->targetSize, (TSizeF{400, 300}));
    EXPECT_TRUE(dto->title.isEmpty());
    TDrawingDTOs docs;
    docs.drawings.push_back(std::make_unique<TDrawingDTO>());
    // Converts a second time because the first result is still needed for the comparison of the
    // path text below.
    docs.drawings[0] = box.ToDTO();
    const auto back = TDrawingDTOs::FromJSON(docs.ToJSON());

    TVectorPaintBox same;
    same.resize(400, 300);
    same.ResizeBitmap();
    same.FromDTO(back->drawings.at(0).get());
    // The loaded entries are rendered here, before the two images are compared.
    same.DrawPathes();
    EXPECT_EQ(same.Bitmap(), box.Bitmap());
    EXPECT_EQ(same.ToDTO()->data.at(0)->pathData, dto->data.at(0)->pathData);

    // A box of another size takes the coordinates as they stand.
    TVectorPaintBox wider;
    wider.resize(800, 600);
    wider.ResizeBitmap();
    wider.FromDTO(back->drawings.at(0).get());
    EXPECT_EQ(wider.FPathDataEntries[1]->BoundingRectangle, (TRectF{250, 250, 150, 180}));
    EXPECT_EQ(wider.FLinkAreaEntries[0]->position, (TPointF{300, 80}));
    // The target size written is that of the box itself, not the one read from the document, while
    // the coordinates stay unscaled.
    EXPECT_EQ(wider.ToDTO()->targetSize, (TSizeF{800, 600}));

    // Null empties the box, removing both the strokes and the links loaded before.
    wider.FromDTO(nullptr);
    EXPECT_TRUE(wider.FPathDataEntries.empty());
    EXPECT_TRUE(wider.FLinkAreaEntries.empty());
}

TEST_F(PaintBox, ExportsJpegAndThumbnail)
{
    Drag(box, {{10, 10}, {390, 290}});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    box.SaveToJPEGStream(buffer);
    QImage jpeg;
    ASSERT_TRUE(jpeg.loadFromData(buffer.data(), "JPG"));
    // The export has the full size of the image, four times 400 by 300.
    EXPECT_EQ(jpeg.size(), QSize(1600, 1200));

    QImage none;
    box.SaveToBitmap(none, 100, 100);
    EXPECT_TRUE(none.isNull());
    QImage thumb(1, 1, QImage::Format_ARGB32);
    box.SaveToBitmap(thumb, 100, 100);
    // The size passed in is a limit, and the proportions are kept: 400 by 300 fitted into 100 by
    // 100 gives 100 by 75. A null target is left null.
    EXPECT_EQ(thumb.size(), QSize(100, 75));
}

TEST_F(PaintBox, ScreenShowsWhatTheImageHolds)
{
    box.SetThickness(4);
    Drag(box, {{20, 150}, {100, 150}, {200, 150}});
    QImage screen = box.grab().toImage();
    EXPECT_EQ(screen.pixelColor(60, 150), QColor(0, 0, 0));

    box.AddAreaLink(QString(), QStringLiteral("Attic"), {300, 60}, {1, 1});
    screen = box.grab().toImage();
    // The marker reaches below its centre: y 85 is 25 under the link's position, and 265 below is
    // the same spot after the move to y 240.
    EXPECT_EQ(screen.pixelColor(300, 85), QColor(0xFF, 0xCD, 0x70)); // the marker's orange over white
    box.SetFuncDraw(TVectorPaintBox::fdMoveArea);
    Drag(box, {{300, 60}, {310, 200}, {320, 240}});
    screen = box.grab().toImage();
    EXPECT_EQ(screen.pixelColor(300, 85), QColor(255, 255, 255)); // the old place is clean
    EXPECT_EQ(screen.pixelColor(320, 265), QColor(0xFF, 0xCD, 0x70));

    // A stroke's raw segments give way to the smoothed stroke.
    box.SetFuncDraw(TVectorPaintBox::fdPen);
    // The middle point is 6 off the straight line between the ends, less than this tolerance, so
    // the released stroke becomes a level line at y 250. The pixel at y 256 must turn white again,
    // which fails if the segments drawn during the drag are left on the screen.
    box.SetFlatteningTolerance(10);
    Drag(box, {{20, 250}, {60, 256}, {100, 250}});
    screen = box.grab().toImage();
    EXPECT_EQ(screen.pixelColor(60, 256), QColor(255, 255, 255));
    EXPECT_EQ(screen.pixelColor(60, 250), QColor(0, 0, 0));
}
