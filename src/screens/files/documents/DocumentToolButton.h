#pragma once

// A tool button of the document popup's tool strip: a rounded rectangle with
// a stroke and a fill, one glyph of the icon font and a caption below it. The
// popup marks the current tool by its stroke, fill and glyph colour.

#include "components/listview/ListStyle.h"

#include <QAbstractButton>

class TDocumentToolButton : public QAbstractButton {
public:
    TDocumentToolButton(const QString& caption, const QString& glyph, qreal glyphSize, QWidget* parent);

    const QString& Glyph() const { return m_glyph; }
    void SetGlyph(const QString& value);
    TAlphaColor StrokeColor() const { return m_strokeColor; }
    qreal StrokeThickness() const { return m_strokeThickness; }
    TAlphaColor FillColor() const { return m_fillColor; }
    TAlphaColor GlyphColor() const { return m_glyphColor; }
    void SetLook(TAlphaColor stroke, qreal thickness, TAlphaColor fill, TAlphaColor glyph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    qreal m_glyphSize;
    TAlphaColor m_strokeColor = 0xFF808080;
    qreal m_strokeThickness = 1;
    TAlphaColor m_fillColor = 0xFFE0E0E0;
    TAlphaColor m_glyphColor = 0xFF808080;
};
