#pragma once

// How entity classes map to SQLite tables, derived from the class descriptors
// and the mapping attributes only.
//
// Conventions (where no attribute names a thing):
// - A class is an entity when it carries Entity itself. The table of a class
//   is named after the topmost entity of its hierarchy, less the leading "T"
//   ("TIBF_File" -> "IBF_File"). All entities of one hierarchy share that
//   table; when the hierarchy has more than one entity class, the column
//   "DISCRIMINATOR" holds the class name of each row (NULL counts as the
//   top class). Inheritance(JoinedTables) is accepted and stored the same way:
//   the classes that carry it have no entity descendants.
// - An automapped column is named after its field less the leading "F"
//   ("FGoogleAddress" -> "GoogleAddress"); Column gives the name otherwise.
// - A link without JoinColumn is joined by "<class less T>_<member>_ID"; a
//   list without mapped-by field or ForeignJoinColumn (a one-way list) is
//   stored like a foreign join column named "LIST_<class less T>_<member>_ID".
// - Ids are GUIDs stored as braced upper-case text.
// - Plain (non-Nullable) value fields are NOT NULL with the type's empty
//   value as default, so columns can be added to tables that hold rows.
// - Join and list columns reference the id of their table and are indexed.
// - A text read on first use (DeferredText) has a column of its own beside
//   it, "<column>_Fingerprint", with the fingerprint of its stored UTF-8,
//   written with the text: a row's load takes that instead of the text. The
//   texts are stored after every other column of the row, so a load that
//   leaves them out reads none of their pages (SQLite walks a long value's
//   pages to reach a column stored after it).

#include "platform/orm/Mapping.h"
#include "platform/rtti/TypeInfo.h"

#include <QHash>
#include <array>
#include <memory>
#include <vector>

namespace qern::orm {

using rtti::ClassInfo;
using rtti::FieldInfo;
using rtti::TypeKind;

struct TClassMapping;
struct TTableInfo;

enum class TColumnRole { Id, Data, Join, ListForeignKey, Discriminator, Fingerprint };

struct TTableColumn {
    QString name;
    TColumnRole role = TColumnRole::Data;
    TypeKind kind = TypeKind::String;
    bool notNull = false;
    int length = 0; // strings: width (0 = default 100, -1 = unlimited)
    const TTableInfo* references = nullptr; // join and list columns: the table whose id they hold
    // A text read on first use (DeferredText): a row's load takes only its
    // fingerprint, from the column named here.
    bool deferred = false;
    int fingerprintColumn = -1;

    QString SqlType() const; // "VARCHAR(100)", "TEXT", "INTEGER", "FLOAT", "DATETIME", "CHAR(38)", ...
    QString SqlDefault() const; // "''", "0", ... for NOT NULL columns; empty otherwise
    QString Definition() const; // quoted name, type, constraints (for CREATE TABLE and ADD COLUMN)
};

struct TTableInfo {
    int index = 0; // position in TTableMapping::Tables()
    QString name;
    std::vector<TTableColumn> columns;
    int idColumn = 0;
    int discriminatorColumn = -1;
    const TClassMapping* root = nullptr;
    std::vector<const TClassMapping*> classes; // the hierarchy, parents first

    int ColumnIndex(const QString& columnName) const; // case-insensitive; -1 when none
    QString IndexName(int column) const; // index on a join or list column
    bool IsIndexed(int column) const;
    // Every column, quoted, in table order; the deferred texts as NULL (they
    // are read on first use), so the statement reads none of their pages.
    QString LoadList() const;
    QString CreateSql() const; // the deferred texts stored last
};

// One column as a class reads and writes it.
struct TClassColumn {
    int tableColumn = 0;
    TColumnRole role = TColumnRole::Data;
    const FieldInfo* field = nullptr; // null for discriminator and list columns
    int association = -1; // Join: index into TClassMapping::associations
    int slot = -1; // position in the loaded state (Join and ListForeignKey first, then Data)
    int sparseGroup = -1; // Data kept in a SparseValues store: its group
    QString selectDeferredSql = {}; // a deferred text: its value and fingerprint in one row (the id)
};

// A to-one link (Proxy<T> holder or plain object field).
struct TAssociationMapping {
    const FieldInfo* field = nullptr;
    const TClassMapping* target = nullptr;
    int classColumn = 0;
    TCascadeTypes cascade;
    QString updateSql; // sets the join column of one row: (target id, owner id)
    bool Cascades(TCascadeType c) const { return cascade.count(c) != 0; }
    bool HasHolder() const { return bool(field->holder); }
};

enum class TListKind { MappedBy, ForeignJoinColumn };

// A to-many list (ProxyList<T>, or a TObjectList<T> held directly).
struct TListMapping {
    const FieldInfo* field = nullptr;
    const TClassMapping* item = nullptr;
    TListKind kind = TListKind::MappedBy;
    TCascadeTypes cascade;
    int itemTableColumn = 0; // the child's join column (mapped-by) or list column
    const TAssociationMapping* backLink = nullptr; // mapped-by: the child's link to its owner
    QString selectSql; // the children of one owner, in insertion order
    // The children of up to kBulkOwnerCounts[k] owners at once
    // ("fk IN (?, ...)"), by owner, each owner's in insertion order;
    // parameters left unbound are NULL and match nothing. A few fixed sizes
    // keep the statement cache small.
    static constexpr std::array<int, 3> kBulkOwnerCounts{16, 128, 512};
    std::array<QString, kBulkOwnerCounts.size()> selectManySql;
    // Foreign-join lists: the list column of one member set (owner id, member
    // id), cleared when it still names the owner (member id, owner id), and
    // cleared for every member of a removed owner (owner id).
    QString setOwnerSql;
    QString clearOwnerSql;
    QString orphanSql;
    bool Cascades(TCascadeType c) const { return cascade.count(c) != 0; }
    // A list held directly (no ProxyList) is loaded together with its owner.
    bool HasHolder() const { return bool(field->holder); }
};

// The members of one SparseValues store of a class.
struct TSparseGroup {
    const FieldInfo* anyField = nullptr; // reads the store
    std::vector<int> classColumnByIndex; // sparse index -> class column (-1 when unmapped)
    const rtti::SparseValues* Store(const TObject* o) const { return anyField->sparseStore(o); }
};

struct TClassMapping {
    const ClassInfo* classInfo = nullptr;
    TTableInfo* table = nullptr;
    const TClassMapping* parent = nullptr; // the nearest entity ancestor
    const FieldInfo* idField = nullptr;
    TIdGenerator generator = TIdGenerator::Guid;
    QString discriminator; // the class name
    std::vector<TClassColumn> columns;
    int idClassColumn = 0;
    std::vector<TAssociationMapping> associations;
    std::vector<TListMapping> lists;
    std::vector<TSparseGroup> sparseGroups;
    int slotCount = 0;
    int keySlotCount = 0; // the first slots: Join and ListForeignKey columns
    std::vector<int> slotOfTableColumn; // table column -> slot (-1 when none)
    std::vector<const TClassMapping*> selfAndDescendants;

    // SQL texts, made once.
    QString insertSql; // the class columns, then the fingerprint of each deferred text, in class order
    QString selectByIdSql;
    QString selectAllSql; // in insertion order
    QString selectFirstSql;
    QString deleteSql;
    // The UPDATE of changed columns is put together from these: head, the
    // "column = ?" of each class column (joined by ", "; a deferred text's
    // sets its fingerprint too: "column = ?, fingerprint = ?"), tail (the id).
    QString updateHead;
    std::vector<QString> updateSets;
    QString updateTail;
    QString discriminatorFilter; // " AND "DISCRIMINATOR" IN (...)" or empty for the top class

    // The UPDATE of the given class columns of one row (their values, then the id).
    QString UpdateSql(const std::vector<int>& classColumns) const;
    QUuid IdOf(const TObject* object) const;
    void SetId(TObject* object, const QUuid& id) const;
    const TAssociationMapping* FindAssociation(const QString& fieldName) const;
    const TListMapping* FindList(const QString& fieldName) const;
    bool IsAbstract() const { return !classInfo->create; }
};

class TTableMapping {
public:
    // Maps the given entity classes, the entity classes they link to, their
    // entity ancestors and every registered entity that derives from one of them.
    explicit TTableMapping(const std::vector<const ClassInfo*>& classes);
    // Maps every registered class that carries Entity.
    static std::shared_ptr<const TTableMapping> FromRegisteredClasses();

    TTableMapping(const TTableMapping&) = delete;
    TTableMapping& operator=(const TTableMapping&) = delete;

    const TClassMapping* Find(const ClassInfo& cls) const;
    const TClassMapping& Get(const ClassInfo& cls) const; // raises EMappingError when not mapped
    // Whether the mapping has a table for the class.
    bool HasTable(const ClassInfo& cls) const { return Find(cls) != nullptr; }

    const std::vector<std::unique_ptr<TTableInfo>>& Tables() const { return m_tables; }
    // Every mapped class, hierarchies in order, parents before children.
    const std::vector<std::unique_ptr<TClassMapping>>& Classes() const { return m_classes; }

private:
    void Build(const std::vector<const ClassInfo*>& classes);
    // The steps of Build, in order.
    std::vector<const ClassInfo*> CollectClasses(const std::vector<const ClassInfo*>& requested);
    void CreateTablesAndClasses(const std::vector<const ClassInfo*>& ordered);
    void MapColumns();
    void MapLists();
    void PrepareStatesAndStatements();

    std::vector<std::unique_ptr<TTableInfo>> m_tables;
    std::vector<std::unique_ptr<TClassMapping>> m_classes;
    QHash<const ClassInfo*, TClassMapping*> m_byClass;
};

// Quotes an identifier for SQL text ("name", with inner quotes doubled).
QString QuoteName(const QString& name);

} // namespace qern::orm
