#pragma once

// A cached text layout: the row texts and text buttons keep one each and
// rebuild it only when one of its inputs changed. Changes go between
// BeginUpdate and EndUpdate; the outermost EndUpdate rebuilds once.

#include "components/listview/ListStyle.h"

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

enum class TTextAlign { Center, Leading, Trailing };
enum class TTextTrimming { None, Character, Word };

class TQXTextLayout {
public:
    TQXTextLayout();

    void BeginUpdate() { ++m_updating; }
    void EndUpdate();

    TTextAlign HorizontalAlign = TTextAlign::Leading;
    TTextAlign VerticalAlign = TTextAlign::Leading;
    QFont Font;
    double FontSize = 14; // kept within 1..512 when the layout is built
    TAlphaColor Color = 0xFF000000;
    double Opacity = 1;
    QSizeF MaxSize;
    QString Text;
    TTextTrimming Trimming = TTextTrimming::None;
    bool WordWrap = false;

    // Draws the text inside MaxSize placed at TopLeft. Color may differ from the
    // built one (a shadow pass): only the pen changes.
    void RenderLayout(QPainter& painter, const QPointF& topLeft, double opacity) const;

    // How often the layout was rebuilt (the caching is observable).
    int BuildCount() const { return m_buildCount; }
    // The text as drawn (after trimming) and its size.
    const QString& DisplayText() const { return m_displayText; }
    QSizeF TextSize() const { return m_textSize; }
    // True when the text was cut to fit and ends in an ellipsis.
    bool Shortened() const { return m_shortened; }

private:
    void Build();

    int m_updating = 0;
    int m_buildCount = 0;
    QFont m_paintFont;
    QString m_displayText;
    QSizeF m_textSize;
    bool m_shortened = false;
    int m_flags = 0;
};
