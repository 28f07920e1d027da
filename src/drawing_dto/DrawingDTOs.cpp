/*
 * Converts drawings to JSON text and back. Each document class has a static field map that pairs a
 * member name with a writer and a reader, and ToJSON and FromJSON run the whole document through
 * these maps. The record helpers for points, sizes and rectangles sit below the maps and rely on
 * ReadSingle for every number. A bad value inside a record turns into zero instead of stopping the
 * read, whereas the outer shape of the document is checked first.
 */
#include "drawing_dto/DrawingDTOs.h"

#include <cfloat>
#include <cmath>

using namespace qern::json;

namespace {

// The order must match the enumerators of TPathDataEntryType, since writing uses the enumerator as
// an index and reading casts the index back: "rect" is 2 both ways. A new type needs its name at
// the same position.
const QStringList& PathDataEntryTypeNames()
{
    static const QStringList names{QStringLiteral("path"), QStringLiteral("line"), QStringLiteral("rect"),
                                   QStringLiteral("ellipse"), QStringLiteral("text")};
    return names;
}

// A record array read element by element; an array longer than the record
// is not a record of this kind at all.
bool IsRecordArray(const Json& v, std::size_t fieldCount) { return v.is_array() && v.size() <= fieldCount; }

// Text members take only JSON strings; anything else reads as empty text.
QString ReadText(const Json& v) { return v.is_string() ? ToQString(v) : QString(); }

} // namespace

// value() gives an empty string for an index outside the list, so a stray enum value does not read
// past its end.
QString PathDataEntryTypeName(TPathDataEntryType type) { return PathDataEntryTypeNames().value(int(type)); }

// The cast keeps the bits and changes only the sign: 0xFFFFFFFF is written as -1.
Json WriteAlphaColor(TAlphaColor color) { return Json(std::int32_t(color)); }

// The mask undoes the sign: -1 becomes 64 set bits, of which the low 32 give 0xFFFFFFFF again.
TAlphaColor ReadAlphaColor(const Json& v) { return TAlphaColor(quint64(ReadInt(v)) & 0xFFFFFFFFu); }

float ReadSingle(const Json& v)
{
    const double d = ReadDouble(v);
    // Tested before narrowing, because converting a double beyond the float range is undefined.
    // For example, 1e39 reads as 0.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return 0;
    return float(d);
}

Json WriteSingle(float value) { return Json(double(value)); }

Json WritePointF(const TPointF& p)
{
    // Both coordinates are written twice: the point (1, 2) becomes [[1, 2], 1, 2].
    return Json::array({Json::array({WriteSingle(p.X), WriteSingle(p.Y)}), WriteSingle(p.X), WriteSingle(p.Y)});
}

TPointF ReadPointF(const Json& v)
{
    TPointF p;
    if (!IsRecordArray(v, 3))
        return p;
    if (v.size() > 0) {
        const Json& pair = v[0];
        if (IsRecordArray(pair, 2)) {
            if (pair.size() > 0)
                p.X = ReadSingle(pair[0]);
            if (pair.size() > 1)
                p.Y = ReadSingle(pair[1]);
        } else {
            p = TPointF();
        }
    }
    // The flat values win over the pair, but only where present: [[1, 2], 5] reads as (5, 2).
    if (v.size() > 1)
        p.X = ReadSingle(v[1]);
    if (v.size() > 2)
        p.Y = ReadSingle(v[2]);
    return p;
}

Json WriteSizeF(const TSizeF& s) { return Json::array({WriteSingle(s.cx), WriteSingle(s.cy)}); }

TSizeF ReadSizeF(const Json& v)
{
    TSizeF s;
    if (!IsRecordArray(v, 2))
        return s;
    // A short array fills what it can: [3] gives a width of 3 and a height of 0.
    if (v.size() > 0)
        s.cx = ReadSingle(v[0]);
    if (v.size() > 1)
        s.cy = ReadSingle(v[1]);
    return s;
}

Json WriteRectF(const TRectF& r)
{
    return Json::array({WriteSingle(r.Left), WriteSingle(r.Top), WriteSingle(r.Right), WriteSingle(r.Bottom),
                        WritePointF(r.TopLeft()), WritePointF(r.BottomRight())});
}

TRectF ReadRectF(const Json& v)
{
    TRectF r;
    if (!IsRecordArray(v, 6))
        return r;
    // The order of these pointers is the order in which WriteRectF puts out the sides.
    float* const sides[] = {&r.Left, &r.Top, &r.Right, &r.Bottom};
    for (std::size_t i = 0; i < 4 && i < v.size(); ++i)
        *sides[i] = ReadSingle(v[i]);
    // A corner that is present overwrites its two sides even when it is not a valid point: [1, 2,
    // 3, 4, null] ends as left 0, top 0, right 3, bottom 4.
    if (v.size() > 4) {
        const TPointF p = ReadPointF(v[4]);
        r.Left = p.X;
        r.Top = p.Y;
    }
    if (v.size() > 5) {
        const TPointF p = ReadPointF(v[5]);
        r.Right = p.X;
        r.Bottom = p.Y;
    }
    return r;
}

const JsonFieldMap<TPathDataDTO>& TPathDataDTO::Fields()
{
    using D = TPathDataDTO;
    // Built on the first call and shared from then on, so callers may keep the reference.
    static const auto map
        = JsonFieldMap<D>()
              .Custom(
                  "pathType", [](const D& d) { return FromQString(PathDataEntryTypeName(d.pathType)); },
                  [](D& d, const Json& v) {
                      // The lookup is case-sensitive. An unknown name, or a value that is not a
                      // string, gives -1 and is read as a path.
                      const int ordinal = PathDataEntryTypeNames().indexOf(ReadText(v));
                      d.pathType = ordinal >= 0 ? TPathDataEntryType(ordinal) : TPathDataEntryType::path;
                  })
              .Custom(
                  "pathData", [](const D& d) { return FromQString(d.pathData); },
                  [](D& d, const Json& v) { d.pathData = ReadText(v); })
              // The server's documents spell the stroke colour this way.
              .Custom(
                  "oreGroundColor", [](const D& d) { return WriteAlphaColor(d.foreGroundColor); },
                  [](D& d, const Json& v) { d.foreGroundColor = ReadAlphaColor(v); })
              .Custom(
                  "backGroundColor", [](const D& d) { return WriteAlphaColor(d.backGroundColor); },
                  [](D& d, const Json& v) { d.backGroundColor = ReadAlphaColor(v); })
              .Custom(
                  "lineThickness", [](const D& d) { return WriteSingle(d.lineThickness); },
                  [](D& d, const Json& v) { d.lineThickness = ReadSingle(v); })
              .Bool("noFill", &D::noFill)
              .Custom(
                  "boundingRectangle", [](const D& d) { return WriteRectF(d.boundingRectangle); },
                  [](D& d, const Json& v) { d.boundingRectangle = ReadRectF(v); });
    return map;
}

const JsonFieldMap<TLinkAreaDTO>& TLinkAreaDTO::Fields()
{
    using D = TLinkAreaDTO;
    static const auto map = JsonFieldMap<D>()
                                .Custom(
                                    "areaCompareID", [](const D& d) { return FromQString(d.areaCompareID); },
                                    [](D& d, const Json& v) { d.areaCompareID = ReadText(v); })
                                .Custom(
                                    "name", [](const D& d) { return FromQString(d.name); },
                                    [](D& d, const Json& v) { d.name = ReadText(v); })
                                .Custom(
                                    "position", [](const D& d) { return WritePointF(d.position); },
                                    [](D& d, const Json& v) { d.position = ReadPointF(v); })
                                .Custom(
                                    "scale", [](const D& d) { return WriteSizeF(d.scale); },
                                    [](D& d, const Json& v) { d.scale = ReadSizeF(v); });
    return map;
}

const JsonFieldMap<TDrawingDTO>& TDrawingDTO::Fields()
{
    using D = TDrawingDTO;
    static const auto map
        = JsonFieldMap<D>()
              .Custom(
                  "title", [](const D& d) { return FromQString(d.title); },
                  [](D& d, const Json& v) { d.title = ReadText(v); })
              .Custom(
                  "id", [](const D& d) { return FromQString(d.id); }, [](D& d, const Json& v) { d.id = ReadText(v); })
              .ObjectList("data", &D::data)
              .ObjectList("areaLinks", &D::areaLinks)
              .Custom(
                  "targetSize", [](const D& d) { return WriteSizeF(d.targetSize); },
                  [](D& d, const Json& v) { d.targetSize = ReadSizeF(v); });
    return map;
}

const JsonFieldMap<TDrawingDTOs>& TDrawingDTOs::Fields()
{
    static const auto map = JsonFieldMap<TDrawingDTOs>().ObjectList("drawings", &TDrawingDTOs::drawings);
    return map;
}

QString TDrawingDTOs::ToJSON() const { return DocumentToString(*this); }

std::unique_ptr<TDrawingDTOs> TDrawingDTOs::FromJSON(const QString& text)
{
    auto result = std::make_unique<TDrawingDTOs>();
    // Handled before parsing, since empty text is not valid JSON. The caller gets an object with
    // an empty list, not a null pointer.
    if (IsEmptyDocumentText(text))
        return result;
    // A document of another shape is refused, not read as no drawings.
    const Json root = ParseJsonObject(text);
    // Must come before Read so that a refused document fails before anything is filled in. An
    // exception here also frees the result, so no half-read object reaches the caller.
    Fields().RequireLists(root);
    Fields().Read(*result, root);
    return result;
}
