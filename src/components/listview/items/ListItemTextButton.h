/*
 * Declares a pressable row control whose look comes from a button type, a tint and a caption with
 * its own text settings. SetButtonType and UpdateValuesFromResources choose between two sets of
 * style values, while the text setters feed a layout that is built lazily during painting. Pressed
 * and normal captions share that one layout, which is rebuilt when the colour switches.
 */
#pragma once

// A text button in a row (normal or delete): a style picture in pass 0 and its
// caption in pass 1.

#include "components/listview/TextLayout.h"
#include "components/listview/items/ListItemObject.h"

#include <memory>

class TQXListItemTextButton : public TQXListItemSimpleControl {
public:
    explicit TQXListItemTextButton(TQXListItem* owner = nullptr);
    ~TQXListItemTextButton() override;

    TQXTextButtonType ButtonType() const { return m_buttonType; }
    void SetButtonType(TQXTextButtonType value);
    TAlphaColor TintColor() const { return m_tintColor; }
    void SetTintColor(TAlphaColor value);
    const QFont& Font() const { return m_font; }
    void SetFont(const QFont& font);
    const QString& Text() const { return m_text; }
    void SetText(const QString& value);
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value);
    TTextAlign TextVertAlign() const { return m_textVertAlign; }
    void SetTextVertAlign(TTextAlign value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value);
    TAlphaColor PressedTextColor() const { return m_pressedTextColor; }
    void SetPressedTextColor(TAlphaColor value);
    TAlphaColor TextShadowColor() const { return m_textShadowColor; }
    void SetTextShadowColor(TAlphaColor value);
    QPointF TextShadowOffset() const { return m_textShadowOffset; }
    void SetTextShadowOffset(const QPointF& value);
    TTextTrimming Trimming() const { return m_trimming; }
    void SetTrimming(TTextTrimming value);

    // Null until a caption is first painted; the button keeps ownership.
    const TQXTextLayout* TextLayout() const { return m_textLayout.get(); }

    void SetData(const QVariant& value) override;
    void SizeChanged() override;
    void EnabledChanged() override;
    int GetRenderPassCount() const override;
    bool CanPress() const override;
    void UpdateValuesFromResources() override;
    void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates) override;
    void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) override;

private:
    void Changed();

    TQXTextButtonType m_buttonType = TQXTextButtonType::Normal;
    TAlphaColor m_tintColor = 0;
    QString m_text;
    QFont m_font;
    std::unique_ptr<TQXTextLayout> m_textLayout;
    TTextAlign m_textAlign = TTextAlign::Center;
    TTextAlign m_textVertAlign = TTextAlign::Center;
    bool m_wordWrap = false;
    // May start false because Render raises it itself when it creates the layout.
    bool m_layoutChanged = false;
    TAlphaColor m_textColor = 0xFF000000;
    TTextTrimming m_trimming = TTextTrimming::None;
    QPointF m_textShadowOffset{0, 1};
    // With alpha 0 Render skips the shadow altogether, so the offset matters only once a colour is
    // set.
    TAlphaColor m_textShadowColor = 0;
    // Used only while the button is both pressed and under the mouse.
    TAlphaColor m_pressedTextColor = 0xFFFFFFFF;
    // Becomes true at the end of the constructor; until then SetFont stores the font without
    // marking the layout stale or asking for a repaint.
    bool m_fontHooked = false;
};
