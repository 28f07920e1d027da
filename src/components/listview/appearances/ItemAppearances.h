#pragma once

// Row appearances: the layout a list view applies to a kind of row (a height
// and an ordered set of object appearances), and the appearance slots of a
// list view (item, item in edit mode, header, footer).

#include "components/listview/appearances/AppearanceRegistry.h"
#include "components/listview/appearances/ObjectAppearances.h"

#include <QMarginsF>
#include <map>
#include <memory>
#include <vector>

class TQXListViewHost;
class TQXListViewItem;

// Makes a row appearance; the steps a constructor would dispatch virtually run after construction.
template <typename T>
std::unique_ptr<TQXItemAppearanceObjects> NewAppearanceObjects()
{
    auto appearance = std::make_unique<T>();
    appearance->Initialize();
    return appearance;
}

class TQXAppearanceObjects {
public:
    TQXAppearanceObjects() = default;
    virtual ~TQXAppearanceObjects() = default;
    TQXAppearanceObjects(const TQXAppearanceObjects&) = delete;
    TQXAppearanceObjects& operator=(const TQXAppearanceObjects&) = delete;

    static const TQXAppearanceClass& StaticClass();
    virtual const TQXAppearanceClass* ClassType() const { return &StaticClass(); }

    TQXListViewHost* Owner() const { return m_owner; }
    void SetOwner(TQXListViewHost* owner) { m_owner = owner; }
    std::function<void(TQXAppearanceObjects*)> OnChange;
    std::function<void(TQXAppearanceObjects*)> OnChangeHeight;

    virtual int Height() const { return 44; }
    virtual void SetHeight(int value) { Q_UNUSED(value); }
    // Recomputes the internal sizes and offsets for the list view's width.
    virtual void UpdateSizes() { }
    // Builds or refreshes a row's drawables.
    virtual void ResetObjects(TQXListViewItem& item) { Q_UNUSED(item); }
    virtual void UpdateObjects(TQXListViewItem& item) { Q_UNUSED(item); }
    virtual int GetDefaultHeight() const { return 44; }
    virtual std::vector<TQXCommonObjectAppearance*> PublishedObjects() const { return {}; }
    virtual std::vector<TQXCommonObjectAppearance*> Objects() const { return {}; }
    // Lets the appearance take a named row value before a drawable gets it.
    virtual void HandleItemData(TQXListViewItem& item, const QString& name, QVariant& value, bool& handled)
    {
        Q_UNUSED(item);
        Q_UNUSED(name);
        Q_UNUSED(value);
        Q_UNUSED(handled);
    }

    // Appearance batches of the list view (nothing without one).
    void BeginUpdate();
    void EndUpdate();

    // The construction steps that depend on the concrete class.
    virtual void Initialize() { }

private:
    TQXListViewHost* m_owner = nullptr;
};

// Holds the six standard object appearances ("T", "D", "I", "A", "B", "G").
class TQXItemAppearanceObjects : public TQXAppearanceObjects {
    QX_APPEARANCE_CLASS
public:
    ~TQXItemAppearanceObjects() override;

    TQXTextObjectAppearance* Text() const { return m_text.get(); }
    TQXTextObjectAppearance* Detail() const { return m_detail.get(); }
    TQXImageObjectAppearance* Image() const { return m_image.get(); }
    TQXAccessoryObjectAppearance* Accessory() const { return m_accessory.get(); }
    TQXTextButtonObjectAppearance* TextButton() const { return m_textButton.get(); }
    TQXGlyphButtonObjectAppearance* GlyphButton() const { return m_glyphButton.get(); }

    int Height() const override { return m_height; }
    void SetHeight(int value) override;
    std::vector<TQXCommonObjectAppearance*> PublishedObjects() const override { return m_publishedObjects; }
    std::vector<TQXCommonObjectAppearance*> Objects() const override { return m_objects; }
    // Copies the six object appearances (not the height) from another item appearance.
    virtual void Assign(const TQXAppearanceObjects& source);
    void AddObject(TQXCommonObjectAppearance* appearance, bool published);

    void Initialize() override;

private:
    void ObjectChanged();

    std::unique_ptr<TQXTextObjectAppearance> m_text;
    std::unique_ptr<TQXTextObjectAppearance> m_detail;
    std::unique_ptr<TQXImageObjectAppearance> m_image;
    std::unique_ptr<TQXAccessoryObjectAppearance> m_accessory;
    std::unique_ptr<TQXTextButtonObjectAppearance> m_textButton;
    std::unique_ptr<TQXGlyphButtonObjectAppearance> m_glyphButton;
    int m_height = 44;
    std::vector<TQXCommonObjectAppearance*> m_objects;
    std::vector<TQXCommonObjectAppearance*> m_publishedObjects;
};

// A height and no drawables.
class TQXEmptyItemObjects : public TQXItemAppearanceObjects {
    QX_APPEARANCE_CLASS
};

// No appearance at all: rows under it get no drawables.
class TQXNullItemObjects : public TQXEmptyItemObjects {
    QX_APPEARANCE_CLASS
};

// Sets the standard defaults of the six object appearances and sizes them from the style.
class TQXCustomItemObjects : public TQXItemAppearanceObjects {
    QX_APPEARANCE_CLASS
public:
    void Initialize() override;
    void UpdateSizes() override;
};

// Builds and refreshes a row's drawables from its object list.
class TQXPresetItemObjects : public TQXCustomItemObjects {
    QX_APPEARANCE_CLASS
public:
    // Appearances of one group refresh each other's drawables instead of rebuilding them.
    virtual TItemAppearanceObjectsClass GroupClass() const { return nullptr; }
    // Whether the class is registered for rows in edit mode.
    virtual bool IsItemEdit() const;

    void ResetObjects(TQXListViewItem& item) override;
    void UpdateObjects(TQXListViewItem& item) override { ResetObjects(item); }
};

// One appearance slot of a list view.
class TQXItemAppearanceProperties {
public:
    enum class TAppearanceType { Item, ItemEdit, Header, Footer };

    TQXItemAppearanceProperties(TQXListViewHost* listView, TAppearanceType type);
    ~TQXItemAppearanceProperties();

    TQXListViewHost* Owner() const { return m_owner; }
    TAppearanceType AppearanceType() const { return m_appearanceType; }
    TQXListItemPurpose Purpose() const { return m_purpose; }
    // The current instance (nullptr: none).
    TQXItemAppearanceObjects* Objects() const { return m_appearance.get(); }
    // A copy of Value's class and settings; nullptr selects the empty appearance.
    void SetObjects(const TQXItemAppearanceObjects* value);
    TItemAppearanceObjectsClass AppearanceClass() const { return m_appearanceClass; }
    void SetAppearanceClass(TItemAppearanceObjectsClass value);
    QString AppearanceClassName() const;
    // The first registered class of that name (ignoring case), else the empty appearance.
    void SetAppearanceClassName(const QString& value);
    const QString& Name() const { return m_name; }
    // Empty: the empty appearance; "Null": the null appearance; else a registered display name.
    void SetName(const QString& value);

    bool Active() const;
    // 44 without an appearance; at least 1 with one.
    int Height() const;
    void SetHeight(int value);
    bool HeightDiffersFromDefault() const;

private:
    TQXListViewHost* m_owner;
    QString m_name;
    TAppearanceType m_appearanceType;
    std::map<TItemAppearanceObjectsClass, std::unique_ptr<TQXItemAppearanceObjects>> m_appearanceCache;
    std::unique_ptr<TQXItemAppearanceObjects> m_appearance;
    TItemAppearanceObjectsClass m_appearanceClass = nullptr;
    TQXListItemPurpose m_purpose = TQXListItemPurpose::None;
};
