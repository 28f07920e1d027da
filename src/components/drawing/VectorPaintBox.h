#pragma once

// The drawing surface of the drawings screen: records every pen stroke,
// rectangle and ellipse as a vector entry and every pinned area as an area
// link, renders them into an off-screen image of four times the control's
// size (so strokes stay sharp when shown), smooths a pen stroke when the
// finger lifts, and converts the drawing to and from its document.
//
// Entries and links hold control coordinates in single precision. A pen move
// draws only its new segment into the image and repaints only the touched
// part of the control; the whole drawing is rendered again when a stroke
// ends, a link moves or DrawPathes is called. Painting never changes the
// recorded entries.

#include "components/drawing/PathData.h"
#include "drawing_dto/DrawingDTOs.h"

#include <QImage>
#include <QPen>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

// One vector entry of the drawing.
class TPathDataEntry {
public:
    TPathDataEntryType pathType = TPathDataEntryType::path;
    TPathData pathData;
    float LineThickness = 0;
    TAlphaColor ForeGroundColor = 0;
    TAlphaColor BackGroundColor = 0;
    bool NoFill = false;
    TRectF BoundingRectangle;

    // Tells this entry from one that later took its place in memory.
    std::uint64_t Serial() const { return m_serial; }

private:
    std::uint64_t m_serial = NextSerial();
    static std::uint64_t NextSerial();
};

// An area pinned on the drawing; position is the centre of its marker.
class TAreaLinkEntry {
public:
    QString areaCompareID;
    QString name;
    TPointF position;
    TSizeF scale; // kept and returned, not used for drawing
};

// Douglas-Peucker simplification of a stroke's points at the given tolerance:
// the kept points in stroke order; none for fewer than two points.
std::vector<TPointF> DouglasPeucker(const std::vector<TPointF>& points, double tolerance);

class TVectorPaintBox : public QWidget {
public:
    // What a press on the drawing does.
    enum TFunctionDraw { fdNone, fdPen, fdRectangle, fdEllipse, fdBitmapStamp, fdLinkArea, fdMoveArea };

    using TNotifyEvent = std::function<void(TVectorPaintBox* sender)>;
    using TMouseEvent = std::function<void(TVectorPaintBox* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                           float x, float y)>;
    using TAreaLinkEvent = std::function<void(TVectorPaintBox* sender, TAreaLinkEntry* linkObject)>;

    // Side of the square marker of an area link, in control coordinates.
    static constexpr float kLinkMarkerSize = 60;
    static constexpr int kBitmapScale = 4;
    static constexpr int kJpegQuality = 93;

    explicit TVectorPaintBox(QWidget* owner = nullptr);
    ~TVectorPaintBox() override;

    TFunctionDraw FuncDraw() const { return m_funcDraw; }
    void SetFuncDraw(TFunctionDraw tool) { m_funcDraw = tool; }
    float Thickness() const { return m_thickness; }
    void SetThickness(float thickness);
    TAlphaColor ForegroundColor() const { return m_fgColor; }
    void SetForegroundColor(TAlphaColor color);
    TAlphaColor BackgroundColor() const { return m_bgColor; }
    void SetBackgroundColor(TAlphaColor color);
    bool NoFill() const { return m_noFill; }
    void SetNoFill(bool noFill) { m_noFill = noFill; }
    const QImage& BitmapStamp() const { return m_bmpStamp; }
    void SetBitmapStamp(const QImage& bitmap); // a null image is ignored
    double FlatteningTolerance() const { return m_flatteningTolerance; }
    void SetFlatteningTolerance(double tolerance) { m_flatteningTolerance = tolerance; }

    void SetOnAddAreaLinkClick(TMouseEvent handler) { m_onAddAreaLinkClick = std::move(handler); }
    void SetOnAreaLinkClick(TAreaLinkEvent handler) { m_onAreaLinkClick = std::move(handler); }
    void SetOnChanged(TNotifyEvent handler) { m_onChanged = std::move(handler); }

    // The drawing: entries in drawing order, links in order of addition. The
    // screen reads their counts and removes the last one for Undo, then calls
    // DrawPathes.
    std::vector<std::unique_ptr<TPathDataEntry>> FPathDataEntries;
    std::vector<std::unique_ptr<TAreaLinkEntry>> FLinkAreaEntries;

    // A new image of 4x the control's current size; the colours go back to
    // white and black and the image is filled with white. Entries and links
    // stay; DrawPathes shows them again.
    void ResizeBitmap();
    // Renders every entry and link into the image and repaints.
    void DrawPathes();
    void AddAreaLink(const QString& compareID, const QString& name, const TPointF& position, const TSizeF& scale);
    // False when a link already has this name, compared without regard to case.
    bool IsAreaNameUnique(const QString& name) const;

    // A new document of the drawing (title and id empty, targetSize the
    // control's size).
    std::unique_ptr<TDrawingDTO> ToDTO() const;
    // Replaces the drawing by the document's (null empties it). Neither
    // redraws nor rescales by targetSize.
    void FromDTO(const TDrawingDTO* dto);

    // The image (4x resolution) as JPEG at quality 93; raises
    // qern::EInOutError when it cannot be written.
    void SaveToJPEGStream(QIODevice& stream) const;
    void SaveToBitmap(QImage& bitmap) const;
    // A target of width 0 stays as it is; otherwise it becomes a thumbnail
    // fitting width x height.
    void SaveToBitmap(QImage& bitmap, int width, int height) const;
    // Draws the image in at the origin (at its own size); records nothing.
    void LoadFromBitmap(const QImage& bitmap);
    void StampBitmap(float x, float y, const QImage& bitmap);
    int GetWidth() const { return m_drawBmp.width(); }
    int GetHeight() const { return m_drawBmp.height(); }
    void FillColor(TAlphaColor color);
    const QImage& Bitmap() const { return m_drawBmp; }

    // Ends input as a release would, without a point and without smoothing
    // the stroke or reporting a change.
    void MouseLeave();

    // The link whose marker contains the point, the last added first.
    TAreaLinkEntry* LinkAt(const TPointF& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MouseDown(Qt::MouseButton button, const TPointF& point);
    void MouseMove(const TPointF& point);
    void MouseUp(Qt::MouseButton button, const TPointF& point);
    void StartStroke(const TPointF& point);
    void FinishStroke(const TPointF& point);
    void SmoothStroke(TPathDataEntry& entry) const;
    // The image is composed of two layers: the entries (rendered once, and
    // then one by one as strokes end) and the links drawn over them.
    void RenderEntries();
    void RenderNewEntries();
    bool RenderedAllBut(std::size_t count) const;
    void ComposeLinks();
    // What DrawPathes shows, rendering only the entries the image lacks;
    // changed is the part of the control that looks different.
    void Refresh(const QRect& changed);
    static QRect EntryBounds(const TPathDataEntry& entry);
    // The image changed in this part of the control: the screen copy is
    // stale there and is repainted.
    void ImageChanged(const QRect& area);
    void RefreshView(const QRegion& stale);
    void DrawSegment(const TPathDataEntry& entry, const TPointF& from, const TPointF& to);
    void NewBitmap();
    QRectF ControlRect() const;
    TPathDataEntry* LastEntry() const { return FPathDataEntries.empty() ? nullptr : FPathDataEntries.back().get(); }

    bool m_drawing = false; // a stroke or drag is in progress
    QImage m_bmpStamp;
    TFunctionDraw m_funcDraw = fdPen;
    QImage m_drawBmp;
    QImage m_entriesBmp;
    std::vector<std::uint64_t> m_renderedEntries; // serials of what m_entriesBmp shows
    std::vector<QRectF> m_linkBounds; // where each link was last drawn, in control coordinates
    QImage m_view; // the image at the screen's resolution
    QRegion m_viewStale; // control area where m_view lags behind the image
    TPointF m_from{-1, -1};
    TPointF m_to{-1, -1};
    float m_thickness = 1;
    TAlphaColor m_fgColor = 0xFF000000;
    TAlphaColor m_bgColor = 0xFFFFFFFF;
    bool m_noFill = false;
    QBrush m_fillBrush;
    QPen m_strokePen;
    bool m_mouseMoved = false;
    bool m_mouseDowned = false;
    double m_flatteningTolerance = 1;
    TMouseEvent m_onAddAreaLinkClick;
    TAreaLinkEvent m_onAreaLinkClick;
    TPointF m_moveOffset;
    TAreaLinkEntry* m_areaLinkForMove = nullptr;
    TNotifyEvent m_onChanged;
};
