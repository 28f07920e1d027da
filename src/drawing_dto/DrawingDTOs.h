#pragma once

// The drawings of a file as kept in its FileDrawings text and sent to the
// server: plain documents, usable without a widget (removing an area edits
// their links). Geometry is single precision as the drawing surface records
// it; single values are widened when written, so 0.1 is written as
// 0.100000001490116.
//
// Records are written as the arrays the server expects:
//   point  [[x, y], x, y]
//   size   [width, height]
//   rect   [left, top, right, bottom, topLeftPoint, bottomRightPoint]
// and read back element by element in that order, later elements overwriting
// what earlier ones set (the point and the rectangle's corners overlap).

#include "platform/json/JsonFieldMap.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// #AARRGGBB; 0 means no colour of its own.
using TAlphaColor = std::uint32_t;

struct TPointF {
    float X = 0;
    float Y = 0;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TSizeF {
    float cx = 0;
    float cy = 0;
    friend bool operator==(const TSizeF&, const TSizeF&) = default;
};

// Not normalized: top-left is where a drag began, bottom-right where it ended.
struct TRectF {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    TPointF TopLeft() const { return {Left, Top}; }
    TPointF BottomRight() const { return {Right, Bottom}; }
    friend bool operator==(const TRectF&, const TRectF&) = default;
};

enum class TPathDataEntryType { path, line, rect, ellipse, text };

// One vector entry of a drawing.
class TPathDataDTO {
public:
    TPathDataEntryType pathType = TPathDataEntryType::path;
    QString pathData; // SVG path-data text; empty for shapes
    TAlphaColor foreGroundColor = 0;
    TAlphaColor backGroundColor = 0;
    float lineThickness = 0;
    bool noFill = false;
    TRectF boundingRectangle;

    static const qern::json::JsonFieldMap<TPathDataDTO>& Fields();
};

// An area pinned on a drawing.
class TLinkAreaDTO {
public:
    QString areaCompareID; // the area's compare id in braces, empty for an area still to be created
    QString name;
    TPointF position;
    TSizeF scale;

    static const qern::json::JsonFieldMap<TLinkAreaDTO>& Fields();
};

class TDrawingDTO {
public:
    QString title;
    QString id;
    std::vector<std::unique_ptr<TPathDataDTO>> data;
    std::vector<std::unique_ptr<TLinkAreaDTO>> areaLinks;
    TSizeF targetSize; // the drawing surface's size when the document was made

    static const qern::json::JsonFieldMap<TDrawingDTO>& Fields();
};

class TDrawingDTOs {
public:
    std::vector<std::unique_ptr<TDrawingDTO>> drawings;

    static const qern::json::JsonFieldMap<TDrawingDTOs>& Fields();

    QString ToJSON() const;
    // Empty text (or "null") gives no drawings; malformed text raises
    // qern::json::EJsonParseError. Members of the wrong kind, missing members,
    // non-finite numbers and over-long record arrays read as zero values.
    static std::unique_ptr<TDrawingDTOs> FromJSON(const QString& text);
};

// Colours travel as signed 32-bit integers (opaque black is -16777216); the
// reader takes any integer up to 64 bits and keeps its low 32 bits, so the
// unsigned form reads the same.
qern::json::Json WriteAlphaColor(TAlphaColor color);
TAlphaColor ReadAlphaColor(const qern::json::Json& v);

// A single-precision value from a document: non-finite numbers and numbers
// outside the single range read as 0.
float ReadSingle(const qern::json::Json& v);
// The widened form written for a single value.
qern::json::Json WriteSingle(float value);

qern::json::Json WritePointF(const TPointF& p);
TPointF ReadPointF(const qern::json::Json& v);
qern::json::Json WriteSizeF(const TSizeF& s);
TSizeF ReadSizeF(const qern::json::Json& v);
qern::json::Json WriteRectF(const TRectF& r);
TRectF ReadRectF(const qern::json::Json& v);

QString PathDataEntryTypeName(TPathDataEntryType type);
