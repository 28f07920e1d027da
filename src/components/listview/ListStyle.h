#pragma once

// A list style: named resources the list view and its row objects draw with.
// A resource is a colour object, a font object, a text object (font and
// colour) or a style object (a picture drawn into a rectangle).

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPainter;

using TAlphaColor = quint32; // #AARRGGBB; 0 means "no colour of its own"

// A picture of the style, drawn into any rectangle. The painter is the drawing
// routine; TintColor is the style object's own tint (0: none).
class TQXStyleObject {
public:
    using TPaint = std::function<void(QPainter& painter, const QRectF& rect, TAlphaColor tint)>;

    TQXStyleObject(TPaint paint, TAlphaColor tintColor = 0, QSizeF size = {})
        : m_paint(std::move(paint)), m_tintColor(tintColor), m_size(size)
    { }

    TAlphaColor TintColor() const { return m_tintColor; }
    // The picture's own size (row layouts size accessories and glyphs by it).
    QSizeF Size() const { return m_size; }
    // Draws into Rect at the given opacity; Tint 0 uses the object's own tint.
    void Draw(QPainter& painter, const QRectF& rect, double opacity, TAlphaColor tint = 0) const;

private:
    TPaint m_paint;
    TAlphaColor m_tintColor;
    QSizeF m_size;
};

class TQXListStyle {
public:
    enum class TKind { ColorObject, FontObject, Text, StyleObject };
    struct TResource {
        TKind Kind = TKind::ColorObject;
        TAlphaColor Color = 0;
        QFont Font;
        std::shared_ptr<const TQXStyleObject> Image;
    };

    void AddColor(const QString& name, TAlphaColor color);
    void AddFont(const QString& name, const QFont& font);
    void AddText(const QString& name, const QFont& font, TAlphaColor color);
    void AddStyleObject(const QString& name, std::shared_ptr<const TQXStyleObject> image);
    void Remove(const QString& name) { m_resources.erase(name); }

    const TResource* Find(const QString& name) const;

    // The lookups the list view uses: a colour from a colour or text object,
    // a font from a font or text object, a picture only from a style object.
    std::optional<TAlphaColor> ColorResource(const QString& name) const;
    std::optional<QFont> FontResource(const QString& name) const;
    const TQXStyleObject* StyleObjectResource(const QString& name) const;

private:
    std::map<QString, TResource> m_resources;
};

// The code-drawn default list style ("listviewstyle"): every resource name the
// list view and its standard drawables look up.
const TQXListStyle& DefaultListStyle();
