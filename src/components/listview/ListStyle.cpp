/*
 * Stores a style's resources by name and draws the default style's pictures in code. Each Add call
 * files a tagged record under its name, and the typed lookups go through Find and answer only when
 * the record's kind fits. The default style is assembled from small factory functions, which wrap
 * a painting lambda and a tint in a shared picture. When a picture is drawn, Draw settles the tint
 * and shields the painter's state before the lambda runs, so the lambdas need only the rectangle
 * and the colour they are given.
 */
#include "components/listview/ListStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

// A caller's tint wins over the object's own. When both are 0 the routine receives 0 and has to
// supply its own colour, as RoundButton does with its fill; passed straight to Argb, 0 would be
// fully transparent.
void TQXStyleObject::Draw(QPainter& painter, const QRectF& rect, double opacity, TAlphaColor tint) const
{
    // Calling an empty std::function throws, so a picture without a routine draws nothing instead.
    if (!m_paint || opacity <= 0 || rect.isEmpty())
        return;
    // The routines set pens, brushes, fonts and render hints without putting them back; save and
    // restore keep those changes from reaching the next picture.
    painter.save();
    // Opacity multiplies with what the painter already has: 0.5 on a painter at 0.5 draws at 0.25.
    painter.setOpacity(painter.opacity() * opacity);
    m_paint(painter, rect, tint != 0 ? tint : m_tintColor);
    painter.restore();
}

// A name holds one resource. Adding it again replaces the whole record, even one of another kind,
// so a colour added over a font makes FontResource answer nullopt for that name.
void TQXListStyle::AddColor(const QString& name, TAlphaColor color)
{
    TResource resource;
    resource.Kind = TKind::ColorObject;
    resource.Color = color;
    m_resources[name] = resource;
}

void TQXListStyle::AddFont(const QString& name, const QFont& font)
{
    TResource resource;
    resource.Kind = TKind::FontObject;
    resource.Font = font;
    m_resources[name] = resource;
}

// A text object answers both ColorResource and FontResource under the one name.
void TQXListStyle::AddText(const QString& name, const QFont& font, TAlphaColor color)
{
    TResource resource;
    resource.Kind = TKind::Text;
    resource.Font = font;
    resource.Color = color;
    m_resources[name] = resource;
}

// The picture is shared, so copies of the style point at the same object. The raw pointer
// StyleObjectResource hands out lasts while some record or other owner still holds the picture.
void TQXListStyle::AddStyleObject(const QString& name, std::shared_ptr<const TQXStyleObject> image)
{
    TResource resource;
    resource.Kind = TKind::StyleObject;
    resource.Image = std::move(image);
    m_resources[name] = resource;
}

// The pointer leads into the map. Adding other names leaves it valid, since std::map does not move
// its nodes; removing this name or destroying the style ends it.
const TQXListStyle::TResource* TQXListStyle::Find(const QString& name) const
{
    auto it = m_resources.find(name);
    return it == m_resources.end() ? nullptr : &it->second;
}

// nullopt means no such colour, which differs from a stored 0; callers can keep a default in the
// first case.
std::optional<TAlphaColor> TQXListStyle::ColorResource(const QString& name) const
{
    const TResource* resource = Find(name);
    if (resource && (resource->Kind == TKind::ColorObject || resource->Kind == TKind::Text))
        return resource->Color;
    return std::nullopt;
}

std::optional<QFont> TQXListStyle::FontResource(const QString& name) const
{
    const TResource* resource = Find(name);
    if (resource && (resource->Kind == TKind::FontObject || resource->Kind == TKind::Text))
        return resource->Font;
    return std::nullopt;
}

// An unknown name, a resource of another kind and a stored null picture all give nullptr.
const TQXStyleObject* TQXListStyle::StyleObjectResource(const QString& name) const
{
    const TResource* resource = Find(name);
    if (resource && resource->Kind == TKind::StyleObject)
        return resource->Image.get();
    return nullptr;
}

namespace {

// fromRgba keeps the alpha byte, which fromRgb would drop: 0x80FFFFFF stays half-transparent
// white.
QColor Argb(TAlphaColor color) { return QColor::fromRgba(color); }

QFont StyleFont(double size, bool bold = false)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

// A square of the rectangle's smaller side, centred in it.
QRectF GlyphBox(const QRectF& rect, double fraction = 1.0)
{
    // With a 60 x 30 rectangle and a fraction of 0.6 the side is 18, so glyphs keep their shape in
    // wide rectangles.
    const double side = std::min(rect.width(), rect.height()) * fraction;
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

// Glyph pictures (accessories, edit-mode buttons) are 30 x 30 like the touch targets they fill.
std::shared_ptr<const TQXStyleObject> Picture(TQXStyleObject::TPaint paint, TAlphaColor tint = 0)
{
    // The 30 x 30 is what Size reports for layout; drawing scales to whatever rectangle is passed
    // to Draw.
    return std::make_shared<const TQXStyleObject>(std::move(paint), tint, QSizeF(30, 30));
}

auto Chevron(TAlphaColor color)
{
    return Picture(
        [](QPainter& p, const QRectF& rect, TAlphaColor tint) {
            const QRectF box = GlyphBox(rect, 0.6);
            p.setRenderHint(QPainter::Antialiasing);
            // Stroke width follows the box but stops at 1.5 so that small chevrons stay visible.
            // In a 30 x 30 rectangle the box is 18 wide and the stroke about 2.6.
            p.setPen(QPen(Argb(tint), std::max(1.5, box.width() / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const double x = box.center().x() - box.width() * 0.15;
            p.drawPolyline(QPolygonF(
                {QPointF(x, box.top()), QPointF(x + box.width() * 0.35, box.center().y()), QPointF(x, box.bottom())}));
        },
        color);
}

auto Checkmark(TAlphaColor color)
{
    return Picture(
        [](QPainter& p, const QRectF& rect, TAlphaColor tint) {
            const QRectF box = GlyphBox(rect, 0.65);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Argb(tint), std::max(1.5, box.width() / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(box.left(), box.center().y()),
                                      QPointF(box.left() + box.width() * 0.38, box.bottom() - box.height() * 0.12),
                                      QPointF(box.right(), box.top() + box.height() * 0.12)}));
        },
        color);
}

auto DetailGlyph(TAlphaColor color)
{
    return Picture(
        [](QPainter& p, const QRectF& rect, TAlphaColor tint) {
            const QRectF box = GlyphBox(rect, 0.8);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Argb(tint), std::max(1.2, box.width() / 12)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box);
            QFont font = StyleFont(1, true);
            // The pixel size replaces the point size of 1 given above. A box of 24 gives int(16.8)
            // = 16; the floor of 1 is there because Qt rejects a pixel size of 0.
            font.setPixelSize(std::max(1, int(box.height() * 0.7)));
            p.setFont(font);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("i"));
        },
        color);
}

auto RoundButton(TAlphaColor fill, TAlphaColor frame)
{
    // No tint is stored with this picture, so the lambda sees 0 unless the caller passes one. A
    // caller's tint replaces the fill and leaves the frame colour alone.
    return Picture([fill, frame](QPainter& p, const QRectF& rect, TAlphaColor tint) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(frame ? QPen(Argb(frame), 1) : Qt::NoPen);
        p.setBrush(Argb(tint != 0 ? tint : fill));
        // Half a unit inwards on each side keeps the one-unit frame within the rectangle.
        p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    });
}

auto FilledRect(TAlphaColor fill)
{
    return Picture([](QPainter& p, const QRectF& rect, TAlphaColor tint) { p.fillRect(rect, Argb(tint)); }, fill);
}

// A filled circle, with a white plus, a white minus or nothing on it.
enum class Mark { None, Minus, Plus };
auto CircleWith(TAlphaColor fill, Mark mark)
{
    // The fill doubles as the object's tint, so a caller's tint recolours the circle while the
    // mark stays white.
    return Picture(
        [mark](QPainter& p, const QRectF& rect, TAlphaColor tint) {
            const QRectF box = GlyphBox(rect, 0.55);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Argb(tint));
            p.drawEllipse(box);
            if (mark == Mark::None)
                return;
            p.setPen(QPen(Qt::white, std::max(1.5, box.width() / 8), Qt::SolidLine, Qt::RoundCap));
            const double inset = box.width() * 0.25;
            p.drawLine(QPointF(box.left() + inset, box.center().y()), QPointF(box.right() - inset, box.center().y()));
            if (mark == Mark::Plus)
                p.drawLine(QPointF(box.center().x(), box.top() + inset),
                           QPointF(box.center().x(), box.bottom() - inset));
        },
        fill);
}

// The glyph on the delete-item circle: a white minus, turned upright as the button is checked.
auto DeleteGlyph()
{
    // Uses the same 0.55 box and quarter inset as CircleWith, so the minus lands centred on the
    // circle when both are drawn into one rectangle. Change the two together.
    return Picture(
        [](QPainter& p, const QRectF& rect, TAlphaColor tint) {
            const QRectF box = GlyphBox(rect, 0.55);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Argb(tint), std::max(1.5, box.width() / 8), Qt::SolidLine, Qt::RoundCap));
            const double inset = box.width() * 0.25;
            p.drawLine(QPointF(box.left() + inset, box.center().y()), QPointF(box.right() - inset, box.center().y()));
        },
        0xFFFFFFFF);
}

auto CheckCircle(bool checked)
{
    // The flag is captured when the style is built, giving two separate pictures. In the checked
    // one the tint colours the disc and the tick stays white.
    return Picture(
        [checked](QPainter& p, const QRectF& rect, TAlphaColor tint) {
            const QRectF box = GlyphBox(rect, 0.55);
            p.setRenderHint(QPainter::Antialiasing);
            if (!checked) {
                p.setPen(QPen(Argb(tint), 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(box);
                return;
            }
            p.setPen(Qt::NoPen);
            p.setBrush(Argb(tint));
            p.drawEllipse(box);
            p.setPen(QPen(Qt::white, std::max(1.5, box.width() / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(box.left() + box.width() * 0.25, box.center().y()),
                                      QPointF(box.left() + box.width() * 0.43, box.bottom() - box.height() * 0.28),
                                      QPointF(box.right() - box.width() * 0.25, box.top() + box.height() * 0.3)}));
        },
        checked ? 0xFF007AFF : 0xFFB0B0B0);
}

auto HeaderBand()
{
    // The band has fixed colours: the lambda leaves its tint parameter unnamed, so a tint passed
    // to Draw has no effect here.
    return Picture([](QPainter& p, const QRectF& rect, TAlphaColor) {
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0, QColor(0xEE, 0xEF, 0xF2));
        gradient.setColorAt(1, QColor(0xE2, 0xE4, 0xE8));
        p.fillRect(rect, gradient);
        p.setPen(QColor(0xC8, 0xCB, 0xD0));
        p.drawLine(QPointF(rect.left(), rect.bottom() - 0.5), QPointF(rect.right(), rect.bottom() - 0.5));
    });
}

// The names are exact, case-sensitive lookup keys. Renaming one here without its readers makes
// their lookup come back empty.
TQXListStyle MakeDefaultListStyle()
{
    TQXListStyle style;
    style.AddColor(QStringLiteral("background"), 0xFFFFFFFF);
    style.AddColor(QStringLiteral("itembackground"), 0xFFFFFFFF);
    style.AddColor(QStringLiteral("alternatingitembackground"), 0xFFFFFFFF);
    style.AddColor(QStringLiteral("frame"), 0xFFE0E0E4);
    style.AddText(QStringLiteral("foreground"), StyleFont(14), 0xFF000000);
    style.AddColor(QStringLiteral("selectiontext"), 0xFF000000);
    style.AddColor(QStringLiteral("detailtext"), 0xFF7A7A80);
    style.AddColor(QStringLiteral("headertext"), 0xFF3A3A40);
    style.AddColor(QStringLiteral("headertextshadow"), 0x80FFFFFF);
    style.AddColor(QStringLiteral("buttontext"), 0xFF007AFF);
    style.AddColor(QStringLiteral("buttontextpressed"), 0xFFFFFFFF);
    style.AddColor(QStringLiteral("deletebuttontext"), 0xFFFFFFFF);
    style.AddColor(QStringLiteral("deletebuttontextpressed"), 0xFFFFFFFF);
    style.AddFont(QStringLiteral("font"), StyleFont(14));
    style.AddFont(QStringLiteral("detailfont"), StyleFont(14));
    style.AddFont(QStringLiteral("headerfont"), StyleFont(14, true));
    style.AddFont(QStringLiteral("buttonfont"), StyleFont(12));
    style.AddFont(QStringLiteral("deletebuttonfont"), StyleFont(14));
    style.AddStyleObject(QStringLiteral("selection"), FilledRect(0xFF2F86EB));
    style.AddStyleObject(QStringLiteral("header"), HeaderBand());
    style.AddStyleObject(QStringLiteral("additembutton"), CircleWith(0xFF34C759, Mark::Plus));
    style.AddStyleObject(QStringLiteral("additembuttonpressed"), CircleWith(0xFF248A3D, Mark::Plus));
    // The circle carries no mark because the minus is a resource of its own, which can be turned
    // independently of the circle.
    style.AddStyleObject(QStringLiteral("deleteitembutton"), CircleWith(0xFFFF3B30, Mark::None));
    style.AddStyleObject(QStringLiteral("deleteitembuttonglyph"), DeleteGlyph());
    style.AddStyleObject(QStringLiteral("button"), RoundButton(0xFFFFFFFF, 0xFF007AFF));
    style.AddStyleObject(QStringLiteral("buttonpressed"), RoundButton(0xFF007AFF, 0xFF007AFF));
    style.AddStyleObject(QStringLiteral("deletebutton"), FilledRect(0xFFFF3B30));
    style.AddStyleObject(QStringLiteral("deletebuttonpressed"), FilledRect(0xFFC4291F));
    style.AddStyleObject(QStringLiteral("checkboxunchecked"), CheckCircle(false));
    style.AddStyleObject(QStringLiteral("checkboxchecked"), CheckCircle(true));
    style.AddStyleObject(QStringLiteral("accessorymore"), Chevron(0xFFC4C4C8));
    style.AddStyleObject(QStringLiteral("accessorymoreselected"), Chevron(0xFFFFFFFF));
    style.AddStyleObject(QStringLiteral("accessorycheckmark"), Checkmark(0xFF007AFF));
    style.AddStyleObject(QStringLiteral("accessorycheckmarkselected"), Checkmark(0xFFFFFFFF));
    style.AddStyleObject(QStringLiteral("accessorydetail"), DetailGlyph(0xFF007AFF));
    style.AddStyleObject(QStringLiteral("accessorydetailselected"), DetailGlyph(0xFFFFFFFF));
    style.AddColor(QStringLiteral("glow"), 0xFF87C3DC);
    style.AddColor(QStringLiteral("indicator"), 0xFF686F7B);
    style.AddColor(QStringLiteral("pullrefreshstroke"), 0xFF008CBB);
    return style;
}

} // namespace

const TQXListStyle& DefaultListStyle()
{
    // Built on the first call, which C++ makes thread-safe, and kept until the program ends, so
    // picture pointers taken from it stay good. The first call belongs after the application
    // object exists, since Qt needs that before a QFont.
    static const TQXListStyle style = MakeDefaultListStyle();
    return style;
}
