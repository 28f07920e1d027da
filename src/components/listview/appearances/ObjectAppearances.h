/*
 * Holds the settings that describe the drawables of a list row, in layers: a base with name,
 * visibility and change event, a placement layer with size, offset, alignment and opacity, and the
 * text, image, accessory, text button and glyph button kinds on top. Instances come from New,
 * which constructs the object, sets its owner and then runs AfterConstruction. Settings leave an
 * appearance by two virtual routes, AssignTo towards another appearance and ApplyTo towards a row
 * object. The Custom classes carry the settings, while the thin classes derived from them decide
 * the class of the twin.
 */
#pragma once

// Object appearances: each describes one named drawable of a row (its kind,
// place, size and look), creates it for a row or copies its settings onto the
// one the row has. Each keeps a twin with its defaults (RestoreDefaults).

#include "components/listview/TextLayout.h"
#include "components/listview/items/ListItemObject.h"

#include <QFont>
#include <memory>
#include <utility>
#include <vector>

// Pointers and references are all this header needs of these two, so forward declarations are
// enough. Code that calls into them has to include their definitions itself.
class TQXItemAppearanceObjects;
class TQXListViewItem;

// The part that does not depend on the kind. Copy construction and assignment are deleted because
// each object owns its twin; settings are copied with Assign instead.
class TQXObjectAppearance {
public:
    TQXObjectAppearance() = default;
    // Virtual because derived objects are destroyed through base pointers, the twin in
    // m_defaultValues among them.
    virtual ~TQXObjectAppearance();
    TQXObjectAppearance(const TQXObjectAppearance&) = delete;
    TQXObjectAppearance& operator=(const TQXObjectAppearance&) = delete;

    // Makes an appearance and its twin (the virtual steps run after construction).
    template <typename T>
    static std::unique_ptr<T> New(TQXItemAppearanceObjects* owner = nullptr)
    {
        // T needs a public default constructor. A virtual call made inside the base constructor
        // would reach the base CreateDefaultValues, which returns nullptr whatever T is, so that
        // work has to wait until the whole object exists.
        auto appearance = std::make_unique<T>();
        appearance->m_owner = owner;
        // Runs after the owner is stored, so the steps inside can already read Owner(). Objects
        // built with plain make_unique skip this call.
        appearance->AfterConstruction();
        return appearance;
    }

    TQXItemAppearanceObjects* Owner() const { return m_owner; }
    void SetOwner(TQXItemAppearanceObjects* owner) { m_owner = owner; }
    // A public field without a setter: writing it raises no OnChange. It is also the key that
    // links the appearance to its row object, so a rename changes which object RowObject finds.
    QString Name;
    // A vector of pairs keeps the order of insertion and allows the same first string more than
    // once.
    std::vector<std::pair<QString, QString>> DataMembers;
    // Raised by every effective change of a setting, with the appearance.
    std::function<void(TQXObjectAppearance*)> OnChange;
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    bool IsDefaultValues() const { return m_isDefaultValues; }

    // The twin with the defaults (nullptr for a twin).
    TQXObjectAppearance* DefaultValues() const { return m_defaultValues.get(); }
    void SetDefaultValues(const TQXObjectAppearance& values);
    void RestoreDefaults();

    // Pair each call with EndUpdate. This class keeps no nesting counter of its own.
    void BeginUpdate();
    void EndUpdate();

    virtual bool CanReportChange() const { return true; }
    // Copies every setting onto another appearance of the same kind (through its setters).
    virtual void AssignTo(TQXObjectAppearance& destination) const;
    // Copies every setting onto a row object of the matching class.
    virtual void ApplyTo(TQXListItemObject& object) const;
    // The virtual call goes to the source, so the source's kind decides what is copied:
    // text.Assign(image) runs the image's AssignTo with the text appearance as destination.
    void Assign(const TQXObjectAppearance& source) { source.AssignTo(*this); }
    virtual void CreateObject(TQXListViewItem& item);
    virtual void ResetObject(TQXListViewItem& item);

protected:
    // A kind that does not override this gets no twin. An override should return a new object of
    // its own class, so that settings can be copied between the two.
    virtual std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const { return nullptr; }
    // The row's object named like this appearance (its objects made first),
    // when it is a TObject; nullptr otherwise.
    template <typename TObject>
    TObject* RowObject(TQXListViewItem& item) const
    {
        // The cast gives nullptr both when no object was found and when the object is of another
        // class, so callers must test the result. The lookup itself is not a template, which lets
        // it work with the item class only declared here.
        return dynamic_cast<TObject*>(FindRowObject(item));
    }
    TQXListItemObject* FindRowObject(TQXListViewItem& item) const;
    void Changed();
    void AfterConstruction();
    // Marked noreturn, so callers need no path after it; the implementation must throw or end the
    // program, since returning would be undefined behaviour.
    [[noreturn]] static void AssignError(const char* source, const char* destination);

private:
    // A plain pointer that does not keep the owner alive. It is null when New is called without an
    // owner.
    TQXItemAppearanceObjects* m_owner = nullptr;
    std::unique_ptr<TQXObjectAppearance> m_defaultValues;
    // Starts hidden, so ActualWidth and ActualHeight give 0 until the appearance is made visible,
    // even with a size set.
    bool m_visible = false;
    bool m_initializing = false;
    bool m_isDefaultValues = false;
};

// Adds placement in two levels: the plain values, and internal ones that step in where a plain
// value is 0. Because 0 means unset, a plain 0 cannot override an internal value that is not 0.
class TQXCommonObjectAppearance : public TQXObjectAppearance {
public:
    float Width() const { return m_width; }
    void SetWidth(float value);
    float Height() const { return m_height; }
    void SetHeight(float value);
    TQXListItemAlign Align() const { return m_align; }
    void SetAlign(TQXListItemAlign value);
    TQXListItemAlign VertAlign() const { return m_vertAlign; }
    void SetVertAlign(TQXListItemAlign value);
    QPointF PlaceOffset() const { return m_placeOffset; }
    void SetPlaceOffset(const QPointF& value);
    QPointF InternalPlaceOffset() const { return m_internalPlaceOffset; }
    void SetInternalPlaceOffset(const QPointF& value);
    float InternalWidth() const { return m_internalWidth; }
    void SetInternalWidth(float value);
    float InternalHeight() const { return m_internalHeight; }
    void SetInternalHeight(float value);
    float Opacity() const { return m_opacity; }
    void SetOpacity(float value);

    // 0 when not visible; else Width, or InternalWidth when Width is 0.
    float ActualWidth() const { return Visible() ? WidthWhenVisible() : 0; }
    float ActualHeight() const { return Visible() ? HeightWhenVisible() : 0; }
    // Ignores visibility, so the size a hidden appearance would take can still be asked for. Width
    // 0 with InternalWidth 24 gives 24; Width 10 with InternalWidth 24 gives 10.
    float WidthWhenVisible() const { return m_width != 0 ? m_width : m_internalWidth; }
    float HeightWhenVisible() const { return m_height != 0 ? m_height : m_internalHeight; }
    // Per coordinate: PlaceOffset when not 0, else InternalPlaceOffset.
    QPointF ActualPlaceOffset() const;

    void AssignTo(TQXObjectAppearance& destination) const override;
    void ApplyTo(TQXListItemObject& object) const override;

protected:
    // The placement part of a copy onto an appearance or an object.
    void AssignPlacement(TQXCommonObjectAppearance& destination) const;
    // Not virtual and separate from ApplyTo, so a kind can reuse the placement part next to its
    // own settings.
    void ApplyPlacement(TQXListItemObject& object) const;

private:
    float m_width = 0;
    float m_height = 0;
    TQXListItemAlign m_align = TQXListItemAlign::Leading;
    TQXListItemAlign m_vertAlign = TQXListItemAlign::Leading;
    QPointF m_placeOffset;
    // Falls back for each coordinate on its own: PlaceOffset (5, 0) with an internal offset of (2,
    // 3) gives (5, 3).
    QPointF m_internalPlaceOffset;
    float m_internalWidth = 0;
    float m_internalHeight = 0;
    float m_opacity = 1;
};

// The published class of an appearance kind: the same settings, its twin made
// of its own class.
template <typename TKind, typename TSelf>
class TQXPublishedAppearance : public TKind {
protected:
    // TSelf is still incomplete when it names this template as its base, which works because it is
    // only constructed inside this body. Using make_unique rather than New leaves the twin without
    // an owner or a twin of its own, so creation does not recurse.
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override { return std::make_unique<TSelf>(); }
};

// The font an appearance starts with; a copy onto a row object passes only
// what differs from it (family, size, style).
const QFont& DefaultAppearanceFont();

class TQXCustomTextObjectAppearance : public TQXCommonObjectAppearance {
public:
    // Starting from the shared default font rather than a plain QFont means an untouched
    // appearance shows no difference when its font is compared with that default.
    TQXCustomTextObjectAppearance() : m_font(DefaultAppearanceFont()) { Name = QStringLiteral("T"); }

    const QFont& Font() const { return m_font; }
    void SetFont(const QFont& value);
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value);
    TTextAlign TextVertAlign() const { return m_textVertAlign; }
    void SetTextVertAlign(TTextAlign value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value);
    TTextTrimming Trimming() const { return m_trimming; }
    void SetTrimming(TTextTrimming value);
    bool IsDetailText() const { return m_isDetailText; }
    void SetIsDetailText(bool value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value);

    void AssignTo(TQXObjectAppearance& destination) const override;
    void ApplyTo(TQXListItemObject& object) const override;
    void CreateObject(TQXListViewItem& item) override;
    void ResetObject(TQXListViewItem& item) override;

protected:
    // Serves the Custom class used directly; TQXPublishedAppearance overrides it again for the
    // class derived from it.
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override;

private:
    QFont m_font;
    TTextAlign m_textAlign = TTextAlign::Center;
    TTextAlign m_textVertAlign = TTextAlign::Center;
    bool m_wordWrap = false;
    TAlphaColor m_textColor = 0;
    TTextTrimming m_trimming = TTextTrimming::None;
    bool m_isDetailText = false;
    // Stored beside the size that m_font carries, so the two can differ.
    float m_fontSize = 0;
};
// Passes itself as TSelf. A new kind must do the same, as naming another class there can compile
// and still give a twin of the wrong class.
class TQXTextObjectAppearance : public TQXPublishedAppearance<TQXCustomTextObjectAppearance, TQXTextObjectAppearance> {
};

// Adds only the scaling mode to the placement settings; the picture itself is not a setting of
// this class.
class TQXCustomImageObjectAppearance : public TQXCommonObjectAppearance {
public:
    TQXCustomImageObjectAppearance() { Name = QStringLiteral("I"); }
    TQXImageScalingMode ScalingMode() const { return m_scalingMode; }
    void SetScalingMode(TQXImageScalingMode value);

    void AssignTo(TQXObjectAppearance& destination) const override;
    void ApplyTo(TQXListItemObject& object) const override;
    void CreateObject(TQXListViewItem& item) override;
    void ResetObject(TQXListViewItem& item) override;

protected:
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override;

private:
    TQXImageScalingMode m_scalingMode = TQXImageScalingMode::StretchWithAspect;
};
class TQXImageObjectAppearance
    : public TQXPublishedAppearance<TQXCustomImageObjectAppearance, TQXImageObjectAppearance> { };

class TQXCustomAccessoryObjectAppearance : public TQXCommonObjectAppearance {
public:
    TQXCustomAccessoryObjectAppearance() { Name = QStringLiteral("A"); }
    TQXAccessoryType AccessoryType() const { return m_accessoryType; }
    void SetAccessoryType(TQXAccessoryType value);

    void AssignTo(TQXObjectAppearance& destination) const override;
    void ApplyTo(TQXListItemObject& object) const override;
    void CreateObject(TQXListViewItem& item) override;
    void ResetObject(TQXListViewItem& item) override;

protected:
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override;

private:
    TQXAccessoryType m_accessoryType = TQXAccessoryType::More;
};
class TQXAccessoryObjectAppearance
    : public TQXPublishedAppearance<TQXCustomAccessoryObjectAppearance, TQXAccessoryObjectAppearance> { };

// Repeats the font and text layout settings instead of deriving from the text kind, so the two are
// unrelated classes: a cast from one to the other fails, and a setting wanted in both has to be
// added to both.
class TQXCustomTextButtonObjectAppearance : public TQXCommonObjectAppearance {
public:
    TQXCustomTextButtonObjectAppearance() : m_font(DefaultAppearanceFont()) { Name = QStringLiteral("B"); }

    TQXTextButtonType ButtonType() const { return m_buttonType; }
    void SetButtonType(TQXTextButtonType value);
    const QString& Text() const { return m_text; }
    void SetText(const QString& value);
    const QFont& Font() const { return m_font; }
    void SetFont(const QFont& value);
    TTextTrimming Trimming() const { return m_trimming; }
    void SetTrimming(TTextTrimming value);
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value);
    TTextAlign TextVertAlign() const { return m_textVertAlign; }
    void SetTextVertAlign(TTextAlign value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value);
    TAlphaColor TintColor() const { return m_tintColor; }
    void SetTintColor(TAlphaColor value);
    TAlphaColor PressedTextColor() const { return m_pressedTextColor; }
    void SetPressedTextColor(TAlphaColor value);
    TAlphaColor TextShadowColor() const { return m_textShadowColor; }
    void SetTextShadowColor(TAlphaColor value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // Both events are plain public members, so assigning a handler does not pass through a setter
    // or Changed.
    TQXNotifyEvent OnControlClick;
    TQXNotifyEvent OnControlChange;

    void AssignTo(TQXObjectAppearance& destination) const override;
    void ApplyTo(TQXListItemObject& object) const override;
    void CreateObject(TQXListViewItem& item) override;
    void ResetObject(TQXListViewItem& item) override;

protected:
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override;

private:
    TQXTextButtonType m_buttonType = TQXTextButtonType::Normal;
    QString m_text;
    QFont m_font;
    TTextTrimming m_trimming = TTextTrimming::None;
    TTextAlign m_textVertAlign = TTextAlign::Center;
    TTextAlign m_textAlign = TTextAlign::Center;
    bool m_wordWrap = false;
    TAlphaColor m_textColor = 0;
    TAlphaColor m_tintColor = 0;
    TAlphaColor m_pressedTextColor = 0;
    TAlphaColor m_textShadowColor = 0;
    bool m_enabled = true;
    // Mutable so that const methods such as ApplyTo may write it. A const call can therefore alter
    // the appearance and should not be treated as a pure read.
    mutable bool m_hasButtonText = false;
};
class TQXTextButtonObjectAppearance
    : public TQXPublishedAppearance<TQXCustomTextButtonObjectAppearance, TQXTextButtonObjectAppearance> { };

// A button without text, font or colour settings: its look comes down to the button type and the
// placement.
class TQXCustomGlyphButtonObjectAppearance : public TQXCommonObjectAppearance {
public:
    TQXCustomGlyphButtonObjectAppearance() { Name = QStringLiteral("G"); }

    TQXGlyphButtonType ButtonType() const { return m_buttonType; }
    void SetButtonType(TQXGlyphButtonType value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool ClickOnSelect() const { return m_clickOnSelect; }
    void SetClickOnSelect(bool value);
    TQXNotifyEvent OnControlClick;
    TQXNotifyEvent OnControlChange;

    void AssignTo(TQXObjectAppearance& destination) const override;
    void ApplyTo(TQXListItemObject& object) const override;
    void CreateObject(TQXListViewItem& item) override;
    void ResetObject(TQXListViewItem& item) override;

protected:
    std::unique_ptr<TQXObjectAppearance> CreateDefaultValues() const override;

private:
    TQXGlyphButtonType m_buttonType = TQXGlyphButtonType::Add;
    bool m_enabled = true;
    // Starts on, like m_enabled, so a new glyph button has both flags set until a setter changes
    // them.
    bool m_clickOnSelect = true;
};
class TQXGlyphButtonObjectAppearance
    : public TQXPublishedAppearance<TQXCustomGlyphButtonObjectAppearance, TQXGlyphButtonObjectAppearance> { };
