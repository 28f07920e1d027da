// The object-relational layer over the real entity classes.

#include "DescriptorAccess.h"
#include "model/ModelReflection.h"
#include "model/entities/BOTableHash.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/entities/QuendraFramework.h"
#include "platform/Clock.h"
#include "platform/orm/DatabaseManager.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/OrmExceptions.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace qern::orm;
using namespace qern::rtti;

namespace {

// The whole model on an in-memory database with foreign keys on.
struct ModelDb {
    // The statement observer is attached last, so the statements that create the schema are not
    // recorded. The list a test sees starts with whatever runs after construction, which includes
    // the inserts of a ModelGraph.
    ModelDb()
        : mapping(TTableMapping::FromRegisteredClasses()),
          connection(std::make_unique<TSqliteConnection>(QStringLiteral(":memory:")))
    {
        // SQLite normally leaves foreign key enforcement off on a new connection, so it is
        // switched on here, before any row is written.
        connection->EnableForeignKeys();
        database = std::make_unique<TDatabaseManager>(*connection, mapping);
        database->BuildDatabase();
        manager = std::make_unique<TObjectManager>(*connection, mapping);
        connection->SetStatementObserver([this](const QString& sql) { statements << sql; });
    }
    // Replaces the manager but keeps the connection, because the in-memory database lives only as
    // long as that. The new manager has no objects yet, so what it finds must come from rows. Copy
    // ids and values out before calling this: the tests do not touch entities of the previous
    // manager afterwards.
    TObjectManager& Reopen()
    {
        manager.reset();
        manager = std::make_unique<TObjectManager>(*connection, mapping);
        return *manager;
    }
    QStringList Columns(const QString& table) const
    {
        QStringList names;
        auto st = connection->Prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        st->BindText(1, table);
        while (st->Step())
            names << st->ColumnText(0);
        return names;
    }
    // A table name cannot be bound in a FROM clause, so it is quoted and put into the text. The
    // result -1 means that no row came back, which cannot be confused with an empty table's 0.
    qint64 Rows(const QString& table) const
    {
        auto st = connection->Prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuoteName(table)));
        return st->Step() ? st->ColumnInt64(0) : -1;
    }
    // Matches the start of the statement text, case included. The list keeps growing, so a test
    // clears statements at the point from which it wants to count.
    int Count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& s : statements)
            n += s.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the manager and the database manager go before
    // the connection they were built on. The constructor also needs mapping and connection ready
    // before its body runs. Keep this order.
    std::shared_ptr<const TTableMapping> mapping;
    std::unique_ptr<TSqliteConnection> connection;
    std::unique_ptr<TDatabaseManager> database;
    std::unique_ptr<TObjectManager> manager;
    QStringList statements;
};

// Gives every persisted value member a distinct value (every seventh nullable
// one stays null), so a round trip shows any column that is lost or mixed up.
void Fill(TObject* object, int& counter)
{
    const ClassInfo& cls = object->ClassType();
    const auto* id = ClassAttribute<Id>(cls);
    for (const FieldInfo* f : cls.AllFields()) {
        // Links and lists are left to ModelGraph, which wires them by hand. The id member stays
        // unset because Save refuses an object that already has an id. Fields without a setter
        // cannot be filled.
        if (f->type.IsObjectLike() || (id && f->name == id->MemberName) || !f->set)
            continue;
        // The caller's counter runs on through the whole graph, so two objects of one class get
        // different numbers. A nullable member that draws 7, 14 or 21 becomes null; one that is
        // not nullable takes its value as usual.
        const int n = ++counter;
        if (f->type.nullable && n % 7 == 0) {
            f->set(object, Value());
            continue;
        }
        Value v;
        switch (f->type.kind) {
        // The quote and the non-ASCII characters would expose SQL text built without binding and a
        // wrong text encoding. The field name and number show which column a stray value came
        // from.
        case TypeKind::String: v = Value(QStringLiteral("'%1' ä ✓ %2").arg(f->name).arg(n)); break;
        case TypeKind::Integer:
        // Low numbers give negative values, so the sign is tested too: n = 1 gives -97 and n = 34
        // gives 2.
        case TypeKind::Int64: v = Value(qint64(n * 3 - 100)); break;
        case TypeKind::Double:
        // The fraction 0.125 is exact in binary, so the value can be compared after the round trip
        // without a tolerance.
        case TypeKind::Currency: v = Value(n + 0.125); break;
        case TypeKind::Boolean: v = Value(n % 2 == 0); break;
        // The remainder keeps the ordinal inside the enumeration: with four names, n = 10 gives 2.
        // An enumeration without names would divide by zero here.
        case TypeKind::Enumeration: v = Value(qint64(n % f->type.enumInfo->names.size())); break;
        case TypeKind::DateTime:
        // Quarter steps are exact in binary as well: n = 5 gives 45001.25.
        case TypeKind::Date: v = Value(45000.0 + n * 0.25); break;
        // The remainder keeps the value from 0 up to 0.875, below one: n = 10 gives 0.25. Values
        // repeat after eight numbers.
        case TypeKind::Time: v = Value((n % 8) * 0.125); break;
        // Guids do not follow the counter: they differ from run to run, so a test has to compare
        // them with the saved object and not with a constant.
        case TypeKind::Guid: v = Value(qern::NewGuid()); break;
        case TypeKind::Bytes: v = Value(QByteArray::number(n)); break;
        default: continue;
        }
        f->set(object, v);
    }
}

// Returns an unowned raw pointer. The caller links it into a graph, and saving the root hands it
// to the manager.
template <typename T>
T* New(int& counter)
{
    auto* o = new T;
    Fill(o, counter);
    return o;
}

// Reads ownership from the mapping: a link or list counts as owning when its cascade includes
// Remove. Dump follows just these, which is also what ends its recursion on a cyclic graph, since
// a back-link without that cascade is printed and not entered. A field with neither attribute owns
// nothing.
bool Owns(const FieldInfo& f)
{
    if (const auto* a = f.AttributeOf<Association>())
        return a->Cascade.count(TCascadeType::Remove) != 0;
    if (const auto* m = f.AttributeOf<ManyValuedAssociation>())
        return m->Cascade.count(TCascadeType::Remove) != 0;
    return false;
}

// Names an object by class and id instead of by address, so that dumps made through two managers
// can be compared as text. The manager passed in must be the one that holds the object.
QString IdText(TObject* o, const TObjectManager& m)
{
    return o ? o->ClassName() + QLatin1Char(' ') + m.IdOf(o).toString() : QStringLiteral("nil");
}

// Every member of the object and of what it owns, lists in order, links by id.
void Dump(TObject* o, const TObjectManager& m, QStringList& out, const QString& indent = QString())
{
    out << indent + IdText(o, m);
    for (const FieldInfo* f : o->ClassType().AllFields()) {
        if (f->type.kind == TypeKind::List) {
            // A lazy list is loaded before its count is taken, so the dump shows the stored
            // elements. A list without a holder is held directly and read as it stands.
            if (f->holder)
                f->holder(o)->Load(o);
            TObjectListBase* list = f->list(o);
            out << indent + QStringLiteral("  %1 [%2]").arg(f->name).arg(list->Count());
            for (int i = 0; i < list->Count(); ++i) {
                // An owned element is written out in full, four spaces deeper; another one gets a
                // single line with its id. Elements keep their list order, so a changed order
                // shows up as a different line.
                if (Owns(*f))
                    Dump(list->GetItem(i), m, out, indent + QStringLiteral("    "));
                else
                    out << indent + QStringLiteral("    ") + IdText(list->GetItem(i), m);
            }
        } else if (f->type.kind == TypeKind::Class) {
            if (f->holder)
                f->holder(o)->Load(o);
            TObject* target = f->get(o).ToObject();
            out << indent + QStringLiteral("  %1 -> %2").arg(f->name, IdText(target, m));
            // The line with the target's id has been written by now, for owned and plain links
            // alike. An empty link reads "nil" there and must not be entered.
            if (target && Owns(*f))
                Dump(target, m, out, indent + QStringLiteral("    "));
        } else {
            const Value v = f->get(o);
            out << indent
                    + QStringLiteral("  %1 = %2").arg(f->name, v.IsNull() ? QStringLiteral("null") : v.ToString());
        }
    }
}

// An anchor with one file: program, building, client and building info, two
// areas of three items (the first item controls two others), a utility with
// two tiered costs, two schedules and a to-do.
struct ModelGraph {
    // Builds the graph in memory, saves it through the given manager and notes the ids that tests
    // look up later. The constructor needs an empty database if a test is to use FindFirst or
    // count rows.
    explicit ModelGraph(TObjectManager& m)
    {
        int n = 0;
        auto* anchor = New<TIBF_UserExtension>(n);
        auto* file = New<TIBF_File>(n);
        anchor->TransferFiles().Add(file);
        auto* program = New<TIBF_Program>(n);
        file->SetProgram(program);
        auto* building = New<TIBF_Building>(n);
        file->SetBuilding(building);
        // Links are set on both sides wherever both exist. The round-trip test dumps these very
        // objects before reading them back, so a side left out here would differ from the one
        // filled from the database.
        building->Files().Add(file);
        auto* client = New<TIBF_ClientInfo>(n);
        client->SetFile(file);
        file->SetClientInfo(client);
        file->SetBuildingInfo(New<TIBF_BuildingInfo>(n));
        for (int a = 0; a < 2; ++a) {
            auto* area = New<TIBF_Area>(n);
            area->SetFile(file);
            file->Areas().Add(area);
            for (int i = 0; i < 3; ++i) {
                auto* item = New<TIBF_AreaItem>(n);
                item->SetArea(area);
                area->AreaItems().Add(item);
            }
        }
        // The control is an item of the first area, while areaId and itemId point into the second,
        // so edits made through those ids leave the controlled links alone.
        TIBF_AreaItem* control = file->Areas()[0]->AreaItems()[0];
        for (int c = 0; c < 2; ++c) {
            auto* link = New<TIBF_ControlAreaItem>(n);
            link->SetControl(control);
            control->ControlledItems().Add(link);
        }
        auto* utility = New<TIBF_Utility>(n);
        utility->SetFile(file);
        file->Utilities().Add(utility);
        for (int t = 0; t < 2; ++t) {
            auto* cost = New<TIBF_TieredCost>(n);
            cost->SetUtility(utility);
            utility->TieredCosts().Add(cost);
        }
        for (int s = 0; s < 2; ++s) {
            auto* schedule = New<TIBF_OperatingSchedule>(n);
            schedule->SetFile(file);
            file->Operating_Schedules().Add(schedule);
        }
        auto* todo = New<TIBF_ToDo>(n);
        todo->SetBacklink(file);
        file->ToDo().Add(todo);
        // Save is given the anchor alone. The file and what hangs below it must be reached through
        // the cascades, so a new entity added to this graph needs a path from the anchor.
        m.Save(anchor);
        // The ids exist only after Save, since Fill left them empty.
        anchorId = anchor->ID();
        fileId = file->ID();
        programId = program->ID();
        buildingId = building->ID();
        // Picks the second area and, on the next line, its last item. Tests reach the same two
        // objects by index as Areas()[1] and AreaItems()[2], and code that wrongly takes the first
        // element is noticed.
        areaId = file->Areas()[1]->ID();
        itemId = file->Areas()[1]->AreaItems()[2]->ID();
    }
    QUuid anchorId, fileId, programId, buildingId, areaId, itemId;
};

} // namespace

TEST(OrmEntities, TablesCarryTheNamedColumns)
{
    ModelDb db;
    // A database that was just built must agree with the mapping it was built from; the column
    // checks below then compare it with literal names, which the mapping alone could not prove.
    EXPECT_TRUE(db.database->ValidateDatabase().IsValid());
    const QStringList item = db.Columns(QStringLiteral("IBF_AreaItem"));
    EXPECT_EQ(item.first(), "IBF_AreaItem_ID");
    for (const QString& c :
         {"IBF_AreaItem_Area_ID", "IBF_AreaItem_Organization_ID", "SUNLIMITED_1", "S8000_1", "S100_1", "S100_50", "F70",
          "I20", "B50", "SExpressions10", "OtherCosts", "ClassIdentifier"})
        EXPECT_TRUE(item.contains(c)) << c.toStdString();
    // The numbered columns of this group end at 50, so S100_50 exists and the next one does not.
    EXPECT_FALSE(item.contains("S100_51"));
    const QStringList file = db.Columns(QStringLiteral("IBF_File"));
    // A list whose elements are tied to it by position in the owner alone is stored in the
    // element's table, in a column named LIST, owner, list member and ID. TransferFiles is the
    // example here.
    for (const QString& c : {"IBF_File_ID", "IBF_File_ClientInfo_ID", "IBF_File_Building_ID", "IBF_File_Program_ID",
                             "IBF_File_BuildingInfo_ID", "LIST_IBF_UserExtension_TransferFiles_ID", "GoogleAddress"})
        EXPECT_TRUE(file.contains(c)) << c.toStdString();
    EXPECT_TRUE(db.Columns("IBF_Area").contains("IBF_Area_File_ID"));
    EXPECT_TRUE(db.Columns("IBF_Area").contains("Tags"));
    EXPECT_TRUE(db.Columns("IBF_ToDo").contains("IBF_ToDo_Backlink_ID"));
    EXPECT_TRUE(db.Columns("IQZ_Organization").contains("IQZ_Organization_IsSubOrganizationOf_ID"));
    EXPECT_TRUE(db.Columns("IBF_LibrarySyncClassState").contains("LIST_IBF_LibrarySyncUserState_ClassStates_ID"));
    EXPECT_TRUE(db.Columns("IBF_UserRequest").contains("LIST_IBF_UserExtension_UserRequests_ID"));
    EXPECT_TRUE(db.Columns("IBF_MappingProperty").contains("LIST_IBF_AreaItemClassMapping_Properties_ID"));
    EXPECT_TRUE(db.Columns("IBF_ValueList").contains("IBF_ValueList_Organization_ID"));
    // The anchor and the organization extension share their parents' tables.
    EXPECT_FALSE(db.database->HasTable("IBF_UserExtension"));
    const QStringList user = db.Columns(QStringLiteral("IQZ_UserExtension"));
    // With parent and subclass in one table, the subclass's own link and value columns have to
    // appear there beside the parent's id and DISCRIMINATOR.
    EXPECT_TRUE(user.contains("IQZ_UserExtension_ID") && user.contains("DISCRIMINATOR")
                && user.contains("IBF_UserExtension_SyncUserState_ID") && user.contains("MobileDeviceName"));
    EXPECT_TRUE(db.Columns("IQZ_OrganizationExtension").contains("DISCRIMINATOR"));
    // Settings: their own id columns, the file states' list column, no password column.
    const QStringList settings = db.Columns(QStringLiteral("QXSettings"));
    // The table is QXSettings but its id column starts with QERNSettings: the two names are set
    // separately, so neither may be worked out from the other.
    EXPECT_EQ(settings.first(), "QERNSettings_ID");
    EXPECT_TRUE(settings.contains("IBF_SyncState_ID") && settings.contains("IBF_UserData_ID"));
    EXPECT_FALSE(settings.contains("DEDORI_Password"));
    EXPECT_TRUE(settings.contains("IsUserAndPasswordCorrect"));
    EXPECT_TRUE(db.Columns("QXFileState").contains("LIST_QX_FileState_States_ID"));
    EXPECT_EQ(db.Columns("BOTableHash").first(), "BOTableHash_ID");
    EXPECT_EQ(db.Columns("QXRecentlyUsedAreaItem").first(), "QXRecentlyUsedAreaItem_ID");
}

TEST(OrmEntities, GraphRoundTripsEveryValueListOrderAndBackLink)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    QStringList before;
    // The manager still holds the objects it saved, so this dump shows the graph as it was built,
    // before anything is read from a row.
    Dump(db.manager->Find<TIBF_UserExtension>(graph.anchorId), *db.manager, before);

    TObjectManager& m = db.Reopen();
    auto* anchor = m.FindFirst<TIBF_UserExtension>();
    ASSERT_NE(anchor, nullptr);
    QStringList after;
    Dump(anchor, m, after);
    // The size check does not stop the test. The loop then runs over the common length and stops
    // at the first differing line, which tells more than two unequal counts.
    EXPECT_EQ(after.size(), before.size());
    for (int i = 0; i < std::min(before.size(), after.size()); ++i)
        ASSERT_EQ(after[i].toStdString(), before[i].toStdString()) << "line " << i;

    // Back-links point at the very objects that hold them.
    TIBF_File* file = anchor->TransferFiles()[0];
    EXPECT_EQ(file->ClientInfo()->File(), file);
    EXPECT_EQ(file->Areas()[1]->File(), file);
    EXPECT_EQ(file->Areas()[1]->AreaItems()[2]->Area(), file->Areas()[1]);
    EXPECT_EQ(file->Areas()[0]->AreaItems()[0]->ControlledItems()[1]->Control(), file->Areas()[0]->AreaItems()[0]);
    EXPECT_EQ(file->Utilities()[0]->TieredCosts()[1]->Utility(), file->Utilities()[0]);
    EXPECT_EQ(file->ToDo()[0]->Backlink(), file);
    EXPECT_EQ(file->Building()->Files()[0], file);
    EXPECT_EQ(file->Program()->ID(), graph.programId);
}

TEST(OrmEntities, IdentitiesAndSaveErrors)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    TObjectManager& m = db.Reopen();
    TIBF_File* file = m.Find<TIBF_File>(graph.fileId);
    ASSERT_NE(file, nullptr);
    // One manager keeps one object per row: a second Find, and FindAll after it, must return the
    // same pointer and not an equal copy.
    EXPECT_EQ(m.Find<TIBF_File>(graph.fileId), file);
    EXPECT_EQ(m.FindAll<TIBF_File>(), std::vector<TIBF_File*>{file});
    // The anchor is found through its parent class too, as the same object.
    EXPECT_EQ(m.Find<TIQZ_UserExtension>(graph.anchorId), m.FindFirst<TIBF_UserExtension>());

    // The file was found through this manager, so it is already persistent and cannot be saved as
    // new.
    EXPECT_THROW(m.Save(file), EObjectAlreadyPersistent);
    auto copy = std::make_unique<TIBF_Program>();
    ClassAttribute<Id>(copy->ClassType()); // the id member is "ID"
    // Gives an unmanaged program the id of a stored one. Plain Save must refuse it because it has
    // an id at all, whether or not that id is in use.
    SetField(copy.get(), QStringLiteral("ID"), Value(graph.programId));
    EXPECT_THROW(m.Save(std::move(copy)), ECannotSaveWithId);
    // Brings the stored program into the manager, so that the id is already taken by a managed
    // object when QuendraSaveWithID is asked to accept a second one.
    m.Find<TIBF_Program>(graph.programId);
    EXPECT_THROW(m.QuendraSaveWithID(std::move(copy)), EObjectAlreadyPersistent);
    // An id that no row has is accepted and kept: the program must be found under this very id by
    // a new manager, and not under a generated one.
    const QUuid serverId = qern::NewGuid();
    auto fromServer = std::make_unique<TIBF_Program>();
    SetField(fromServer.get(), QStringLiteral("ID"), Value(serverId));
    fromServer->SetTitle(QStringLiteral("From the server"));
    m.QuendraSaveWithID(std::move(fromServer));
    m.Flush();
    EXPECT_EQ(db.Reopen().Find<TIBF_Program>(serverId)->Title(), "From the server");
}

TEST(OrmEntities, OnePropertyChangeIsOneUpdate)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    TObjectManager& m = db.Reopen();
    auto* anchor = m.FindFirst<TIBF_UserExtension>();
    TIBF_File* file = anchor->TransferFiles()[0];
    TIBF_AreaItem* item = file->Areas()[1]->AreaItems()[2];
    item->SetName(QStringLiteral("Edited"));
    // Loading the graph has filled the list with reads; it is emptied so that the counts cover the
    // save and the flush.
    db.statements.clear();
    m.SaveOrUpdate(anchor);
    m.Flush();
    // The anchor was saved, and the edited item sits three lists below it. Still a single
    // statement is expected, naming the one changed column: the unchanged owners on the path must
    // not be written.
    ASSERT_EQ(db.Count("UPDATE"), 1);
    EXPECT_EQ(db.statements.filter("UPDATE").first(),
              "UPDATE \"IBF_AreaItem\" SET \"Name\" = ? WHERE \"IBF_AreaItem_ID\" = ?");
    EXPECT_EQ(db.Count("INSERT"), 0);

    // A generic column: one change in the change list, one column written.
    item->SetS100(3, QStringLiteral("three"));
    const auto changes = m.GetChanges(item);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "S100_3");
    EXPECT_EQ(changes[0].propertyName, "FS100_3");
    EXPECT_EQ(changes[0].newValue, "three");
    db.statements.clear();
    // No SaveOrUpdate comes before this flush: for an object the manager already holds, Flush
    // finds the edit by itself.
    m.Flush();
    ASSERT_EQ(db.Count("UPDATE"), 1);
    EXPECT_EQ(db.statements.filter("UPDATE").first(),
              "UPDATE \"IBF_AreaItem\" SET \"S100_3\" = ? WHERE \"IBF_AreaItem_ID\" = ?");
    // The flush makes the written values the new basis for comparison, so the item no longer
    // counts as changed.
    EXPECT_FALSE(m.IsObjectChanged(item));
    EXPECT_EQ(db.Reopen().Find<TIBF_AreaItem>(graph.itemId)->S100(3), QStringLiteral("three"));
}

// A link column holding text that is no id (written by other means) is kept
// as it was read: the link reads as none, and an edit of the row writes the
// link it now has.
TEST(OrmEntities, LinkColumnWithoutAnIdIsKeptAsRead)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    // The text 'none' matches no program, so a foreign key check would refuse the next statement.
    // Enforcement stays off for the rest of this test.
    db.connection->Execute(QStringLiteral("PRAGMA foreign_keys = off"));
    db.connection->Execute(QStringLiteral("UPDATE \"IBF_File\" SET \"IBF_File_Program_ID\" = 'none'"));
    TObjectManager& m = db.Reopen();
    TIBF_File* file = m.Find<TIBF_File>(graph.fileId);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Program(), nullptr);
    file->SetGoogleAddress(QStringLiteral("Edited"));
    db.statements.clear();
    m.Flush();
    ASSERT_EQ(db.Count("UPDATE"), 1);
    // One member was edited, yet two columns are written. The stored link text differs from the
    // empty link the object now has, so the link column joins the update.
    EXPECT_EQ(db.statements.filter("UPDATE").first(),
              "UPDATE \"IBF_File\" SET \"GoogleAddress\" = ?, \"IBF_File_Program_ID\" = ? WHERE \"IBF_File_ID\" = ?");
    // The test for NULL is made in SQL, because an empty or unreadable text could also come back
    // as no link once it passed through the mapping.
    auto st = db.connection->Prepare(QStringLiteral("SELECT \"IBF_File_Program_ID\" IS NULL FROM \"IBF_File\""));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ColumnInt64(0), 1);
}

TEST(OrmEntities, RemovingAFileCascadesAndLeavesProgramAndBuilding)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    TObjectManager& m = db.Reopen();
    TIBF_File* file = m.Find<TIBF_File>(graph.fileId);
    // The building still lists the file; it goes with the file.
    m.Find<TIBF_Building>(graph.buildingId)->Files().Remove(file);
    m.Remove(file);
    // The graph put rows in each of these tables, among them two areas, six items and two tiered
    // costs, so a count of 0 proves a deletion. No Flush is called: Remove has reached the
    // database when it returns.
    for (const char* table :
         {"IBF_File", "IBF_Area", "IBF_AreaItem", "IBF_ControlAreaItem", "IBF_Utility", "IBF_TieredCost",
          "IBF_OperatingSchedule", "IBF_ToDo", "IBF_ClientInfo", "IBF_BuildingInfo"})
        EXPECT_EQ(db.Rows(table), 0) << table;
    // The file links to its program and building without owning them, and the anchor owns the file
    // and not the other way round, so one row of each remains.
    EXPECT_EQ(db.Rows("IBF_Program"), 1);
    EXPECT_EQ(db.Rows("IBF_Building"), 1);
    EXPECT_EQ(db.Rows("IQZ_UserExtension"), 1);
    EXPECT_FALSE(file->FileID().isEmpty()); // readable until the manager is cleared
    EXPECT_EQ(db.Reopen().FindFirst<TIBF_UserExtension>()->TransferFiles().Count(), 0);
}

TEST(OrmEntities, DroppedColumnIsAddedBackAndRowsKeepTheirData)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    const QString name = db.manager->Find<TIBF_AreaItem>(graph.itemId)->Name();
    // The name was copied out beforehand, since the manager goes now. None is at work while the
    // table changes under it; the later Reopen creates the next one.
    db.manager.reset();
    db.connection->DisableForeignKeys();
    db.connection->Execute(QStringLiteral("ALTER TABLE \"IBF_AreaItem\" DROP COLUMN \"MeasureID\""));
    db.connection->EnableForeignKeys();
    const TSchemaValidation v = db.database->ValidateDatabase();
    // A missing column is reported as an action to take and not as an error, which is what lets
    // UpdateDatabase put it back.
    EXPECT_TRUE(v.errors.isEmpty());
    EXPECT_EQ(v.actions, QStringList{"Create column IBF_AreaItem.MeasureID"});
    db.database->UpdateDatabase();
    EXPECT_TRUE(db.database->ValidateDatabase().IsValid());
    TIBF_AreaItem* item = db.Reopen().Find<TIBF_AreaItem>(graph.itemId);
    EXPECT_EQ(item->Name(), name);
    // The column returns without its old contents and reads as null, while the other columns keep
    // theirs. The six rows are two areas of three items.
    EXPECT_FALSE(item->MeasureID().has_value());
    EXPECT_EQ(db.Rows("IBF_AreaItem"), 6);
}

TEST(OrmEntities, SettingsWithFileStatesSyncStateAndUserData)
{
    ModelDb db;
    auto* settings = new TQXSettings;
    settings->SetPortalURL(QStringLiteral("https://portal"));
    settings->SetPassword(QStringLiteral("secret"));
    settings->SetSyncState(new TQXSyncState);
    settings->SyncState()->SetIsFirstSyncDone(true);
    settings->SetUserData(new TQXUserData);
    for (int i = 0; i < 2; ++i) {
        auto* state = new TQXFileState;
        state->SetFileOid(qern::NewGuid());
        settings->FileStates().Add(state);
    }
    // The settings object has no id yet, so it is inserted, and the sync state, user data and file
    // states come along through it.
    db.manager->SaveOrUpdate(settings);
    db.manager->Flush();
    // Copied by value before Reopen. The second state is chosen so that the later check also
    // covers the list order.
    const QUuid secondOid = *settings->FileStates()[1]->FileOid();

    TObjectManager& m = db.Reopen();
    auto* back = m.FindFirst<TQXSettings>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PortalURL(), "https://portal");
    EXPECT_EQ(back->Password(), ""); // never stored
    EXPECT_EQ(back->CameraIndex(), 0);
    ASSERT_EQ(back->FileStates().Count(), 2); // held directly: loaded with the row
    EXPECT_EQ(back->FileStates()[1]->FileOid(), secondOid);
    ASSERT_NE(back->SyncState(), nullptr);
    EXPECT_TRUE(back->SyncState()->IsFirstSyncDone());
    EXPECT_NE(back->UserData(), nullptr);

    // A state taken out of the list loses its place, and the row stays.
    back->FileStates().Delete(0);
    m.Flush();
    // Two states were saved and one was taken out: the list reads back with one, while the table
    // still has both rows. Removing a state from the list clears its tie to the settings and
    // deletes nothing.
    EXPECT_EQ(db.Reopen().FindFirst<TQXSettings>()->FileStates().Count(), 1);
    EXPECT_EQ(db.Rows("QXFileState"), 2);
}

TEST(OrmEntities, ValueListOrganizationIsReadWithTheRow)
{
    ModelDb db;
    auto* organization = new TIQZ_Organization;
    organization->SetName(QStringLiteral("Org"));
    // Saved first, so the organization has an id and a row by the time the entry's link column
    // refers to it.
    db.manager->Save(organization);
    auto* entry = new TIBF_ValueList;
    entry->SetStringValue(QStringLiteral("v"));
    // The link is set through the field descriptor. The cast gives Value the base pointer, the
    // form in which it carries object links.
    SetField(entry, QStringLiteral("FOrganization"), Value(static_cast<TObject*>(organization)));
    db.manager->Save(entry);
    const QUuid id = entry->ID();
    TObjectManager& m = db.Reopen();
    TIBF_ValueList* back = m.Find<TIBF_ValueList>(id);
    ASSERT_NE(back->Organization(), nullptr);
    EXPECT_EQ(back->Organization()->Name(), "Org");
}

namespace {

// Loads every link and list of the graph (what the screens end up reading).
void LoadAll(TObject* root, const TObjectManager& m)
{
    // The text is thrown away; Dump is called because it loads each holder it passes. A link that
    // is not owned is loaded too, but its target's own members are not visited.
    QStringList ignored;
    Dump(root, m, ignored);
}

// Sums the recorded statements that change rows. Clear statements first, or the inserts of the
// graph are counted too.
int Writes(const ModelDb& db) { return db.Count("UPDATE") + db.Count("INSERT") + db.Count("DELETE"); }

} // namespace

TEST(OrmEntities, UnchangedGraphIsNotWritten)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    TObjectManager& m = db.Reopen();
    auto* anchor = m.FindFirst<TIBF_UserExtension>();
    // Loading everything first makes the test strict: each value that was read is compared with
    // its stored form, and a conversion that does not return the same value would cause a write.
    LoadAll(anchor, m);
    db.statements.clear();
    m.SaveOrUpdate(anchor);
    m.Flush();
    EXPECT_EQ(Writes(db), 0) << db.statements.join('\n').toStdString();

    // Written once, an edit is not written again; a value set to what it holds writes nothing new either.
    TIBF_AreaItem* item = anchor->TransferFiles()[0]->Areas()[1]->AreaItems()[2];
    item->SetName(QStringLiteral("Edited"));
    m.Flush();
    item->SetName(QStringLiteral("Edited"));
    // The second SetName gives the value just flushed, so the counts taken from here must stay at
    // zero although a setter was called.
    db.statements.clear();
    m.SaveOrUpdate(anchor);
    m.Flush();
    EXPECT_EQ(Writes(db), 0) << db.statements.join('\n').toStdString();
}

// A walk in a bulk-load scope reads the graph a list at a time would read,
// every value, order and link alike, and leaves nothing to write.
TEST(OrmEntities, BulkWalkReadsTheSameGraphAndWritesNothing)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    QStringList single;
    TObjectManager& first = db.Reopen();
    // The reference dump comes from a manager of its own. The bulk walk then starts with another
    // new manager, so it cannot profit from lists that are already loaded.
    Dump(first.FindFirst<TIBF_UserExtension>(), first, single);
    TObjectManager& m = db.Reopen();
    auto* anchor = m.FindFirst<TIBF_UserExtension>();
    QStringList bulk;
    {
        // The braces end the bulk load before the save below. The anchor is found outside the
        // scope; the lists and links under it are read inside.
        TObjectManager::TBulkLoad scope(m);
        Dump(anchor, m, bulk);
    }
    EXPECT_EQ(bulk, single);
    db.statements.clear();
    m.SaveOrUpdate(anchor);
    m.Flush();
    EXPECT_EQ(Writes(db), 0) << db.statements.join('\n').toStdString();
}

// Every way an edit reaches an entity is written by the next save of the
// anchor, however little else changed.
TEST(OrmEntities, EveryKindOfEditIsWritten)
{
    using Anchor = TIBF_UserExtension;
    // An edit runs on the loaded graph, and its check runs on the anchor a new manager reads back.
    // A check must therefore navigate from its argument and not keep a pointer from the edit.
    struct Case {
        const char* name;
        std::function<void(Anchor*)> edit;
        std::function<void(Anchor*)> check;
    };
    // These two look the object up afresh from the anchor they are given, so the same lambda
    // serves the edit and the check, which work on different objects for the same row.
    const auto file = [](Anchor* a) { return a->TransferFiles()[0]; };
    const auto item = [&](Anchor* a) { return file(a)->Areas()[1]->AreaItems()[2]; };
    // Areas start with three items each. A check that finds four in the first area therefore
    // proves that one was moved there by its link or added through the list.
    const std::vector<Case> cases{
        {"notifying setter", [&](Anchor* a) { item(a)->SetName(QStringLiteral("Renamed")); },
         [&](Anchor* a) { EXPECT_EQ(item(a)->Name(), "Renamed"); }},
        {"nullable set to null",
         [&](Anchor* a) {
             // Fill leaves some nullable members null, and clearing such a one would prove
             // nothing. If the counter shifts and this fails, the fill order has changed and not
             // the saving. The assertion leaves just this lambda.
             ASSERT_TRUE(file(a)->Areas()[0]->Depth().has_value());
             file(a)->Areas()[0]->SetDepth(std::nullopt);
         },
         [&](Anchor* a) { EXPECT_FALSE(file(a)->Areas()[0]->Depth().has_value()); }},
        {"generic column", [&](Anchor* a) { item(a)->SetF(5, 1.25); },
         [&](Anchor* a) { EXPECT_EQ(item(a)->F(5), 1.25); }},
        {"generic column set to null",
         [&](Anchor* a) {
             ASSERT_TRUE(item(a)->F(3).has_value());
             item(a)->SetF(3, std::nullopt);
         },
         [&](Anchor* a) { EXPECT_FALSE(item(a)->F(3).has_value()); }},
        {"link set to a new object",
         [&](Anchor* a) {
             // The program is not saved by hand; the cascade from the file has to insert it before
             // the file's link can refer to it.
             auto* program = new TIBF_Program;
             program->SetTitle(QStringLiteral("New program"));
             file(a)->SetProgram(program);
         },
         [&](Anchor* a) { EXPECT_EQ(file(a)->Program()->Title(), "New program"); }},
        {"link cleared", [&](Anchor* a) { file(a)->SetProgram(nullptr); },
         [&](Anchor* a) { EXPECT_EQ(file(a)->Program(), nullptr); }},
        {"link set to a managed object", [&](Anchor* a) { item(a)->SetArea(file(a)->Areas()[0]); },
         [&](Anchor* a) { EXPECT_EQ(file(a)->Areas()[0]->AreaItems().Count(), 4); }},
        {"new object in the list of an otherwise unchanged owner",
         [&](Anchor* a) {
             auto* added = new TIBF_AreaItem; // no link to the area: the list gives it
             added->SetName(QStringLiteral("Added"));
             file(a)->Areas()[0]->AreaItems().Add(added);
         },
         [&](Anchor* a) {
             TIBF_Area* area = file(a)->Areas()[0];
             ASSERT_EQ(area->AreaItems().Count(), 4);
             EXPECT_EQ(area->AreaItems()[3]->Name(), "Added");
             EXPECT_EQ(area->AreaItems()[3]->Area(), area);
         }},
        {"list member taken out", [&](Anchor* a) { a->TransferFiles().Delete(0); },
         [&](Anchor* a) { EXPECT_EQ(a->TransferFiles().Count(), 0); }},
        {"list member added",
         [&](Anchor* a) {
             auto* second = new TIBF_File;
             second->SetFileID(QStringLiteral("Second"));
             a->TransferFiles().Add(second);
         },
         [&](Anchor* a) {
             ASSERT_EQ(a->TransferFiles().Count(), 2);
             EXPECT_EQ(a->TransferFiles()[1]->FileID(), "Second");
         }},
        {"field set through the descriptor",
         [&](Anchor* a) { SetField(item(a), QStringLiteral("FName"), Value(QStringLiteral("By field"))); },
         [&](Anchor* a) { EXPECT_EQ(item(a)->Name(), "By field"); }},
        {"property set through the descriptor",
         [&](Anchor* a) {
             // Properties and fields have different names in the descriptors: F7 is the property
             // for F(7), while FI2 in the next case is the field behind I(2).
             PropertyOf(item(a)->ClassType(), QStringLiteral("F7")).set(item(a), Value(7.5));
             PropertyOf(file(a)->ClassType(), QStringLiteral("GoogleAddress"))
                 .set(file(a), Value(QStringLiteral("By property")));
         },
         [&](Anchor* a) {
             EXPECT_EQ(item(a)->F(7), 7.5);
             EXPECT_EQ(file(a)->GoogleAddress(), "By property");
         }},
        {"generic field set through the descriptor",
         [&](Anchor* a) { SetField(item(a), QStringLiteral("FI2"), Value(qint64(42))); },
         [&](Anchor* a) { EXPECT_EQ(item(a)->I(2), 42); }},
    };
    // Objects read back from the database, and the objects just saved.
    for (const bool reopen : {true, false})
        for (const Case& c : cases) {
            // Thirteen edits run twice, each on its own database, so the trace names both the edit
            // and the origin of the objects.
            SCOPED_TRACE(std::string(c.name) + (reopen ? ", read back" : ", just saved"));
            ModelDb db;
            ModelGraph graph(*db.manager);
            // The second round keeps the manager that saved the graph. There the values to compare
            // with come from saving and not from reading a row, and edits must be noticed all the
            // same.
            TObjectManager& m = reopen ? db.Reopen() : *db.manager;
            auto* anchor = m.Find<Anchor>(graph.anchorId);
            LoadAll(anchor, m);
            c.edit(anchor);
            m.SaveOrUpdate(anchor);
            m.Flush();
            // A further flush without an edit must be silent, which shows that the first one
            // brought the stored values up to date.
            db.statements.clear();
            m.Flush();
            EXPECT_EQ(Writes(db), 0) << "written twice";
            TObjectManager& reopened = db.Reopen();
            auto* back = reopened.FindFirst<Anchor>();
            c.check(back);
        }
}

// The change list and the changed flag compare with what is stored: as read,
// as saved, as last flushed or as refreshed.
TEST(OrmEntities, ChangesAreToldAgainstTheStoredValues)
{
    for (const bool reopen : {true, false}) {
        SCOPED_TRACE(reopen ? "read back" : "just saved");
        ModelDb db;
        ModelGraph graph(*db.manager);
        TObjectManager& m = reopen ? db.Reopen() : *db.manager;
        auto* item = m.Find<TIBF_AreaItem>(graph.itemId);
        const QString stored = item->Name();
        EXPECT_FALSE(m.IsObjectChanged(item));
        EXPECT_TRUE(m.GetChanges(item).empty());

        // Two edits of one member make one change. Its old value is the stored name and not
        // "First", which never reached the database.
        item->SetName(QStringLiteral("First"));
        item->SetName(QStringLiteral("Second"));
        auto changes = m.GetChanges(item);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].name, "Name");
        EXPECT_EQ(changes[0].oldValue, stored);
        EXPECT_EQ(changes[0].newValue, "Second");
        // The comparison is by value, so putting the stored name back takes the change away.
        item->SetName(stored);
        EXPECT_FALSE(m.IsObjectChanged(item)) << "set back to the stored value";

        // Flushing makes "Flushed" the stored name. The next change list then has the S100 edit
        // alone.
        item->SetName(QStringLiteral("Flushed"));
        m.Flush();
        // Fill may have left this column null. The change list gives the old value as text, so
        // null and empty both count as the empty string here.
        const QString storedText = item->S100(3).value_or(QString());
        item->SetS100(3, QStringLiteral("three"));
        changes = m.GetChanges(item);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].name, "S100_3");
        EXPECT_EQ(changes[0].oldValue, storedText);

        // Refresh reads the row again: the unflushed S100 edit is dropped, while the name stays
        // "Flushed" because it had been written. The row just read is then what later changes are
        // compared with.
        m.Refresh(item);
        EXPECT_EQ(item->Name(), "Flushed");
        EXPECT_EQ(item->S100(3).value_or(QString()), storedText);
        EXPECT_FALSE(m.IsObjectChanged(item));
        item->SetName(QStringLiteral("After refresh"));
        changes = m.GetChanges(item);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].oldValue, "Flushed");
    }
}

TEST(OrmEntities, PlainSettersOfStandAloneRecordsAreWritten)
{
    ModelDb db;
    auto* hash = new TBOTableHash;
    hash->SetTypeName(QStringLiteral("TIBF_File"));
    db.manager->Save(hash);
    auto* settings = new TQXSettings;
    db.manager->SaveOrUpdate(settings);
    db.manager->Flush();

    TObjectManager& m = db.Reopen();
    m.FindFirst<TBOTableHash>()->SetHash(QStringLiteral("ABC"));
    // This and the next FindFirst return the same managed settings object, so both edits end up on
    // one row. The new sync state is stored through it, without a Save of its own.
    m.FindFirst<TQXSettings>()->SetUsageCounter(3);
    m.FindFirst<TQXSettings>()->SetSyncState(new TQXSyncState);
    m.Flush();
    TObjectManager& back = db.Reopen();
    EXPECT_EQ(back.FindFirst<TBOTableHash>()->Hash(), "ABC");
    EXPECT_EQ(back.FindFirst<TQXSettings>()->UsageCounter(), 3);
    EXPECT_NE(back.FindFirst<TQXSettings>()->SyncState(), nullptr);
}

// A flush that fails writes nothing and forgets nothing: the next one writes every edit.
TEST(OrmEntities, EditsOfAFailedFlushAreWrittenByTheNext)
{
    ModelDb db;
    ModelGraph graph(*db.manager);
    // The trigger refuses an item's update when the new name is 'refused', so the test can lift
    // the obstacle by renaming. ABORT undoes the failing statement alone; what the flush wrote
    // earlier has to be undone by its rollback.
    db.connection->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"IBF_AreaItem\" "
                                          "WHEN NEW.\"Name\" = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    TObjectManager& m = db.Reopen();
    auto* anchor = m.FindFirst<TIBF_UserExtension>();
    LoadAll(anchor, m);
    TIBF_File* file = anchor->TransferFiles()[0];
    TIBF_AreaItem* refused = file->Areas()[1]->AreaItems()[2];
    file->SetGoogleAddress(QStringLiteral("Kept"));
    refused->SetName(QStringLiteral("refused"));
    // Three kinds of work are pending: an edit that would succeed, one that is refused and a new
    // object known through the list alone. The next flush must store each of them.
    auto* added = new TIBF_Area;
    added->SetName(QStringLiteral("Added"));
    file->Areas().Add(added);
    EXPECT_THROW(m.Flush(), EDatabaseError);
    // The graph has two areas, so the new one must not have survived the failed flush.
    EXPECT_EQ(db.Rows("IBF_Area"), 2);

    refused->SetName(QStringLiteral("Accepted"));
    m.Flush();
    TObjectManager& back = db.Reopen();
    TIBF_File* stored = back.Find<TIBF_File>(graph.fileId);
    EXPECT_EQ(stored->GoogleAddress(), "Kept");
    EXPECT_EQ(back.Find<TIBF_AreaItem>(graph.itemId)->Name(), "Accepted");
    ASSERT_EQ(stored->Areas().Count(), 3);
    EXPECT_EQ(stored->Areas()[2]->Name(), "Added");
}

// A unit of work (a popup's Done, a removal) whose store fails: every object
// it wrote gets back what it held, whenever it was loaded and whatever the
// unit committed on the way, so that no later flush stores the given-up work.
namespace {

struct UnitOfWorkDb {
    // Initialisation follows the order of declaration: the graph is saved through the first
    // manager, then Reopen replaces it and m refers to the new one. Calling db.Reopen() later
    // would leave m dangling, which is why StoredName builds its own manager.
    UnitOfWorkDb() : graph(*db.manager), m(db.Reopen()) { }
    // Every such statement on the table fails until Allow.
    void Refuse(const QString& table, const QString& statement = QStringLiteral("UPDATE"))
    {
        // The trigger has no condition, so the chosen statement fails for every row of the table.
        // Its name is made from the table, so refuse a table once only until Allow is called.
        db.connection->Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON \"%1\" "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(table, statement));
        refused << table;
    }
    void Allow()
    {
        for (const QString& table : std::as_const(refused))
            db.connection->Execute(QStringLiteral("DROP TRIGGER refuse_%1").arg(table));
        // Emptied so that a second Allow does not try to drop triggers that are gone.
        refused.clear();
    }
    // The unit's work, then a store that fails and the put-back.
    void FailedUnit(const std::function<void()>& work)
    {
        // The order matters: the put-back has to happen while the unit is still open, after the
        // flush has failed and before the unit ends. The work must include an edit that a refused
        // table rejects, or the expected error does not come.
        m.BeginUnitOfWork();
        work();
        EXPECT_THROW(m.Flush(), EDatabaseError);
        m.PutBackUnitOfWork();
        m.EndUnitOfWork();
    }
    // What a manager that has read nothing finds.
    template <typename T>
    QString StoredName(const QUuid& id) const
    {
        // A manager of its own reads the row, so the answer is what the database holds, whatever
        // u.m has in memory, and u.m loads nothing through it. The objects go with this manager,
        // hence the name is returned as a copy.
        TObjectManager fresh(*db.connection, db.mapping);
        T* stored = fresh.Find<T>(id);
        return stored ? stored->Name() : QStringLiteral("(none)");
    }

    ModelDb db;
    ModelGraph graph;
    TObjectManager& m;
    QStringList refused;
};

} // namespace

TEST(OrmUnitOfWork, AnObjectLoadedInTheUnitIsPutBackToWhatWasLoaded)
{
    // How the written area is reached; the first was loaded before the unit.
    using TReach = std::function<TIBF_Area*(TObjectManager&, const ModelGraph&)>;
    struct TCase {
        const char* name;
        bool beforeUnit;
        TReach reach;
    };
    // The three ways lead to the same row: areaId belongs to the file's second area, and itemId is
    // an item of that area. The cases differ just in when and how it is first loaded.
    const TReach find = [](TObjectManager& m, const ModelGraph& g) { return m.Find<TIBF_Area>(g.areaId); };
    const TReach lazyList
        = [](TObjectManager& m, const ModelGraph& g) { return m.Find<TIBF_File>(g.fileId)->Areas()[1]; };
    const TReach lazyLink
        = [](TObjectManager& m, const ModelGraph& g) { return m.Find<TIBF_AreaItem>(g.itemId)->Area(); };
    for (const TCase& c : {TCase{"loaded before the unit", true, find}, TCase{"found in the unit", false, find},
                           TCase{"a lazy list read in the unit", false, lazyList},
                           TCase{"a lazy link read in the unit", false, lazyLink}}) {
        SCOPED_TRACE(c.name);
        UnitOfWorkDb u;
        // For the cases that load inside the unit the pointer stays null here, and the work below
        // fetches the area between the begin and the put-back.
        TIBF_Area* area = c.beforeUnit ? c.reach(u.m, u.graph) : nullptr;
        const QString stored = u.StoredName<TIBF_Area>(u.graph.areaId);
        u.Refuse(QStringLiteral("IBF_Area"));
        u.FailedUnit([&] {
            if (!area)
                area = c.reach(u.m, u.graph);
            area->SetName(QStringLiteral("given up"));
        });
        u.Allow();
        EXPECT_EQ(area->Name(), stored);
        // With the trigger gone, an edit that was still pending would now be written. The
        // unchanged name in the database shows that the put-back reached the manager's view too
        // and not just the member.
        u.m.Flush();
        EXPECT_EQ(u.StoredName<TIBF_Area>(u.graph.areaId), stored);
    }
}

// A commit in the unit (a Save, a Remove, the settings' own save) stores
// what it stores; the unit's other writes are still put back.
TEST(OrmUnitOfWork, ACommitEndsOnlyTheCopiesOfWhatItStored)
{
    struct TCase {
        const char* name;
        std::function<void(TObjectManager&, TIBF_File*)> commit;
        qint64 settingsStored;
        qint64 todosStored;
    };
    const auto saveSettings = [](TObjectManager& m, TIBF_File*) { m.SaveOrUpdate(new TQXSettings); };
    for (const TCase& c :
         {TCase{"a save", saveSettings, 1, 1},
          TCase{"a removal", [](TObjectManager&m, TIBF_File*file) { m.Remove(file->ToDo()[0]); }, 0, 0},
          TCase{"a save on another thread",
                [&](TObjectManager&m, TIBF_File*file) { std::thread([&] { saveSettings(m, file); }).join(); }, 1, 1}}) {
        SCOPED_TRACE(c.name);
        UnitOfWorkDb u;
        TIBF_File* file = u.m.Find<TIBF_File>(u.graph.fileId);
        TIBF_Area* area = file->Areas()[0];
        const QString stored = area->Name();
        // The refused table is the items', not the areas', so the area's own update meets no
        // obstacle. Its name can return to the old value only through the put-back.
        u.Refuse(QStringLiteral("IBF_AreaItem"));
        u.FailedUnit([&] {
            // One edit is made before the commit and one after it. The second is the one that
            // makes the final flush fail.
            area->SetName(QStringLiteral("given up"));
            c.commit(u.m, file);
            file->Areas()[1]->AreaItems()[2]->SetName(QStringLiteral("given up"));
        });
        u.Allow();
        EXPECT_EQ(area->Name(), stored);
        u.m.Flush();
        EXPECT_EQ(u.StoredName<TIBF_Area>(area->ID()), stored);
        // What the commit stored stays stored.
        EXPECT_EQ(u.db.Rows("QXSettings"), c.settingsStored);
        EXPECT_EQ(u.db.Rows("IBF_ToDo"), c.todosStored);
    }
}

// Controlled Items' tick: a new link put under an item is inserted by the
// flush's cascade, given up with the failed flush and unlinked by the
// put-back: freed then (LeakSanitizer sees none). A new link put there
// before the unit stays for the next flush.
TEST(OrmUnitOfWork, ANewObjectAFailedFlushReachedIsFreedWhenThePutBackUnlinksIt)
{
    UnitOfWorkDb u;
    // The graph gave this item two controlled links already, which the counts below include.
    TIBF_AreaItem* control = u.m.Find<TIBF_File>(u.graph.fileId)->Areas()[0]->AreaItems()[0];
    const auto newLink = [control] {
        auto* link = new TIBF_ControlAreaItem;
        link->SetControl(control);
        control->ControlledItems().Add(link);
        return link;
    };
    // Made before the unit begins but still unsaved, so the failing flush tries to insert it as
    // well; the put-back must nevertheless leave it in the list.
    TIBF_ControlAreaItem* before = newLink();
    u.Refuse(QStringLiteral("IBF_ControlAreaItem"), QStringLiteral("INSERT"));
    // The returned pointer is dropped on purpose: the put-back frees this link, so a copy of it
    // would dangle.
    u.FailedUnit([&] { (void)newLink(); });
    u.Allow();
    // Two links from the graph and the one made before the unit; the link made inside it is gone.
    ASSERT_EQ(control->ControlledItems().Count(), 3);
    EXPECT_EQ(control->ControlledItems()[2], before);
    // Inserts are allowed again, and the earlier link is stored without being added a second time:
    // the table goes from two rows to three, and the manager now holds it.
    u.m.Flush();
    EXPECT_EQ(u.db.Rows("IBF_ControlAreaItem"), 3);
    EXPECT_TRUE(u.m.IsManaged(before));
}
