#pragma once

// The program's own row appearances: the multi-detail rows (with their two
// edit variants), the file list's rows, the item-count rows and the
// assign-to-area rows, built from the general drawables and the program's
// tags, action buttons and backgrounds.

#include "components/listview/appearances/PresetAppearances.h"
#include "components/listview/appearances/ProgramListItemObjects.h"

inline const QString kMultiDetailUnitName = QStringLiteral("MultiDetailAppearanceU");

// What the program's row appearances share: their own object appearances,
// owned here and reporting their changes to the row appearance.
class TQXProgramRowAppearance : public TPresetBase, public IQXProgramRowAppearance {
    QX_APPEARANCE_CLASS
public:
    bool AcceptsTags() const override { return false; }

protected:
    // A new object appearance named Name whose default values start as a copy
    // of From's, then take Change; the row data member is Data["Name"].
    template <typename T>
    T* NewObject(const TQXObjectAppearance& from, const QString& name, const QString& dataMember,
                 const std::function<void(T&)>& change);
    // The row's background (a copy of the main text's defaults, shown, as a
    // detail text of the given height).
    TQXBackgroundObjectAppearance* NewBackground(float height);
    // An action button named after its row data member, its default size given.
    TQXActionButtonObjectAppearance* NewButton(const TQXObjectAppearance& from, const QString& name, float width,
                                               float height);
    // Publishes the objects in this order.
    void AddObjects(std::initializer_list<TQXCommonObjectAppearance*> objects);
    // The buttons' clicks reach the list view through the text button's handler.
    void ForwardClicks(std::initializer_list<TQXActionButtonObjectAppearance*> buttons);
    // The layout's start: the background spans the item spaces.
    void PlaceBackground(TQXCommonObjectAppearance* background, double avail, double height);
    double SpacesHeight() const;

private:
    std::vector<std::unique_ptr<TQXCommonObjectAppearance>> m_own;
};

class TQXMultiDetailItemAppearance : public TQXProgramRowAppearance {
    QX_APPEARANCE_CLASS
public:
    TQXMultiDetailItemAppearance();
    bool AcceptsTags() const override { return true; }
    void UpdateSizes() override;

    TQXTextObjectAppearance* MultiDetail1() const { return m_multiDetail1; }
    TQXTextObjectAppearance* MultiDetail2() const { return m_multiDetail2; }
    TQXTagObjectAppearance* Tag() const { return m_tag; }
    TQXActionButtonObjectAppearance* ActionButtonLeft() const { return m_actionButtonLeft; }
    TQXActionButtonObjectAppearance* ActionButtonRight() const { return m_actionButtonRight; }
    TQXActionButtonObjectAppearance* ActionButtonMiddleRight() const { return m_actionButtonMiddleRight; }
    TQXActionButtonObjectAppearance* ActionButtonMiddleLeft() const { return m_actionButtonMiddleLeft; }
    TQXActionButtonObjectAppearance* Checkbox() const { return m_checkBox; }
    TQXBackgroundObjectAppearance* Background() const { return m_background; }

protected:
    void SetupPreset() override;

private:
    TQXTextObjectAppearance* m_multiDetail1 = nullptr;
    TQXTextObjectAppearance* m_multiDetail2 = nullptr;
    TQXTagObjectAppearance* m_tag = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonLeft = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonRight = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonMiddleRight = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonMiddleLeft = nullptr;
    TQXActionButtonObjectAppearance* m_checkBox = nullptr;
    TQXBackgroundObjectAppearance* m_background = nullptr;
};

QX_PRESET_VARIANT(TQXMultiDetailDeleteAppearance, TQXMultiDetailItemAppearance, TQXGlyphButtonType::Delete)
QX_PRESET_VARIANT(TMultiDetailShowCheckAppearance, TQXMultiDetailItemAppearance, TQXGlyphButtonType::Checkbox)

class TQXHomeListItemAppearance : public TQXProgramRowAppearance {
    QX_APPEARANCE_CLASS
public:
    TQXHomeListItemAppearance();
    bool AcceptsTags() const override { return true; }
    void UpdateSizes() override;

    TQXTextObjectAppearance* MultiDetail1() const { return m_multiDetail1; }
    TQXTextObjectAppearance* MultiDetail2() const { return m_multiDetail2; }
    TQXTextObjectAppearance* TextBottom() const { return m_textBottom; }
    TQXTagObjectAppearance* Tag() const { return m_tag; }
    TQXActionButtonObjectAppearance* ActionButtonRight() const { return m_actionButtonRight; }
    TQXActionButtonObjectAppearance* ActionButtonMiddleRight() const { return m_actionButtonMiddleRight; }
    TQXActionButtonObjectAppearance* ActionButtonMiddleLeft() const { return m_actionButtonMiddleLeft; }
    TQXBackgroundObjectAppearance* Background() const { return m_background; }

protected:
    void SetupPreset() override;

private:
    TQXTextObjectAppearance* m_multiDetail1 = nullptr;
    TQXTextObjectAppearance* m_multiDetail2 = nullptr;
    TQXTextObjectAppearance* m_textBottom = nullptr;
    TQXTagObjectAppearance* m_tag = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonRight = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonMiddleRight = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonMiddleLeft = nullptr;
    TQXBackgroundObjectAppearance* m_background = nullptr;
};

class TQXUpdateItemCountAppearance : public TQXProgramRowAppearance {
    QX_APPEARANCE_CLASS
public:
    TQXUpdateItemCountAppearance();
    void UpdateSizes() override;

    TQXTextObjectAppearance* ItemCount() const { return m_itemCount; }
    TQXActionButtonObjectAppearance* ActionButtonMultiplicity() const { return m_actionButtonMultiplicity; }
    TQXActionButtonObjectAppearance* ActionButtonLeft() const { return m_actionButtonLeft; }
    TQXActionButtonObjectAppearance* ActionButtonMiddleLeft() const { return m_actionButtonMiddleLeft; }
    TQXActionButtonObjectAppearance* ActionButtonMiddleRight() const { return m_actionButtonMiddleRight; }
    TQXActionButtonObjectAppearance* ActionButtonRight() const { return m_actionButtonRight; }
    TQXBackgroundObjectAppearance* Background() const { return m_background; }

protected:
    void SetupPreset() override;

private:
    TQXTextObjectAppearance* m_itemCount = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonMultiplicity = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonLeft = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonMiddleLeft = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonMiddleRight = nullptr;
    TQXActionButtonObjectAppearance* m_actionButtonRight = nullptr;
    TQXBackgroundObjectAppearance* m_background = nullptr;
};

class TQXAssignToAreaAppearance : public TQXProgramRowAppearance {
    QX_APPEARANCE_CLASS
public:
    TQXAssignToAreaAppearance();
    void UpdateSizes() override;

    TQXActionButtonObjectAppearance* ActionButtonMultiplicity() const { return m_actionButtonMultiplicity; }
    TQXBackgroundObjectAppearance* Background() const { return m_background; }
    TQXActionButtonObjectAppearance* Checkbox() const { return m_checkBox; }

protected:
    void SetupPreset() override;

private:
    TQXActionButtonObjectAppearance* m_actionButtonMultiplicity = nullptr;
    TQXBackgroundObjectAppearance* m_background = nullptr;
    TQXActionButtonObjectAppearance* m_checkBox = nullptr;
};

// Registers the six appearances in their fixed order (once); the unregistering
// removes all six.
void RegisterMultiDetailAppearances();
void UnregisterMultiDetailAppearances();
