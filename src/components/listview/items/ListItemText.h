/*
 * Holds a row's string together with the font, alignment, wrapping, trimming and colours it is
 * shown with. The inline getters hand back the stored members, and GetData passes the same text
 * out through the row's generic data interface. The layout is a separate object owned here, beside
 * a flag that tells whether it still matches those members.
 */
#pragma once

// A row's text (main or detail line), drawn through a cached text layout.

#include "components/listview/TextLayout.h"
#include "components/listview/items/ListItemObject.h"

#include <memory>

class TQXListItemText : public TQXListItemObject {
public:
    explicit TQXListItemText(TQXListItem* owner = nullptr);
    ~TQXListItemText() override;

    const QFont& Font() const { return m_font; }
    void SetFont(const QFont& font);
    const QString& Text() const { return m_text; }
    void SetText(const QString& value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value);
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value);
    TTextAlign TextVertAlign() const { return m_textVertAlign; }
    void SetTextVertAlign(TTextAlign value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value);
    TAlphaColor SelectedTextColor() const { return m_selectedTextColor; }
    void SetSelectedTextColor(TAlphaColor value);
    TAlphaColor TextShadowColor() const { return m_textShadowColor; }
    void SetTextShadowColor(TAlphaColor value);
    QPointF TextShadowOffset() const { return m_textShadowOffset; }
    void SetTextShadowOffset(const QPointF& value);
    TTextTrimming Trimming() const { return m_trimming; }
    void SetTrimming(TTextTrimming value);
    bool IsDetailText() const { return m_isDetailText; }
    void SetIsDetailText(bool value);

    // The cached layout (nullptr before the first paint).
    const TQXTextLayout* TextLayout() const { return m_textLayout.get(); }

    // Even an empty text gives a valid variant holding a string, not an invalid one.
    QVariant GetData() const override { return m_text; }
    void SetData(const QVariant& value) override;
    void SizeChanged() override;
    void UpdateValuesFromResources() override;
    void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates) override;
    void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) override;

private:
    void Changed();

    QFont m_font;
    // Owned here and only lent out by TextLayout(), so a caller's pointer must not outlive this
    // object.
    std::unique_ptr<TQXTextLayout> m_textLayout;
    QString m_text;
    TTextAlign m_textAlign = TTextAlign::Leading;
    TTextAlign m_textVertAlign = TTextAlign::Leading;
    bool m_wordWrap = false;
    bool m_layoutChanged = false;
    // The top byte is alpha: these two defaults are opaque black and opaque white.
    TAlphaColor m_textColor = 0xFF000000;
    TAlphaColor m_selectedTextColor = 0xFFFFFFFF;
    TTextTrimming m_trimming = TTextTrimming::None;
    QPointF m_textShadowOffset{0, 1};
    // Alpha 0, so the shadow starts fully transparent whatever the offset.
    TAlphaColor m_textShadowColor = 0;
    bool m_isDetailText = false;
    // FontSize() reads this member, not the size held inside m_font.
    float m_fontSize = 0;
    bool m_fontHooked = false;
};
