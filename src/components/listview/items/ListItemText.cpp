/*
 * Draws a row's text, with an optional shadow, through a text layout that is built on the first
 * paint and refilled only when something it depends on has changed. Setters that affect the layout
 * mark it through Changed, which also asks for a repaint; Render compares size and colour as well,
 * since these can change without a setter. Fonts and colours come from the list view's style
 * resources when there are any, and CalculateLocalRect shifts or narrows the rectangle for the
 * edit and delete states before the text is drawn.
 */
#include "components/listview/items/ListItemText.h"

#include "components/listview/ListItemStyleResources.h"

#include <QPainter>
#include <algorithm>

TQXListItemText::TQXListItemText(TQXListItem* owner)
    : TQXListItemObject(owner), m_font(MakeListFont(QStringLiteral("Helvetica"), 14))
{
    // Style values are available only if the row already has a parent offering them; otherwise the
    // font above stays until a later update. m_fontHooked is still false, so SetFont stores the
    // font without calling Changed.
    UpdateValuesFromResources();
    m_fontHooked = true;
}

TQXListItemText::~TQXListItemText() = default;

void TQXListItemText::Changed()
{
    m_layoutChanged = true;
    Invalidate();
}

void TQXListItemText::SetFont(const QFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    if (m_fontHooked)
        Changed();
}

void TQXListItemText::SetText(const QString& value)
{
    if (m_text != value) {
        m_text = value;
        Changed();
    }
}

void TQXListItemText::SetFontSize(float value)
{
    if (m_fontSize != value) {
        m_fontSize = value;
        Changed();
    }
}

void TQXListItemText::SetTextAlign(TTextAlign value)
{
    if (m_textAlign != value) {
        m_textAlign = value;
        Changed();
    }
}

void TQXListItemText::SetTextVertAlign(TTextAlign value)
{
    if (m_textVertAlign != value) {
        m_textVertAlign = value;
        Changed();
    }
}

void TQXListItemText::SetWordWrap(bool value)
{
    if (m_wordWrap != value) {
        m_wordWrap = value;
        Changed();
    }
}

void TQXListItemText::SetTextColor(TAlphaColor value)
{
    if (m_textColor != value) {
        m_textColor = value;
        Changed();
    }
}

void TQXListItemText::SetSelectedTextColor(TAlphaColor value)
{
    if (m_selectedTextColor != value) {
        m_selectedTextColor = value;
        Changed();
    }
}

void TQXListItemText::SetTextShadowColor(TAlphaColor value)
{
    // The shadow's colour and offset are applied on each paint, so a repaint is enough and the
    // layout stays valid.
    if (m_textShadowColor != value) {
        m_textShadowColor = value;
        Invalidate();
    }
}

void TQXListItemText::SetTextShadowOffset(const QPointF& value)
{
    if (m_textShadowOffset != value) {
        m_textShadowOffset = value;
        Invalidate();
    }
}

void TQXListItemText::SetTrimming(TTextTrimming value)
{
    if (m_trimming != value) {
        m_trimming = value;
        Changed();
    }
}

void TQXListItemText::SetIsDetailText(bool value)
{
    if (m_isDetailText != value) {
        m_isDetailText = value;
        UpdateValuesFromResources();
    }
}

void TQXListItemText::SetData(const QVariant& value)
{
    SetText(value.isValid() && !value.isNull() ? value.toString() : QString());
}

void TQXListItemText::SizeChanged()
{
    TQXListItemObject::SizeChanged();
    m_layoutChanged = true;
}

void TQXListItemText::UpdateValuesFromResources()
{
    const TQXListItemStyleResources* resources = GetStyleResources();
    if (!resources)
        return;
    // Header and footer rows take the header style whatever m_isDetailText says, and their text is
    // centred vertically.
    if (Owner() && Owner()->Purpose() != TQXListItemPurpose::None) {
        SetFont(resources->HeaderTextFont);
        if (resources->HeaderTextColor != 0)
            SetTextColor(resources->HeaderTextColor);
        if (resources->HeaderTextShadowColor != 0)
            SetTextShadowColor(resources->HeaderTextShadowColor);
        SetTextVertAlign(TTextAlign::Center);
        return;
    }
    SetFont(m_isDetailText ? resources->DetailTextFont : resources->DefaultTextFont);
    const TAlphaColor color = m_isDetailText ? resources->DetailTextColor : resources->DefaultTextColor;
    // A colour of 0 in the resources counts as not set and leaves the current colour in place.
    if (color != 0)
        SetTextColor(color);
    if (resources->DefaultTextSelectedColor != 0)
        SetSelectedTextColor(resources->DefaultTextSelectedColor);
}

void TQXListItemText::CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates)
{
    IQXListViewController* controller = Controller();
    if (!controller) {
        TQXListItemObject::CalculateLocalRect(destRect, sceneScale, drawStates);
        return;
    }
    QRectF dest = destRect;
    if (drawStates.testFlag(TQXListItemDrawState::EditMode)) {
        // The shift grows with the transition: an offset of 40 at 0.5 moves the left edge by 20.
        const double shift = controller->GetItemEditOffset(Owner()) * controller->GetEditModeTransitionAlpha();
        dest.setLeft(dest.left() + shift);
        // A detail line moves as a whole; the main text only gives up room on the left.
        if (m_isDetailText)
            dest.setRight(std::max(dest.right() + shift, dest.left()));
    }
    TQXListItemObject::CalculateLocalRect(dest, sceneScale, drawStates);
    // The limits are applied after placement because a fixed width, the alignment or the place
    // offset can push the right edge past them.
    if (drawStates.testFlag(TQXListItemDrawState::EditMode))
        LocalRect.setRight(std::min(LocalRect.right(), controller->GetClientRect().right()));
    if (drawStates.testFlag(TQXListItemDrawState::Deleting))
        LocalRect.setRight(std::min(LocalRect.right(), controller->GetItemDeleteCutoff(Owner())));
}

void TQXListItemText::Render(QPainter& canvas, int, TQXListItemDrawStates drawStates, int subPassNo)
{
    if (subPassNo != 0)
        return;
    if (!m_textLayout) {
        m_textLayout = std::make_unique<TQXTextLayout>();
        m_layoutChanged = true;
    }
    TQXTextLayout& layout = *m_textLayout;
    // A font size of 0 (never set) draws with the font's own size.
    const double fontSize = m_fontSize > 0 ? m_fontSize : m_font.pointSizeF();
    // Height is capped at three font sizes: at size 14 a rectangle 100 high gives 42, and one 30
    // high stays 30. This must stay the same formula as the MaxSize assignment below, or the
    // layout would be refilled on every paint.
    if (!m_layoutChanged
        && (layout.MaxSize.width() != LocalRect.width()
            || layout.MaxSize.height() != std::min(LocalRect.height(), 3.0 * fontSize)))
        m_layoutChanged = true;

    TAlphaColor color = m_textColor;
    if (drawStates.testFlag(TQXListItemDrawState::Selected)) {
        // While the selection is in transition the colour is mixed by its progress, so the layout
        // is refilled on each paint where the mix differs.
        const double s = GetRowSelectionAlpha(Owner());
        if (s >= 1)
            color = m_selectedTextColor;
        else if (s > 0)
            color = InterpolateColor(m_textColor, m_selectedTextColor, s);
    }
    if (layout.Color != color)
        m_layoutChanged = true;

    if (m_layoutChanged) {
        layout.BeginUpdate();
        layout.HorizontalAlign = m_textAlign;
        layout.VerticalAlign = m_textVertAlign;
        layout.Font = m_font;
        layout.FontSize = fontSize;
        layout.Color = color;
        layout.MaxSize = QSizeF(LocalRect.width(), std::min(LocalRect.height(), 3.0 * fontSize));
        layout.Text = m_text;
        layout.Trimming = m_trimming;
        layout.WordWrap = m_wordWrap;
        layout.EndUpdate();
        m_layoutChanged = false;
    }

    const double opacity = GetAbsoluteOpacity();
    // The shadow is drawn first so the text lies over it, using the same layout in another colour.
    // The text colour must be put back, both for the drawing below and for the colour comparison
    // at the next paint.
    if (qAlpha(m_textShadowColor) != 0) {
        layout.Color = m_textShadowColor;
        layout.RenderLayout(canvas, LocalRect.topLeft() + m_textShadowOffset, opacity);
        layout.Color = color;
    }
    layout.RenderLayout(canvas, LocalRect.topLeft(), opacity);
}
