/*
 * Turns clicks on tools and options into calls on the drawing surface and works out what the tool
 * strip shows. The current tool lives in the surface, not here: FuncDraw() is asked each time, and
 * its value is the index into the stored settings. Choosing a drawing tool therefore sets the tool
 * first and only then copies that tool's settings to the surface. An option click writes both the
 * surface and the current tool's settings. Toolbar() changes nothing, so it has to be asked again
 * after a click.
 */
#include "screens/files/drawings/DrawingPalette.h"

#include <cmath>

namespace {

using TFunctionDraw = TVectorPaintBox::TFunctionDraw;

bool IsDrawingTool(TFunctionDraw tool)
{
    return tool == TFunctionDraw::fdPen || tool == TFunctionDraw::fdRectangle || tool == TFunctionDraw::fdEllipse;
}

// A tool without a case of its own counts as View, which is why Toolbar() leaves out the bitmap
// stamp before asking.
TDrawingToolButton ButtonOf(TFunctionDraw tool)
{
    switch (tool) {
    case TFunctionDraw::fdPen: return TDrawingToolButton::Pen;
    case TFunctionDraw::fdRectangle: return TDrawingToolButton::Rect;
    case TFunctionDraw::fdEllipse: return TDrawingToolButton::Circle;
    case TFunctionDraw::fdLinkArea: return TDrawingToolButton::Area;
    case TFunctionDraw::fdMoveArea: return TDrawingToolButton::Move;
    default: return TDrawingToolButton::View;
    }
}

template <typename Tags, typename Match>
int FirstMatch(const Tags& tags, Match match)
{
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (match(tags[i]))
            return int(i);
    return -1;
}

} // namespace

TDrawingPalette::TDrawingPalette(IDrawingSurface& surface) : m_surface(surface) { }

void TDrawingPalette::Setup()
{
    m_settings.fill(TDrawingToolSettings{});
    m_surface.SetThickness(2);
    m_surface.SetForegroundColor(0xFF000000);
    m_surface.SetBackgroundColor(0xFFFFFFFF);
    m_surface.SetFuncDraw(TFunctionDraw::fdLinkArea);
    m_surface.SetFlatteningTolerance(smoothnessTags[0]);
    m_callout = TDrawingCallout{};
}

double TDrawingPalette::ToolButtonX(TDrawingToolButton button)
{
    // A button's place in the enum is its place from the left: Pen is 2, so its x is 2 * (50 + 5)
    // = 110.
    return int(button) * (kToolButtonWidth + kToolButtonGap);
}

void TDrawingPalette::DrawingToolClick(TFunctionDraw tool)
{
    // The surface's tool tells a first click from a second. A further click while the callout is
    // open shows it again and does not close it.
    if (m_surface.FuncDraw() == tool) {
        OpenCallout(tool);
        return;
    }
    m_callout.visible = false;
    m_surface.SetFuncDraw(tool);
    ApplyToolSettings();
}

void TDrawingPalette::PlainToolClick(TFunctionDraw tool)
{
    m_surface.SetFuncDraw(tool);
    m_callout.visible = false;
}

void TDrawingPalette::ApplyToolSettings()
{
    // Current() looks the settings up by the surface's tool, so SetFuncDraw() must have run
    // before; otherwise the old tool's settings would be applied again.
    const TDrawingToolSettings& settings = Current();
    m_surface.SetForegroundColor(settings.ForegroundColor);
    m_surface.SetBackgroundColor(settings.BackgroundColor);
    m_surface.SetThickness(settings.Thickness);
    m_surface.SetNoFill(settings.NoFill);
    // The smoothness is one for all tools: it is not restored here.
    const TFunctionDraw tool = m_surface.FuncDraw();
    // OpenCallout() does not set the arrow. It relies on the offset left here when the tool was
    // chosen, 110 + 5 = 115 for the pen.
    if (IsDrawingTool(tool))
        m_callout.arrowOffset = ToolButtonX(ButtonOf(tool)) + 5;
}

void TDrawingPalette::OpenCallout(TFunctionDraw tool)
{
    const bool pen = tool == TFunctionDraw::fdPen;
    m_callout.showColor = true;
    m_callout.showThickness = true;
    m_callout.showFill = !pen;
    m_callout.showSmoothing = pen;
    // The pen gets 150 + 150 + 50 + 10 = 360, the rectangle and the ellipse 150 + 150 + 150 + 10 =
    // 460.
    m_callout.width = kColorLayoutWidth + kThicknessLayoutWidth + (pen ? kSmoothingLayoutWidth : kFillLayoutWidth) + 10;
    m_callout.visible = true;
}

void TDrawingPalette::UndoClick()
{
    const TFunctionDraw tool = m_surface.FuncDraw();
    const bool strokes = IsDrawingTool(tool) || tool == TFunctionDraw::fdBitmapStamp;
    // Asking for more than one entry also keeps the removal from ever running on an empty list.
    if (strokes && m_surface.PathCount() > 1) {
        m_surface.RemoveLastPath();
        m_surface.DrawPathes();
    } else if (tool == TFunctionDraw::fdLinkArea && m_surface.LinkCount() > 1) {
        m_surface.RemoveLastLink();
        m_surface.DrawPathes();
    }
}

void TDrawingPalette::ForegroundColorClick(TAlphaColor color)
{
    m_callout.visible = false;
    m_surface.SetForegroundColor(color);
    // Stored under the current tool as well, so that ApplyToolSettings() brings the colour back
    // later; the other tools keep theirs.
    Current().ForegroundColor = color;
}

void TDrawingPalette::BackgroundColorClick(TAlphaColor color)
{
    m_callout.visible = false;
    m_surface.SetBackgroundColor(color);
    Current().BackgroundColor = color;
}

void TDrawingPalette::ThicknessClick(int thickness)
{
    m_callout.visible = false;
    m_surface.SetThickness(float(thickness));
    Current().Thickness = float(thickness);
}

void TDrawingPalette::SmoothnessClick(double tolerance)
{
    m_callout.visible = false;
    m_surface.SetFlatteningTolerance(tolerance);
    Current().Smoothness = tolerance;
}

TDrawingToolbar TDrawingPalette::Toolbar() const
{
    TDrawingToolbar toolbar;
    const TFunctionDraw tool = m_surface.FuncDraw();
    const TDrawingToolSettings& settings = m_settings[std::size_t(tool)];

    // Every button idle, then the current tool's marked.
    for (TDrawingToolButtonLook& look : toolbar.buttons)
        look = TDrawingToolButtonLook{kIdleStroke, 1, kIdleFill};
    toolbar.penGlyphColor = kIdleStroke;
    if (tool != TFunctionDraw::fdBitmapStamp) {
        TDrawingToolButtonLook& marked = toolbar.buttons[std::size_t(ButtonOf(tool))];
        if (tool == TFunctionDraw::fdRectangle || tool == TFunctionDraw::fdEllipse)
            marked = TDrawingToolButtonLook{settings.ForegroundColor, kMarkedThickness, settings.BackgroundColor};
        else
            marked = TDrawingToolButtonLook{0xFF000000, kMarkedThickness, 0xFFFFFFFF};
        if (tool == TFunctionDraw::fdPen)
            toolbar.penGlyphColor = settings.ForegroundColor;
    }

    toolbar.undoEnabled = (IsDrawingTool(tool) && m_surface.PathCount() > 1)
        || (tool == TFunctionDraw::fdLinkArea && m_surface.LinkCount() > 1);

    const float thickness = m_surface.Thickness();
    const TAlphaColor foreground = m_surface.ForegroundColor();
    const TAlphaColor background = m_surface.BackgroundColor();
    const double tolerance = m_surface.FlatteningTolerance();
    // The marks follow the surface's values, not the stored settings, so they stay right when a
    // plain tool has left the last tool's pen in place. A value outside the tags, such as a
    // thickness of 3, marks nothing.
    toolbar.markedThickness = FirstMatch(thicknessTags, [&](int tag) { return float(tag) == thickness; });
    toolbar.markedForeground = FirstMatch(colors, [&](TAlphaColor tag) { return tag == foreground; });
    toolbar.markedBackground = FirstMatch(colors, [&](TAlphaColor tag) { return tag == background; });
    toolbar.markedSmoothness
        = FirstMatch(smoothnessTags, [&](double tag) { return std::abs(tag - tolerance) <= 0.01; });
    toolbar.callout = m_callout;
    return toolbar;
}
