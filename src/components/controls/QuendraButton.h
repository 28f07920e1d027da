#pragma once

// The screens' two buttons. TQuendraButton is a text button whose
// background can be recoloured, outlined and filled; TQuendraImageButton is
// a tool button whose picture is up to three glyphs of the icon font drawn
// over each other (background, middle, foreground), with its caption
// bottom-centred below them. Both draw themselves, faded while disabled;
// the look of a glyph or colour property shows from the next paint.

#include "components/listview/ListStyle.h"
#include "components/listview/TextLayout.h"

#include <QAbstractButton>

// Edges added to a rectangle (left, top, right, bottom).
struct TBounds {
    qreal Left = 0;
    qreal Top = 0;
    qreal Right = 0;
    qreal Bottom = 0;
    friend bool operator==(const TBounds&, const TBounds&) = default;
};

class TQuendraButton : public QAbstractButton {
public:
    explicit TQuendraButton(QWidget* owner = nullptr);

    TAlphaColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(TAlphaColor value);
    bool ShowBorder() const { return m_showBorder; }
    void SetShowBorder(bool value);
    bool ShowFill() const { return m_showFill; }
    void SetShowFill(bool value);
    // The caption's colour.
    TAlphaColor FontColor() const { return m_fontColor; }
    void SetFontColor(TAlphaColor value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAlphaColor m_backgroundColor = 0xFF287D25;
    bool m_showBorder = true;
    bool m_showFill = false;
    TAlphaColor m_fontColor = 0xFF000000;
};

class TQuendraImageButton : public QAbstractButton {
public:
    explicit TQuendraImageButton(QWidget* owner = nullptr);

    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value);
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value);
    TAlphaColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(TAlphaColor value);
    TAlphaColor BackgroundGlyphColor() const { return m_backgroundGlyphColor; }
    void SetBackgroundGlyphColor(TAlphaColor value);
    TAlphaColor MiddleGlyphColor() const { return m_middleGlyphColor; }
    void SetMiddleGlyphColor(TAlphaColor value);
    TAlphaColor ForegroundColor() const { return m_foregroundColor; }
    void SetForegroundColor(TAlphaColor value);
    // The property names are the ones forms store.
    const QString& BackGroundGlyph() const { return m_backgroundGlyph; }
    void SetBackGroundGlyph(const QString& value);
    const QString& MiddleGlyph() const { return m_middleGlyph; }
    void SetMiddleGlyph(const QString& value);
    const QString& ForegoundGlyph() const { return m_foregroundGlyph; }
    void SetForegoundGlyph(const QString& value);
    qreal BackgroundGlyphSize() const { return m_backgroundGlyphSize; }
    void SetBackgroundGlyphSize(qreal value);
    qreal MiddleGlyphSize() const { return m_middleGlyphSize; }
    void SetMiddleGlyphSize(qreal value);
    qreal ForegroundGlyphSize() const { return m_foregroundGlyphSize; }
    void SetForegroundGlyphSize(qreal value);
    const TBounds& GlyphMargins() const { return m_glyphMargins; }
    // Equal margins change nothing; others move the glyphs and ask the
    // parent's layout to look again.
    void SetGlyphMargins(const TBounds& value);

    // Where the glyphs and the caption are drawn.
    QRectF GlyphRect() const;
    QRectF CaptionRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetColor(TAlphaColor& field, TAlphaColor value);
    void SetGlyph(QString& field, const QString& value);
    void SetSize(qreal& field, qreal value);

    TTextAlign m_textAlign = TTextAlign::Trailing; // kept; the caption is always bottom-centred
    QString m_backgroundGlyph = QStringLiteral("p");
    QString m_foregroundGlyph = QStringLiteral("q");
    TAlphaColor m_backgroundColor = 0xFFD3D3D3;
    TAlphaColor m_foregroundColor = 0xFF000000;
    qreal m_backgroundGlyphSize = 48;
    qreal m_foregroundGlyphSize = 36;
    TAlphaColor m_backgroundGlyphColor = 0xFFFFFFFF;
    TBounds m_glyphMargins;
    TAlphaColor m_textColor = 0xFFFFFFFF;
    TAlphaColor m_middleGlyphColor = 0xFF000000;
    QString m_middleGlyph = QStringLiteral("h");
    qreal m_middleGlyphSize = 48;
};
