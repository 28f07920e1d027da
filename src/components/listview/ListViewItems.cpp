/*
 * Keeps the values of list rows, mirrors them into the rows' drawables, and manages the collection
 * that owns the rows. Drawables are built late, through the host: setters such as SetText store
 * the value first and push it on only if drawables exist, while Objects() forces the build. The
 * collection holds the full list and, while a filter is set, a second list of pointers to the rows
 * shown; counts and selection refer to the active one. Adding, deleting and filtering remember the
 * selected row by pointer, change the lists, notify the host, then look up that row's new
 * position.
 */
#include "components/listview/ListViewItems.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/ListViewHost.h"
#include "components/listview/appearances/ItemAppearances.h"
#include "components/listview/items/ListItemAccessory.h"
#include "components/listview/items/ListItemGlyphButton.h"
#include "components/listview/items/ListItemImage.h"
#include "components/listview/items/ListItemText.h"
#include "components/listview/items/ListItemTextButton.h"

#include <algorithm>

// ---- TListViewItemObjects

TQXListItemText* TQXListViewItem::TListViewItemObjects::TextObject() const
{
    return FindObjectT<TQXListItemText>(QStringLiteral("T"));
}
TQXListItemText* TQXListViewItem::TListViewItemObjects::DetailObject() const
{
    return FindObjectT<TQXListItemText>(QStringLiteral("D"));
}
TQXListItemImage* TQXListViewItem::TListViewItemObjects::ImageObject() const
{
    return FindObjectT<TQXListItemImage>(QStringLiteral("I"));
}
TQXListItemAccessory* TQXListViewItem::TListViewItemObjects::AccessoryObject() const
{
    return FindObjectT<TQXListItemAccessory>(QStringLiteral("A"));
}
TQXListItemTextButton* TQXListViewItem::TListViewItemObjects::TextButton() const
{
    return FindObjectT<TQXListItemTextButton>(QStringLiteral("B"));
}
TQXListItemGlyphButton* TQXListViewItem::TListViewItemObjects::GlyphButton() const
{
    return FindObjectT<TQXListItemGlyphButton>(QStringLiteral("G"));
}

void TQXListViewItem::TListViewItemObjects::Clear()
{
    TQXListItemObjects::Clear();
    // The flag must fall together with the contents: CreateObjects returns early while it is set,
    // so a row left marked as built would stay without drawables.
    if (auto* row = dynamic_cast<TQXListViewItem*>(Owner()))
        row->SetHasObjects(false);
}

// ---- TQXListViewItem

TQXListViewItem::TQXListViewItem() = default;

TQXListViewItem::~TQXListViewItem() = default;

std::unique_ptr<TQXListItemObjects> TQXListViewItem::NewObjects()
{
    return std::make_unique<TListViewItemObjects>(this);
}

// Builds on demand, so use BuiltObjects() where a build is not wanted. A row without a parent has
// no host to build it, so the build step does nothing. The qualified base call is needed, because
// a plain Objects() would call this method again.
TQXListViewItem::TListViewItemObjects* TQXListViewItem::Objects()
{
    CreateObjects();
    return dynamic_cast<TListViewItemObjects*>(TQXListItem::Objects());
}

// Lets setters reach the drawables without causing a build: filling many rows only stores values,
// and the cost of building comes when the drawables are first needed.
TQXListViewItem::TListViewItemObjects* TQXListViewItem::BuiltObjects()
{
    return m_hasObjects ? dynamic_cast<TListViewItemObjects*>(TQXListItem::Objects()) : nullptr;
}

TQXListViewHost* TQXListViewItem::Host() const
{
    if (!Parent())
        return nullptr;
    return &ListView();
}

TQXListViewHost& TQXListViewItem::ListView() const { return ListViewOf(*this); }

// A cached position is returned at once. An unknown one makes the host's collection renumber the
// whole active list, so after one change the first call pays and later calls for shown rows are
// cheap. A filtered-out row stays at -1 and therefore renumbers on each call.
int TQXListViewItem::Index()
{
    if (m_index != -1)
        return m_index;
    if (TQXListViewHost* host = Host())
        host->Items().RenumberActiveItems();
    return m_index;
}

void TQXListViewItem::SetText(const QString& value)
{
    m_text = value;
    if (auto* text = BuiltObjects() ? BuiltObjects()->TextObject() : nullptr)
        text->SetText(value);
}

void TQXListViewItem::SetDetail(const QString& value)
{
    m_detail = value;
    if (auto* detail = BuiltObjects() ? BuiltObjects()->DetailObject() : nullptr)
        detail->SetText(value);
}

void TQXListViewItem::SetButtonText(const QString& value)
{
    // Set even for an empty string, so a text given as empty can be told apart from one never
    // given.
    m_hasButtonText = true;
    m_buttonText = value;
    if (auto* button = BuiltObjects() ? BuiltObjects()->TextButton() : nullptr)
        button->SetText(value);
}

void TQXListViewItem::SetAccessory(TQXAccessoryType value)
{
    m_accessory = value;
    if (auto* accessory = BuiltObjects() ? BuiltObjects()->AccessoryObject() : nullptr)
        accessory->SetAccessoryType(value);
}

// The QImage is allocated once and later assigned into, not replaced, so its address stays valid
// for drawables as long as the row lives.
QImage& TQXListViewItem::Bitmap()
{
    if (!m_bitmap)
        m_bitmap = std::make_unique<QImage>();
    return *m_bitmap;
}

void TQXListViewItem::SetBitmap(const QImage* value)
{
    // A nullptr for a row without its own picture allocates nothing; with one, the picture is
    // overwritten by an empty QImage at the same address.
    if (value && !m_bitmap)
        m_bitmap = std::make_unique<QImage>();
    if (m_bitmap)
        *m_bitmap = value ? *value : QImage();
    if (auto* image = BuiltObjects() ? BuiltObjects()->ImageObject() : nullptr) {
        // The picture belongs to m_bitmap, so the drawable is told not to own it before it
        // receives the pointer.
        image->SetOwnsBitmap(false);
        image->SetBitmap(m_bitmap.get());
    }
    Invalidate();
}

void TQXListViewItem::SetBitmapRef(const QImage* value)
{
    m_bitmapRef = value;
    if (auto* image = BuiltObjects() ? BuiltObjects()->ImageObject() : nullptr) {
        image->SetOwnsBitmap(false);
        image->SetBitmap(value);
    }
}

// The glyph button wins over the stored value once drawables exist. After a click the two can
// differ until UpdateCheckedFromGlyphButton copies the button's state.
bool TQXListViewItem::Checked()
{
    if (auto* button = BuiltObjects() ? BuiltObjects()->GlyphButton() : nullptr)
        return button->Checked();
    return m_checked;
}

void TQXListViewItem::SetChecked(bool value)
{
    m_hasCheck = true;
    // Must be read before m_checked changes: without a glyph button Checked() returns m_checked,
    // so a later read would equal the new value and the host would not hear of the change.
    const bool before = Checked();
    m_checked = value;
    if (auto* button = BuiltObjects() ? BuiltObjects()->GlyphButton() : nullptr)
        button->SetChecked(value);
    // Only a real change is reported: SetChecked(true) on an unchecked row notifies once, and
    // repeating it notifies no more.
    if (before != value)
        if (TQXListViewHost* host = Host())
            host->NotifyItemChange(this);
}

bool TQXListViewItem::HasData(const QString& name) const { return m_data.count(name) != 0; }

QVariant TQXListViewItem::Data(const QString& name) const
{
    auto it = m_data.find(name);
    return it == m_data.end() ? QVariant() : it->second;
}

const QImage* TQXListViewItem::DataBitmap(const QString& name) const
{
    auto it = m_dataBitmaps.find(name);
    return it == m_dataBitmaps.end() ? nullptr : &it->second;
}

// Takes one of three paths. A QImage goes into the private pictures and reaches a drawable only if
// one is already built. Another valid value is stored, and passed on only if the row is built. An
// invalid value leaves the stored one alone, yet still builds the drawables and is passed on to
// them.
void TQXListViewItem::SetData(const QString& name, const QVariant& value)
{
    if (value.typeId() == QMetaType::QImage) {
        auto* image = BuiltObjects() ? BuiltObjects()->FindObjectT<TQXListItemImage>(name) : nullptr;
        // The map node owns the picture, so a drawable that owns its bitmap must not be given a
        // pointer to it. The check comes before anything is stored.
        QXAssert(!image || !image->OwnsBitmap(), "a picture by name needs an image that does not own its bitmap");
        // A second picture under the same name is assigned into the same node, so a pointer the
        // drawable already holds stays good.
        QImage& own = m_dataBitmaps[name];
        own = value.value<QImage>();
        if (image)
            image->SetBitmap(&own);
        return;
    }
    QVariant passed = value;
    if (value.isValid()) {
        m_data[name] = value;
        // Objects built later read the stored value.
        if (!BuiltObjects())
            return;
    }
    CreateObjects();
    bool handled = false;
    // The appearance is asked first and can claim the value by setting handled; otherwise it goes
    // to the drawable with exactly this name, and an unknown name is ignored.
    if (TQXItemAppearanceObjects* appearance = Objects()->Appearance())
        appearance->HandleItemData(*this, name, passed, handled);
    if (!handled)
        if (TQXListItemObject* object = Objects()->FindObject(name))
            object->SetData(passed);
}

// Unlike SetData, nothing is stored for later, so the drawables must be built now for one of them
// to take the object.
void TQXListViewItem::SetDataObject(const QString& name, std::unique_ptr<QObject> value)
{
    CreateObjects();
    if (TQXListItemObject* object = Objects()->FindObject(name))
        object->TakeDataObject(value);
    // Whatever no drawable took is freed here.
}

void TQXListViewItem::SetPurpose(TQXListItemPurpose value)
{
    // Compared before the base class stores the new purpose. A row not yet built needs no rebuild,
    // since its first build will see the new purpose.
    const bool changed = value != Purpose();
    TQXListItem::SetPurpose(value);
    if (changed && m_hasObjects)
        if (TQXListViewHost* host = Host())
            host->RebuildRowObjects(*this);
}

void TQXListViewItem::InvalidateHeights()
{
    if (TQXListViewHost* host = Host())
        host->InvalidateRowTops();
}

void TQXListViewItem::DoInvalidate()
{
    if (TQXListViewHost* host = Host())
        host->RepaintParent();
}

// Cheap to call before any access, as a built row returns at once. A row without a host stays
// unbuilt, and a later call can still build it.
void TQXListViewItem::CreateObjects()
{
    if (m_hasObjects)
        return;
    if (TQXListViewHost* host = Host())
        host->RebuildRowObjects(*this);
}

void TQXListViewItem::UpdateCheckedFromGlyphButton()
{
    auto* button = Objects()->GlyphButton();
    if (button && button->Checked() != m_checked) {
        // Written directly and not through SetChecked: that compares with Checked(), which already
        // reads the clicked button, so it would find no difference and send no notification.
        m_checked = button->Checked();
        if (TQXListViewHost* host = Host())
            host->NotifyItemChange(this);
    }
}

// ---- TQXListViewItems

TQXListViewItems::TQXListViewItems(TQXListViewHost* owner) : m_owner(owner) { }

// Frees every row through m_unfiltered, the owning list; the other two lists hold only borrowed
// pointers and are emptied first. Swapping the rows out means the collection already looks empty
// while they are being deleted.
TQXListViewItems::~TQXListViewItems()
{
    m_newItems.clear();
    m_filtered.reset();
    std::vector<TQXListViewItem*> rows;
    rows.swap(m_unfiltered);
    for (TQXListViewItem* row : rows)
        delete row;
}

TQXListViewItem* TQXListViewItems::SelectedRow() const
{
    const int index = m_owner->ItemIndex();
    const auto& active = Active();
    return index >= 0 && index < static_cast<int>(active.size()) ? active[static_cast<size_t>(index)] : nullptr;
}

// The remembered row must still be alive. If row 3 was selected and a row went in at 1, Index()
// now gives 4; a host still at 3 is moved to 4, and one already there is left alone. A
// filtered-out row gives -1, which clears the selection.
void TQXListViewItems::Reselect(TQXListViewItem* remembered)
{
    if (!remembered)
        return;
    const int position = remembered->Index();
    if (m_owner->ItemIndex() != position)
        m_owner->SelectIndex(position, false, false);
}

TQXListViewItem* TQXListViewItems::AddItem(int index)
{
    // With three rows, -1 to 3 are accepted; both -1 and 3 append.
    if (index > static_cast<int>(m_unfiltered.size()) || index < -1)
        throw EArgumentOutOfRangeException();
    // Taken before the lists change, because ItemIndex is a position and could name another row
    // afterwards.
    TQXListViewItem* remembered = SelectedRow();
    auto* row = new TQXListViewItem();
    row->SetParent(m_owner);
    // Queued so that CreatePendingObjects can build its drawables later; Delete and Clear must
    // take rows out of this queue before freeing them.
    m_newItems.push_back(row);
    if (index < 0) {
        m_unfiltered.push_back(row);
        index = static_cast<int>(m_unfiltered.size()) - 1;
    } else {
        m_unfiltered.insert(m_unfiltered.begin() + index, row);
    }
    // Rows before the insertion point keep their cached positions, and those after it become
    // unknown. Inserting at 1 into four rows resets the rows now at 2 to 4; appending resets none.
    // While filtered, the new row simply keeps its initial -1.
    if (!m_filtered) {
        row->SetCachedIndex(index);
        for (size_t i = static_cast<size_t>(index) + 1; i < m_unfiltered.size(); ++i)
            m_unfiltered[i]->SetCachedIndex(-1);
    }
    ItemsChanged();
    // While filtered the new row is not shown yet, so no shown position moves.
    if (!m_filtered)
        m_owner->ItemsInsertedOrDeleted(index);
    Reselect(remembered);
    return row;
}

void TQXListViewItems::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EArgumentOutOfRangeException();
    TQXListViewItem* row = Active()[static_cast<size_t>(index)];
    // The selected row itself goes: clear the selection before it is freed. Any
    // other selected row stays selected at its new position.
    if (SelectedRow() == row)
        m_owner->SetItemIndex(-1);
    // Read only after the selection was cleared above, so it cannot name the row about to be
    // freed.
    TQXListViewItem* remembered = SelectedRow();
    if (m_filtered)
        m_filtered->erase(m_filtered->begin() + index);
    // The pointer has to leave every list before the row is deleted, or CreatePendingObjects or a
    // later walk would use freed memory.
    std::erase(m_newItems, row);
    std::erase(m_unfiltered, row);
    delete row;
    // Fetched after the erasing, so index now names the row that moved up. Deleting 2 of five rows
    // resets the two rows now at 2 and 3.
    const auto& active = Active();
    for (size_t i = static_cast<size_t>(index); i < active.size(); ++i)
        active[i]->SetCachedIndex(-1);
    ItemsChanged();
    m_owner->ItemsInsertedOrDeleted(index);
    Reselect(remembered);
}

void TQXListViewItems::Clear()
{
    m_newItems.clear();
    // Emptied, not reset: the filter remains set, and Active() goes on returning the filtered
    // list.
    if (m_filtered)
        m_filtered->clear();
    std::vector<TQXListViewItem*> rows;
    rows.swap(m_unfiltered);
    for (TQXListViewItem* row : rows)
        delete row;
    ItemsChanged();
    m_owner->ItemsInsertedOrDeleted(0);
    m_owner->ReportSelectionChange();
}

TQXListViewItem* TQXListViewItems::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw EArgumentOutOfRangeException();
    return Active()[static_cast<size_t>(index)];
}

void TQXListViewItems::BeginUpdate() { m_owner->BeginUpdate(); }
void TQXListViewItems::EndUpdate() { m_owner->EndUpdate(); }

bool TQXListViewItems::AnyChecked(bool checked) const { return FirstChecked(checked) >= 0; }

int TQXListViewItems::FirstChecked(bool checked) const
{
    const auto& active = Active();
    for (size_t i = 0; i < active.size(); ++i)
        if (active[i]->Checked() == checked)
            return static_cast<int>(i);
    return -1;
}

int TQXListViewItems::CheckedCount(bool checked) const
{
    return static_cast<int>(std::count_if(Active().begin(), Active().end(),
                                          [checked](TQXListViewItem* row) { return row->Checked() == checked; }));
}

// Last to first suits deleting by index: with 1 and 3 checked the result is 3, 1, and deleting 3
// first leaves position 1 correct.
std::vector<int> TQXListViewItems::CheckedIndexes(TOrder order, bool checked) const
{
    std::vector<int> result;
    const auto& active = Active();
    for (size_t i = 0; i < active.size(); ++i)
        if (active[i]->Checked() == checked)
            result.push_back(static_cast<int>(i));
    if (order == TOrder::LastToFirst)
        std::reverse(result.begin(), result.end());
    return result;
}

void TQXListViewItems::CheckAll(const std::function<bool(int)>& callback, bool checked)
{
    BeginUpdate();
    try {
        // A copy, because SetChecked notifies the host and a handler that changes the collection
        // would otherwise disturb the loop. The rows themselves must stay alive until it ends.
        const auto rows = Active();
        // The callback is asked only about rows whose state would change, and gets their position
        // in the active list. An empty callback accepts all.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->Checked() != checked && (!callback || callback(static_cast<int>(i))))
                rows[i]->SetChecked(checked);
    } catch (...) {
        // Closes the batch when the callback or a notification throws, so the host is not left in
        // an open update.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TQXListViewItems::SetFilter(TPredicate predicate)
{
    TQXListViewItem* remembered = SelectedRow();
    m_filterPredicate = std::move(predicate);
    const bool selectionChanged = RebuildFiltered();
    // The cached positions still describe the previous active list, and remembered->Index() below
    // relies on the new ones.
    RenumberActiveItems();
    // Shown positions change wholesale: a delete button or fade must not move to another row.
    m_owner->ItemsInsertedOrDeleted(0);
    // With A, B, C shown and C selected at 2, a filter keeping A and C moves the selection to 1.
    // If C is filtered out, its position is -1 and nothing stays selected.
    const int position = remembered ? remembered->Index() : -1;
    m_owner->SetItemIndexDirect(
        position >= 0 && position < Count() && Active()[static_cast<size_t>(position)] == remembered ? position : -1);
    m_owner->ReportSelectionChange();
    if (selectionChanged)
        m_owner->NotifyChange();
    m_owner->InvalidateRowTops();
    m_owner->RepaintParent();
}

// Refills the filtered list in one pass. Headers and footers are added provisionally and removed
// again if no ordinary row of their group matched. For H1, x, F1, H2, y, F2 with only y matching,
// H1 and F1 are dropped on reaching H2, leaving H2, y, F2.
bool TQXListViewItems::RebuildFiltered()
{
    TQXListViewItem* before = SelectedRow();
    if (m_filterPredicate) {
        std::vector<TQXListViewItem*> kept;
        // The pending values are indexes into kept, -1 for none; ordinary counts the matches since
        // the last header.
        int pendingHeader = -1, pendingFooter = -1, ordinary = 0;
        auto dropEmptyGroup = [&] {
            // The footer sits after its header, so it goes first.
            if (pendingFooter >= 0)
                kept.erase(kept.begin() + pendingFooter);
            if (pendingHeader >= 0)
                kept.erase(kept.begin() + pendingHeader);
        };
        for (TQXListViewItem* row : m_unfiltered) {
            switch (row->Purpose()) {
            case TQXListItemPurpose::Header:
                // A new header closes the group before it. For the first header nothing is
                // pending, so the drop does nothing.
                if (ordinary == 0)
                    dropEmptyGroup();
                kept.push_back(row);
                pendingHeader = static_cast<int>(kept.size()) - 1;
                pendingFooter = -1;
                ordinary = 0;
                break;
            case TQXListItemPurpose::Footer:
                kept.push_back(row);
                pendingFooter = static_cast<int>(kept.size()) - 1;
                if (pendingFooter < pendingHeader)
                    std::swap(pendingFooter, pendingHeader);
                break;
            case TQXListItemPurpose::None:
                if (m_filterPredicate(row->Text()) || m_filterPredicate(row->Detail())) {
                    kept.push_back(row);
                    ++ordinary;
                }
                break;
            }
        }
        // No header follows the last group, so it is checked here.
        if (ordinary == 0)
            dropEmptyGroup();
        m_filtered = std::move(kept);
    } else {
        // No list at all means unfiltered; an existing but empty list means that a filter matched
        // nothing.
        m_filtered.reset();
    }
    // ItemIndex has not moved yet, so this compares which row sits at the old position before and
    // after.
    return SelectedRow() != before;
}

// The filtered list holds a subset of all rows, so equal sizes mean that nothing is hidden.
bool TQXListViewItems::Filtered() const { return m_filtered && m_filtered->size() != m_unfiltered.size(); }

int TQXListViewItems::IndexOf(const TQXListViewItem* item) const
{
    const auto& active = Active();
    auto it = std::find(active.begin(), active.end(), item);
    return it == active.end() ? -1 : static_cast<int>(it - active.begin());
}

void TQXListViewItems::CreatePendingObjects()
{
    std::vector<TQXListViewItem*> pending;
    // Swapped out before building, so a row added meanwhile is queued for the next call and does
    // not disturb this loop.
    pending.swap(m_newItems);
    for (TQXListViewItem* row : pending)
        row->CreateObjects();
}

// The purposes argument is a set of PurposeBit flags, and 0 stands for every purpose.
void TQXListViewItems::ResetObjectsOfPurposes(unsigned purposes)
{
    if (!HasActiveAppearance())
        return;
    // Rows without drawables yet build them with the current appearance when first needed.
    const auto rows = m_unfiltered;
    for (TQXListViewItem* row : rows)
        if (row->HasObjects() && (purposes == 0 || (purposes & PurposeBit(row->Purpose()))))
            m_owner->RebuildRowObjects(*row);
}

void TQXListViewItems::UpdateEditObjects()
{
    if (!HasActiveAppearance())
        return;
    // Works on a copy, so a host call that changes the collection does not invalidate the loop.
    const auto rows = m_unfiltered;
    for (TQXListViewItem* row : rows)
        if (row->HasObjects())
            m_owner->ApplyItemEditAppearance(*row);
}

bool TQXListViewItems::HasActiveAppearance() const
{
    for (TQXItemAppearanceProperties* slot : m_owner->GetAppearanceProperties())
        if (slot && slot->Active() && slot->AppearanceClass() != &TQXNullItemObjects::StaticClass())
            return true;
    return false;
}

void TQXListViewItems::ItemsChanged()
{
    m_owner->InvalidateRowTops();
    m_owner->SyncScrollLimits();
    m_owner->RepaintParent();
}

void TQXListViewItems::RenumberActiveItems()
{
    // Filtered-out rows must be reset first, or Index() would return their old position as if they
    // were still shown. Without a filter the loop below reaches every row anyway.
    if (m_filtered)
        for (TQXListViewItem* row : m_unfiltered)
            row->SetCachedIndex(-1);
    const auto& active = Active();
    for (size_t i = 0; i < active.size(); ++i)
        active[i]->SetCachedIndex(static_cast<int>(i));
}
