#pragma once

// The tool palette of the Drawings screen, without widgets: which tool a
// press on the drawing uses, each tool's own colours and thickness (restored
// when the tool is chosen again), the smoothness shared by all tools, the
// option callout, Undo, and the marks the tool strip shows. It drives the
// drawing surface through IDrawingSurface; the frame paints what Toolbar()
// describes.

#include "components/drawing/VectorPaintBox.h"

#include <array>

// What the palette needs of the drawing surface.
class IDrawingSurface {
public:
    using TFunctionDraw = TVectorPaintBox::TFunctionDraw;
    virtual ~IDrawingSurface() = default;

    virtual TFunctionDraw FuncDraw() const = 0;
    virtual void SetFuncDraw(TFunctionDraw tool) = 0;
    virtual float Thickness() const = 0;
    virtual void SetThickness(float thickness) = 0;
    virtual TAlphaColor ForegroundColor() const = 0;
    virtual void SetForegroundColor(TAlphaColor color) = 0;
    virtual TAlphaColor BackgroundColor() const = 0;
    virtual void SetBackgroundColor(TAlphaColor color) = 0;
    virtual bool NoFill() const = 0;
    virtual void SetNoFill(bool noFill) = 0;
    virtual double FlatteningTolerance() const = 0;
    virtual void SetFlatteningTolerance(double tolerance) = 0;
    virtual int PathCount() const = 0;
    virtual int LinkCount() const = 0;
    virtual void RemoveLastPath() = 0;
    virtual void RemoveLastLink() = 0;
    virtual void DrawPathes() = 0;
};

// The surface of the screen: the vector paint box itself.
class TVectorPaintBoxSurface : public IDrawingSurface {
public:
    explicit TVectorPaintBoxSurface(TVectorPaintBox& box) : m_box(box) { }

    TFunctionDraw FuncDraw() const override { return m_box.FuncDraw(); }
    void SetFuncDraw(TFunctionDraw tool) override { m_box.SetFuncDraw(tool); }
    float Thickness() const override { return m_box.Thickness(); }
    void SetThickness(float thickness) override { m_box.SetThickness(thickness); }
    TAlphaColor ForegroundColor() const override { return m_box.ForegroundColor(); }
    void SetForegroundColor(TAlphaColor color) override { m_box.SetForegroundColor(color); }
    TAlphaColor BackgroundColor() const override { return m_box.BackgroundColor(); }
    void SetBackgroundColor(TAlphaColor color) override { m_box.SetBackgroundColor(color); }
    bool NoFill() const override { return m_box.NoFill(); }
    void SetNoFill(bool noFill) override { m_box.SetNoFill(noFill); }
    double FlatteningTolerance() const override { return m_box.FlatteningTolerance(); }
    void SetFlatteningTolerance(double tolerance) override { m_box.SetFlatteningTolerance(tolerance); }
    int PathCount() const override { return int(m_box.FPathDataEntries.size()); }
    int LinkCount() const override { return int(m_box.FLinkAreaEntries.size()); }
    void RemoveLastPath() override { m_box.FPathDataEntries.pop_back(); }
    void RemoveLastLink() override { m_box.FLinkAreaEntries.pop_back(); }
    void DrawPathes() override { m_box.DrawPathes(); }

private:
    TVectorPaintBox& m_box;
};

// One tool's choices, kept while the screen lives.
struct TDrawingToolSettings {
    float Thickness = 2;
    TAlphaColor ForegroundColor = 0xFF000000;
    TAlphaColor BackgroundColor = 0xFFFFFFFF;
    bool NoFill = false; // nothing in the palette changes it
    double Smoothness = 1.0;
};

// The tool buttons of the strip, in their order from the left.
enum class TDrawingToolButton { View, Area, Pen, Circle, Rect, Move };
inline constexpr int kDrawingToolButtonCount = 6;

struct TDrawingToolButtonLook {
    TAlphaColor stroke = 0xFF808080;
    float strokeThickness = 1;
    TAlphaColor fill = 0xFFE0E0E0;
    friend bool operator==(const TDrawingToolButtonLook&, const TDrawingToolButtonLook&) = default;
};

// The option callout over the drawing: which option groups it shows, its
// width and where its arrow points (from the drawing's left edge).
struct TDrawingCallout {
    bool visible = false;
    bool showColor = false;
    bool showFill = false;
    bool showThickness = false;
    bool showSmoothing = false;
    double width = 0;
    double arrowOffset = 0;
    friend bool operator==(const TDrawingCallout&, const TDrawingCallout&) = default;
};

// What the tool strip and the callout show.
struct TDrawingToolbar {
    std::array<TDrawingToolButtonLook, kDrawingToolButtonCount> buttons{};
    TAlphaColor penGlyphColor = 0xFF808080;
    bool undoEnabled = false;
    // The marked option button of each group (its index), -1 for none.
    int markedThickness = -1;
    int markedForeground = -1;
    int markedBackground = -1;
    int markedSmoothness = -1;
    TDrawingCallout callout;

    const TDrawingToolButtonLook& Button(TDrawingToolButton button) const { return buttons[std::size_t(button)]; }
};

class TDrawingPalette {
public:
    using TFunctionDraw = TVectorPaintBox::TFunctionDraw;

    // Black, grey, white, red, green, blue, yellow, purple, brown.
    static constexpr std::array<TAlphaColor, 9> colors
        = {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFFFF0000, 0xFF008000, 0xFF0000FF, 0xFFFFFF00, 0xFF800080, 0xFFA52A2A};
    static constexpr std::array<int, 9> thicknessTags = {2, 4, 6, 8, 10, 12, 14, 16, 18};
    static constexpr std::array<double, 3> smoothnessTags = {0.8, 4, 16};
    // Widths of the callout's option groups; cells are square.
    static constexpr double kOptionCellSize = 48;
    static constexpr double kColorLayoutWidth = 150;
    static constexpr double kFillLayoutWidth = 150;
    static constexpr double kThicknessLayoutWidth = 150;
    static constexpr double kSmoothingLayoutWidth = 50;
    // Tool buttons: their width and the gap between them in the strip.
    static constexpr double kToolButtonWidth = 50;
    static constexpr double kToolButtonGap = 5;
    // Look of the current tool's button and of the others.
    static constexpr TAlphaColor kIdleStroke = 0xFF808080;
    static constexpr TAlphaColor kIdleFill = 0xFFE0E0E0;
    static constexpr float kMarkedThickness = 3;

    explicit TDrawingPalette(IDrawingSurface& surface);

    // The start-up set-up: every tool's defaults, the surface's pen (2,
    // black on white), the area tool and the smoothness 0.8.
    void Setup();

    // Drawing tools: the first click chooses the tool and restores its
    // choices, the next opens the callout with its options.
    void PenToolClick() { DrawingToolClick(TFunctionDraw::fdPen); }
    void RectToolClick() { DrawingToolClick(TFunctionDraw::fdRectangle); }
    void CircleToolClick() { DrawingToolClick(TFunctionDraw::fdEllipse); }
    // Tools without options: chosen without touching the pen.
    void ViewToolClick() { PlainToolClick(TFunctionDraw::fdNone); }
    void AreaToolClick() { PlainToolClick(TFunctionDraw::fdLinkArea); }
    void MoveAreaToolClick() { PlainToolClick(TFunctionDraw::fdMoveArea); }
    // Removes the last stroke (drawing tools) or the last link (area tool);
    // the first of either always stays.
    void UndoClick();

    // Option buttons: each hides the callout.
    void ForegroundColorClick(TAlphaColor color);
    void BackgroundColorClick(TAlphaColor color);
    void ThicknessClick(int thickness);
    void SmoothnessClick(double tolerance);

    void HideCallout() { m_callout.visible = false; }
    const TDrawingCallout& Callout() const { return m_callout; }
    const TDrawingToolSettings& Settings(TFunctionDraw tool) const { return m_settings[std::size_t(tool)]; }
    // The x of a tool button from the strip's left edge.
    static double ToolButtonX(TDrawingToolButton button);

    // What the strip shows for the surface's current state.
    TDrawingToolbar Toolbar() const;

private:
    void DrawingToolClick(TFunctionDraw tool);
    void PlainToolClick(TFunctionDraw tool);
    void ApplyToolSettings();
    void OpenCallout(TFunctionDraw tool);
    TDrawingToolSettings& Current() { return m_settings[std::size_t(m_surface.FuncDraw())]; }

    IDrawingSurface& m_surface;
    std::array<TDrawingToolSettings, 7> m_settings{};
    TDrawingCallout m_callout;
};
