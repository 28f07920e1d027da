#pragma once

// The program's logo, drawn rather than loaded: a green round emblem with a
// leaf and a lightning bolt, and the word mark "QERN". The splash shows it
// large (emblem above the word mark), the side bars small (side by side).

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QPainter;

enum class TQernLogoLayout { Stacked, Inline };

inline const QColor kQernLogoGreen(0x3E, 0x94, 0x3B);

// Draws the logo as large as fits into the rectangle, centred.
void PaintQernLogo(QPainter& painter, const QRectF& rect, TQernLogoLayout layout, const QColor& wordColor);
// The logo as a picture of the given size in device-independent pixels.
QPixmap QernLogoPixmap(QSize size, qreal devicePixelRatio, TQernLogoLayout layout, const QColor& wordColor);

// A widget showing the logo centred, as large as the widget allows up to
// the largest size given.
class TQernLogoPicture : public QWidget {
public:
    TQernLogoPicture(TQernLogoLayout layout, const QColor& wordColor, QSize largest, QWidget* parent = nullptr);
    QRectF LogoRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TQernLogoLayout m_layout;
    QColor m_wordColor;
    QSize m_largest;
};
