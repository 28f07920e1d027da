#pragma once

// The rows of a list view and their collection. A row keeps the values a
// screen gives it and pushes each into its drawable of the matching name;
// drawables built later read the stored values.

#include "components/listview/items/ListItemObject.h"

#include <QImage>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TQXItemAppearanceObjects;
class TQXListItemAccessory;
class TQXListItemGlyphButton;
class TQXListItemImage;
class TQXListItemText;
class TQXListItemTextButton;
class TQXListViewHost;

class TQXListViewItem : public TQXListItem {
public:
    // The objects container of a row: typed lookups by the standard names.
    class TListViewItemObjects : public TQXListItemObjects {
    public:
        using TQXListItemObjects::TQXListItemObjects;
        TQXItemAppearanceObjects* Appearance() const { return m_appearance; }
        void SetAppearance(TQXItemAppearanceObjects* value) { m_appearance = value; }
        TQXListItemText* TextObject() const;
        TQXListItemText* DetailObject() const;
        TQXListItemImage* ImageObject() const;
        TQXListItemAccessory* AccessoryObject() const;
        TQXListItemTextButton* TextButton() const;
        TQXListItemGlyphButton* GlyphButton() const;
        // Empties the row's objects; the next CreateObjects builds them again.
        void Clear() override;

    private:
        TQXItemAppearanceObjects* m_appearance = nullptr;
    };

    TQXListViewItem();
    ~TQXListViewItem() override;

    // The list view showing the row (EAssertionFailed when the parent is not one).
    TQXListViewHost& ListView() const;
    // Position in the active list, -1 when the row is filtered out.
    int Index();

    const QString& Text() const { return m_text; }
    void SetText(const QString& value);
    const QString& Detail() const { return m_detail; }
    void SetDetail(const QString& value);
    const QString& ButtonText() const { return m_buttonText; }
    void SetButtonText(const QString& value);
    TQXAccessoryType Accessory() const { return m_accessory; }
    void SetAccessory(TQXAccessoryType value);
    // The row's own picture (created empty on first use).
    QImage& Bitmap();
    bool HasOwnBitmap() const { return m_bitmap != nullptr; }
    // Copies the picture into the row's own one (nullptr empties it).
    void SetBitmap(const QImage* value);
    const QImage* BitmapRef() const { return m_bitmapRef; }
    // Shows a picture kept elsewhere, by reference (it must outlive the row).
    void SetBitmapRef(const QImage* value);
    // Setters store the value and pass it to an existing drawable of the
    // matching name; drawables built later read the stored values.
    // The check state: the "G" glyph button's when the row has one.
    bool Checked();
    void SetChecked(bool value);
    bool StoredChecked() const { return m_checked; }
    qintptr Tag = 0;

    TListViewItemObjects* Objects();
    bool HasObjects() const { return m_hasObjects; }
    void SetHasObjects(bool value) { m_hasObjects = value; }
    bool HasButtonText() const { return m_hasButtonText; }
    bool HasCheck() const { return m_hasCheck; }

    // Data by name. An empty value keeps the earlier one; a QImage value goes
    // into one private picture per name; other values are stored and passed to
    // the drawable of that name.
    bool HasData(const QString& name) const;
    QVariant Data(const QString& name) const;
    void SetData(const QString& name, const QVariant& value);
    // An object value: the drawable of that name may take it; otherwise it is freed.
    void SetDataObject(const QString& name, std::unique_ptr<QObject> value);
    // The private picture given under the name, nullptr when none.
    const QImage* DataBitmap(const QString& name) const;

    void SetPurpose(TQXListItemPurpose value) override;
    void InvalidateHeights() override;
    void DoInvalidate() override;
    void CreateObjects() override;
    // After a click: takes the glyph button's state when it differs from the stored one.
    void UpdateCheckedFromGlyphButton();

    // The cached position (-1: unknown), kept by the collection.
    int CachedIndex() const { return m_index; }
    void SetCachedIndex(int value) { m_index = value; }

protected:
    std::unique_ptr<TQXListItemObjects> NewObjects() override;

private:
    TQXListViewHost* Host() const;
    // The objects container when the objects exist, else nullptr (nothing is built).
    TListViewItemObjects* BuiltObjects();

    std::map<QString, QVariant> m_data;
    std::map<QString, QImage> m_dataBitmaps; // nodes stay put: image objects refer to them
    int m_index = -1;
    bool m_hasObjects = false;
    bool m_hasButtonText = false;
    bool m_hasCheck = false;
    QString m_text;
    QString m_detail;
    QString m_buttonText;
    TQXAccessoryType m_accessory = TQXAccessoryType::More;
    std::unique_ptr<QImage> m_bitmap;
    bool m_checked = false;
    const QImage* m_bitmapRef = nullptr;
};

class TQXListViewItems {
public:
    enum class TOrder { FirstToLast, LastToFirst };
    using TPredicate = std::function<bool(const QString&)>;

    explicit TQXListViewItems(TQXListViewHost* owner);
    ~TQXListViewItems();
    TQXListViewItems(const TQXListViewItems&) = delete;
    TQXListViewItems& operator=(const TQXListViewItems&) = delete;

    TQXListViewHost* Owner() const { return m_owner; }
    // Rows in the active list (the filtered one while a filter is set).
    int Count() const { return static_cast<int>(Active().size()); }
    // The number of all rows, filtered or not.
    int UnfilteredCount() const { return static_cast<int>(m_unfiltered.size()); }
    TQXListViewItem* Add() { return AddItem(-1); }
    TQXListViewItem* Insert(int index) { return AddItem(index); }
    // Index counts all rows (also while filtered); -1 appends.
    TQXListViewItem* AddItem(int index);
    // Index counts the active list.
    void Delete(int index);
    void Clear();
    TQXListViewItem* GetItem(int index) const;
    TQXListViewItem* operator[](int index) const { return GetItem(index); }
    const std::vector<TQXListViewItem*>& Active() const { return m_filtered ? *m_filtered : m_unfiltered; }
    const std::vector<TQXListViewItem*>& All() const { return m_unfiltered; }
    auto begin() const { return Active().begin(); }
    auto end() const { return Active().end(); }

    void BeginUpdate();
    void EndUpdate();

    bool AnyChecked(bool checked = true) const;
    int FirstChecked(bool checked = true) const;
    int CheckedCount(bool checked = true) const;
    std::vector<int> CheckedIndexes(TOrder order, bool checked = true) const;
    std::vector<int> CheckedIndexes(bool checked = true) const { return CheckedIndexes(TOrder::LastToFirst, checked); }
    void CheckAll(const std::function<bool(int)>& callback, bool checked = true);
    void CheckAll(bool checked = true) { CheckAll({}, checked); }

    // A filter over each row's Text (or Detail); an empty function removes it.
    void SetFilter(TPredicate predicate);
    // True when a filter is set and it hides some row.
    bool Filtered() const;
    int IndexOf(const TQXListViewItem* item) const;
    void CreatePendingObjects();
    void ResetObjectsOfPurposes(unsigned purposes);
    void UpdateEditObjects();
    bool HasActiveAppearance() const;
    void ItemsChanged();
    void RenumberActiveItems();
    // The active row at the owner's ItemIndex, or nullptr.
    TQXListViewItem* SelectedRow() const;

private:
    void Reselect(TQXListViewItem* remembered);
    bool RebuildFiltered();

    TQXListViewHost* m_owner;
    std::vector<TQXListViewItem*> m_newItems;
    std::vector<TQXListViewItem*> m_unfiltered; // owns its rows
    std::optional<std::vector<TQXListViewItem*>> m_filtered;
    TPredicate m_filterPredicate;
};
