/*
 * Keeps the rows of a list in step with four appearance slots, a style and a selected index. A
 * slot reports a change, which is applied at once or, inside a batch, gathered as purpose bits
 * until the outermost end. Object changes then rebuild the drawables of the affected rows, while
 * height changes only renew the layout. A style change instead goes through the row collection and
 * reaches rows of all purposes. InitializeAppearances has to run before anything that uses the
 * slots, because the constructor leaves them null.
 */
#include "components/listview/ListViewHost.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/ListViewItems.h"

#include <algorithm>

namespace {

// Sets a flag for the life of the guard (also when an exception leaves).
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    // The flag ends up false whatever it held before, so two guards on one flag must not nest; the
    // row builders test the flag before they take a guard.
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

TQXListViewHost& ListViewOf(const TQXListItem& row)
{
    // The cast yields null for a missing parent as well as for one of another type, so both cases
    // end in the exception.
    auto* host = dynamic_cast<TQXListViewHost*>(row.Parent());
    if (!host)
        throw EAssertionFailed(QStringLiteral("Assertion failure: the row's parent is not a list view"));
    return *host;
}

TQXListViewHost::TQXListViewHost() : m_items(std::make_unique<TQXListViewItems>(this)), m_style(&DefaultListStyle()) { }

// Members are destroyed in reverse order of declaration, which would take m_slots before m_items;
// the explicit resets turn that round.
TQXListViewHost::~TQXListViewHost()
{
    // Rows first: their drawables hold the appearances' handlers.
    m_items.reset();
    for (auto& slot : m_slots)
        slot.reset();
}

// Kept out of the constructor because ChooseDefaultAppearance is virtual: called from there, it
// would not reach a derived class's override.
void TQXListViewHost::InitializeAppearances()
{
    // The order is fixed by the accessors in the header, which read slot 0 as item, 1 as item
    // edit, 2 as header and 3 as footer.
    const TAppearanceType types[]
        = {TAppearanceType::Item, TAppearanceType::ItemEdit, TAppearanceType::Header, TAppearanceType::Footer};
    for (size_t i = 0; i < 4; ++i) {
        m_slots[i] = std::make_unique<TQXItemAppearanceProperties>(this, types[i]);
        ChooseDefaultAppearance(*m_slots[i]);
    }
}

void TQXListViewHost::ChooseDefaultAppearance(TQXItemAppearanceProperties& slot)
{
    slot.SetAppearanceClass(&TQXNullItemObjects::StaticClass());
}

void TQXListViewHost::ChooseRegisteredAppearance(TQXItemAppearanceProperties& slot)
{
    TRegisterAppearanceOption option = RegisterDefaultItem;
    switch (slot.AppearanceType()) {
    case TAppearanceType::Item: option = RegisterDefaultItem; break;
    case TAppearanceType::ItemEdit: option = RegisterDefaultItemEdit; break;
    case TAppearanceType::Header: option = RegisterDefaultHeader; break;
    case TAppearanceType::Footer: option = RegisterDefaultFooter; break;
    }
    slot.SetAppearanceClass(QXAppearanceRegistry::FindByOption(option));
}

std::array<TQXItemAppearanceProperties*, 4> TQXListViewHost::GetAppearanceProperties() const
{
    return {m_slots[1].get(), m_slots[0].get(), m_slots[2].get(), m_slots[3].get()};
}

bool TQXListViewHost::SlotHasRealAppearance(const TQXItemAppearanceProperties& slot) const
{
    return slot.Active() && slot.Objects() && slot.AppearanceClass() != &TQXNullItemObjects::StaticClass();
}

void TQXListViewHost::BeginAppearanceUpdate()
{
    // Only the outermost begin empties the sets; a nested one must keep what the batch has
    // gathered so far.
    if (m_updatingAppearance++ == 0) {
        m_changedAppearanceObjects = 0;
        m_changedAppearanceHeights = 0;
    }
}

void TQXListViewHost::EndAppearanceUpdate(TQXPurposes purposes)
{
    // An end without a begin is ignored, so the counter cannot drop below zero.
    if (m_updatingAppearance == 0)
        return;
    if (--m_updatingAppearance > 0)
        return;
    const TQXPurposes rebuild = purposes | m_changedAppearanceObjects;
    // A rebuild also renews the layout, so purposes due for one are taken out here. If the
    // header's objects changed and the heights of header and footer did too, the header is rebuilt
    // and only the footer is laid out again.
    const TQXPurposes relayout = m_changedAppearanceHeights & ~purposes & ~m_changedAppearanceObjects;
    RebuildObjectsOfPurposes(rebuild);
    RelayoutPurposes(relayout);
}

void TQXListViewHost::AppearanceObjectsChanged(TQXItemAppearanceProperties* slot)
{
    QXAssert(slot != nullptr, "an appearance slot reported a change");
    // Reports that arrive while a row is being built are dropped, not gathered, so building a row
    // cannot set off another rebuild.
    if (m_resettingObjects)
        return;
    if (m_updatingAppearance > 0)
        m_changedAppearanceObjects |= PurposeBit(slot->Purpose());
    else
        RebuildObjectsOfPurposes(PurposeBit(slot->Purpose()));
}

void TQXListViewHost::AppearanceHeightChanged(TQXItemAppearanceProperties* slot)
{
    QXAssert(slot != nullptr, "an appearance slot reported a height change");
    if (m_updatingAppearance > 0)
        m_changedAppearanceHeights |= PurposeBit(slot->Purpose());
    else
        RelayoutPurposes(PurposeBit(slot->Purpose()));
}

void TQXListViewHost::RebuildRowObjects(TQXListViewItem& row)
{
    if (m_resettingObjects)
        return;
    FlagGuard guard(m_resettingObjects);
    // Set even if no appearance is found below: RebuildObjectsOfPurposes skips rows without this
    // flag, so the row would otherwise miss an appearance chosen later.
    row.SetHasObjects(true);
    TQXItemAppearanceProperties* slot = nullptr;
    switch (row.Purpose()) {
    case TQXListItemPurpose::None:
        // With both slots active, the item edit appearance wins over the item appearance.
        if (ItemEditAppearanceProperties().Active())
            slot = &ItemEditAppearanceProperties();
        else if (ItemAppearanceProperties().Active())
            slot = &ItemAppearanceProperties();
        break;
    case TQXListItemPurpose::Header:
        if (HeaderAppearanceProperties().Active())
            slot = &HeaderAppearanceProperties();
        break;
    case TQXListItemPurpose::Footer:
        if (FooterAppearanceProperties().Active())
            slot = &FooterAppearanceProperties();
        break;
    }
    if (!slot || !slot->Objects() || slot->AppearanceClass() == &TQXNullItemObjects::StaticClass())
        return;
    // A handler that sets this to true replaces the standard building of the row; OnUpdateObjects
    // is called either way. Both callbacks run under the guard, so asking for a row rebuild from
    // inside them does nothing.
    bool handled = false;
    if (OnUpdatingObjects)
        OnUpdatingObjects(this, &row, handled);
    if (!handled)
        slot->Objects()->ResetObjects(row);
    // Emptying the container on the way cleared the flag: the row has its objects now.
    row.SetHasObjects(true);
    if (OnUpdateObjects)
        OnUpdateObjects(this, &row);
}

// Unlike RebuildRowObjects, this takes the item edit slot without asking whether it is active or
// what the row's purpose is, and it updates the row's objects instead of resetting them.
void TQXListViewHost::ApplyItemEditAppearance(TQXListViewItem& row)
{
    if (m_resettingObjects)
        return;
    FlagGuard guard(m_resettingObjects);
    row.SetHasObjects(true);
    TQXItemAppearanceProperties& slot = ItemEditAppearanceProperties();
    if (!slot.Objects() || slot.AppearanceClass() == &TQXNullItemObjects::StaticClass())
        return;
    bool handled = false;
    if (OnUpdatingObjects)
        OnUpdatingObjects(this, &row, handled);
    if (!handled)
        slot.Objects()->UpdateObjects(row);
    row.SetHasObjects(true);
    if (OnUpdateObjects)
        OnUpdateObjects(this, &row);
}

// Passes the empty set on to the collection, whereas RebuildObjectsOfPurposes returns on it.
// Inactive slots are not filtered out and m_appearanceRebuilds is not raised.
void TQXListViewHost::RebuildObjects(TQXPurposes purposes)
{
    m_items->ResetObjectsOfPurposes(purposes);
    InvalidateRowTops();
}

void TQXListViewHost::RebuildObjectsOfPurposes(TQXPurposes purposes)
{
    TQXPurposes active = 0;
    for (TQXItemAppearanceProperties* slot : GetAppearanceProperties())
        if (slot && slot->Active())
            active |= PurposeBit(slot->Purpose());
    // Purposes without an active slot drop out: a request for header and footer with only the
    // header slot active touches header rows alone.
    const TQXPurposes affected = purposes & active;
    if (!affected)
        return;
    ++m_appearanceRebuilds;
    // Rows without drawables yet build them with the current appearance when first needed.
    const auto rows = m_items->All();
    for (TQXListViewItem* row : rows)
        if (row->HasObjects() && (affected & PurposeBit(row->Purpose())))
            RebuildRowObjects(*row);
    InvalidateRowTops();
    SyncScrollLimits();
    RepaintParent();
}

void TQXListViewHost::RelayoutPurposes(TQXPurposes purposes)
{
    TQXPurposes active = 0;
    for (TQXItemAppearanceProperties* slot : GetAppearanceProperties())
        if (slot && slot->Active())
            active |= PurposeBit(slot->Purpose());
    if (!(purposes & active))
        return;
    // Counts passes, not rows. A batch that rebuilds headers and lays out footers again, both
    // slots being active, raises it by 2.
    ++m_appearanceRebuilds;
    InvalidateRowTops();
    SyncScrollLimits();
    RepaintParent();
}

void TQXListViewHost::UpdateEditObjects() { m_items->UpdateEditObjects(); }

void TQXListViewHost::SetStyle(const TQXListStyle* style)
{
    // Null selects the default style, so m_style is never null. Only the pointer is kept: the
    // style must stay alive for as long as it is set here.
    m_style = style ? style : &DefaultListStyle();
    ApplyStyle();
}

void TQXListViewHost::ApplyStyle()
{
    const TQXListStyle& style = *m_style;
    auto color = [&](const char* name, TAlphaColor fallback) {
        return style.ColorResource(QString::fromLatin1(name)).value_or(fallback);
    };
    m_backgroundStyleColor = color("background", 0xFFFFFFFF);
    m_itemStyleFillColor = color("itembackground", 0xFFFFFFFF);
    m_itemStyleFillAltColor = color("alternatingitembackground", 0xFFFFFFFF);
    m_itemStyleFrameColor = color("frame", 0xFF000000);
    m_selectionStyleImage = style.StyleObjectResource(QStringLiteral("selection"));
    m_headerStyleImage = style.StyleObjectResource(QStringLiteral("header"));
    // With a selection image the colour is fixed, and the style's own "selection" colour is not
    // looked up.
    m_selectionStyleColor = m_selectionStyleImage ? 0xFF0000FF : color("selection", 0xFF0000FF);
    m_styleResources.ApplyStyle(style);
    // Set before the rows are told, so that a row asking for GetStyleResources while it rebuilds
    // does not start ApplyStyle again.
    m_styleApplied = true;
    StyleResourcesChanged();
}

void TQXListViewHost::StyleResourcesChanged()
{
    QXAssert(!m_updateStyleResources, "the style resources changed while they were being applied");
    FlagGuard guard(m_updateStyleResources);
    // Zero stands for every row here, not for none.
    RebuildObjects(0);
    InvalidateRowTops();
}

TQXListItemStyleResources* TQXListViewHost::GetStyleResources()
{
    // The first request applies the style. The colour getters do not do this and return their
    // initial values until then.
    if (!m_styleApplied)
        ApplyStyle();
    return &m_styleResources;
}

// Ignores both flags and stores the index unchecked. It does not go through SetItemIndex, so an
// override of that method is not run.
void TQXListViewHost::SelectIndex(int index, bool, bool)
{
    m_itemIndex = index;
    ReportSelectionChange();
}

void TQXListViewHost::AddSelectionObserver(IQXListSelectionObserver* observer)
{
    // Null and repeated observers are ignored, so each one is told once per change.
    if (observer
        && std::find(m_selectionObservers.begin(), m_selectionObservers.end(), observer) == m_selectionObservers.end())
        m_selectionObservers.push_back(observer);
}

void TQXListViewHost::RemoveSelectionObserver(IQXListSelectionObserver* observer)
{
    std::erase(m_selectionObservers, observer);
}

void TQXListViewHost::ReportSelectionChange()
{
    TQXListViewItem* row = Items().SelectedRow();
    if (row == m_reportedRow)
        return;
    // Stored before the observers are told: if one of them reports the same selection again, the
    // comparison above ends the call instead of recursing.
    m_reportedRow = row;
    // A copy: an observer may remove itself while being told.
    const std::vector<IQXListSelectionObserver*> observers = m_selectionObservers;
    for (IQXListSelectionObserver* observer : observers)
        observer->SelectedRowChanged(*this, row);
}
