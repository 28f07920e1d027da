#pragma once

// The ready row appearances that come with the list view, and their
// registration (which also fixes a new list view's default appearances).

#include "components/listview/appearances/ItemAppearances.h"

#include <optional>

// Base of the presets: a family (group class) and whether it serves edit mode.
class TPresetBase : public TQXPresetItemObjects {
    QX_APPEARANCE_CLASS
public:
    TItemAppearanceObjectsClass GroupClass() const override;
    bool IsItemEdit() const override { return m_isItemEdit; }
    void Initialize() override;

protected:
    // Which objects the preset shows and builds (runs once, after the standard defaults).
    virtual void SetupPreset() { }
    // Makes the object visible by default (and changes more defaults on its twin).
    void ShowByDefault(TQXCommonObjectAppearance* appearance,
                       const std::function<void(TQXObjectAppearance&)>& change = {});
    // The edit-mode glyph button of the delete and check variants.
    void SetupGlyph();
    // The room for a row's objects: the list view's width less its item-spaces margins.
    double Avail() const;

    TItemAppearanceObjectsClass m_groupClass = nullptr;
    bool m_isItemEdit = false;
    std::optional<TQXGlyphButtonType> m_glyph;
};

// An edit-mode variant of a preset: the same rows with the given glyph button.
#define QX_PRESET_VARIANT(Name, Base, Glyph) \
    class Name : public Base {               \
        QX_APPEARANCE_CLASS                  \
    public:                                  \
        Name()                               \
        {                                    \
            m_isItemEdit = true;             \
            m_glyph = Glyph;                 \
        }                                    \
    };

class TCustomizeItemObjects : public TPresetBase {
    QX_APPEARANCE_CLASS
public:
    TCustomizeItemObjects();

protected:
    void SetupPreset() override;
};

class TListItemAppearance : public TPresetBase {
    QX_APPEARANCE_CLASS
public:
    TListItemAppearance();
    void UpdateSizes() override;

protected:
    void SetupPreset() override;
};
QX_PRESET_VARIANT(TListItemDeleteAppearance, TListItemAppearance, TQXGlyphButtonType::Delete)
QX_PRESET_VARIANT(TListItemShowCheckAppearance, TListItemAppearance, TQXGlyphButtonType::Checkbox)

class TListItemRightDetailAppearance : public TPresetBase {
    QX_APPEARANCE_CLASS
public:
    TListItemRightDetailAppearance();
    void UpdateSizes() override;

protected:
    void SetupPreset() override;
};
QX_PRESET_VARIANT(TListItemRightDetailDeleteAppearance, TListItemRightDetailAppearance, TQXGlyphButtonType::Delete)
QX_PRESET_VARIANT(TListItemRightDetailShowCheckAppearance, TListItemRightDetailAppearance, TQXGlyphButtonType::Checkbox)

class TImageListItemAppearance : public TPresetBase {
    QX_APPEARANCE_CLASS
public:
    TImageListItemAppearance();
    void UpdateSizes() override;

protected:
    void SetupPreset() override;
};
QX_PRESET_VARIANT(TImageListItemDeleteAppearance, TImageListItemAppearance, TQXGlyphButtonType::Delete)
QX_PRESET_VARIANT(TImageListItemShowCheck, TImageListItemAppearance, TQXGlyphButtonType::Checkbox)

class TImageListItemRightButtonAppearance : public TPresetBase {
    QX_APPEARANCE_CLASS
public:
    TImageListItemRightButtonAppearance();
    void UpdateSizes() override;

protected:
    void SetupPreset() override;
};
QX_PRESET_VARIANT(TImageListItemRightButtonDeleteAppearance, TImageListItemRightButtonAppearance,
                  TQXGlyphButtonType::Delete)
QX_PRESET_VARIANT(TImageListItemRightButtonShowCheckAppearance, TImageListItemRightButtonAppearance,
                  TQXGlyphButtonType::Checkbox)

class TImageListItemBottomDetailAppearance : public TPresetBase {
    QX_APPEARANCE_CLASS
public:
    TImageListItemBottomDetailAppearance();
    void UpdateSizes() override;

protected:
    void SetupPreset() override;
};
QX_PRESET_VARIANT(TImageListItemBottomDetailShowCheckAppearance, TImageListItemBottomDetailAppearance,
                  TQXGlyphButtonType::Checkbox)

class TImageListItemBottomDetailRightButtonAppearance : public TPresetBase {
    QX_APPEARANCE_CLASS
public:
    TImageListItemBottomDetailRightButtonAppearance();
    void UpdateSizes() override;

protected:
    void SetupPreset() override;
};
QX_PRESET_VARIANT(TImageListItemBottomDetailRightButtonShowCheckAppearance,
                  TImageListItemBottomDetailRightButtonAppearance, TQXGlyphButtonType::Checkbox)

class TListHeaderObjects : public TPresetBase {
    QX_APPEARANCE_CLASS
public:
    TListHeaderObjects();
    int GetDefaultHeight() const override { return 24; }
    void UpdateSizes() override;

protected:
    void SetupPreset() override;
};

// Registers the presets in their fixed order (once; the registry calls it on first use).
void RegisterPresetAppearances();
