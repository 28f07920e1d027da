/*
 * Draws the halo as a drop shadow without offset behind the label's glyph. The animation,
 * SetGlowOpacity and SetGlowColor all end in ApplyGlow, which combines the stored colour and
 * opacity into the effect's colour. The glyph's own colour goes through the palette and stays
 * apart from the glow.
 */
#include "screens/sync/GlowIndicator.h"

#include "components/controls/ComponentFonts.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QVariantAnimation>

namespace {
constexpr qreal kSoftness = 9.0;
constexpr int kHalfCycleMs = 1000;
} // namespace

TGlowIndicator::TGlowIndicator(const QString& glyph, QWidget* parent) : QLabel(glyph, parent)
{
    QFont font(kIconFontFamily);
    font.setPixelSize(28);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setFixedSize(40, 40);
    m_glow = new QGraphicsDropShadowEffect(this);
    m_glow->setOffset(0, 0);
    m_glow->setBlurRadius(kSoftness * 2);
    setGraphicsEffect(m_glow);
    m_animation = new QVariantAnimation(this);
    // Start and end values are equal, so the endless loop restarts without a jump.
    m_animation->setStartValue(0.5);
    m_animation->setKeyValueAt(0.5, 1.0);
    m_animation->setEndValue(0.5);
    m_animation->setDuration(2 * kHalfCycleMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { SetGlowOpacity(value.toReal()); });
    SetGlyphColor(0xFFA9A9A9);
    // Replaces the effect's built-in shadow colour before the first animation tick.
    ApplyGlow();
}

void TGlowIndicator::SetGlyphColor(TAlphaColor color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    setPalette(palette);
}

void TGlowIndicator::SetGlowColor(TAlphaColor color)
{
    m_glowColor = color;
    ApplyGlow();
}

void TGlowIndicator::SetGlowOpacity(qreal opacity)
{
    m_glowOpacity = opacity;
    ApplyGlow();
}

// Stopping leaves the glow at its last opacity; a new start begins at 0.5 again.
void TGlowIndicator::SetAnimating(bool animating)
{
    if (animating && m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
    else if (!animating)
        m_animation->stop();
}

bool TGlowIndicator::IsAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

// Opacity scales the colour's own alpha: alpha 1.0 at opacity 0.5 gives 0.5. Keep opacity within 0
// to 1.
void TGlowIndicator::ApplyGlow()
{
    QColor color = QColor::fromRgba(m_glowColor);
    color.setAlphaF(color.alphaF() * m_glowOpacity);
    m_glow->setColor(color);
}
