#include "platform/orm/ObjectManager.h"

#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "platform/orm/ColumnValues.h"
#include "platform/orm/OrmExceptions.h"
#include "platform/rtti/ObjectState.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace qern::orm {

using rtti::DeferredText;
using rtti::LazyHolderBase;
using rtti::SparseValues;
using rtti::TObjectListBase;
using rtti::Value;

namespace {

// The object a link holds without loading it.
TObject* PeekLink(const TObject* owner, const TAssociationMapping& link)
{
    if (link.HasHolder())
        return link.field->holder(const_cast<TObject*>(owner))->PeekObject();
    return link.field->get(owner).ToObject();
}

bool LinkLoaded(const TObject* owner, const TAssociationMapping& link)
{
    return !link.HasHolder() || link.field->holder(const_cast<TObject*>(owner))->IsLoaded();
}

void SetLink(TObject* owner, const TAssociationMapping& link, TObject* target)
{
    if (link.HasHolder())
        link.field->holder(owner)->SetObject(target);
    else
        link.field->set(owner, Value(target));
}

bool ListLoaded(const TObject* owner, const TListMapping& list)
{
    return !list.HasHolder() || list.field->holder(const_cast<TObject*>(owner))->IsLoaded();
}

TObjectListBase* ListOf(TObject* owner, const TListMapping& list) { return list.field->list(owner); }

// A text column read on first use that has not been read yet: it cannot have
// changed, and its stored value is not in the state.
bool IsUnreadText(const TObject* object, const TClassColumn& c)
{
    return c.field && c.field->deferredText && !c.field->deferredText(const_cast<TObject*>(object))->IsLoaded();
}

// What a deferred text's column beside it holds: the fingerprint of its
// stored UTF-8 (DeferredText::FingerprintOf; of a null view for a null text).
constexpr qsizetype kFingerprintSize = 16;

// A deferred text as written (of the class column given), with the
// fingerprint stored beside it.
struct TWrittenText {
    Value text;
    QByteArray fingerprint;
    int classColumn;

    TWrittenText(const Value& v, int classColumn) : text(v), classColumn(classColumn)
    {
        if (v.IsNull()) {
            fingerprint = DeferredText::FingerprintOf(QByteArrayView());
            return;
        }
        const QByteArray utf8 = v.ToString().toUtf8();
        fingerprint = DeferredText::FingerprintOf(QByteArrayView(utf8.constData(), utf8.size()));
    }
    void Bind(TSqliteStatement& st, int textParam, int fingerprintParam) const
    {
        if (text.IsNull())
            st.BindNull(textParam);
        else
            st.BindText(textParam, text.ToString());
        st.BindBlob(fingerprintParam, fingerprint);
    }
};

// A deferred text's mark before and after a write: a rollback of the write
// puts the one before back.
struct TTextMark {
    DeferredText* text;
    QByteArray before;
    QByteArray written;
};

// The object's deferred texts just written hold the stored text: they may
// be forgotten (ForgetStoredTexts) and read again.
void MarkTextsStored(TObject* object, const TClassMapping& cls, const std::vector<TWrittenText>& texts,
                     std::vector<TTextMark>& marks)
{
    for (const TWrittenText& t : texts) {
        DeferredText* text = cls.columns[std::size_t(t.classColumn)].field->deferredText(object);
        QByteArray before = text->StoredMark();
        text->MarkStored(t.fingerprint);
        marks.push_back(TTextMark{text, std::move(before), text->StoredMark()});
    }
}

// The fingerprint of a deferred text taken of the text itself, for a row
// written without one (outside the object manager).
QByteArray ReadStoredFingerprint(TSqliteConnection& connection, const TClassColumn& c, const QUuid& id)
{
    auto st = connection.Prepare(c.selectDeferredSql);
    st->BindGuid(1, id);
    if (!st->Step() || st->IsNull(0))
        return DeferredText::FingerprintOf(QByteArrayView());
    const QByteArrayView stored = st->ColumnUtf8(0);
    return DeferredText::FingerprintOf(stored.data() ? stored : QByteArrayView("", 0)); // empty, not null
}

QString Describe(const TObject* object, const QUuid& id)
{
    return id.isNull() ? object->ClassName() : QStringLiteral("%1 %2").arg(object->ClassName(), GuidColumnText(id));
}

} // namespace

// The page cache while a whole-graph walk is open: 256 KiB (SQLite's own
// default is 2,000 KiB).
constexpr int kBulkLoadCacheSize = -256;

// ---- Internal records

// Per slot, the column values as stored (the key slots only, or every
// slot), and with every slot the stored values of the object's
// generic-column stores, one per sparse group: one block behind one pointer.
// A state of key slots only is kept compact while it holds links alone
// (ids or nulls): 16 bytes a slot instead of a whole value. Most entries of
// a large graph have no other state.
class SlotState {
public:
    SlotState() = default;
    SlotState(int slotCount, int groupCount, bool compact = false)
    {
        compact = compact && groupCount == 0;
        const std::size_t slotSize = compact ? sizeof(QUuid) : sizeof(Value);
        void* block = ::operator new(sizeof(Header) + std::size_t(slotCount) * slotSize
                                     + std::size_t(groupCount) * sizeof(SparseValues));
        m_block = new (block) Header{quint32(slotCount), quint16(groupCount), compact};
        if (compact) {
            std::uninitialized_default_construct_n(Ids(), slotCount);
        } else {
            std::uninitialized_default_construct_n(Slots(), slotCount);
            std::uninitialized_default_construct_n(Groups(), groupCount);
        }
    }
    SlotState(SlotState&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) { }
    SlotState& operator=(SlotState&& other) noexcept
    {
        if (this != &other) {
            Free();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    ~SlotState() { Free(); }

    // The first `count` slots and every group.
    SlotState Copy(int count) const
    {
        SlotState copy(count, GroupCount(), Compact());
        if (Compact()) {
            std::copy(Ids(), Ids() + count, copy.Ids());
        } else {
            std::copy(Slots(), Slots() + count, copy.Slots());
            std::copy(Groups(), Groups() + GroupCount(), copy.Groups());
        }
        return copy;
    }

    Value Get(int slot) const
    {
        if (!Compact())
            return Slots()[slot];
        const QUuid& id = Ids()[slot];
        return id.isNull() ? Value() : Value(id);
    }
    void Set(int slot, Value value)
    {
        if (Compact()) {
            if (value.IsNull()) {
                Ids()[slot] = QUuid();
                return;
            }
            if (value.Is<QUuid>() && !value.ToGuid().isNull()) {
                Ids()[slot] = value.ToGuid();
                return;
            }
            Widen(); // anything else is kept as it is
        }
        Slots()[slot] = std::move(value);
    }
    // A slot of a state with every slot (never compact), without a copy.
    const Value& At(int slot) const { return Slots()[slot]; }
    // With every slot only.
    SparseValues* Groups() const { return reinterpret_cast<SparseValues*>(Slots() + SlotCount()); }

private:
    struct Header {
        quint32 slotCount;
        quint16 groupCount;
        bool compact;
    };
    static_assert(sizeof(Header) % alignof(Value) == 0 && sizeof(Value) % alignof(SparseValues) == 0);

    int SlotCount() const { return m_block ? int(m_block->slotCount) : 0; }
    int GroupCount() const { return m_block ? int(m_block->groupCount) : 0; }
    bool Compact() const { return m_block && m_block->compact; }
    Value* Slots() const { return reinterpret_cast<Value*>(m_block + 1); }
    QUuid* Ids() const { return reinterpret_cast<QUuid*>(m_block + 1); }

    void Widen()
    {
        SlotState wide(SlotCount(), 0);
        for (int slot = 0; slot < SlotCount(); ++slot)
            wide.Slots()[slot] = Get(slot);
        *this = std::move(wide);
    }

    void Free()
    {
        if (!m_block)
            return;
        if (Compact()) {
            std::destroy_n(Ids(), SlotCount());
        } else {
            std::destroy_n(Groups(), GroupCount());
            std::destroy_n(Slots(), SlotCount());
        }
        ::operator delete(m_block);
        m_block = nullptr;
    }

    Header* m_block = nullptr;
};

namespace {

// The stored values of the object's generic-column stores into a state with every slot.
void CopyStores(const TClassMapping& cls, const TObject* object, SlotState& state)
{
    for (std::size_t g = 0; g < cls.sparseGroups.size(); ++g)
        state.Groups()[g] = *cls.sparseGroups[g].Store(object);
}

int GroupCount(const TClassMapping& cls) { return int(cls.sparseGroups.size()); }

} // namespace

// One per managed (or removed) object; a device holds hundreds of thousands,
// so it is kept small.
struct TObjectManager::Entry final : rtti::IChangeTracker {
    TObjectManager* manager = nullptr;
    std::unique_ptr<TObject> object;
    const TClassMapping* cls = nullptr;
    QUuid id;
    quint32 visitMark = 0; // the operation that last cascaded through it
    quint32 arrival = 0; // order of arrival in the manager
    quint32 takenMark = 0; // the flush that last took it
    // The state holds the values too. An object that tracks its changes keeps
    // only its link and list columns until its first change: until then its
    // values are the stored ones, and they are kept when it reports the change.
    bool hasValues = false;
    bool changed = false; // written since the last flush (tracked objects)
    // Written under the manager's lock only (the two above also under the
    // lock of the changed list), so they may share a byte: with them, an
    // entry fits the allocator's next smaller block.
    bool hasState : 1 = false; // false for a detached object taken by SaveOrUpdate
    bool removed : 1 = false;
    bool tracked : 1 = false; // the object reports its changes
    SlotState state; // per slot: the column values as stored (see hasValues)

    void ObjectChanged() override
    {
        if (!changed || manager->m_keepingForUnit.load(std::memory_order_relaxed))
            manager->EntryChanged(this);
    }
};

struct TObjectManager::UnitOfWork {
    std::thread::id thread;
    quint32 arrivalMark = 0; // entries that arrived after it are new to the unit
    std::unordered_map<Entry*, rtti::TObjectState> kept;
    std::vector<Entry*> order; // of keeping
    // What failed saves of the unit gave back to their callers (the objects
    // handed to them, a graph's parts): the callers' to free, never the unit's.
    QSet<TObject*> givenBack;
};

// How a child is reached when it is inserted by the cascade of a list.
struct TObjectManager::ListVia {
    const TListMapping* list;
    Entry* owner;
};

struct TObjectManager::Operation {
    struct PendingLink {
        Entry* entry;
        int association;
    };
    struct StateBackup {
        Entry* entry;
        bool hasState;
        bool hasValues;
        SlotState state;
        ListState listState;
    };
    quint32 mark = 0; // managed objects cascaded in this operation carry it
    QSet<const TObject*> visited; // new objects saved in this operation
    std::vector<Entry*> attached;
    std::vector<TObject*> generatedIds;
    std::vector<PendingLink> pendingLinks;
    std::vector<Entry*> removed;
    std::vector<StateBackup> backups;
    QSet<Entry*> backedUp;
    // One slot's stored value before a shared value replaced it.
    struct SlotBackup {
        Entry* entry;
        int slot;
        Value value;
    };
    std::vector<SlotBackup> slotBackups;
    // One object's field before a shared value was assigned to it.
    struct FieldBackup {
        TObject* object;
        const FieldInfo* field;
        Value value;
    };
    std::vector<FieldBackup> fieldBackups;
    std::vector<Entry*> taken; // changed entries this flush took: marked again when it fails
    std::vector<Entry*> updated; // rows this operation updated (inserts and deletes are listed above)
    std::vector<TTextMark> textMarks;
    // The objects the caller handed to the call: its own again when it fails.
    std::vector<const TObject*> handedOver;

    bool WroteAnything() const
    {
        return !attached.empty() || !removed.empty() || !backups.empty() || !slotBackups.empty()
            || !fieldBackups.empty() || !textMarks.empty();
    }
};

// Stores made while loading (columns, links, lists) are the stored state,
// not changes: marks raised on the loading thread are ignored meanwhile.
class TObjectManager::MarkSuppression {
public:
    explicit MarkSuppression(TObjectManager& manager) : m_manager(manager)
    {
        if (m_manager.m_loadDepth++ == 0)
            m_manager.m_loadingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ~MarkSuppression()
    {
        if (--m_manager.m_loadDepth == 0)
            m_manager.m_loadingThread.store(std::thread::id(), std::memory_order_relaxed);
    }
    MarkSuppression(const MarkSuppression&) = delete;
    MarkSuppression& operator=(const MarkSuppression&) = delete;

private:
    TObjectManager& m_manager;
};

class TObjectManager::Loader final : public rtti::ILazyLoader {
public:
    Loader(TObjectManager& manager, const TAssociationMapping* link, const TListMapping* list)
        : m_manager(manager), m_link(link), m_list(list)
    { }
    void Load(TObject* owner, LazyHolderBase* holder) override
    {
        if (m_link)
            m_manager.LoadLink(owner, *m_link, holder);
        else
            m_manager.LoadList(owner, *m_list, holder);
    }

private:
    TObjectManager& m_manager;
    const TAssociationMapping* m_link;
    const TListMapping* m_list;
};

class TObjectManager::TextLoader final : public rtti::ILazyLoader {
public:
    TextLoader(TObjectManager& manager, const TClassMapping& cls, int classColumn)
        : m_manager(manager), m_cls(cls), m_classColumn(classColumn)
    { }
    void Load(TObject* owner, LazyHolderBase* holder) override
    {
        m_manager.LoadText(owner, m_cls, m_classColumn, static_cast<DeferredText*>(holder));
    }

private:
    TObjectManager& m_manager;
    const TClassMapping& m_cls;
    int m_classColumn;
};

// ---- Construction

TObjectManager::TObjectManager(TSqliteConnection& connection, std::shared_ptr<const TTableMapping> mapping)
    : m_connection(connection), m_mapping(std::move(mapping))
{
    m_byId.resize(m_mapping->Tables().size());
    for (const auto& cls : m_mapping->Classes()) {
        ClassLoaders& loaders = m_loaders[cls.get()];
        for (const auto& a : cls->associations)
            loaders.links.push_back(std::make_unique<Loader>(*this, &a, nullptr));
        for (const auto& l : cls->lists)
            loaders.lists.push_back(std::make_unique<Loader>(*this, nullptr, &l));
        loaders.texts.resize(cls->columns.size());
        for (std::size_t i = 0; i < cls->columns.size(); ++i)
            if (!cls->columns[i].selectDeferredSql.isEmpty()) {
                loaders.texts[i] = std::make_unique<TextLoader>(*this, *cls, int(i));
                if (std::find(m_textTables.begin(), m_textTables.end(), cls->table->index) == m_textTables.end())
                    m_textTables.push_back(cls->table->index);
            }
    }
    m_transactionListener
        = m_connection.AddTransactionEndListener([this](bool committed) { TransactionEnded(committed); });
}

TObjectManager::~TObjectManager()
{
    m_connection.RemoveTransactionEndListener(m_transactionListener);
    Clear();
}

const TObjectManager::ClassLoaders& TObjectManager::LoadersOf(const TClassMapping& cls) const
{
    return m_loaders.at(&cls);
}

// ---- Identity map

TObjectManager::Entry* TObjectManager::EntryOf(const TObject* object) const
{
    // Every managed (or removed) object reports to its entry: the entry is
    // found through it, no table of objects is kept.
    if (!object)
        return nullptr;
    Entry* e = dynamic_cast<Entry*>(object->ChangeTracker());
    return e && e->manager == this ? e : nullptr;
}

TObjectManager::Entry* TObjectManager::FindEntry(const TTableInfo& table, const QUuid& id) const
{
    return m_byId[table.index].Find(id);
}

void TObjectManager::Attach(std::unique_ptr<Entry> entry, TObject* object)
{
    // 72 bytes take the allocator's 80-byte block; one field more takes 96.
    static_assert(sizeof(void*) != 8 || sizeof(Entry) <= 72);
    entry->object.reset(object);
    Entry* e = entry.get();
    e->manager = this;
    e->arrival = ++m_arrivals;
    e->tracked = object->TracksChanges();
    SetTrackers(e, e);
    if (!e->tracked)
        ++m_untracked;
    m_byId[e->cls->table->index].Insert(e);
    m_entries.push_back(std::move(entry));
}

void TObjectManager::Detach(Entry* entry)
{
    SetTrackers(entry, nullptr);
    if (!entry->tracked)
        --m_untracked;
    if (!entry->removed)
        m_byId[entry->cls->table->index].Remove(entry->id);
    (void)entry->object.release(); // the caller owns it again
}

// The object, its link holders and its lists report to the tracker.
void TObjectManager::SetTrackers(Entry* entry, rtti::IChangeTracker* tracker)
{
    TObject* object = entry->object.get();
    object->SetChangeTracker(tracker);
    for (const auto& a : entry->cls->associations)
        if (a.HasHolder())
            a.field->holder(object)->SetChangeTracker(tracker);
    for (const auto& l : entry->cls->lists)
        ListOf(object, l)->SetChangeTracker(tracker);
}

void TObjectManager::Clear()
{
    std::lock_guard lock(m_mutex);
    for (auto& ids : m_byId)
        ids.Clear();
    {
        std::lock_guard changedLock(m_changedMutex);
        m_changed.clear();
    }
    m_untracked = 0;
    m_listStates.clear();
    m_joined.clear();
    if (m_unit) {
        m_unit->kept.clear();
        m_unit->order.clear();
        m_unit->givenBack.clear();
    }
    m_entries.clear();
    if (m_unit)
        m_unit->arrivalMark = m_arrivals;
}

// ---- Change tracking

void TObjectManager::EntryChanged(Entry* entry)
{
    if (!entry->tracked)
        return; // compared on every flush
    if (m_loadingThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return;
    std::lock_guard lock(m_changedMutex);
    if (m_keepingForUnit.load(std::memory_order_relaxed))
        KeepForUnit(*entry);
    if (entry->changed)
        return;
    // Reported before the write: the values are still the stored ones.
    if (entry->hasState && !entry->hasValues)
        KeepValues(*entry);
    entry->changed = true;
    m_changed.push_back(entry);
}

// Under m_changedMutex. Reported before the write: the object still holds
// what it held before the unit's first write to it.
void TObjectManager::KeepForUnit(Entry& entry)
{
    UnitOfWork* unit = m_unit.get();
    if (!unit || unit->thread != std::this_thread::get_id() || entry.removed || unit->kept.contains(&entry))
        return;
    // A new object without a row is let go of instead; one loaded or stored
    // in the unit is put back to what it held then.
    if (entry.arrival > unit->arrivalMark && !entry.hasState)
        return;
    unit->kept.emplace(&entry, rtti::TObjectState::Of(*entry.object));
    unit->order.push_back(&entry);
}

void TObjectManager::BeginUnitOfWork()
{
    std::lock_guard lock(m_mutex);
    if (m_unitDepth++ > 0)
        return;
    auto unit = std::make_unique<UnitOfWork>();
    unit->thread = std::this_thread::get_id();
    unit->arrivalMark = m_arrivals;
    std::lock_guard changedLock(m_changedMutex);
    m_unit = std::move(unit);
    m_keepingForUnit.store(true, std::memory_order_relaxed);
}

void TObjectManager::EndUnitOfWork()
{
    std::lock_guard lock(m_mutex);
    if (m_unitDepth == 0 || --m_unitDepth > 0)
        return;
    std::lock_guard changedLock(m_changedMutex);
    m_keepingForUnit.store(false, std::memory_order_relaxed);
    m_unit.reset();
}

// The objects whose every write the operation stored (its own or the one
// it joined, committed) hold what the data file holds: they are no longer
// put back, and a later write takes them again. An object it stored in part
// (one column of a shared write, a list column) keeps its copy. A commit on
// another thread is no part of the unit.
void TObjectManager::UnitStored(const Operation& op)
{
    std::lock_guard changedLock(m_changedMutex);
    UnitOfWork* unit = m_unit.get();
    if (!unit || unit->thread != std::this_thread::get_id() || unit->kept.empty())
        return;
    QSet<Entry*> stored;
    const auto add = [&](Entry* e) {
        if (e && (e->removed || !e->changed))
            stored.insert(e);
    };
    for (Entry* e : op.attached)
        add(e);
    for (Entry* e : op.removed)
        add(e);
    for (const auto& b : op.backups)
        add(b.entry);
    for (const auto& b : op.slotBackups)
        add(b.entry);
    for (const auto& b : op.fieldBackups)
        add(EntryOf(b.object));
    for (Entry* e : stored)
        unit->kept.erase(e);
    std::erase_if(unit->order, [&](Entry* e) { return stored.contains(e); });
}

// The objects the object holds in its loaded links and lists, and those
// that the new objects among them (no entry stands for them) hold in turn;
// what a caller holds (givenBack) is not read.
void TObjectManager::CollectHeld(TObject* object, const TClassMapping& cls, const QSet<TObject*>& givenBack,
                                 QSet<TObject*>& held) const
{
    const auto reach = [&](TObject* target) {
        if (!target || held.contains(target))
            return;
        held.insert(target);
        if (!givenBack.contains(target) && !EntryOf(target))
            CollectHeld(target, m_mapping->Get(target->ClassType()), givenBack, held);
    };
    for (const auto& a : cls.associations)
        if (LinkLoaded(object, a))
            reach(PeekLink(object, a));
    for (const auto& l : cls.lists) {
        if (!ListLoaded(object, l))
            continue;
        const TObjectListBase* items = ListOf(object, l);
        for (int i = 0; i < items->Count(); ++i)
            reach(items->GetItem(i));
    }
}

void TObjectManager::LetGoToCaller(const TObject* root, const std::vector<std::unique_ptr<TObject>>& parts)
{
    std::lock_guard changedLock(m_changedMutex);
    if (!m_unit)
        return;
    m_unit->givenBack.insert(const_cast<TObject*>(root));
    for (const auto& part : parts)
        m_unit->givenBack.insert(part.get());
}

void TObjectManager::PutBackUnitOfWork()
{
    std::lock_guard lock(m_mutex);
    if (m_unitDepth != 1 || !m_unit)
        return;
    UnitOfWork& unit = *m_unit;
    std::unordered_map<Entry*, rtti::TObjectState> kept;
    std::vector<Entry*> order;
    QSet<TObject*> givenBack;
    {
        std::lock_guard changedLock(m_changedMutex);
        m_keepingForUnit.store(false, std::memory_order_relaxed);
        kept = std::move(unit.kept);
        order = std::move(unit.order);
        givenBack = std::move(unit.givenBack);
        unit.kept.clear();
        unit.order.clear();
        unit.givenBack.clear();
    }
    // The unit goes on from here, whatever the putting back meets.
    const auto goOn = qScopeGuard([this, &unit] {
        std::lock_guard changedLock(m_changedMutex);
        unit.arrivalMark = m_arrivals;
        m_keepingForUnit.store(true, std::memory_order_relaxed);
    });
    // The objects the manager took over in the unit and did not store.
    QSet<Entry*> gone;
    for (auto e = m_entries.rbegin(); e != m_entries.rend() && (*e)->arrival > unit.arrivalMark; ++e)
        if (!(*e)->removed && !(*e)->hasState)
            gone.insert(e->get());
    const auto collectHeld = [&] {
        QSet<TObject*> held;
        for (Entry* e : order)
            if (!e->removed && !gone.contains(e))
                CollectHeld(e->object.get(), *e->cls, givenBack, held);
        return held;
    };
    // What the objects hold now; the new objects among them belong to the
    // graph (lists and links own nothing, a flush hands them to the manager).
    QSet<TObject*> unlinked = collectHeld();
    for (Entry* e : order) {
        if (e->removed || gone.contains(e))
            continue;
        // Marked, so that the next flush compares it with its stored row.
        e->object->MarkChanged();
        kept.at(e).PutBack(*e->object);
    }
    // What the objects put back still hold stays: a new object linked before
    // the unit is stored by a later flush, as it would have been.
    const QSet<TObject*> held = collectHeld();
    unlinked.removeIf([&](TObject* o) { return held.contains(o) || givenBack.contains(o) || EntryOf(o); });
    gone.removeIf([&](Entry* e) { return held.contains(e->object.get()); });
    {
        std::lock_guard changedLock(m_changedMutex);
        std::erase_if(m_changed, [&](Entry* e) { return gone.contains(e); });
    }
    for (Entry* e : gone) {
        TObject* object = e->object.get();
        Detach(e);
        m_listStates.erase(e);
        delete object; // Detach hands it back: the manager was its owner
    }
    std::erase_if(m_entries, [&](const std::unique_ptr<Entry>& e) { return gone.contains(e.get()); });
    // No object lists or links these any more: nobody else would free them.
    for (TObject* object : unlinked)
        delete object;
}

void TObjectManager::KeepValues(Entry& entry) const
{
    const TClassMapping& cls = *entry.cls;
    const TObject* object = entry.object.get();
    SlotState all(cls.slotCount, GroupCount(cls));
    for (int slot = 0; slot < cls.keySlotCount; ++slot)
        all.Set(slot, entry.state.Get(slot));
    entry.state = std::move(all);
    for (std::size_t i = 0; i < cls.columns.size(); ++i) {
        const TClassColumn& c = cls.columns[i];
        if (c.role == TColumnRole::Data && c.sparseGroup < 0 && !IsUnreadText(object, c))
            entry.state.Set(c.slot, CurrentValue(object, cls, int(i), false));
    }
    CopyStores(cls, object, entry.state);
    entry.hasValues = true;
}

// Whether a changed object leads the cascades somewhere: a new (or detached)
// object in one of its cascading links or lists, a child of its mapped-by
// lists without its link to the owner, a cleared link (the list that still
// holds the object gives it back), or no stored state at all. Unchanged
// objects lead nowhere: every new object enters through a written link or list.
bool TObjectManager::ChangesNeedCascade() const
{
    std::lock_guard lock(m_changedMutex);
    for (const Entry* e : m_changed) {
        if (!e->changed || e->removed)
            continue;
        if (!e->hasState)
            return true;
        TObject* object = e->object.get();
        const TClassMapping& cls = *e->cls;
        for (const auto& a : cls.associations) {
            if (!LinkLoaded(object, a))
                continue;
            if (TObject* target = PeekLink(object, a)) {
                if (a.Cascades(TCascadeType::SaveUpdate) && !EntryOf(target))
                    return true;
            } else if (!e->state.Get(cls.columns[a.classColumn].slot).IsNull()) {
                return true;
            }
        }
        for (const auto& l : cls.lists) {
            if (!l.Cascades(TCascadeType::SaveUpdate) || !ListLoaded(object, l))
                continue;
            const TObjectListBase* items = ListOf(object, l);
            for (int i = 0; i < items->Count(); ++i) {
                TObject* item = items->GetItem(i);
                if (!item)
                    continue;
                if (!EntryOf(item))
                    return true;
                if (l.kind == TListKind::MappedBy && LinkLoaded(item, *l.backLink) && !PeekLink(item, *l.backLink))
                    return true;
            }
        }
    }
    return false;
}

// The entries a flush compares and writes, in order of arrival: the changed
// ones, those that do not track, and the rows this operation inserted.
std::vector<TObjectManager::Entry*> TObjectManager::TakeChanged(Operation& op)
{
    std::vector<Entry*> work;
    const auto take = [&](Entry* e) {
        if (e->takenMark == op.mark)
            return;
        e->takenMark = op.mark;
        work.push_back(e);
    };
    {
        std::lock_guard lock(m_changedMutex);
        for (Entry* e : m_changed) {
            if (!e->changed)
                continue;
            e->changed = false;
            op.taken.push_back(e);
            take(e);
        }
        m_changed.clear();
    }
    if (m_untracked > 0)
        for (const auto& e : m_entries)
            if (!e->tracked)
                take(e.get());
    for (Entry* e : op.attached)
        take(e);
    std::sort(work.begin(), work.end(), [](const Entry* a, const Entry* b) { return a->arrival < b->arrival; });
    return work;
}

void TObjectManager::RestoreTaken(Operation& op)
{
    std::lock_guard lock(m_changedMutex);
    for (Entry* e : op.taken) {
        if (e->changed)
            continue;
        e->changed = true;
        m_changed.push_back(e);
    }
    op.taken.clear();
}

bool TObjectManager::IsManaged(const TObject* object) const
{
    std::lock_guard lock(m_mutex);
    const Entry* e = EntryOf(object);
    return e && !e->removed;
}

QUuid TObjectManager::IdOf(const TObject* object) const
{
    std::lock_guard lock(m_mutex);
    if (!object)
        return QUuid();
    if (const Entry* e = EntryOf(object))
        return e->id;
    return m_mapping->Get(object->ClassType()).IdOf(object);
}

int TObjectManager::ManagedCount() const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const auto& ids : m_byId)
        n += int(ids.Size());
    return n;
}

// ---- Operations: one transaction (unless one is open or none is wanted);
// on failure the memory is put back as it was before the call.

template <typename F>
void TObjectManager::Run(bool transactional, F&& body)
{
    std::lock_guard lock(m_mutex);
    if (m_operation) {
        body(*m_operation);
        return;
    }
    Operation op;
    op.mark = ++m_visitMark;
    m_operation = &op;
    // Ends the operation however the body ends; on failure the memory is
    // put back when this call owned the transaction that is rolled back.
    struct OperationScope {
        TObjectManager& manager;
        Operation& op;
        bool undo = false;
        bool failed = true;
        bool joined = false;
        // What the caller handed to the failed call is its own again: the
        // open unit never frees it.
        void GiveBack()
        {
            std::lock_guard changedLock(manager.m_changedMutex);
            UnitOfWork* unit = manager.m_unit.get();
            if (unit && unit->thread == std::this_thread::get_id())
                for (const TObject* object : op.handedOver)
                    unit->givenBack.insert(const_cast<TObject*>(object));
        }
        ~OperationScope()
        {
            manager.m_operation = nullptr;
            if (undo)
                manager.Undo(op);
            if (failed) { // what the flush took is still to be written
                manager.RestoreTaken(op);
                GiveBack();
            }
            if (joined && op.WroteAnything()) // whoever opened the transaction commits or rolls back
                manager.KeepUntilTransactionEnds(op);
        }
    } scope{*this, op};
    std::optional<TTransaction> transaction;
    scope.joined = m_connection.InTransaction();
    if (transactional && !scope.joined)
        transaction.emplace(m_connection);
    scope.undo = transaction.has_value();
    // Rows that refer to each other are written one after the other; the
    // foreign keys are checked when the transaction commits.
    m_connection.DeferForeignKeys();
    body(op);
    ApplyPendingLinks(op);
    ReportStores(op);
    if (transaction) {
        transaction->Commit();
        if (op.WroteAnything())
            UnitStored(op);
    }
    scope.undo = false;
    scope.failed = false;
}

void TObjectManager::SetStoreListener(TStoreListener listener)
{
    std::lock_guard lock(m_mutex);
    m_storeListener = std::move(listener);
}

void TObjectManager::ReportStores(Operation& op)
{
    if (!m_storeListener || m_reportingStores || !op.WroteAnything())
        return;
    std::vector<TObject*> written;
    written.reserve(op.attached.size() + op.updated.size() + op.slotBackups.size() + op.fieldBackups.size()
                    + op.removed.size());
    for (Entry* e : op.attached)
        written.push_back(e->object.get());
    for (Entry* e : op.updated)
        written.push_back(e->object.get());
    for (const auto& b : op.slotBackups)
        written.push_back(b.entry->object.get());
    for (const auto& b : op.fieldBackups)
        written.push_back(b.object);
    for (Entry* e : op.removed)
        written.push_back(e->object.get());
    m_reportingStores = true;
    const auto reported = qScopeGuard([this] { m_reportingStores = false; });
    // What the listener writes is a pass of its own over the changed objects.
    op.mark = ++m_visitMark;
    m_storeListener(written);
    ApplyPendingLinks(op);
}

void TObjectManager::Backup(Operation& op, Entry* entry)
{
    if (op.backedUp.contains(entry))
        return;
    op.backedUp.insert(entry);
    const int slotTotal = entry->hasValues ? entry->cls->slotCount : entry->cls->keySlotCount;
    const auto lists = m_listStates.find(entry);
    op.backups.push_back(Operation::StateBackup{entry, entry->hasState, entry->hasValues, entry->state.Copy(slotTotal),
                                                lists != m_listStates.end() ? lists->second : ListState()});
}

void TObjectManager::Undo(Operation& op)
{
    PutBackStoredState(op);
    if (!op.attached.empty()) {
        QSet<Entry*> detached;
        for (Entry* e : op.attached) {
            Detach(e);
            m_listStates.erase(e);
            detached.insert(e);
        }
        const auto gone = [&](Entry* e) { return detached.contains(e); };
        std::erase_if(op.taken, gone);
        {
            std::lock_guard lock(m_changedMutex);
            std::erase_if(m_changed, gone);
            if (UnitOfWork* unit = m_unit.get(); unit && unit->thread == std::this_thread::get_id()) {
                for (Entry* e : detached)
                    unit->kept.erase(e);
                std::erase_if(unit->order, gone);
            }
        }
        std::erase_if(m_entries, [&](const std::unique_ptr<Entry>& e) { return detached.contains(e.get()); });
    }
    for (TObject* o : op.generatedIds)
        m_mapping->Get(o->ClassType()).SetId(o, QUuid());
}

// What the operation took as stored, the texts' marks, the values a shared
// write assigned and the removals go back as they were before it.
void TObjectManager::PutBackStoredState(Operation& op)
{
    for (auto m = op.textMarks.rbegin(); m != op.textMarks.rend(); ++m)
        m->text->PutBackStoredMark(m->written, m->before);
    for (auto& b : op.backups) {
        b.entry->hasState = b.hasState;
        b.entry->hasValues = b.hasValues;
        b.entry->state = std::move(b.state);
        if (b.listState.isEmpty())
            m_listStates.erase(b.entry);
        else
            m_listStates[b.entry] = std::move(b.listState);
    }
    // Taken before any whole-state backup of the same operation.
    for (auto b = op.slotBackups.rbegin(); b != op.slotBackups.rend(); ++b)
        if (b->entry->hasValues)
            b->entry->state.Set(b->slot, std::move(b->value));
    if (!op.fieldBackups.empty()) {
        MarkSuppression restoring(*this);
        for (auto b = op.fieldBackups.rbegin(); b != op.fieldBackups.rend(); ++b)
            b->field->set(b->object, b->value);
    }
    for (Entry* e : op.removed) {
        e->removed = false;
        m_byId[e->cls->table->index].Insert(e);
    }
}

void TObjectManager::KeepUntilTransactionEnds(Operation& op)
{
    // Only what a rollback puts back.
    op.visited.clear();
    op.generatedIds.clear();
    op.pendingLinks.clear();
    op.backedUp.clear();
    op.taken.clear();
    op.updated.clear();
    m_joined.push_back(std::make_unique<Operation>(std::move(op)));
}

void TObjectManager::TransactionEnded(bool committed)
{
    std::lock_guard lock(m_mutex);
    std::vector<std::unique_ptr<Operation>> joined = std::move(m_joined);
    m_joined.clear();
    if (committed) {
        for (const auto& op : joined)
            UnitStored(*op);
        return;
    }
    for (auto op = joined.rbegin(); op != joined.rend(); ++op)
        UndoRolledBack(**op);
}

// The rows are as before the operation, so is what the manager takes for
// stored. The objects it inserted stay (their owners handed them over),
// without a stored state: the next flush inserts them again. Whatever it
// wrote is written again by the next flush.
void TObjectManager::UndoRolledBack(Operation& op)
{
    PutBackStoredState(op);
    std::vector<Entry*> written;
    for (const auto& b : op.backups)
        written.push_back(b.entry);
    for (const auto& b : op.slotBackups)
        written.push_back(b.entry);
    for (Entry* e : op.attached) {
        e->hasState = false;
        written.push_back(e);
    }
    std::lock_guard lock(m_changedMutex);
    for (Entry* e : written)
        if (e->tracked && !e->changed) {
            e->changed = true;
            m_changed.push_back(e);
        }
}

// ---- Loading

TObject* TObjectManager::Find(const ClassInfo& cls, const QUuid& id)
{
    std::lock_guard lock(m_mutex);
    return FindInternal(m_mapping->Get(cls), id);
}

TObject* TObjectManager::FindInternal(const TClassMapping& cls, const QUuid& id)
{
    if (id.isNull())
        return nullptr;
    if (Entry* e = FindEntry(*cls.table, id))
        return e->cls->classInfo->InheritsFrom(*cls.classInfo) ? e->object.get() : nullptr;
    auto st = m_connection.Prepare(cls.selectByIdSql);
    st->BindGuid(1, id);
    if (!st->Step())
        return nullptr;
    return Materialize(*st, cls);
}

std::vector<TObject*> TObjectManager::FindAll(const ClassInfo& cls)
{
    std::lock_guard lock(m_mutex);
    const TClassMapping& m = m_mapping->Get(cls);
    std::vector<TObject*> result;
    auto st = m_connection.Prepare(m.selectAllSql);
    while (st->Step())
        if (TObject* o = Materialize(*st, m))
            result.push_back(o);
    return result;
}

TObject* TObjectManager::FindFirst(const ClassInfo& cls)
{
    std::lock_guard lock(m_mutex);
    const TClassMapping& m = m_mapping->Get(cls);
    auto st = m_connection.Prepare(m.selectFirstSql);
    return st->Step() ? Materialize(*st, m) : nullptr;
}

TObject* TObjectManager::Materialize(TSqliteStatement& st, const TClassMapping& queried)
{
    MarkSuppression loading(*this);
    const TTableInfo& table = *queried.table;
    const QUuid id = ReadGuidColumn(st, table.idColumn);
    if (id.isNull())
        return nullptr;
    if (Entry* e = FindEntry(table, id))
        return e->object.get();
    const TClassMapping* cls = table.root;
    if (table.discriminatorColumn >= 0 && !st.IsNull(table.discriminatorColumn)) {
        const QString name = st.ColumnText(table.discriminatorColumn);
        for (const TClassMapping* c : table.classes)
            if (c->discriminator == name)
                cls = c; // an unknown name (a class no longer mapped) reads as the top class
    }
    std::unique_ptr<TObject> object = cls->classInfo->CreateInstance();
    auto entry = std::make_unique<Entry>();
    entry->cls = cls;
    entry->id = id;
    cls->SetId(object.get(), id);
    LoadColumns(*entry, object.get(), st, true);
    Entry* e = entry.get();
    TObject* raw = object.release();
    Attach(std::move(entry), raw);
    LoadEagerMembers(e);
    return raw;
}

// Plain object fields and lists held directly have no holder to load them
// later: they are read with their owner.
void TObjectManager::LoadEagerMembers(Entry* e)
{
    const TClassMapping& cls = *e->cls;
    TObject* object = e->object.get();
    for (const auto& a : cls.associations)
        if (!a.HasHolder()) {
            const Value target = e->state.Get(cls.columns[a.classColumn].slot);
            a.field->set(object, Value(target.IsNull() ? nullptr : FindInternal(*a.target, target.ToGuid())));
        }
    for (const auto& l : cls.lists)
        if (!l.HasHolder())
            FillList(object, l, ListOf(object, l));
}

void TObjectManager::LoadColumns(Entry& entry, TObject* object, TSqliteStatement& st, bool fresh)
{
    const TClassMapping& cls = *entry.cls;
    const TTableInfo& table = *cls.table;
    const ClassLoaders& loaders = LoadersOf(cls);
    const TConnectionLock row(st);
    entry.hasValues = !object->TracksChanges();
    entry.state = entry.hasValues ? SlotState(cls.slotCount, GroupCount(cls)) : SlotState(cls.keySlotCount, 0, true);
    // A store that already holds values (set by a constructor, or a refresh)
    // needs its nulls written too.
    std::vector<char> storeDirty(cls.sparseGroups.size());
    for (std::size_t g = 0; g < cls.sparseGroups.size(); ++g)
        storeDirty[g] = !fresh || cls.sparseGroups[g].Store(object)->Count() > 0;

    for (std::size_t i = 0; i < cls.columns.size(); ++i) {
        const TClassColumn& c = cls.columns[i];
        const TTableColumn& tc = table.columns[c.tableColumn];
        switch (c.role) {
        case TColumnRole::Id:
        case TColumnRole::Discriminator:
        case TColumnRole::Fingerprint: break; // not a class column
        case TColumnRole::Data:
            if (tc.deferred) {
                // Read on first use; its state is taken then. The row gives
                // the fingerprint stored beside it; a row written without one
                // (outside this layer) has it taken of the stored text.
                QByteArray fingerprint;
                if (!st.IsNull(tc.fingerprintColumn))
                    fingerprint = st.ColumnBlob(tc.fingerprintColumn);
                if (fingerprint.size() != kFingerprintSize)
                    fingerprint = ReadStoredFingerprint(m_connection, c, entry.id);
                c.field->deferredText(object)->Defer(loaders.texts[i].get(), fingerprint);
            } else if (c.sparseGroup >= 0) {
                if (st.IsNull(c.tableColumn)) {
                    if (storeDirty[c.sparseGroup])
                        c.field->set(object, Value());
                } else {
                    c.field->set(object, ReadPresentColumnValue(st, c.tableColumn, tc.kind));
                }
            } else {
                Value v = tc.kind == TypeKind::String && !st.IsNull(c.tableColumn)
                    ? Value(m_texts.Text(st.ColumnUtf8(c.tableColumn)))
                    : ReadColumnValue(st, c.tableColumn, tc.kind, tc.notNull || !c.field->type.nullable);
                c.field->set(object, v);
                if (entry.hasValues)
                    entry.state.Set(c.slot, std::move(v));
            }
            break;
        case TColumnRole::Join: {
            Value v = ReadColumnValue(st, c.tableColumn, TypeKind::Guid, false);
            const TAssociationMapping& a = cls.associations[c.association];
            if (a.HasHolder()) {
                LazyHolderBase* h = a.field->holder(object);
                h->SetObject(nullptr);
                if (!v.IsNull())
                    h->SetLoader(loaders.links[c.association].get());
            } else {
                a.field->set(object, Value(static_cast<TObject*>(nullptr)));
            }
            entry.state.Set(c.slot, std::move(v));
            break;
        }
        case TColumnRole::ListForeignKey:
            entry.state.Set(c.slot, ReadColumnValue(st, c.tableColumn, TypeKind::Guid, false));
            break;
        }
    }
    for (std::size_t i = 0; i < cls.lists.size(); ++i) {
        if (!cls.lists[i].HasHolder())
            continue;
        LazyHolderBase* h = cls.lists[i].field->holder(object);
        if (!fresh)
            h->PeekList()->Clear();
        h->SetLoader(loaders.lists[i].get());
    }
    if (entry.hasValues)
        CopyStores(cls, object, entry.state);
    m_listStates.erase(&entry);
    entry.hasState = true;
}

void TObjectManager::EnsureLoaded(TObject* owner, LazyHolderBase* holder)
{
    rtti::ILazyLoader* loader = holder->Loader();
    if (!loader)
        return;
    holder->MarkLoaded();
    try {
        loader->Load(owner, holder);
    } catch (...) {
        holder->SetLoader(loader);
        throw;
    }
}

void TObjectManager::LoadText(TObject* owner, const TClassMapping& cls, int classColumn, DeferredText* holder)
{
    std::lock_guard lock(m_mutex);
    MarkSuppression loading(*this);
    const TClassColumn& c = cls.columns[classColumn];
    Entry* e = EntryOf(owner);
    if (!e)
        throw EObjectNotPersistent(
            QStringLiteral("Cannot read %1.%2: the object is a copy that the object manager does not hold")
                .arg(cls.classInfo->name, c.field->name));
    auto st = m_connection.Prepare(c.selectDeferredSql);
    st->BindGuid(1, e->id);
    Nullable<QString> text;
    // The fingerprint stored beside the text, read with it: a text forgotten
    // and read again may have been written since by another path.
    QByteArray fingerprint = DeferredText::FingerprintOf(QByteArrayView());
    if (st->Step()) {
        const TConnectionLock row(*st);
        if (!st->IsNull(0)) {
            const QByteArrayView utf8 = st->ColumnUtf8(0);
            text = QString::fromUtf8(utf8);
            fingerprint = st->IsNull(1) ? QByteArray() : st->ColumnBlob(1);
            if (fingerprint.size() != kFingerprintSize) // written outside this layer
                fingerprint = DeferredText::FingerprintOf(utf8.data() ? utf8 : QByteArrayView("", 0));
        }
    }
    holder->SetStored(text, fingerprint);
    // An object whose values are kept compares the text with this state from now on.
    if (e->hasValues)
        e->state.Set(c.slot, text ? Value(*text) : Value());
}

void TObjectManager::LoadLink(TObject* owner, const TAssociationMapping& link, LazyHolderBase* holder)
{
    std::lock_guard lock(m_mutex);
    MarkSuppression loading(*this);
    const Entry* e = EntryOf(owner);
    TObject* target = nullptr;
    if (e && e->hasState) {
        const Value id = e->state.Get(e->cls->columns[link.classColumn].slot);
        if (!id.IsNull())
            target = FindInternal(*link.target, id.ToGuid());
    }
    holder->SetObject(target);
}

void TObjectManager::LoadList(TObject* owner, const TListMapping& list, LazyHolderBase* holder)
{
    std::lock_guard lock(m_mutex);
    MarkSuppression loading(*this);
    if (m_bulkLoads > 0)
        if (Entry* e = EntryOf(owner); e && !e->removed) {
            FillListOfMany(e, list, holder->PeekList());
            return;
        }
    FillList(owner, list, holder->PeekList());
}

void TObjectManager::FillList(TObject* owner, const TListMapping& list, TObjectListBase* items)
{
    MarkSuppression loading(*this);
    items->Clear();
    Entry* e = EntryOf(owner);
    if (!e)
        return;
    QList<QUuid> ids;
    auto st = m_connection.Prepare(list.selectSql);
    st->BindGuid(1, e->id);
    while (st->Step())
        if (TObject* child = Materialize(*st, *list.item))
            AddLoadedChild(e, list, items, child, ids);
    if (list.kind == TListKind::ForeignJoinColumn)
        m_listStates[e].insert(int(&list - e->cls->lists.data()), ids);
}

// One loaded row of the owner's list: foreign-join lists collect the member
// ids as stored (ids), mapped-by children get their link to the owner.
void TObjectManager::AddLoadedChild(Entry* e, const TListMapping& list, TObjectListBase* items, TObject* child,
                                    QList<QUuid>& ids)
{
    items->AddObject(child);
    const Entry* ce = EntryOf(child);
    if (list.kind == TListKind::ForeignJoinColumn) {
        ids << ce->id;
        return;
    }
    // The child's link to its owner is known now: no separate load for it.
    for (const auto& a : ce->cls->associations) {
        if (a.field != list.backLink->field)
            continue;
        LazyHolderBase* h = a.HasHolder() ? a.field->holder(child) : nullptr;
        if (h && !h->IsLoaded() && ce->state.Get(ce->cls->columns[a.classColumn].slot) == Value(e->id))
            h->SetObject(e->object.get());
    }
}

// Inside a TBulkLoad: the list of the first owner (its holder already counts
// as loaded) and the same list of every managed owner that arrived since the
// last look and still waits for it, a chunk of owners per query. Each
// owner's rows come in insertion order, so it gets its children in the order
// a query of its own gives. An owner's holder counts as loaded only once its
// chunk has been read: a failed query leaves its chunk and the rest to load
// on their own. The owners are gathered one chunk at a time (a whole device's
// items as owners would be a large list for a moment).
void TObjectManager::FillListOfMany(Entry* first, const TListMapping& list, TObjectListBase* items)
{
    struct Owner {
        Entry* entry;
        const TListMapping* list; // the owner's class's mapping of the member
        LazyHolderBase* holder; // null for the first: its load is under way
        TObjectListBase* items;
    };
    // Entries are in order of arrival; those up to the last look were loaded
    // then or had no such list. Those that arrive while this runs (the
    // children read) are left for the next look.
    quint32& seen = m_bulkSeen[list.field];
    std::size_t next = std::size_t(
        std::upper_bound(m_entries.begin(), m_entries.end(), seen,
                         [](quint32 arrival, const std::unique_ptr<Entry>& e) { return arrival < e->arrival; })
        - m_entries.begin());
    const std::size_t end = m_entries.size();
    seen = m_arrivals;
    // Per class of the owner's table: its mapping of the member (null when
    // none, or not lazy) and the loader its unloaded holders carry.
    struct ClassList {
        const TClassMapping* cls;
        const TListMapping* list;
        const rtti::ILazyLoader* loader;
    };
    std::vector<ClassList> classes;
    constexpr std::size_t kChunk = TListMapping::kBulkOwnerCounts.back();
    std::vector<Owner> owners{{first, &list, nullptr, items}};
    owners.reserve(kChunk);
    const auto gather = [&] {
        for (; next < end && owners.size() < kChunk; ++next) {
            Entry* e = m_entries[next].get();
            if (e == first || e->removed || e->cls->table != first->cls->table)
                continue;
            auto c = std::find_if(classes.begin(), classes.end(), [&](const ClassList& k) { return k.cls == e->cls; });
            if (c == classes.end()) {
                ClassList k{e->cls, nullptr, nullptr};
                for (std::size_t i = 0; i < e->cls->lists.size(); ++i)
                    if (e->cls->lists[i].field == list.field && e->cls->lists[i].HasHolder()) {
                        k.list = &e->cls->lists[i];
                        k.loader = LoadersOf(*e->cls).lists[i].get();
                    }
                c = classes.insert(classes.end(), k);
            }
            if (!c->list)
                continue;
            LazyHolderBase* h = list.field->holder(e->object.get());
            if (h->Loader() == c->loader)
                owners.push_back(Owner{e, c->list, h, h->PeekList()});
        }
    };
    gather();
    if (owners.size() == 1) {
        FillList(first->object.get(), list, items);
        return;
    }

    // The statements go when the list is read: a walk reads each list kind
    // once, and the memory is the next objects'.
    std::array<bool, TListMapping::kBulkOwnerCounts.size()> used{};
    const auto drop = qScopeGuard([&] {
        for (std::size_t size = 0; size < used.size(); ++size)
            if (used[size])
                m_connection.Drop(list.selectManySql[size]);
    });
    for (; !owners.empty(); owners.clear(), gather()) {
        const std::size_t count = owners.size();
        std::size_t size = 0;
        while (std::size_t(TListMapping::kBulkOwnerCounts[size]) < count)
            ++size;
        used[size] = true;
        auto st = m_connection.Prepare(list.selectManySql[size]);
        // The rows come ordered by the owner's id text: the owners sorted the
        // same way are met in step, without parsing or hashing an id per row.
        struct Key {
            char text[kGuidTextSize];
            int owner;
            QByteArrayView Text() const { return QByteArrayView(text, kGuidTextSize); }
        };
        std::vector<Key> keys(count);
        for (std::size_t i = 0; i < count; ++i) {
            WriteGuidText(owners[i].entry->id, keys[i].text);
            keys[i].owner = int(i);
            st->BindGuid(int(i) + 1, owners[i].entry->id);
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.Text() < b.Text(); });
        // Each child goes to its owner as it is read, while it is still in the cache.
        std::vector<QList<QUuid>> ids(count);
        const auto clearChunk = [&] {
            for (const Owner& o : owners)
                o.items->Clear();
        };
        clearChunk();
        try {
            std::size_t k = 0;
            while (st->Step()) {
                const QByteArrayView fk = st->ColumnUtf8(list.itemTableColumn);
                while (k < count && keys[k].Text() < fk)
                    ++k;
                if (k == count || keys[k].Text() != fk)
                    continue; // no owner of this chunk (cannot happen)
                const int owner = keys[k].owner;
                if (TObject* child = Materialize(*st, *list.item)) {
                    const Owner& o = owners[owner];
                    AddLoadedChild(o.entry, *o.list, o.items, child, ids[owner]);
                }
            }
        } catch (...) {
            clearChunk(); // its owners load again on their next read
            throw;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Owner& o = owners[i];
            if (o.holder)
                o.holder->MarkLoaded();
            if (o.list->kind == TListKind::ForeignJoinColumn)
                m_listStates[o.entry].insert(int(o.list - o.entry->cls->lists.data()), ids[i]);
        }
    }
}

TObjectManager::TBulkLoad::TBulkLoad(TObjectManager& manager) : m_manager(manager)
{
    std::lock_guard lock(m_manager.m_mutex);
    if (m_manager.m_bulkLoads > 0) {
        ++m_manager.m_bulkLoads;
        return;
    }
    // A new walk looks at every owner again (a refresh may have unloaded lists since the last one).
    m_manager.m_bulkSeen.clear();
    TSqliteConnection& connection = m_manager.m_connection;
    m_manager.m_cacheSizeBeforeBulkLoad = connection.CacheSize();
    connection.SetCacheSize(kBulkLoadCacheSize);
    m_manager.m_bulkLoads = 1;
}

TObjectManager::TBulkLoad::~TBulkLoad()
{
    std::lock_guard lock(m_manager.m_mutex);
    if (--m_manager.m_bulkLoads > 0)
        return;
    try {
        m_manager.m_connection.SetCacheSize(m_manager.m_cacheSizeBeforeBulkLoad);
    } catch (...) { } // the smaller cache only costs speed
}

void TObjectManager::Refresh(TObject* object)
{
    std::lock_guard lock(m_mutex);
    Entry* e = EntryOf(object);
    if (!e || e->removed)
        throw EObjectNotPersistent(QStringLiteral("Cannot refresh %1: it is not managed by the object manager")
                                       .arg(object ? object->ClassName() : QStringLiteral("nil")));
    auto st = m_connection.Prepare(e->cls->selectByIdSql);
    st->BindGuid(1, e->id);
    if (!st->Step())
        throw EObjectNotFound(
            QStringLiteral("Cannot refresh %1: its row no longer exists").arg(Describe(object, e->id)));
    MarkSuppression loading(*this);
    LoadColumns(*e, object, *st, false);
    LoadEagerMembers(e);
    std::lock_guard changedLock(m_changedMutex);
    e->changed = false; // as stored now
}

// ---- Saving

void TObjectManager::Save(TObject* object)
{
    Run(true, [&](Operation& op) { SaveObject(op, object, SaveMode::Save, nullptr, true); });
}

void TObjectManager::QuendraSaveWithID(TObject* object)
{
    Run(false, [&](Operation& op) { SaveObject(op, object, SaveMode::SaveWithId, nullptr, true); });
}

void TObjectManager::SaveOrUpdate(TObject* object)
{
    Run(true, [&](Operation& op) { UpdateObject(op, object, nullptr, true); });
}

void TObjectManager::SaveObject(Operation& op, TObject* object, SaveMode mode, const ListVia* via, bool explicitCall)
{
    if (!object)
        throw EObjectNotPersistent(QStringLiteral("Cannot save a nil object"));
    if (op.visited.contains(object))
        return;
    if (explicitCall)
        op.handedOver.push_back(object);
    if (const Entry* e = EntryOf(object)) {
        if (!explicitCall)
            return;
        if (e->removed)
            throw ECannotSaveWithId(
                QStringLiteral("Cannot save %1: it was removed and still has its id").arg(Describe(object, e->id)));
        throw EObjectAlreadyPersistent(
            QStringLiteral("Cannot save %1: the object is already persistent").arg(Describe(object, e->id)));
    }
    const TClassMapping& cls = m_mapping->Get(object->ClassType());
    op.visited.insert(object);
    QUuid id = cls.IdOf(object);
    if (!id.isNull()) {
        if (mode == SaveMode::Save && cls.generator != TIdGenerator::None)
            throw ECannotSaveWithId(
                QStringLiteral("Cannot save %1: a new object must not have an id").arg(Describe(object, id)));
        if (FindEntry(*cls.table, id))
            throw EObjectAlreadyPersistent(
                QStringLiteral("Cannot save %1: an object with this id is already persistent")
                    .arg(Describe(object, id)));
    } else {
        if (cls.generator == TIdGenerator::None)
            throw ECannotSaveWithId(QStringLiteral("Cannot save %1: it has no id").arg(object->ClassName()));
        id = qern::NewGuid();
        cls.SetId(object, id);
        op.generatedIds.push_back(object);
    }
    // Linked new objects go first, so that their ids are known for the row.
    for (const auto& a : cls.associations) {
        if (!a.Cascades(TCascadeType::SaveUpdate))
            continue;
        TObject* target = PeekLink(object, a);
        if (target && !EntryOf(target))
            SaveObject(op, target, SaveMode::Save, nullptr, false);
    }
    Entry* entry = InsertRow(op, object, cls, id, via);
    CascadeLists(op, entry, false);
    SyncListMembership(op, entry);
}

void TObjectManager::UpdateObject(Operation& op, TObject* object, const ListVia* via, bool explicitCall)
{
    if (!object)
        throw EObjectNotPersistent(QStringLiteral("Cannot save a nil object"));
    if (op.visited.contains(object))
        return;
    if (explicitCall)
        op.handedOver.push_back(object);
    Entry* e = EntryOf(object);
    if (e && e->removed) {
        if (explicitCall)
            throw EObjectNotPersistent(QStringLiteral("Cannot update %1: it was removed").arg(Describe(object, e->id)));
        return;
    }
    if (!e) {
        const TClassMapping& cls = m_mapping->Get(object->ClassType());
        const QUuid id = cls.IdOf(object);
        if (id.isNull()) {
            SaveObject(op, object, SaveMode::Save, via, false);
            return;
        }
        if (FindEntry(*cls.table, id))
            throw EObjectAlreadyPersistent(
                QStringLiteral("Cannot update %1: another object with this id is already persistent")
                    .arg(Describe(object, id)));
        // An id without a row: updating would change nothing and lose the
        // object, so it is inserted with its id.
        auto exists = m_connection.Prepare(cls.selectByIdSql);
        exists->BindGuid(1, id);
        if (!exists->Step()) {
            SaveObject(op, object, SaveMode::SaveWithId, via, false);
            return;
        }
        // A detached object: taken as it is; Flush writes all its columns.
        auto entry = std::make_unique<Entry>();
        entry->cls = &cls;
        entry->id = id;
        entry->state = SlotState(cls.slotCount, GroupCount(cls));
        entry->hasValues = true;
        e = entry.get();
        Attach(std::move(entry), object);
        op.attached.push_back(e);
        EntryChanged(e);
        CascadeManaged(op, e);
        return;
    }
    // A managed object leads to new objects only through changed ones.
    if (e->visitMark != op.mark && (!e->tracked || m_untracked > 0 || ChangesNeedCascade()))
        CascadeManaged(op, e);
}

void TObjectManager::CascadeManaged(Operation& op, Entry* e)
{
    e->visitMark = op.mark;
    TObject* object = e->object.get();
    for (const auto& a : e->cls->associations) {
        if (!a.Cascades(TCascadeType::SaveUpdate) || !LinkLoaded(object, a))
            continue;
        TObject* target = PeekLink(object, a);
        if (!target)
            continue;
        Entry* te = EntryOf(target);
        if (!te)
            UpdateObject(op, target, nullptr, false);
        else if (!te->removed && te->visitMark != op.mark)
            CascadeManaged(op, te);
    }
    CascadeLists(op, e, true);
}

void TObjectManager::CascadeLists(Operation& op, Entry* entry, bool update)
{
    TObject* owner = entry->object.get();
    for (const auto& l : entry->cls->lists) {
        if (!l.Cascades(TCascadeType::SaveUpdate))
            continue;
        if (!ListLoaded(owner, l))
            continue;
        TObjectListBase* items = ListOf(owner, l);
        const ListVia via{&l, entry};
        for (int i = 0; i < items->Count(); ++i) {
            TObject* item = items->GetItem(i);
            if (!item)
                continue;
            Entry* ie = EntryOf(item);
            if (l.kind == TListKind::MappedBy) {
                // A child without a link to its owner would be stored without
                // it and lost on the next load: the list it is in names the owner.
                // (The link is the same field in the list's class and its descendants.)
                const TAssociationMapping& back = *l.backLink;
                if (LinkLoaded(item, back) && !PeekLink(item, back))
                    SetLink(item, back, owner);
            }
            if (!ie) {
                if (update)
                    UpdateObject(op, item, &via, false);
                else
                    SaveObject(op, item, SaveMode::Save, &via, false);
            } else if (update && !ie->removed && ie->visitMark != op.mark) {
                CascadeManaged(op, ie);
            }
        }
    }
}

TObjectManager::Entry* TObjectManager::InsertRow(Operation& op, TObject* object, const TClassMapping& cls,
                                                 const QUuid& id, const ListVia* via)
{
    auto entry = std::make_unique<Entry>();
    entry->cls = &cls;
    entry->id = id;
    WriteRow(op, *entry, object, via, false);
    for (std::size_t i = 0; i < cls.lists.size(); ++i)
        if (cls.lists[i].kind == TListKind::ForeignJoinColumn)
            m_listStates[entry.get()].insert(int(i), {}); // a new owner has no members stored yet
    entry->visitMark = op.mark;
    Entry* e = entry.get();
    Attach(std::move(entry), object);
    op.attached.push_back(e);
    return e;
}

// Inserts the object's row; the entry's state becomes the row. Inserted
// again (its first insert was rolled back), the row keeps its owner's key
// from the entry's state when no list leads to it.
void TObjectManager::WriteRow(Operation& op, Entry& target, TObject* object, const ListVia* via, bool again)
{
    const TClassMapping& cls = *target.cls;
    const TTableInfo& table = *cls.table;
    const QUuid& id = target.id;
    const SlotState previous = std::move(target.state);
    const int previousSlots = !again ? 0 : target.hasValues ? cls.slotCount : cls.keySlotCount;
    Entry* entry = &target;
    // The row is what the object holds: one that tracks its changes keeps
    // its values only when it reports a change.
    entry->hasValues = !object->TracksChanges();
    const int slotTotal = entry->hasValues ? cls.slotCount : cls.keySlotCount;
    entry->state = entry->hasValues ? SlotState(slotTotal, GroupCount(cls)) : SlotState(slotTotal, 0, true);
    auto st = m_connection.Prepare(cls.insertSql);
    int param = 1;
    std::vector<TWrittenText> texts; // kept until the statement has run
    texts.reserve(cls.columns.size());
    for (const TClassColumn& c : cls.columns) {
        const TTableColumn& tc = table.columns[c.tableColumn];
        if (c.sparseGroup >= 0) {
            // Generic columns are bound below, each store walked once: most of
            // them are empty, and a lookup per column would search the store
            // two hundred times per row. They have no loaded-state slot.
            if (tc.notNull)
                BindColumnValue(*st, param, EmptyColumnValue(tc.kind), tc.kind);
            ++param;
            continue;
        }
        Value v;
        switch (c.role) {
        case TColumnRole::Id: v = Value(id); break;
        case TColumnRole::Discriminator: v = Value(cls.discriminator); break;
        case TColumnRole::Data:
            v = CanonicalColumnValue(c.field->get(object), tc.kind);
            if (v.IsNull() && tc.notNull)
                v = EmptyColumnValue(tc.kind);
            break;
        case TColumnRole::Join:
            if (TObject* target = PeekLink(object, cls.associations[c.association])) {
                if (const Entry* te = EntryOf(target))
                    v = Value(te->id);
                else // not inserted yet (a cycle, or not saved at all): written when known
                    op.pendingLinks.push_back(Operation::PendingLink{entry, c.association});
            }
            break;
        case TColumnRole::ListForeignKey:
            if (via && via->list->kind == TListKind::ForeignJoinColumn && via->list->itemTableColumn == c.tableColumn)
                v = Value(via->owner->id);
            else if (!via && c.slot >= 0 && c.slot < previousSlots)
                v = previous.Get(c.slot);
            break;
        case TColumnRole::Fingerprint: break; // not a class column
        }
        // A lent statement comes back reset with its parameters cleared, a new
        // one has none bound: NULL needs no bind. A deferred text's
        // fingerprint follows the class columns.
        if (tc.deferred) {
            const int fingerprintParam = int(cls.columns.size() + texts.size()) + 1;
            texts.emplace_back(v, int(&c - cls.columns.data())).Bind(*st, param, fingerprintParam);
        } else if (!v.IsNull())
            BindColumnValue(*st, param, v, tc.kind);
        ++param;
        if (c.slot >= 0 && c.slot < slotTotal)
            entry->state.Set(c.slot, std::move(v));
    }
    // The stores hold only the values that are set, in index order; a column's
    // parameter is its position in the class's columns.
    for (std::size_t group = 0; group < cls.sparseGroups.size(); ++group) {
        const TSparseGroup& g = cls.sparseGroups[group];
        const SparseValues& store = *g.Store(object);
        store.ForEach([&](std::uint16_t index, const Value& stored) {
            const int column = index < g.classColumnByIndex.size() ? g.classColumnByIndex[index] : -1;
            if (column < 0)
                return;
            const TypeKind kind = table.columns[cls.columns[column].tableColumn].kind;
            const Value v = CanonicalColumnValue(stored, kind);
            if (!v.IsNull())
                BindColumnValue(*st, column + 1, v, kind);
        });
        if (entry->hasValues)
            entry->state.Groups()[group] = store;
    }
    st->Execute();
    MarkTextsStored(object, cls, texts, op.textMarks);
    entry->hasState = true;
}

void TObjectManager::ApplyPendingLinks(Operation& op)
{
    for (const auto& p : op.pendingLinks) {
        Entry* e = p.entry;
        const TAssociationMapping& a = e->cls->associations[p.association];
        TObject* target = PeekLink(e->object.get(), a);
        if (!target)
            continue;
        const Entry* te = EntryOf(target);
        if (!te)
            throw ETransientReference(QStringLiteral("%1.%2 refers to an object of class %3 that is not saved")
                                          .arg(e->cls->classInfo->name, a.field->name, target->ClassName()));
        auto st = m_connection.Prepare(a.updateSql);
        st->BindGuid(1, te->id);
        st->BindGuid(2, e->id);
        st->Execute();
        Backup(op, e);
        op.updated.push_back(e);
        e->state.Set(e->cls->columns[a.classColumn].slot, Value(te->id));
    }
    op.pendingLinks.clear();
}

// Foreign-join lists: each member's list column names the owner; a member
// taken out of the list loses it.
void TObjectManager::SyncListMembership(Operation& op, Entry* entry)
{
    TObject* owner = entry->object.get();
    const TClassMapping& cls = *entry->cls;
    for (std::size_t i = 0; i < cls.lists.size(); ++i) {
        const TListMapping& l = cls.lists[i];
        if (l.kind != TListKind::ForeignJoinColumn)
            continue;
        if (!ListLoaded(owner, l))
            continue;
        const TTableInfo& itemTable = *l.item->table;
        const Value ownerId(entry->id);
        TObjectListBase* items = ListOf(owner, l);
        QList<QUuid> now;
        for (int k = 0; k < items->Count(); ++k) {
            TObject* item = items->GetItem(k);
            if (!item)
                continue;
            Entry* ie = EntryOf(item);
            if (!ie)
                throw ETransientReference(QStringLiteral("%1.%2 holds an object of class %3 that is not saved")
                                              .arg(cls.classInfo->name, l.field->name, item->ClassName()));
            if (ie->removed)
                continue;
            now << ie->id;
            const int slot = ie->cls->slotOfTableColumn[l.itemTableColumn];
            if (ie->hasState && ie->state.Get(slot) == ownerId)
                continue;
            auto st = m_connection.Prepare(l.setOwnerSql);
            st->BindGuid(1, entry->id);
            st->BindGuid(2, ie->id);
            st->Execute();
            Backup(op, ie);
            op.updated.push_back(ie);
            ie->state.Set(slot, ownerId);
        }
        const QList<QUuid>* known = nullptr;
        if (const auto lists = m_listStates.find(entry); lists != m_listStates.end())
            if (const auto members = lists->second.constFind(int(i)); members != lists->second.constEnd())
                known = &*members;
        if (known) {
            for (const QUuid& old : *known) {
                if (now.contains(old))
                    continue;
                auto st = m_connection.Prepare(l.clearOwnerSql);
                st->BindGuid(1, old);
                st->BindGuid(2, entry->id);
                st->Execute();
                if (Entry* oe = FindEntry(itemTable, old)) {
                    const int slot = oe->cls->slotOfTableColumn[l.itemTableColumn];
                    if (oe->state.Get(slot) == ownerId) {
                        Backup(op, oe);
                        op.updated.push_back(oe);
                        oe->state.Set(slot, Value());
                    }
                }
            }
        }
        if (!known || *known != now) {
            Backup(op, entry);
            m_listStates[entry].insert(int(i), now);
        }
    }
}

// ---- Flush

void TObjectManager::Flush()
{
    Run(true, [&](Operation& op) {
        // New objects reachable from managed ones are inserted first (only
        // changed objects can lead to one).
        if (m_untracked > 0 || ChangesNeedCascade()) {
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                Entry* e = m_entries[i].get();
                if (!e->removed && e->visitMark != op.mark)
                    CascadeManaged(op, e);
            }
        }
        ApplyPendingLinks(op);
        // Unchanged objects have nothing to write.
        const std::vector<Entry*> work = TakeChanged(op);
        for (Entry* e : work)
            if (!e->removed)
                SyncListMembership(op, e);
        for (Entry* e : work)
            if (!e->removed)
                WriteChanges(op, e);
    });
}

void TObjectManager::WriteShared(const std::vector<TSharedValue>& shared)
{
    Run(true, [&](Operation& op) {
        for (const TSharedValue& value : shared)
            WriteSharedValue(op, value);
    });
}

void TObjectManager::WriteSharedValue(Operation& op, const TSharedValue& shared)
{
    if (shared.objects.empty())
        return;
    const Entry* first = EntryOf(shared.objects.front());
    if (!first)
        return;
    const TClassMapping& cls = *first->cls;
    int column = -1;
    for (std::size_t i = 0; i < cls.columns.size(); ++i)
        if (cls.columns[i].role == TColumnRole::Data && cls.columns[i].sparseGroup < 0 && cls.columns[i].field
            && cls.columns[i].field->name == shared.fieldName)
            column = int(i);
    if (column < 0)
        throw EMappingError(
            QStringLiteral("%1 maps no plain column for the field %2").arg(cls.classInfo->name, shared.fieldName));
    const TClassColumn& c = cls.columns[column];
    const TTableInfo& table = *cls.table;
    const TTableColumn& tc = table.columns[c.tableColumn];
    if (tc.deferred) // its fingerprint is written with every write of the text
        throw EMappingError(QStringLiteral("%1.%2 is a text read on first use: it is not written as a shared value")
                                .arg(cls.classInfo->name, shared.fieldName));
    Value stored = CanonicalColumnValue(shared.value, tc.kind);
    if (stored.IsNull() && tc.notNull)
        stored = EmptyColumnValue(tc.kind);
    // Only stored rows of the class whose objects hold the value share it;
    // the flush writes any other object as ever. Assigned, the value is the
    // object's stored state, not a change of it: no mark.
    std::vector<Entry*> entries;
    entries.reserve(shared.objects.size());
    std::optional<MarkSuppression> quiet;
    if (shared.assign)
        quiet.emplace(*this);
    for (TObject* object : shared.objects) {
        Entry* e = EntryOf(object);
        if (!e || e->removed || !e->hasState || e->cls != &cls)
            continue;
        if (!(CurrentValue(object, cls, column, false) == stored)) {
            if (!shared.assign)
                continue;
            op.fieldBackups.push_back(Operation::FieldBackup{object, c.field, c.field->get(object)});
            c.field->set(object, shared.value);
        }
        entries.push_back(e);
    }
    quiet.reset();

    // Each row once, in the order the rows were read: rows read together
    // mostly lie together in the file, and statements that meet them so
    // change each page once instead of again and again.
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->arrival < b->arrival; });
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());

    const QString update = QStringLiteral("UPDATE %1 SET %2 = ?").arg(QuoteName(table.name), QuoteName(tc.name));
    // When the objects are every row of the table (a device's stamp), one
    // statement without a condition changes the same rows, in file order.
    const bool wholeTable = !entries.empty() && std::size_t(TableRowCount(table)) == entries.size();
    if (wholeTable) {
        auto st = m_connection.Prepare(update);
        BindColumnValue(*st, 1, stored, tc.kind);
        st->Execute();
    }
    constexpr std::size_t kIdsPerStatement = 500;
    const QString head = update + QStringLiteral(" WHERE %1 IN (").arg(QuoteName(table.columns[table.idColumn].name));
    for (std::size_t start = 0; !wholeTable && start < entries.size(); start += kIdsPerStatement) {
        const std::size_t count = std::min(kIdsPerStatement, entries.size() - start);
        QString sql = head;
        sql.reserve(head.size() + qsizetype(count) * 2 + 1);
        for (std::size_t i = 0; i < count; ++i)
            sql += i ? QStringLiteral(",?") : QStringLiteral("?");
        sql += QLatin1Char(')');
        auto st = m_connection.Prepare(sql);
        BindColumnValue(*st, 1, stored, tc.kind);
        for (std::size_t i = 0; i < count; ++i)
            st->BindGuid(int(i) + 2, entries[start + i]->id);
        st->Execute();
    }
    // Entries that kept no values have the stored ones in their objects.
    for (Entry* e : entries)
        if (e->hasValues && !(e->state.Get(c.slot) == stored)) {
            op.slotBackups.push_back(Operation::SlotBackup{e, c.slot, e->state.Get(c.slot)});
            e->state.Set(c.slot, stored);
        }
}

qint64 TObjectManager::TableRowCount(const TTableInfo& table)
{
    auto st = m_connection.Prepare(QStringLiteral("SELECT count(*) FROM %1").arg(QuoteName(table.name)));
    return st->Step() ? st->ColumnInt64(0) : 0;
}

Value TObjectManager::CurrentValue(const TObject* object, const TClassMapping& cls, int classColumn,
                                   bool forWrite) const
{
    const TClassColumn& c = cls.columns[classColumn];
    const TTableColumn& tc = cls.table->columns[c.tableColumn];
    if (c.role == TColumnRole::Join) {
        const TAssociationMapping& a = cls.associations[c.association];
        TObject* target = PeekLink(object, a);
        if (!target)
            return Value();
        if (const Entry* te = EntryOf(target))
            return Value(te->id);
        if (forWrite)
            throw ETransientReference(QStringLiteral("%1.%2 refers to an object of class %3 that is not saved")
                                          .arg(cls.classInfo->name, a.field->name, target->ClassName()));
        return Value(QStringLiteral("<not saved>")); // differs from every stored id
    }
    if (c.role == TColumnRole::Id)
        return Value(cls.IdOf(object));
    Value v = CanonicalColumnValue(c.field->get(object), tc.kind);
    if (v.IsNull() && tc.notNull)
        v = EmptyColumnValue(tc.kind);
    return v;
}

Value TObjectManager::StateValue(const Entry& entry, int classColumn) const
{
    const TClassColumn& c = entry.cls->columns[classColumn];
    if (c.role == TColumnRole::Id)
        return Value(entry.id);
    if (c.role == TColumnRole::Data && !entry.hasValues)
        return CurrentValue(entry.object.get(), *entry.cls, classColumn, false); // unchanged since stored
    if (c.sparseGroup >= 0)
        return CanonicalColumnValue(entry.state.Groups()[c.sparseGroup].Get(c.field->sparseIndex),
                                    entry.cls->table->columns[c.tableColumn].kind);
    return entry.state.Get(c.slot);
}

// A plain data column (not of a generic store) whose value differs from the stored state.
bool TObjectManager::DataColumnChanged(const Entry& entry, int classColumn) const
{
    const TObject* object = entry.object.get();
    const TClassColumn& c = entry.cls->columns[classColumn];
    if (!entry.hasValues || IsUnreadText(object, c))
        return false; // unchanged since stored
    // Most values are unchanged and already in their stored form: one comparison.
    const Value& stored = entry.state.At(c.slot);
    if (c.field->equals ? c.field->equals(object, stored) : c.field->get(object) == stored)
        return false;
    return !(CurrentValue(object, *entry.cls, classColumn, false) == stored);
}

std::vector<int> TObjectManager::ChangedColumns(const Entry& entry, bool withLinks) const
{
    std::vector<int> changed;
    const TObject* object = entry.object.get();
    const TClassMapping& cls = *entry.cls;
    for (std::size_t i = 0; i < cls.columns.size(); ++i) {
        const TClassColumn& c = cls.columns[i];
        if (c.role == TColumnRole::Data && c.sparseGroup < 0) {
            if (DataColumnChanged(entry, int(i)))
                changed.push_back(int(i));
        } else if (c.role == TColumnRole::Join && withLinks) {
            if (LinkLoaded(object, cls.associations[c.association])
                && !(CurrentValue(object, cls, int(i), false) == entry.state.Get(c.slot)))
                changed.push_back(int(i));
        }
    }
    for (std::size_t g = 0; entry.hasValues && g < cls.sparseGroups.size(); ++g) {
        const TSparseGroup& group = cls.sparseGroups[g];
        const SparseValues& now = *group.Store(object);
        const SparseValues& was = entry.state.Groups()[g];
        if (now == was)
            continue;
        // The indexes either side holds, then the values compared as the column's type.
        std::vector<std::uint16_t> indexes;
        const auto collect = [&](std::uint16_t index, const Value&) { indexes.push_back(index); };
        now.ForEach(collect);
        was.ForEach(collect);
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        for (std::uint16_t index : indexes) {
            if (index >= group.classColumnByIndex.size() || group.classColumnByIndex[index] < 0)
                continue;
            const int column = group.classColumnByIndex[index];
            const TypeKind kind = cls.table->columns[cls.columns[column].tableColumn].kind;
            if (!(CanonicalColumnValue(now.Get(index), kind) == CanonicalColumnValue(was.Get(index), kind)))
                changed.push_back(column);
        }
    }
    return changed;
}

void TObjectManager::WriteChanges(Operation& op, Entry* entry)
{
    const TClassMapping& cls = *entry->cls;
    std::vector<int> changed;
    if (entry->hasState) {
        changed = ChangedColumns(*entry, true);
        ShareEqualTexts(*entry, changed);
    } else {
        for (std::size_t i = 0; i < cls.columns.size(); ++i)
            if (cls.columns[i].role == TColumnRole::Data || cls.columns[i].role == TColumnRole::Join)
                changed.push_back(int(i));
    }
    if (changed.empty())
        return;
    const TTableInfo& table = *cls.table;
    const TObject* object = entry->object.get();
    std::vector<Value> values;
    for (int i : changed)
        values.push_back(CurrentValue(object, cls, i, true));
    auto st = m_connection.Prepare(cls.UpdateSql(changed));
    int param = 1;
    std::vector<TWrittenText> texts; // kept until the statement has run
    texts.reserve(changed.size());
    for (std::size_t k = 0; k < changed.size(); ++k) {
        const TTableColumn& tc = table.columns[cls.columns[changed[k]].tableColumn];
        if (tc.deferred) {
            texts.emplace_back(values[k], changed[k]).Bind(*st, param, param + 1);
            param += 2;
        } else {
            BindColumnValue(*st, param++, values[k], tc.kind);
        }
    }
    st->BindGuid(param, entry->id);
    st->Execute();
    if (!entry->hasState && m_connection.Changes() == 0) {
        // No row: its insert was rolled back with a transaction.
        Backup(op, entry);
        op.updated.push_back(entry);
        WriteRow(op, *entry, entry->object.get(), nullptr, true);
        return;
    }
    MarkTextsStored(entry->object.get(), cls, texts, op.textMarks);

    Backup(op, entry);
    op.updated.push_back(entry);
    for (std::size_t k = 0; k < changed.size(); ++k) {
        const TClassColumn& c = cls.columns[changed[k]];
        if (c.slot >= 0)
            entry->state.Set(c.slot, values[k]);
    }
    if (entry->hasValues)
        CopyStores(cls, object, entry->state);
    entry->hasState = true;
}

// A text column written with a text equal to the stored one is not written,
// and its stored state takes the object's buffer: a text kept twice, once
// for the object and once for the comparison, would double a document of
// tens of megabytes.
void TObjectManager::ShareEqualTexts(Entry& entry, const std::vector<int>& changed) const
{
    if (!entry.hasValues)
        return;
    const TClassMapping& cls = *entry.cls;
    const TObject* object = entry.object.get();
    for (std::size_t i = 0; i < cls.columns.size(); ++i) {
        const TClassColumn& c = cls.columns[i];
        if (c.role != TColumnRole::Data || c.sparseGroup >= 0 || IsUnreadText(object, c)
            || std::find(changed.begin(), changed.end(), int(i)) != changed.end())
            continue;
        const Value& stored = entry.state.At(c.slot);
        if (!stored.Is<QString>())
            continue;
        Value current = c.field->get(object);
        if (current.Is<QString>() && current.ToString().constData() != stored.ToString().constData()
            && current == stored)
            entry.state.Set(c.slot, std::move(current));
    }
}

int TObjectManager::ForgetStoredTexts()
{
    std::lock_guard lock(m_mutex);
    if (m_operation)
        return 0; // not in the middle of a write
    int forgotten = 0;
    for (const int table : m_textTables)
        m_byId[std::size_t(table)].ForEach([&](Entry* e) {
            if (e->removed || !e->hasState)
                return;
            const TClassMapping& cls = *e->cls;
            const ClassLoaders& loaders = LoadersOf(cls);
            TObject* object = e->object.get();
            for (std::size_t i = 0; i < cls.columns.size(); ++i) {
                TextLoader* loader = loaders.texts[i].get();
                if (!loader)
                    continue;
                const TClassColumn& c = cls.columns[i];
                DeferredText* text = c.field->deferredText(object);
                // Read or written and not set since; compared with the stored
                // state where the entry keeps one (a write that was rolled
                // back left the text changed): a text not saved stays.
                if (!text->HoldsStoredText() || (e->hasValues && DataColumnChanged(*e, int(i))))
                    continue;
                text->Forget(loader);
                if (e->hasValues)
                    e->state.Set(c.slot, Value()); // an unread text has no stored value kept
                ++forgotten;
            }
        });
    return forgotten;
}

// ---- Removing

void TObjectManager::Remove(TObject* object)
{
    Run(true, [&](Operation& op) {
        Entry* e = EntryOf(object);
        if (!e || e->removed)
            throw EObjectNotPersistent(QStringLiteral("Cannot remove %1: it is not managed by the object manager")
                                           .arg(object ? object->ClassName() : QStringLiteral("nil")));
        std::vector<Entry*> order;
        QSet<Entry*> seen;
        CollectRemoval(e, order, seen);
        for (Entry* r : order) {
            const TClassMapping& cls = *r->cls;
            // Members of a list that is not removed with its owner stay, without the owner.
            for (const auto& l : cls.lists) {
                if (l.kind != TListKind::ForeignJoinColumn || l.Cascades(TCascadeType::Remove))
                    continue;
                const TTableInfo& itemTable = *l.item->table;
                auto st = m_connection.Prepare(l.orphanSql);
                st->BindGuid(1, r->id);
                st->Execute();
                for (const auto& other : m_entries) {
                    if (other->cls->table != &itemTable || !other->hasState)
                        continue;
                    const int slot = other->cls->slotOfTableColumn[l.itemTableColumn];
                    if (slot >= 0 && other->state.Get(slot) == Value(r->id)) {
                        Backup(op, other.get());
                        op.updated.push_back(other.get());
                        other->state.Set(slot, Value());
                    }
                }
            }
            // A removed object stays readable: its unread texts are read while the row is there.
            for (const TClassColumn& c : cls.columns)
                if (IsUnreadText(r->object.get(), c))
                    (void)c.field->deferredText(r->object.get())->Get(r->object.get());
            auto st = m_connection.Prepare(cls.deleteSql);
            st->BindGuid(1, r->id);
            st->Execute();
            r->removed = true;
            m_byId[cls.table->index].Remove(r->id);
            op.removed.push_back(r);
        }
    });
}

void TObjectManager::CollectRemoval(Entry* entry, std::vector<Entry*>& order, QSet<Entry*>& seen)
{
    if (seen.contains(entry))
        return;
    seen.insert(entry);
    order.push_back(entry);
    TObject* object = entry->object.get();
    for (const auto& a : entry->cls->associations) {
        if (!a.Cascades(TCascadeType::Remove))
            continue;
        if (a.HasHolder())
            EnsureLoaded(object, a.field->holder(object));
        if (TObject* target = PeekLink(object, a))
            if (Entry* te = EntryOf(target); te && !te->removed)
                CollectRemoval(te, order, seen);
    }
    for (const auto& l : entry->cls->lists) {
        if (!l.Cascades(TCascadeType::Remove))
            continue;
        if (l.HasHolder())
            EnsureLoaded(object, l.field->holder(object));
        TObjectListBase* items = ListOf(object, l);
        for (int i = 0; i < items->Count(); ++i)
            if (Entry* ie = EntryOf(items->GetItem(i)); ie && !ie->removed)
                CollectRemoval(ie, order, seen);
    }
}

// ---- Change state

bool TObjectManager::IsObjectChanged(const TObject* object) const
{
    std::lock_guard lock(m_mutex);
    const Entry* e = EntryOf(object);
    if (!e || e->removed || !e->hasState)
        return true;
    return !ChangedColumns(*e, true).empty();
}

std::vector<TColumnChange> TObjectManager::GetChanges(const TObject* object) const
{
    std::lock_guard lock(m_mutex);
    std::vector<TColumnChange> changes;
    if (!object)
        return changes;
    const Entry* e = EntryOf(object);
    const TClassMapping& cls = e ? *e->cls : m_mapping->Get(object->ClassType());
    const bool hasState = e && e->hasState;
    std::vector<int> columns;
    if (hasState) {
        columns = ChangedColumns(*e, false);
        std::sort(columns.begin(), columns.end());
    } else {
        for (std::size_t i = 0; i < cls.columns.size(); ++i)
            if (cls.columns[i].role == TColumnRole::Data || cls.columns[i].role == TColumnRole::Id)
                columns.push_back(int(i));
    }
    for (int i : columns) {
        const TClassColumn& c = cls.columns[i];
        const TTableColumn& tc = cls.table->columns[c.tableColumn];
        TColumnChange change;
        change.name = tc.name;
        change.propertyName = c.field->name;
        if (hasState)
            change.oldValue = ColumnValueText(StateValue(*e, i), tc.kind);
        change.newValue = ColumnValueText(CurrentValue(object, cls, i, false), tc.kind);
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace qern::orm
