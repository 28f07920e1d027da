/*
 * Paints a row's button in two passes and keeps the caption's layout between paints. Setters that
 * affect the layout go through Changed, which marks it stale and asks for a repaint; those for the
 * tint and the shadow only ask for a repaint, because Render reads them each time. The style
 * resources supply the font and colours at construction and again when the button type changes.
 * Render rebuilds the layout in pass 1 if it is marked stale or if its size, colour or opacity no
 * longer fits.
 */
#include "components/listview/items/ListItemTextButton.h"

#include "components/listview/ListItemStyleResources.h"
#include "components/listview/items/ListItemGlyphButton.h"

#include <QPainter>
#include <cmath>

TQXListItemTextButton::TQXListItemTextButton(TQXListItem* owner)
    : TQXListItemSimpleControl(owner), m_font(MakeListFont(QStringLiteral("Helvetica"), 12))
{
    // m_fontHooked is still false here, so the resource font is stored without a call to Changed.
    UpdateValuesFromResources();
    m_fontHooked = true;
}

TQXListItemTextButton::~TQXListItemTextButton() = default;

void TQXListItemTextButton::Changed()
{
    // Nothing is rebuilt yet, so several setter calls before a paint cost one rebuild in Render.
    m_layoutChanged = true;
    Invalidate();
}

void TQXListItemTextButton::SetButtonType(TQXTextButtonType value)
{
    if (m_buttonType != value) {
        m_buttonType = value;
        // Reading the resources again replaces a font or colour set by hand with the style's own.
        UpdateValuesFromResources();
        Invalidate();
    }
}

void TQXListItemTextButton::SetTintColor(TAlphaColor value)
{
    if (m_tintColor != value) {
        m_tintColor = value;
        Invalidate();
    }
}

void TQXListItemTextButton::SetFont(const QFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    if (m_fontHooked)
        Changed();
}

#define QX_TEXT_BUTTON_SETTER(Name, Type, field)      \
    void TQXListItemTextButton::Set##Name(Type value) \
    {                                                 \
        if (field != value) {                         \
            field = value;                            \
            Changed();                                \
        }                                             \
    }

QX_TEXT_BUTTON_SETTER(Text, const QString&, m_text)
QX_TEXT_BUTTON_SETTER(TextAlign, TTextAlign, m_textAlign)
QX_TEXT_BUTTON_SETTER(TextVertAlign, TTextAlign, m_textVertAlign)
QX_TEXT_BUTTON_SETTER(WordWrap, bool, m_wordWrap)
QX_TEXT_BUTTON_SETTER(TextColor, TAlphaColor, m_textColor)
QX_TEXT_BUTTON_SETTER(PressedTextColor, TAlphaColor, m_pressedTextColor)
QX_TEXT_BUTTON_SETTER(Trimming, TTextTrimming, m_trimming)
#undef QX_TEXT_BUTTON_SETTER

void TQXListItemTextButton::SetTextShadowColor(TAlphaColor value)
{
    if (m_textShadowColor != value) {
        m_textShadowColor = value;
        Invalidate();
    }
}

void TQXListItemTextButton::SetTextShadowOffset(const QPointF& value)
{
    if (m_textShadowOffset != value) {
        m_textShadowOffset = value;
        Invalidate();
    }
}

void TQXListItemTextButton::SetData(const QVariant& value)
{
    // An invalid or null variant clears the caption; other values go through toString, so the
    // number 42 shows as "42".
    SetText(value.isValid() && !value.isNull() ? value.toString() : QString());
}

void TQXListItemTextButton::SizeChanged()
{
    TQXListItemSimpleControl::SizeChanged();
    m_layoutChanged = true;
}

void TQXListItemTextButton::EnabledChanged()
{
    TQXListItemSimpleControl::EnabledChanged();
    // A disabled button is drawn at 0.6 of its opacity, and the layout stores that opacity.
    m_layoutChanged = true;
}

int TQXListItemTextButton::GetRenderPassCount() const
{
    // The second pass exists only for the caption, so an empty one falls back to the base count.
    return m_text.isEmpty() ? TQXListItemSimpleControl::GetRenderPassCount() : 2;
}

bool TQXListItemTextButton::CanPress() const
{
    // Presses stop as soon as the edit mode transition passes 0.01, while Render may still show
    // the button fading out.
    if (IQXListViewController* controller = Controller(); controller && controller->GetEditModeTransitionAlpha() > 0.01)
        return false;
    return TQXListItemSimpleControl::CanPress();
}

void TQXListItemTextButton::UpdateValuesFromResources()
{
    const TQXListItemStyleResources* resources = GetStyleResources();
    if (!resources)
        return;
    const bool normal = m_buttonType == TQXTextButtonType::Normal;
    SetFont(normal ? resources->ButtonTextFont : resources->DeleteButtonTextFont);
    const TAlphaColor color = normal ? resources->ButtonTextColor : resources->DeleteButtonTextColor;
    const TAlphaColor pressed = normal ? resources->ButtonTextPressedColor : resources->DeleteButtonTextPressedColor;
    // A resource colour of 0 counts as not given and leaves the present colour; the font has no
    // such test.
    if (color != 0)
        SetTextColor(color);
    if (pressed != 0)
        SetPressedTextColor(pressed);
}

void TQXListItemTextButton::CalculateLocalRect(const QRectF& destRect, double sceneScale,
                                               TQXListItemDrawStates drawStates)
{
    TQXListItemSimpleControl::CalculateLocalRect(destRect, sceneScale, drawStates);
    LocalRect = SnapToPixels(LocalRect, sceneScale);
}

void TQXListItemTextButton::Render(QPainter& canvas, int, TQXListItemDrawStates drawStates, int subPassNo)
{
    // The factors multiply: a disabled button at full opacity, halfway through the edit
    // transition, gets 1 * 0.6 * 0.5 = 0.3.
    double opacity = GetAbsoluteOpacity();
    if (!Enabled())
        opacity *= 0.6;
    if (drawStates.testFlag(TQXListItemDrawState::Deleting))
        opacity *= GetDeleteFadeFactor(Owner() ? Owner()->Parent() : nullptr);
    if (IQXListViewController* controller = Controller();
        controller && drawStates.testFlag(TQXListItemDrawState::EditMode))
        opacity *= 1 - controller->GetEditModeTransitionAlpha();
    // Below one step of 8-bit alpha nothing would show, so both passes are skipped.
    if (opacity < 1.0 / 255)
        return;
    // Moving off the button while it is held brings back the normal look.
    const bool pressedLook = Pressed() && MouseOver();

    if (subPassNo == 0) {
        const TQXListItemStyleResources* resources = GetStyleResources();
        if (!resources)
            return;
        const auto& images = m_buttonType == TQXTextButtonType::Normal ? resources->ButtonNormalStyleImage
                                                                       : resources->ButtonDeleteStyleImage;
        if (const TQXStyleObject* image = pressedLook ? images.Pressed : images.Normal)
            image->Draw(canvas, LocalRect, opacity, m_tintColor);
        return;
    }
    if (subPassNo != 1 || m_text.isEmpty())
        return;

    if (!m_textLayout) {
        m_textLayout = std::make_unique<TQXTextLayout>();
        m_layoutChanged = true;
    }
    TQXTextLayout& layout = *m_textLayout;
    const TAlphaColor color = pressedLook ? m_pressedTextColor : m_textColor;
    // These change without a setter call, through pressing, fading or a new rectangle. Opacity is
    // compared with the value last stored in the layout, so small steps add up until they exceed
    // 1/255.
    if (layout.MaxSize != LocalRect.size() || layout.Color != color || std::abs(layout.Opacity - opacity) > 1.0 / 255)
        m_layoutChanged = true;
    if (m_layoutChanged) {
        layout.BeginUpdate();
        layout.HorizontalAlign = m_textAlign;
        layout.VerticalAlign = m_textVertAlign;
        layout.Font = m_font;
        layout.FontSize = m_font.pointSizeF();
        layout.Color = color;
        layout.Opacity = opacity;
        layout.MaxSize = LocalRect.size();
        layout.Text = m_text;
        layout.Trimming = m_trimming;
        layout.WordWrap = m_wordWrap;
        layout.EndUpdate();
        m_layoutChanged = false;
    }
    if (qAlpha(m_textShadowColor) != 0) {
        // The shadow goes first so that the caption covers it. The colour must be put back
        // afterwards, or the caption would take the shadow's colour and the check above would
        // force a rebuild at the next paint.
        layout.Color = m_textShadowColor;
        layout.RenderLayout(canvas, LocalRect.topLeft() + m_textShadowOffset, opacity);
        layout.Color = color;
    }
    layout.RenderLayout(canvas, LocalRect.topLeft(), opacity);
}
