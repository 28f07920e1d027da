// The drawing tool palette without widgets: a recorded drawing surface in
// place of the paint box.

#include "screens/files/drawings/DrawingPalette.h"

#include <gtest/gtest.h>

namespace {

using TFunctionDraw = TVectorPaintBox::TFunctionDraw;

// The palette works on these fields through the interface, while the tests reach them directly, to
// check what was written or to set up a state. The starting values differ from what Setup is
// expected to leave (pen against area, thickness 1 against 2, tolerance 1 against 0.8), so the
// Setup test cannot pass on untouched fields.
class FakeSurface : public IDrawingSurface {
public:
    TFunctionDraw FuncDraw() const override { return tool; }
    void SetFuncDraw(TFunctionDraw value) override { tool = value; }
    float Thickness() const override { return thickness; }
    void SetThickness(float value) override { thickness = value; }
    TAlphaColor ForegroundColor() const override { return foreground; }
    void SetForegroundColor(TAlphaColor value) override { foreground = value; }
    TAlphaColor BackgroundColor() const override { return background; }
    void SetBackgroundColor(TAlphaColor value) override { background = value; }
    bool NoFill() const override { return noFill; }
    void SetNoFill(bool value) override { noFill = value; }
    double FlatteningTolerance() const override { return tolerance; }
    void SetFlatteningTolerance(double value) override { tolerance = value; }
    int PathCount() const override { return paths; }
    int LinkCount() const override { return links; }
    // No lower bound here: the count simply drops, so the palette has to decide when removing is
    // allowed, and the undo table sees it if one entry too many goes.
    void RemoveLastPath() override { --paths; }
    void RemoveLastLink() override { --links; }
    void DrawPathes() override { ++redraws; }

    TFunctionDraw tool = TFunctionDraw::fdPen;
    float thickness = 1;
    TAlphaColor foreground = 0xFF123456;
    TAlphaColor background = 0xFF654321;
    bool noFill = true;
    double tolerance = 1;
    int paths = 0;
    int links = 0;
    int redraws = 0;
};

constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;

// The surface is declared first because members are built in declaration order and the palette is
// constructed on it. Setup runs in the constructor, so a test starts with the area tool chosen and
// the default colours in place.
struct Palette {
    FakeSurface surface;
    TDrawingPalette palette{surface};
    Palette() { palette.Setup(); }
};

TEST(DrawingPalette, SetupStartsWithTheAreaToolAndMarksTheDefaults)
{
    Palette p;
    EXPECT_EQ(p.surface.tool, TFunctionDraw::fdLinkArea);
    EXPECT_EQ(p.surface.thickness, 2);
    EXPECT_EQ(p.surface.foreground, kBlack);
    EXPECT_EQ(p.surface.background, kWhite);
    // The surface gets 0.8 while the stored Smoothness checked below is 1.0, so the two must not
    // be taken for the same number.
    EXPECT_DOUBLE_EQ(p.surface.tolerance, 0.8);
    // The view, area and move tools are listed too: settings must exist even for tools that open
    // no options.
    for (auto tool : {TFunctionDraw::fdNone, TFunctionDraw::fdPen, TFunctionDraw::fdRectangle, TFunctionDraw::fdEllipse,
                      TFunctionDraw::fdBitmapStamp, TFunctionDraw::fdLinkArea, TFunctionDraw::fdMoveArea}) {
        const TDrawingToolSettings& settings = p.palette.Settings(tool);
        EXPECT_EQ(settings.Thickness, 2);
        EXPECT_EQ(settings.ForegroundColor, kBlack);
        EXPECT_EQ(settings.BackgroundColor, kWhite);
        EXPECT_FALSE(settings.NoFill);
        EXPECT_DOUBLE_EQ(settings.Smoothness, 1.0);
    }

    const TDrawingToolbar toolbar = p.palette.Toolbar();
    // A look is stroke colour, stroke thickness and fill. The chosen tool is drawn at thickness 3
    // in its own colours, the others at 1 in greys.
    EXPECT_EQ(toolbar.Button(TDrawingToolButton::Area), (TDrawingToolButtonLook{kBlack, 3, kWhite}));
    EXPECT_EQ(toolbar.Button(TDrawingToolButton::Pen), (TDrawingToolButtonLook{0xFF808080, 1, 0xFFE0E0E0}));
    EXPECT_EQ(toolbar.penGlyphColor, 0xFF808080u);
    // The marked values are positions in a row of options, not the options themselves: thickness 2
    // and black are at 0, white is at 2 among the backgrounds.
    EXPECT_EQ(toolbar.markedThickness, 0);
    EXPECT_EQ(toolbar.markedForeground, 0);
    EXPECT_EQ(toolbar.markedBackground, 2);
    EXPECT_EQ(toolbar.markedSmoothness, 0);
    EXPECT_FALSE(toolbar.callout.visible);
    EXPECT_FALSE(toolbar.undoEnabled);
}

// The first click chooses the tool, the second opens its options.
TEST(DrawingPalette, SecondClickOpensTheToolsCallout)
{
    struct Case {
        const char* name;
        // A pointer to member lets one loop click all three tools.
        void (TDrawingPalette::*click)();
        TFunctionDraw tool;
        TDrawingToolButton button;
        double width;
        bool fill;
        bool smoothing;
    };
    const Case cases[] = {
        {"circle", &TDrawingPalette::CircleToolClick, TFunctionDraw::fdEllipse, TDrawingToolButton::Circle, 460, true,
         false},
        {"rectangle", &TDrawingPalette::RectToolClick, TFunctionDraw::fdRectangle, TDrawingToolButton::Rect, 460, true,
         false},
        {"pen", &TDrawingPalette::PenToolClick, TFunctionDraw::fdPen, TDrawingToolButton::Pen, 360, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new palette for each case, so that the area tool is chosen before the first click and
        // can be seen turning grey after it.
        Palette p;
        (p.palette.*c.click)();
        EXPECT_EQ(p.surface.tool, c.tool);
        TDrawingToolbar toolbar = p.palette.Toolbar();
        EXPECT_FALSE(toolbar.callout.visible);
        EXPECT_EQ(toolbar.Button(c.button), (TDrawingToolButtonLook{kBlack, 3, kWhite}));
        EXPECT_EQ(toolbar.Button(TDrawingToolButton::Area), (TDrawingToolButtonLook{0xFF808080, 1, 0xFFE0E0E0}));

        (p.palette.*c.click)();
        // The toolbar is held by value and does not follow later clicks, so it has to be fetched
        // again.
        toolbar = p.palette.Toolbar();
        EXPECT_EQ(p.surface.tool, c.tool);
        EXPECT_TRUE(toolbar.callout.visible);
        EXPECT_DOUBLE_EQ(toolbar.callout.width, c.width);
        EXPECT_TRUE(toolbar.callout.showColor);
        EXPECT_TRUE(toolbar.callout.showThickness);
        // The table pairs these two with the width: circle and rectangle offer fill at 460, the
        // pen offers smoothing at 360.
        EXPECT_EQ(toolbar.callout.showFill, c.fill);
        EXPECT_EQ(toolbar.callout.showSmoothing, c.smoothing);
        EXPECT_DOUBLE_EQ(toolbar.callout.arrowOffset, TDrawingPalette::ToolButtonX(c.button) + 5);

        // Any option closes it.
        p.palette.ThicknessClick(6);
        EXPECT_FALSE(p.palette.Toolbar().callout.visible);
        // Thickness 6 is the option at position 2.
        EXPECT_EQ(p.palette.Toolbar().markedThickness, 2);
    }
}

// Choosing a tool with options copies its stored colours to the surface, and a colour click
// changes only the tool in use. The test goes rectangle, pen, rectangle to see both directions.
TEST(DrawingPalette, EachToolKeepsItsOwnColours)
{
    Palette p;
    p.palette.RectToolClick();
    p.palette.ForegroundColorClick(kRed);
    p.palette.BackgroundColorClick(0xFFFFFF00);
    EXPECT_EQ(p.palette.Toolbar().Button(TDrawingToolButton::Rect), (TDrawingToolButtonLook{kRed, 3, 0xFFFFFF00}));

    p.palette.PenToolClick();
    EXPECT_EQ(p.surface.foreground, kBlack);
    EXPECT_EQ(p.surface.background, kWhite);
    // The pen glyph follows the pen's foreground while the pen is chosen; after Setup, with the
    // area tool chosen, it was grey.
    EXPECT_EQ(p.palette.Toolbar().penGlyphColor, kBlack);
    // Red and yellow are still stored for the rectangle, but a button that is not chosen shows the
    // greys.
    EXPECT_EQ(p.palette.Toolbar().Button(TDrawingToolButton::Rect),
              (TDrawingToolButtonLook{0xFF808080, 1, 0xFFE0E0E0}));

    p.palette.RectToolClick();
    EXPECT_EQ(p.surface.foreground, kRed);
    EXPECT_EQ(p.surface.background, 0xFFFFFF00u);
    EXPECT_EQ(p.palette.Toolbar().markedForeground, 3);
    EXPECT_EQ(p.palette.Settings(TFunctionDraw::fdPen).ForegroundColor, kBlack);

    // Tools without options leave the pen as it is.
    p.palette.AreaToolClick();
    EXPECT_EQ(p.surface.foreground, kRed);
    p.palette.ViewToolClick();
    EXPECT_EQ(p.surface.tool, TFunctionDraw::fdNone);
    // The surface still holds red at this point, yet the view button is black on white, so its
    // look does not come from the surface.
    EXPECT_EQ(p.palette.Toolbar().Button(TDrawingToolButton::View), (TDrawingToolButtonLook{kBlack, 3, kWhite}));
    p.palette.MoveAreaToolClick();
    EXPECT_EQ(p.surface.tool, TFunctionDraw::fdMoveArea);
    EXPECT_EQ(p.surface.foreground, kRed);
}

TEST(DrawingPalette, SmoothnessIsOneForAllTools)
{
    Palette p;
    p.palette.PenToolClick();
    p.palette.SmoothnessClick(16);
    EXPECT_DOUBLE_EQ(p.palette.Settings(TFunctionDraw::fdPen).Smoothness, 16);
    // Switching away and back makes the palette write the tolerance again; 16 must survive that.
    p.palette.RectToolClick();
    p.palette.PenToolClick();
    EXPECT_DOUBLE_EQ(p.surface.tolerance, 16);
    EXPECT_EQ(p.palette.Toolbar().markedSmoothness, 2);
    // Within 0.01 of a step counts as that step.
    p.surface.tolerance = 4.005;
    EXPECT_EQ(p.palette.Toolbar().markedSmoothness, 1);
    p.surface.tolerance = 5;
    EXPECT_EQ(p.palette.Toolbar().markedSmoothness, -1);
}

// Pen, rectangle, ellipse and stamp take from the paths, the area tool from the links, and view
// and move from neither. A list with a single entry is left alone.
TEST(DrawingPalette, UndoKeepsTheFirstEntryAndActsOnlyWithItsTool)
{
    struct Case {
        const char* name;
        TFunctionDraw tool;
        int paths;
        int links;
        // Kept apart from the expected counts because the stamp row needs the two to disagree.
        bool enabled;
        int pathsAfter;
        int linksAfter;
    };
    const Case cases[] = {
        {"one stroke", TFunctionDraw::fdPen, 1, 0, false, 1, 0},
        {"two strokes", TFunctionDraw::fdPen, 2, 0, true, 1, 0},
        {"rectangle", TFunctionDraw::fdRectangle, 3, 2, true, 2, 2},
        {"ellipse", TFunctionDraw::fdEllipse, 2, 2, true, 1, 2},
        {"links with the area tool", TFunctionDraw::fdLinkArea, 2, 2, true, 2, 1},
        {"one link", TFunctionDraw::fdLinkArea, 2, 1, false, 2, 1},
        {"view tool", TFunctionDraw::fdNone, 3, 3, false, 3, 3},
        {"move tool", TFunctionDraw::fdMoveArea, 3, 3, false, 3, 3},
        // The stamp undoes strokes without showing Undo enabled.
        {"stamp", TFunctionDraw::fdBitmapStamp, 2, 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Palette p;
        // The tool is set on the surface without a click; the palette looks it up there when it
        // undoes.
        p.surface.tool = c.tool;
        p.surface.paths = c.paths;
        p.surface.links = c.links;
        EXPECT_EQ(p.palette.Toolbar().undoEnabled, c.enabled);
        p.palette.UndoClick();
        EXPECT_EQ(p.surface.paths, c.pathsAfter);
        EXPECT_EQ(p.surface.links, c.linksAfter);
        // An undo that removes something redraws once, one that removes nothing not at all: two
        // strokes going to one gives 1, a single link left in place gives 0.
        EXPECT_EQ(p.surface.redraws, (c.pathsAfter != c.paths || c.linksAfter != c.links) ? 1 : 0);
    }
}

} // namespace
