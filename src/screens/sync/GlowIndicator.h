#pragma once

// A step indicator of the synchronization screens: one glyph of the icon font
// with a soft glow around it. While animating, the glow's opacity runs from
// 0.5 to 1.0 and back, one second each way, until stopped.

#include "components/listview/ListStyle.h"

#include <QLabel>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

class TGlowIndicator : public QLabel {
public:
    explicit TGlowIndicator(const QString& glyph, QWidget* parent = nullptr);

    void SetGlyphColor(TAlphaColor color);
    void SetGlowColor(TAlphaColor color);
    void SetGlowOpacity(qreal opacity);
    void SetAnimating(bool animating);
    bool IsAnimating() const;
    TAlphaColor GlowColor() const { return m_glowColor; }

private:
    void ApplyGlow();

    QGraphicsDropShadowEffect* m_glow;
    QVariantAnimation* m_animation;
    TAlphaColor m_glowColor = 0xFFA9A9A9;
    qreal m_glowOpacity = 0.5;
};
