#pragma once

// The object manager: an identity map that owns every entity it has loaded
// or saved, and the only way entities reach the database.
//
// - Find / FindAll / FindFirst load rows into objects; an identity already in
//   the map is returned as it is (not re-read). FindAll returns a class and
//   its descendants in insertion order.
// - Save inserts a new object (it gets a new GUID) and, by cascade, the new
//   objects its links and lists reach; QuendraSaveWithID does the same for an
//   object that carries its id already, without a transaction of its own.
//   The manager owns an object once it is saved (or found).
// - SaveOrUpdate saves a new object or takes a managed or detached one and
//   cascades through its links and lists; Flush writes every change of every
//   managed object in one transaction: new reachable objects are inserted,
//   list columns follow list membership and only changed columns are updated.
// - Change tracking: a managed object whose class tracks its changes
//   (TObject::TracksChanges) reports every write of a value, link or list.
//   Flush compares and writes only the objects written since the last flush,
//   and the cascades look for new objects only when a written object holds
//   one. Objects of classes that do not track are compared on every flush.
// - Loaded state: an object that tracks its changes is kept with its link and
//   list columns only; its values are taken when it first reports a change,
//   which every writer does before it stores. Others keep every value as read.
// - Remove deletes at once, cascading to owned parts. A removed object stays
//   readable until Clear (or the manager's end) frees it.
// - Lazy links and lists load on first read through the holders' loader, and
//   so do deferred texts (DeferredText): a row's load keeps only their
//   fingerprint, a text not read yet counts as unchanged and is never
//   written, and a removed object's texts are read before its row goes.
//   ForgetStoredTexts puts the texts held as stored back to not read.
// - A text written equal to the stored one is not written, and the stored
//   state takes the object's buffer: the two never hold equal texts apart.
// - Whole-graph walks open a TBulkLoad: within it, one lazy list load fills
//   the same list of every managed owner that has not loaded it yet.
// - A child put into a mapped-by list whose link to its owner is empty gets
//   the owner as link when the list is cascaded, so it is not stored without
//   its owner.
//
// Public operations are serialized by a recursive mutex. Entity pointers are
// invalid after Clear.

#include "platform/orm/IdIndex.h"
#include "platform/orm/OwnedGraph.h"
#include "platform/orm/SqliteConnection.h"
#include "platform/orm/TableMapping.h"
#include "platform/orm/TextPool.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qern::orm {

// One column whose value differs from the state loaded from the database.
struct TColumnChange {
    QString name; // column name
    QString propertyName; // member (field) name, e.g. "FName"
    QString oldValue; // empty when no state was loaded
    QString newValue;
};

class TObjectManager {
public:
    TObjectManager(TSqliteConnection& connection, std::shared_ptr<const TTableMapping> mapping);
    ~TObjectManager(); // frees every managed and removed object
    TObjectManager(const TObjectManager&) = delete;
    TObjectManager& operator=(const TObjectManager&) = delete;

    TSqliteConnection& Connection() const { return m_connection; }
    const TTableMapping& Mapping() const { return *m_mapping; }

    // ---- Finding. Null when there is no such row.
    TObject* Find(const ClassInfo& cls, const QUuid& id);
    template <typename T>
    T* Find(const QUuid& id)
    {
        return dynamic_cast<T*>(Find(T::StaticClassInfo(), id));
    }
    std::vector<TObject*> FindAll(const ClassInfo& cls);
    template <typename T>
    std::vector<T*> FindAll()
    {
        std::vector<T*> result;
        for (TObject* o : FindAll(T::StaticClassInfo()))
            result.push_back(static_cast<T*>(o));
        return result;
    }
    TObject* FindFirst(const ClassInfo& cls);
    template <typename T>
    T* FindFirst()
    {
        return dynamic_cast<T*>(FindFirst(T::StaticClassInfo()));
    }

    // ---- Saving. Ownership passes to the manager when the call succeeds.
    // Raises ECannotSaveWithId for an object that has an id, and
    // EObjectAlreadyPersistent for an object or identity already managed.
    void Save(TObject* object);
    template <typename T>
    T* Save(std::unique_ptr<T>&& object)
    {
        try {
            Save(static_cast<TObject*>(object.get()));
        } catch (...) {
            KeepIfManaged(object);
            throw;
        }
        return object.release();
    }
    // Saves the graph's root; the manager takes over every object of the graph
    // the save reaches, the graph keeps (and frees) the others. On failure
    // the graph keeps everything the manager does not hold.
    template <typename T>
    T* Save(TOwnedGraph<T>&& graph)
    {
        T* root = graph.get();
        try {
            Save(static_cast<TObject*>(root));
        } catch (...) {
            // Inside a transaction it did not open, a failed save leaves
            // what it took with the manager (see KeepIfManaged).
            LetGoToCaller(root, graph.Parts());
            graph.ReleaseWhere([this](const TObject* o) { return IsManaged(o); });
            throw;
        }
        graph.ReleaseWhere([this](const TObject* o) { return IsManaged(o); });
        return root;
    }
    // Inserts the object with the id it carries (a new one when it has none);
    // opens no transaction: the caller flushes or commits.
    void QuendraSaveWithID(TObject* object);
    template <typename T>
    T* QuendraSaveWithID(std::unique_ptr<T>&& object)
    {
        try {
            QuendraSaveWithID(static_cast<TObject*>(object.get()));
        } catch (...) {
            KeepIfManaged(object);
            throw;
        }
        return object.release();
    }
    // Saves a new object, or takes a managed or detached one (an object with
    // an id that this manager does not hold: Flush then writes all its
    // columns; when no row has that id, it is inserted with it).
    void SaveOrUpdate(TObject* object);
    template <typename T>
    T* SaveOrUpdate(TOwnedGraph<T>&& graph)
    {
        T* root = graph.get();
        try {
            SaveOrUpdate(static_cast<TObject*>(root));
        } catch (...) {
            // Inside a transaction it did not open, a failed save leaves
            // what it took with the manager (see KeepIfManaged).
            LetGoToCaller(root, graph.Parts());
            graph.ReleaseWhere([this](const TObject* o) { return IsManaged(o); });
            throw;
        }
        graph.ReleaseWhere([this](const TObject* o) { return IsManaged(o); });
        return root;
    }
    void Remove(TObject* object);
    void Flush();
    // A value many rows of one table take at once (the stamp of a whole
    // device): the objects hold it already, or take it from the manager
    // (assign: stored into each, not counted as a change of the object); it
    // is written with one UPDATE per few hundred rows (one for the whole
    // table when the objects are all its rows) and taken as stored, so a
    // later save or flush writes only what else changed. A failure puts the
    // stored state and the assigned objects' values back.
    struct TSharedValue {
        std::vector<TObject*> objects; // of one class; others are left to the flush
        QString fieldName; // the declared field, as "FLastModifiedDate"
        rtti::Value value;
        bool assign = false; // else objects that hold another value are left to the flush
    };
    void WriteShared(const std::vector<TSharedValue>& shared);
    // Reads the object's row again; raises EObjectNotFound when it is gone.
    void Refresh(TObject* object);
    // Frees every managed and removed object.
    void Clear();
    // Every deferred text of a managed object that holds the stored text
    // (read, or written, and not changed since) goes back to not read: the
    // objects stay, their next read reads the text again. A text changed
    // and not saved is kept. Returns how many were forgotten.
    int ForgetStoredTexts();

    // ---- Bulk loading, for walks that read every list of the graph.
    // While a scope is open (on any thread), the first load of a lazy list of
    // an owner loads that list for every managed owner whose class maps it
    // and whose holder has not loaded it yet, with one query per few hundred
    // owners; the lists, their order, the objects and their change state are
    // exactly what loading each owner alone gives. Lists loaded (and edited)
    // before are left as they are. Outside a scope each list loads alone: a
    // screen reads only the lists it shows. Scopes nest. Inside a read
    // transaction, on a file the system has cached, a statement per owner
    // costs about what the scope's extra passes over the owners cost; the
    // scope pays where statements are dear (no transaction, a slow file).
    // A walk reads each page of the file about once: while a scope is open,
    // SQLite's page cache is kept small and the memory goes to the objects.
    class TBulkLoad {
    public:
        explicit TBulkLoad(TObjectManager& manager);
        ~TBulkLoad();
        TBulkLoad(const TBulkLoad&) = delete;
        TBulkLoad& operator=(const TBulkLoad&) = delete;

    private:
        TObjectManager& m_manager;
    };

    // ---- State.
    bool IsManaged(const TObject* object) const;
    // The object's id as mapped (the managed identity, or the id member of an unmanaged one).
    QUuid IdOf(const TObject* object) const;
    // True when the object is not managed, has no loaded state, or a mapped
    // column (links included, unloaded links excluded) differs from that state.
    bool IsObjectChanged(const TObject* object) const;
    // The changed columns (no discriminator, join or list columns, no unloaded
    // link); every column when there is no loaded state.
    std::vector<TColumnChange> GetChanges(const TObject* object) const;
    int ManagedCount() const;

    // ---- Units of work: one act of the user that writes objects in memory
    // and stores them (a popup's Done, a removal; see model/UnitOfWork.h).
    // While a unit is open, an object is taken whole (rtti::TObjectState:
    // values, links, lists with their order, texts, each loaded or not) at
    // its first reported write on the thread that opened the unit, when it
    // holds a stored row (managed when the unit began, or loaded in it by a
    // Find, a lazy link or list, or stored in it) or was managed before the
    // unit and waits for its insert. A copy ends when a commit on that
    // thread (the manager's own transaction, or the end of one it joined)
    // has stored every write of its object (inserted, flushed or removed
    // it): memory is what the data file holds, and the object's next write
    // takes it again. A commit ends no other copy (an object it stored in
    // part, a shared column or a list column, keeps its copy), and a commit
    // on another thread ends none. PutBackUnitOfWork, after the unit's work
    // failed, gives every object still kept what it held before the unit's
    // first write to it (or since its copy last ended), and frees
    //  - the objects the manager took over in the unit that hold no stored
    //    row, unless an object put back still holds them (a new object
    //    linked before the unit stays for a later flush), and
    //  - the new objects (no entry stands for them) that an object put back
    //    held through its links and lists, or that such a new object held,
    //    and that no object put back holds any more: lists and links own
    //    nothing and a flush hands such objects to the manager, so nobody
    //    else would free them. What a caller handed to a failed Save,
    //    SaveOrUpdate or QuendraSaveWithID, and a failed graph save's
    //    objects, stay the caller's.
    // So memory and the data file agree again, and no later flush stores
    // what the unit wrote. Units nest; the outermost one alone keeps and puts
    // back. Clear ends every copy.
    void BeginUnitOfWork();
    void PutBackUnitOfWork();
    void EndUnitOfWork();

    // ---- Stores. Called at the end of every operation that wrote rows
    // (inserted, updated or deleted; a flush, save, removal or shared write),
    // inside its transaction, with the objects whose rows it wrote (one may be
    // listed more than once). What the listener writes through this manager
    // joins the same operation and is not reported again, so the operation
    // and the listener's writes commit or roll back together.
    using TStoreListener = std::function<void(const std::vector<TObject*>& written)>;
    void SetStoreListener(TStoreListener listener);

private:
    // A save that fails inside a transaction it did not open leaves the
    // objects it took with the manager (whoever opened the transaction rolls
    // back and clears): the manager, not the caller, frees them then.
    template <typename T>
    void KeepIfManaged(std::unique_ptr<T>& object) const
    {
        if (IsManaged(object.get()))
            (void)object.release();
    }
    struct Entry;
    struct Operation;
    struct UnitOfWork;
    struct ListVia;
    class Loader;
    class TextLoader;
    class MarkSuppression;
    struct ClassLoaders {
        std::vector<std::unique_ptr<Loader>> links; // by association
        std::vector<std::unique_ptr<Loader>> lists; // by list
        std::vector<std::unique_ptr<TextLoader>> texts; // by class column; deferred texts only
    };
    enum class SaveMode { Save, SaveWithId };

    template <typename F>
    void Run(bool transactional, F&& body);
    void Undo(Operation& op);
    void PutBackStoredState(Operation& op);
    void KeepUntilTransactionEnds(Operation& op);
    // A transaction this manager joined has ended (see m_joined).
    void TransactionEnded(bool committed);
    void UndoRolledBack(Operation& op);
    void Backup(Operation& op, Entry* entry);
    void ReportStores(Operation& op);
    // An operation committed: the open unit of work keeps none of what it stored.
    void UnitStored(const Operation& op);
    void KeepForUnit(Entry& entry);
    void CollectHeld(TObject* object, const TClassMapping& cls, const QSet<TObject*>& givenBack,
                     QSet<TObject*>& held) const;
    // A failed save's graph frees what the manager did not take: no put-back does.
    void LetGoToCaller(const TObject* root, const std::vector<std::unique_ptr<TObject>>& parts);

    Entry* EntryOf(const TObject* object) const;
    Entry* FindEntry(const TTableInfo& table, const QUuid& id) const;
    void Attach(std::unique_ptr<Entry> entry, TObject* object);
    void Detach(Entry* entry);
    void SetTrackers(Entry* entry, rtti::IChangeTracker* tracker);

    // Change tracking.
    void EntryChanged(Entry* entry);
    void KeepValues(Entry& entry) const;
    bool ChangesNeedCascade() const;
    std::vector<Entry*> TakeChanged(Operation& op);
    void RestoreTaken(Operation& op);

    TObject* FindInternal(const TClassMapping& cls, const QUuid& id);
    TObject* Materialize(TSqliteStatement& st, const TClassMapping& queried);
    void LoadColumns(Entry& entry, TObject* object, TSqliteStatement& st, bool fresh);
    void LoadLink(TObject* owner, const TAssociationMapping& link, rtti::LazyHolderBase* holder);
    void LoadText(TObject* owner, const TClassMapping& cls, int classColumn, rtti::DeferredText* holder);
    void LoadList(TObject* owner, const TListMapping& list, rtti::LazyHolderBase* holder);
    void FillList(TObject* owner, const TListMapping& list, rtti::TObjectListBase* items);
    void AddLoadedChild(Entry* owner, const TListMapping& list, rtti::TObjectListBase* items, TObject* child,
                        QList<QUuid>& ids);
    void FillListOfMany(Entry* first, const TListMapping& list, rtti::TObjectListBase* items);
    void LoadEagerMembers(Entry* entry);
    void EnsureLoaded(TObject* owner, rtti::LazyHolderBase* holder);
    const ClassLoaders& LoadersOf(const TClassMapping& cls) const;

    void WriteSharedValue(Operation& op, const TSharedValue& shared);
    qint64 TableRowCount(const TTableInfo& table);
    void SaveObject(Operation& op, TObject* object, SaveMode mode, const ListVia* via, bool explicitCall);
    void UpdateObject(Operation& op, TObject* object, const ListVia* via, bool explicitCall);
    void CascadeManaged(Operation& op, Entry* entry);
    void CascadeLists(Operation& op, Entry* entry, bool update);
    Entry* InsertRow(Operation& op, TObject* object, const TClassMapping& cls, const QUuid& id, const ListVia* via);
    void WriteRow(Operation& op, Entry& entry, TObject* object, const ListVia* via, bool again);
    void ApplyPendingLinks(Operation& op);
    void SyncListMembership(Operation& op, Entry* entry);
    void WriteChanges(Operation& op, Entry* entry);
    void CollectRemoval(Entry* entry, std::vector<Entry*>& order, QSet<Entry*>& seen);

    std::vector<int> ChangedColumns(const Entry& entry, bool withLinks) const;
    bool DataColumnChanged(const Entry& entry, int classColumn) const;
    void ShareEqualTexts(Entry& entry, const std::vector<int>& changed) const;
    rtti::Value CurrentValue(const TObject* object, const TClassMapping& cls, int classColumn, bool forWrite) const;
    rtti::Value StateValue(const Entry& entry, int classColumn) const;

    TSqliteConnection& m_connection;
    std::shared_ptr<const TTableMapping> m_mapping;
    mutable std::recursive_mutex m_mutex;
    std::vector<std::unique_ptr<Entry>> m_entries; // managed and removed, in order of arrival
    std::vector<TIdIndex<Entry>> m_byId; // per table; managed only
    // Per owner of foreign-join lists, per list: the member ids as stored.
    // Few entries own such lists, so they are kept here, not in every entry.
    using ListState = QHash<int, QList<QUuid>>;
    std::unordered_map<const Entry*, ListState> m_listStates;
    std::unordered_map<const TClassMapping*, ClassLoaders> m_loaders;
    std::vector<int> m_textTables; // tables with deferred texts
    Operation* m_operation = nullptr;
    TStoreListener m_storeListener;
    bool m_reportingStores = false;
    // Operations that wrote into a transaction they did not open, kept until
    // it ends: a rollback puts back what they took as stored.
    std::vector<std::unique_ptr<Operation>> m_joined;
    int m_transactionListener = 0;
    quint32 m_visitMark = 0;
    quint32 m_arrivals = 0; // numbers entries in order of arrival
    // Entries marked changed since the last flush (an entry found clean
    // again, by a refresh, stays listed with its flag cleared).
    std::vector<Entry*> m_changed;
    mutable std::mutex m_changedMutex;
    int m_untracked = 0; // entries of classes that do not track their changes
    // Loads store into managed objects without marking them: the thread that
    // loads, and how deep (under m_mutex).
    std::atomic<std::thread::id> m_loadingThread;
    int m_loadDepth = 0;
    TTextPool m_texts; // texts read by loads (under m_mutex)
    // Open TBulkLoad scopes, and per list member the last arrival its bulk
    // loads have looked at (later owners are the only new candidates).
    int m_bulkLoads = 0;
    QHash<const FieldInfo*, quint32> m_bulkSeen;
    int m_cacheSizeBeforeBulkLoad = 0;
    // The open unit of work (under both m_mutex and m_changedMutex), how
    // deep, and whether writes are taken for it (read without a lock by
    // every reported write).
    std::unique_ptr<UnitOfWork> m_unit;
    int m_unitDepth = 0;
    std::atomic<bool> m_keepingForUnit = false;
};

} // namespace qern::orm
