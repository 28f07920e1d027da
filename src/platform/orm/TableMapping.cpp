/*
 * Turns entity classes, as the runtime type information describes them, into tables, columns and
 * finished SQL texts. Build runs once from the constructor: it collects the linked classes, gives
 * each hierarchy one table, adds columns for fields and then for lists, and finally derives slots
 * and statements. The order matters, because each stage reads what the earlier ones left and the
 * SQL texts fix the set of columns. Tables, classes and associations refer to one another by raw
 * pointers into objects that the mapping owns. A class that cannot be mapped raises EMappingError.
 */
#include "platform/orm/TableMapping.h"

#include "platform/orm/OrmExceptions.h"
#include "platform/rtti/ClassRegistry.h"
#include "platform/rtti/Reflection.h"

#include <QSet>

namespace qern::orm {

using rtti::ClassRegistry;
using rtti::Value;

// A double quote inside the name is doubled, so it cannot end the identifier early: a"b becomes
// "a""b". The quotes also let a name be an SQL keyword.
QString QuoteName(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

namespace {

// Makes a string literal for text that has to stand in the SQL itself, as the class names in a
// discriminator filter do. A single quote is doubled: it's becomes 'it''s'.
QString QuoteText(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// In a hierarchy of several classes, a field mapped to this name makes AddColumn raise, because
// the two roles differ.
const QString kDiscriminator = QStringLiteral("DISCRIMINATOR");

bool IsEntity(const ClassInfo& cls) { return rtti::FirstAttributeOfType<Entity>(cls.attributes) != nullptr; }

// "TIBF_File" -> "IBF_File"
QString LessT(const QString& className)
{
    return className.startsWith(QLatin1Char('T')) ? className.mid(1) : className;
}

// "FGoogleAddress" -> "GoogleAddress"
QString LessF(const QString& fieldName)
{
    // The size check keeps a field named just "F" from ending up with an empty column name.
    return fieldName.startsWith(QLatin1Char('F')) && fieldName.size() > 1 ? fieldName.mid(1) : fieldName;
}

// The walk goes on to the end of the parent chain and does not stop at the first class that is no
// entity, so an unmapped class between two entities does not split their hierarchy into two
// tables. Null comes back when neither the class nor an ancestor is an entity.
const ClassInfo* TopEntity(const ClassInfo& cls)
{
    const ClassInfo* top = nullptr;
    for (const ClassInfo* c = &cls; c; c = c->parent)
        if (IsEntity(*c))
            top = c;
    return top;
}

// The classes from the root of the descriptor chain down to cls.
std::vector<const ClassInfo*> ChainFromTop(const ClassInfo& cls)
{
    // Classes that are no entities stay in the chain too, so the fields they declare become
    // columns of the entities below them.
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = &cls; c; c = c->parent)
        chain.insert(chain.begin(), c);
    return chain;
}

// Adds a column to the table, or finds the one of that name (which must agree in role and type).
int AddColumn(TTableInfo& table, TTableColumn column, const QString& owner)
{
    // Subclasses bring their inherited fields here again, so finding the column already there is
    // the normal case for a hierarchy and gives its existing index.
    const int existing = table.ColumnIndex(column.name);
    if (existing < 0) {
        table.columns.push_back(std::move(column));
        return int(table.columns.size() - 1);
    }
    const TTableColumn& other = table.columns[existing];
    // Only role, kind and deferral must agree. Length and notNull are not compared: the class that
    // adds the column first settles them for the table.
    if (other.role != column.role || other.kind != column.kind || other.deferred != column.deferred)
        throw EMappingError(QStringLiteral("Column %1 of table %2 is mapped twice with different types (%3)")
                                .arg(column.name, table.name, owner));
    return existing;
}

} // namespace

// ---- TTableColumn

QString TTableColumn::SqlType() const
{
    switch (kind) {
    case TypeKind::String:
        // A negative length gives TEXT, 0 (no length stated) gives VARCHAR(100), and 40 gives
        // VARCHAR(40). SQLite does not enforce the number.
        return length < 0 ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR(%1)").arg(length > 0 ? length : 100);
    case TypeKind::Integer:
    case TypeKind::Enumeration: return QStringLiteral("INTEGER");
    case TypeKind::Int64: return QStringLiteral("BIGINT");
    case TypeKind::Boolean: return QStringLiteral("BOOLEAN");
    case TypeKind::Double:
    case TypeKind::Currency: return QStringLiteral("FLOAT");
    case TypeKind::DateTime: return QStringLiteral("DATETIME");
    case TypeKind::Date: return QStringLiteral("DATE");
    case TypeKind::Time: return QStringLiteral("TIME");
    // The width is that of a braced id text, kGuidTextSize.
    case TypeKind::Guid:
    case TypeKind::Class:
    case TypeKind::List: return QStringLiteral("CHAR(38)");
    case TypeKind::Bytes: return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// The default matters in a shared table: an INSERT names just the columns of its own class, so a
// NOT NULL column of a sibling class is filled from here. Without it, storing one class would fail
// on the other's columns. Nullable columns and the id get no default, shown by an empty string.
QString TTableColumn::SqlDefault() const
{
    if (!notNull || role == TColumnRole::Id)
        return QString();
    switch (kind) {
    case TypeKind::String: return QStringLiteral("''");
    case TypeKind::Guid: return QStringLiteral("'{00000000-0000-0000-0000-000000000000}'");
    case TypeKind::Bytes: return QStringLiteral("X''");
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::Boolean:
    case TypeKind::Enumeration:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time:
    case TypeKind::Class:
    case TypeKind::List: return QStringLiteral("0");
    }
    return QStringLiteral("0");
}

// Gives one column as CREATE TABLE needs it, for example "Folder_Owner_ID" CHAR(38) REFERENCES
// "Owner"("ID"). The references pointers are set late in Build (lists in MapLists, links in
// PrepareStatesAndStatements), so the text is complete only once the mapping is built.
QString TTableColumn::Definition() const
{
    QString text = QuoteName(name) + QLatin1Char(' ') + SqlType();
    // The id returns early, without a DEFAULT clause: a row stored without its id is to fail, not
    // to receive a made-up key.
    if (role == TColumnRole::Id)
        return text + QStringLiteral(" NOT NULL PRIMARY KEY");
    if (notNull)
        text += QStringLiteral(" NOT NULL DEFAULT ") + SqlDefault();
    if (references)
        text += QStringLiteral(" REFERENCES %1(%2)")
                    .arg(QuoteName(references->name), QuoteName(references->columns[references->idColumn].name));
    return text;
}

// ---- TTableInfo

int TTableInfo::ColumnIndex(const QString& columnName) const
{
    // Case is ignored because SQLite treats "Name" and "NAME" as the same column; two entries
    // differing only in case would make CREATE TABLE fail.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// These columns are searched by value when a list is loaded, and SQLite searches them when a
// referenced row is deleted with foreign keys on. Without an index each such search reads the
// whole table.
bool TTableInfo::IsIndexed(int column) const
{
    const TColumnRole role = columns[column].role;
    return role == TColumnRole::Join || role == TColumnRole::ListForeignKey;
}

// Index names share one namespace across an SQLite database, so the table's name is part of them.
QString TTableInfo::IndexName(int column) const { return QStringLiteral("IDX_%1_%2").arg(name, columns[column].name); }

// A deferred column is selected as the literal NULL rather than left out, so result column i is
// still table.columns[i]. For ID, Body (deferred) and Title the list is "ID", NULL, "Title", and
// the long text is not read.
QString TTableInfo::LoadList() const
{
    QStringList names;
    for (const auto& c : columns)
        names << (c.deferred ? QStringLiteral("NULL") : QuoteName(c.name));
    return names.join(QStringLiteral(", "));
}

QString TTableInfo::CreateSql() const
{
    QStringList defs;
    // Two passes put the deferred columns last: ID, Body (deferred), Title is created as ID,
    // Title, Body. SQLite can then reach the short columns without going through the long text.
    // The order in the file may therefore differ from the order of columns, which is why
    // statements name their columns.
    for (const bool deferred : {false, true})
        for (const auto& c : columns)
            if (c.deferred == deferred)
                defs << c.Definition();
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(name), defs.join(QStringLiteral(", ")));
}

// ---- TClassMapping

QString TClassMapping::UpdateSql(const std::vector<int>& classColumns) const
{
    // The numbers index the class's columns, not the table's. Parameters follow the order given,
    // with a deferred text taking two (text, then fingerprint), and the id comes last. For a Title
    // and a deferred Body that makes Title 1, Body 2, its fingerprint 3 and the id 4. The list
    // must not be empty, since SET needs at least one column.
    QString sql = updateHead;
    for (std::size_t k = 0; k < classColumns.size(); ++k) {
        if (k > 0)
            sql += QStringLiteral(", ");
        sql += updateSets[classColumns[k]];
    }
    return sql + updateTail;
}

QUuid TClassMapping::IdOf(const TObject* object) const { return idField->get(object).ToGuid(); }

void TClassMapping::SetId(TObject* object, const QUuid& id) const { idField->set(object, Value(id)); }

// Matches the declared field name exactly, with its leading F and its case, not the column name.
// The pointer leads into the associations vector, so it holds only while no association is added.
const TAssociationMapping* TClassMapping::FindAssociation(const QString& fieldName) const
{
    for (const auto& a : associations)
        if (a.field->name == fieldName)
            return &a;
    return nullptr;
}

const TListMapping* TClassMapping::FindList(const QString& fieldName) const
{
    for (const auto& l : lists)
        if (l.field->name == fieldName)
            return &l;
    return nullptr;
}

// ---- TTableMapping

TTableMapping::TTableMapping(const std::vector<const ClassInfo*>& classes) { Build(classes); }

std::shared_ptr<const TTableMapping> TTableMapping::FromRegisteredClasses()
{
    std::vector<const ClassInfo*> entities;
    // Classes that are no entities are left out here because CollectClasses raises on them.
    for (const ClassInfo* c : ClassRegistry::Instance().All())
        if (IsEntity(*c))
            entities.push_back(c);
    return std::make_shared<const TTableMapping>(entities);
}

// Looks for exactly this class and does not fall back to a mapped ancestor; null means not mapped.
// Get is the variant that raises instead.
const TClassMapping* TTableMapping::Find(const ClassInfo& cls) const { return m_byClass.value(&cls, nullptr); }

const TClassMapping& TTableMapping::Get(const ClassInfo& cls) const
{
    const TClassMapping* m = Find(cls);
    if (!m)
        throw EMappingError(QStringLiteral("Class %1 is not a mapped entity").arg(cls.name));
    return *m;
}

void TTableMapping::Build(const std::vector<const ClassInfo*>& requested)
{
    const std::vector<const ClassInfo*> ordered = CollectClasses(requested);
    CreateTablesAndClasses(ordered);
    // This must be finished for all classes before MapLists, which keeps pointers into their
    // associations; an association added later could move them.
    MapColumns();
    MapLists();
    // Comes last because slot tables are sized by the number of table columns and the SQL texts
    // list them: a column added afterwards would be missing from both.
    PrepareStatesAndStatements();
}

// The closure of the requested classes (linked classes, entity ancestors,
// registered entity descendants), parents before children.
std::vector<const ClassInfo*> TTableMapping::CollectClasses(const std::vector<const ClassInfo*>& requested)
{
    QSet<const ClassInfo*> found;
    std::vector<const ClassInfo*> work(requested.begin(), requested.end());
    const auto registered = ClassRegistry::Instance().All();
    // Repeats until a pass adds nothing. If A links to B and B has a registered subclass C, the
    // first pass finds A and B, the scan below adds C, and the second pass follows C's own links
    // and ancestors.
    for (;;) {
        while (!work.empty()) {
            const ClassInfo* c = work.back();
            work.pop_back();
            // Also ends cycles: two classes that link to each other are each expanded once.
            if (found.contains(c))
                continue;
            if (!IsEntity(*c))
                throw EMappingError(QStringLiteral("Class %1 is not an entity").arg(c->name));
            found.insert(c);
            for (const ClassInfo* p = c->parent; p; p = p->parent)
                if (IsEntity(*p))
                    work.push_back(p);
            for (const FieldInfo* f : c->AllFields())
                if (f->type.IsObjectLike()) {
                    const ClassInfo* linked = f->type.LinkedClass();
                    if (!linked || !IsEntity(*linked))
                        throw EMappingError(QStringLiteral("%1.%2 links to %3, which is not an entity")
                                                .arg(c->name, f->name, linked ? linked->name : QStringLiteral("?")));
                    work.push_back(linked);
                }
        }
        // Descendants of a found class share its table, so they must be known before columns and
        // discriminators are laid out, even if nothing links to them.
        for (const ClassInfo* r : registered)
            if (!found.contains(r) && IsEntity(*r))
                for (const ClassInfo* p = r->parent; p; p = p->parent)
                    if (found.contains(p)) {
                        work.push_back(r);
                        break;
                    }
        if (work.empty())
            break;
    }

    // Registration order puts parents before children; classes built outside
    // the registry (none in practice) go last in request order.
    std::vector<const ClassInfo*> ordered;
    // The set has no dependable order, so the registry's list is walked instead; this keeps the
    // order of tables and columns the same from run to run.
    for (const ClassInfo* r : registered)
        if (found.contains(r))
            ordered.push_back(r);
    for (const ClassInfo* c : found)
        if (std::find(ordered.begin(), ordered.end(), c) == ordered.end())
            ordered.push_back(c);
    return ordered;
}

// One table per hierarchy, one class mapping per class.
void TTableMapping::CreateTablesAndClasses(const std::vector<const ClassInfo*>& ordered)
{
    QHash<const ClassInfo*, TTableInfo*> tableOfRoot;
    for (const ClassInfo* c : ordered) {
        const ClassInfo* top = TopEntity(*c);
        // A reference to the hash's own entry: operator[] creates it as null for a new hierarchy,
        // and the assignment below fills it in for the classes that follow.
        TTableInfo*& table = tableOfRoot[top];
        if (!table) {
            // Tables are held by unique_ptr so that the addresses kept in tableOfRoot and in the
            // class mappings survive the growth of m_tables.
            m_tables.push_back(std::make_unique<TTableInfo>());
            table = m_tables.back().get();
            table->index = int(m_tables.size() - 1);
            table->name = LessT(top->name);
        }
        auto m = std::make_unique<TClassMapping>();
        m->classInfo = c;
        m->table = table;
        // The full class name is stored, with the leading T that the table name drops.
        m->discriminator = c->name;
        const Id* id = rtti::ClassAttribute<Id>(*c);
        if (!id)
            throw EMappingError(QStringLiteral("Entity %1 has no Id attribute").arg(c->name));
        m->idField = c->FindField(id->MemberName);
        if (!m->idField || m->idField->type.kind != TypeKind::Guid)
            throw EMappingError(
                QStringLiteral("Entity %1: the id member %2 is not a GUID field").arg(c->name, id->MemberName));
        m->generator = id->Generator;
        // The raw pointer stays good after the move into m_classes and through the sort below, as
        // both move the unique_ptr and not the mapping.
        m_byClass.insert(c, m.get());
        table->classes.push_back(m.get());
        m_classes.push_back(std::move(m));
    }
    // Hierarchies together, in table order.
    std::stable_sort(m_classes.begin(), m_classes.end(),
                     [](const auto& a, const auto& b) { return a->table->index < b->table->index; });
    // The parent is the nearest mapped ancestor, with unmapped classes skipped. CollectClasses has
    // added all entity ancestors, so the one class of a table left without a parent is the top of
    // its hierarchy.
    for (auto& m : m_classes) {
        for (const ClassInfo* p = m->classInfo->parent; p && !m->parent; p = p->parent)
            m->parent = Find(*p);
        if (!m->parent)
            m->table->root = m.get();
    }
}

// The columns of each class: id first, then the fields from the top of the
// chain down; a discriminator where a hierarchy has more than one entity class.
void TTableMapping::MapColumns()
{
    for (auto& mp : m_classes) {
        TClassMapping& m = *mp;
        TTableInfo& table = *m.table;
        const Column* idColumnAttr = m.idField->AttributeOf<Column>();
        TTableColumn idColumn;
        idColumn.name = idColumnAttr ? idColumnAttr->Name : LessF(m.idField->name);
        idColumn.role = TColumnRole::Id;
        idColumn.kind = TypeKind::Guid;
        idColumn.notNull = true;
        // The first class to arrive puts the id at index 0, and the others must use the same name;
        // the class columns and usedByClass below rely on that 0.
        if (table.columns.empty())
            table.columns.push_back(idColumn);
        else if (table.columns[0].name != idColumn.name)
            throw EMappingError(
                QStringLiteral("Entity %1 has another id column than its table %2").arg(m.classInfo->name, table.name));
        m.columns.push_back(TClassColumn{0, TColumnRole::Id, m.idField});
        m.idClassColumn = 0;

        // Catches two fields of one class meeting in the same column. AddColumn would accept them
        // if their types agree, as it cannot tell them from an inherited field seen again.
        QSet<int> usedByClass{0};
        for (const ClassInfo* k : ChainFromTop(*m.classInfo)) {
            for (const auto& fp : k->fields) {
                const FieldInfo* f = fp.get();
                // Lists wait for MapLists, because they may need a link of the item class that is
                // not mapped yet at this point.
                if (f == m.idField || f->type.kind == TypeKind::List)
                    continue;
                TTableColumn column;
                TClassColumn classColumn;
                classColumn.field = f;
                if (f->type.kind == TypeKind::Class) {
                    const JoinColumn* join = f->AttributeOf<JoinColumn>();
                    // The default name uses the declaring class k, not m, so that a parent and its
                    // subclasses arrive at one column. FOwner declared in TFolder gives
                    // Folder_Owner_ID for both.
                    column.name = join ? join->Name : QStringLiteral("%1_%2_ID").arg(LessT(k->name), LessF(f->name));
                    column.role = TColumnRole::Join;
                    column.kind = TypeKind::Guid;
                    TAssociationMapping a;
                    a.field = f;
                    a.target = Find(*f->type.LinkedClass());
                    if (const Association* attr = f->AttributeOf<Association>())
                        a.cascade = attr->Cascade;
                    // Taken before the class column is appended at the end of the loop body, so
                    // the current size is the index it will have; the association's index on the
                    // next line works the same way.
                    a.classColumn = int(m.columns.size());
                    classColumn.association = int(m.associations.size());
                    m.associations.push_back(a);
                } else {
                    const Column* attr = f->AttributeOf<Column>();
                    column.name = attr ? attr->Name : LessF(f->name);
                    column.kind = f->type.kind;
                    column.length = attr ? attr->Length : 0;
                    // A field whose type is nullable still becomes NOT NULL when its Column
                    // attribute says Required.
                    column.notNull = !f->type.nullable || (attr && attr->Properties.count(TColumnProp::Required));
                    column.deferred = bool(f->deferredText);
                }
                classColumn.role = column.role;
                const int index = AddColumn(table, column, m.classInfo->name + QLatin1Char('.') + f->name);
                if (usedByClass.contains(index))
                    throw EMappingError(QStringLiteral("Column %1 of table %2 is mapped twice in %3")
                                            .arg(column.name, table.name, m.classInfo->name));
                usedByClass.insert(index);
                classColumn.tableColumn = index;
                m.columns.push_back(classColumn);
                // Runs once per table column: a subclass that inherits the text finds the
                // fingerprint already linked. The fingerprint gets no class column of its own; it
                // is written together with its text.
                if (column.deferred && table.columns[index].fingerprintColumn < 0) {
                    TTableColumn fingerprint;
                    fingerprint.name = column.name + QStringLiteral("_Fingerprint");
                    fingerprint.role = TColumnRole::Fingerprint;
                    fingerprint.kind = TypeKind::Bytes;
                    const int at = AddColumn(table, fingerprint, m.classInfo->name + QLatin1Char('.') + f->name);
                    // The column is looked up again by index because AddColumn may have
                    // reallocated the vector, which would leave an earlier reference dangling.
                    table.columns[index].fingerprintColumn = at;
                }
            }
        }
    }

    // Discriminators where a hierarchy has more than one entity class.
    for (auto& t : m_tables) {
        // With a single class in the table its rows need no telling apart.
        if (t->classes.size() < 2)
            continue;
        TTableColumn d;
        d.name = kDiscriminator;
        d.role = TColumnRole::Discriminator;
        d.kind = TypeKind::String;
        t->discriminatorColumn = AddColumn(*t, d, t->name);
        // The table lists its classes as const, though m_classes owns them as changeable objects,
        // hence the cast. The root receives the column too, since its rows must also carry their
        // class name.
        for (const TClassMapping* c : t->classes)
            const_cast<TClassMapping*>(c)->columns.push_back(
                TClassColumn{t->discriminatorColumn, TColumnRole::Discriminator, nullptr});
    }
}

// Lists: mapped by the child's link, or a list column in the child's table.
void TTableMapping::MapLists()
{
    for (auto& mp : m_classes) {
        TClassMapping& m = *mp;
        // Inherited lists are mapped again for each subclass, so a mapping holds all lists of its
        // class without a look at its parent.
        for (const ClassInfo* k : ChainFromTop(*m.classInfo)) {
            for (const auto& fp : k->fields) {
                const FieldInfo* f = fp.get();
                if (f->type.kind != TypeKind::List)
                    continue;
                if (!f->list)
                    throw EMappingError(QStringLiteral("List %1.%2 has no list accessor").arg(k->name, f->name));
                TListMapping l;
                l.field = f;
                l.item = Find(*f->type.LinkedClass());
                const auto* many = f->AttributeOf<ManyValuedAssociation>();
                if (many)
                    l.cascade = many->Cascade;
                // With MappedBy the child's own link already says who owns it, so no column is
                // added and the list reads through that link's column.
                if (many && !many->MappedBy.isEmpty()) {
                    l.kind = TListKind::MappedBy;
                    l.backLink = l.item->FindAssociation(many->MappedBy);
                    if (!l.backLink)
                        throw EMappingError(QStringLiteral("List %1.%2 is mapped by %3, which is no link of %4")
                                                .arg(k->name, f->name, many->MappedBy, l.item->classInfo->name));
                    l.itemTableColumn = l.item->columns[l.backLink->classColumn].tableColumn;
                } else {
                    l.kind = TListKind::ForeignJoinColumn;
                    const auto* fjc = f->AttributeOf<ForeignJoinColumn>();
                    TTableColumn column;
                    // A list FFiles in TFolder gives LIST_Folder_Files_ID by default, a column in
                    // the item's table that points back to the owner.
                    column.name = fjc ? fjc->Name : QStringLiteral("LIST_%1_%2_ID").arg(LessT(k->name), LessF(f->name));
                    column.role = TColumnRole::ListForeignKey;
                    column.kind = TypeKind::Guid;
                    column.references = m.table;
                    TTableInfo& itemTable = *l.item->table;
                    l.itemTableColumn = AddColumn(itemTable, column, k->name + QLatin1Char('.') + f->name);
                    // The column belongs to the item class's branch of the hierarchy; classes
                    // elsewhere in the same table do not write it.
                    for (const TClassMapping* ic : itemTable.classes) {
                        if (!ic->classInfo->InheritsFrom(*l.item->classInfo))
                            continue;
                        auto* icm = const_cast<TClassMapping*>(ic);
                        const bool has
                            = std::any_of(icm->columns.begin(), icm->columns.end(),
                                          [&](const TClassColumn& c) { return c.tableColumn == l.itemTableColumn; });
                        // Subclasses of the owner bring the same list again, and a second entry
                        // would name the column twice in the INSERT. New entries go at the end, so
                        // class column indices stored earlier stay right.
                        if (!has)
                            icm->columns.push_back(
                                TClassColumn{l.itemTableColumn, TColumnRole::ListForeignKey, nullptr});
                    }
                }
                m.lists.push_back(l);
            }
        }
    }
}

// References, loaded-state slots, sparse groups, descendants and SQL texts.
void TTableMapping::PrepareStatesAndStatements()
{
    for (auto& mp : m_classes)
        for (const auto& a : mp->associations)
            mp->table->columns[mp->columns[a.classColumn].tableColumn].references = a.target->table;

    for (auto& mp : m_classes) {
        TClassMapping& m = *mp;
        TTableInfo& table = *m.table;
        // -1 marks a table column for which this class keeps no slot: the id, the discriminator, a
        // fingerprint, a sparse field or a column of another class.
        m.slotOfTableColumn.assign(table.columns.size(), -1);
        QHash<QPair<const ClassInfo*, int>, int> groupOf;
        for (std::size_t i = 0; i < m.columns.size(); ++i) {
            TClassColumn& c = m.columns[i];
            if (c.role == TColumnRole::Data && c.field->sparseStore) {
                // Fields form a group when they share both the declaring class and the store
                // number, so equal numbers in two classes stay apart.
                const auto key = qMakePair(c.field->owner, c.field->sparseStoreId);
                auto it = groupOf.find(key);
                if (it == groupOf.end()) {
                    it = groupOf.insert(key, int(m.sparseGroups.size()));
                    m.sparseGroups.push_back(TSparseGroup{c.field, {}});
                }
                c.sparseGroup = it.value();
                auto& byIndex = m.sparseGroups[c.sparseGroup].classColumnByIndex;
                // The vector grows as needed and gaps stay -1: if the first field has sparseIndex
                // 5, the size becomes 6 and entries 0 to 4 are empty until their fields come.
                if (byIndex.size() <= c.field->sparseIndex)
                    byIndex.resize(c.field->sparseIndex + 1, -1);
                byIndex[c.field->sparseIndex] = int(i);
            }
        }
        // Links and list columns take the first slots: the state of an
        // object that tracks its changes holds only them until its first
        // change (its values are as stored until then).
        const auto isKey = [](const TClassColumn& c) {
            return c.role == TColumnRole::Join || c.role == TColumnRole::ListForeignKey;
        };
        const auto isPlainData = [](const TClassColumn& c) { return c.role == TColumnRole::Data && c.sparseGroup < 0; };
        // For the columns id, Name, Owner (link), Size and a list column, the first pass gives
        // Owner slot 0 and the list column 1, and keySlotCount becomes 2; the second gives Name 2
        // and Size 3.
        for (const bool keys : {true, false}) {
            for (TClassColumn& c : m.columns) {
                if (keys ? !isKey(c) : !isPlainData(c))
                    continue;
                c.slot = m.slotCount++;
                m.slotOfTableColumn[c.tableColumn] = c.slot;
            }
            if (keys)
                m.keySlotCount = m.slotCount;
        }
        for (const TClassMapping* d : table.classes)
            if (d->classInfo->InheritsFrom(*m.classInfo))
                m.selfAndDescendants.push_back(d);

        // The root needs no filter because all rows of its table belong to it. A class TDog with a
        // subclass TPuppy gets "DISCRIMINATOR" IN ('TDog', 'TPuppy'), so a query for dogs also
        // finds puppies.
        if (table.discriminatorColumn >= 0 && &m != table.root) {
            QStringList names;
            for (const TClassMapping* d : m.selfAndDescendants)
                names << QuoteText(d->discriminator);
            m.discriminatorFilter
                = QStringLiteral("%1 IN (%2)").arg(QuoteName(kDiscriminator), names.join(QStringLiteral(", ")));
        }
        QStringList names, marks;
        for (const TClassColumn& c : m.columns) {
            names << QuoteName(table.columns[c.tableColumn].name);
            marks << QStringLiteral("?");
        }
        // Fingerprints follow all class columns, so class column i is always parameter i + 1 of
        // the INSERT. This differs from the UPDATE, where a fingerprint comes right after its
        // text.
        for (const TClassColumn& c : m.columns)
            if (const int fingerprint = table.columns[c.tableColumn].fingerprintColumn; fingerprint >= 0) {
                names << QuoteName(table.columns[fingerprint].name);
                marks << QStringLiteral("?");
            }
        const QString tableName = QuoteName(table.name);
        const QString idName = QuoteName(table.columns[table.idColumn].name);
        const QString select = QStringLiteral("SELECT %1 FROM %2").arg(table.LoadList(), tableName);
        // The pieces go in through one arg call, which replaces in a single pass; chained calls
        // would take a % with a digit inside a name for another placeholder.
        m.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tableName, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        const QString andFilter
            = m.discriminatorFilter.isEmpty() ? QString() : QStringLiteral(" AND ") + m.discriminatorFilter;
        const QString whereFilter
            = m.discriminatorFilter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m.discriminatorFilter;
        // With the filter, an id that belongs to a row of a sibling class gives no row rather than
        // a wrong object.
        m.selectByIdSql = QStringLiteral("%1 WHERE %2 = ?%3").arg(select, idName, andFilter);
        m.selectAllSql = QStringLiteral("%1%2 ORDER BY rowid").arg(select, whereFilter);
        m.selectFirstSql = m.selectAllSql + QStringLiteral(" LIMIT 1");
        m.deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tableName, idName);
        m.updateHead = QStringLiteral("UPDATE %1 SET ").arg(tableName);
        m.updateTail = QStringLiteral(" WHERE %1 = ?").arg(idName);
        // There is one entry per class column, even for the id and the discriminator, so that
        // UpdateSql and the associations can index updateSets by class column.
        for (const TClassColumn& c : m.columns) {
            const TTableColumn& tc = table.columns[c.tableColumn];
            QString set = QuoteName(tc.name) + QStringLiteral(" = ?");
            if (tc.fingerprintColumn >= 0)
                set += QStringLiteral(", %1 = ?").arg(QuoteName(table.columns[tc.fingerprintColumn].name));
            m.updateSets.push_back(set);
        }
        for (auto& a : m.associations)
            a.updateSql = m.updateHead + m.updateSets[a.classColumn] + m.updateTail;
        // A deferred text, with the fingerprint stored beside it.
        for (TClassColumn& c : m.columns)
            if (const TTableColumn& tc = table.columns[c.tableColumn]; tc.deferred)
                c.selectDeferredSql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                          .arg(QuoteName(tc.name), QuoteName(table.columns[tc.fingerprintColumn].name),
                                               tableName, idName);
    }
    // A loop of its own, because it needs the discriminator filter of the item class, which may
    // stand later in m_classes than the list's owner.
    for (auto& mp : m_classes)
        for (auto& l : mp->lists) {
            const TTableInfo& itemTable = *l.item->table;
            const QString andFilter = l.item->discriminatorFilter.isEmpty()
                ? QString()
                : QStringLiteral(" AND ") + l.item->discriminatorFilter;
            l.selectSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4 ORDER BY rowid")
                              .arg(itemTable.LoadList(), QuoteName(itemTable.name),
                                   QuoteName(itemTable.columns[l.itemTableColumn].name), andFilter);
            // One text per size in kBulkOwnerCounts, since the number of marks is part of the SQL;
            // a few fixed sizes let the connection's statement cache find the texts again.
            for (std::size_t k = 0; k < l.selectManySql.size(); ++k) {
                QStringList marks;
                for (int i = 0; i < TListMapping::kBulkOwnerCounts[k]; ++i)
                    marks << QStringLiteral("?");
                // Ordered as the index on the column gives the rows: no sort of whole rows.
                const QString column = QuoteName(itemTable.columns[l.itemTableColumn].name);
                // Rows of one owner come together, in rowid order within the owner, so a reader
                // can tell the lists apart as the owner's id changes.
                l.selectManySql[k] = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)%5 ORDER BY %3, rowid")
                                         .arg(itemTable.LoadList(), QuoteName(itemTable.name), column,
                                              marks.join(QStringLiteral(", ")), andFilter);
            }
            const QString itemTableName = QuoteName(itemTable.name);
            const QString column = QuoteName(itemTable.columns[l.itemTableColumn].name);
            const QString idName = QuoteName(itemTable.columns[itemTable.idColumn].name);
            l.setOwnerSql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(itemTableName, column, idName);
            // Parameter 1 is the item and 2 the owner, the reverse of setOwnerSql. The test on the
            // owner leaves an item alone when it has already moved to another owner's list.
            l.clearOwnerSql
                = QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = ? AND %2 = ?").arg(itemTableName, column, idName);
            // Detaches all items of one owner in a single statement; the items themselves stay in
            // the table.
            l.orphanSql = QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ?").arg(itemTableName, column);
        }
}

} // namespace qern::orm
