/*
 * Runs an object-relational manager against a real SQL database: object graphs are saved, changed,
 * flushed and removed, and the result is checked in memory, in the rows and in the recorded
 * statements. The GraphDb fixture stores one linked graph, SharedValueDb three files with one
 * date. The usual path is to change objects, flush, call Reopen and read the rows back through the
 * manager it returns. That call replaces the fixture's manager, so ids are carried across it and
 * objects are looked up again. Statement counts cover what ran since the last ResetCounts, which
 * therefore goes directly before the step being measured.
 */
#include "OrmFixtures.h"

#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "platform/orm/OrmExceptions.h"

#include <QVariant>
#include <gtest/gtest.h>

using namespace qern::orm;
using qern::rtti::Value;

namespace {

// An anchor with one file (program, info, 2 areas x 3 items, the first item
// controlling two others) and two notes, all new.
TTS_Anchor* NewGraph(TTS_Program* program)
{
    // The objects are made with plain new and joined by hand, because the whole graph goes to Save
    // through the anchor alone. Until that call nothing here owns them.
    auto* anchor = new TTS_Anchor;
    anchor->FLabel = QStringLiteral("device");
    anchor->FDevice = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    auto* file = new TTS_File;
    file->FName = QStringLiteral("F-1");
    file->FKind = TTS_Kind::tkHuge;
    file->FCount = 3;
    file->FAmount = 1.25;
    // The value counts days from 1899-12-30: 45000 is 2023-03-15 and the half is noon. The change
    // list test expects this date as its old value.
    file->FCreated = TDateTime{45000.5};
    file->FLocked = true;
    file->FNote = QStringLiteral("note");
    file->FOid = QUuid::fromString(QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}"));
    file->FProgram.Set(program);
    auto* info = new TTS_Info;
    info->FCompany = QStringLiteral("ACME");
    info->FFile.Set(file);
    // Both ends of the one-to-one link are set, which makes a cycle that saving and loading have
    // to get through.
    file->FInfo.Set(info);
    for (int a = 0; a < 2; ++a) {
        auto* area = new TTS_Area;
        area->FName = QStringLiteral("Area %1").arg(a);
        // Area 0 has a width and area 1 has none, so the round trip covers a value and a null in
        // the same column.
        area->FWidth = a == 0 ? Nullable<double>(12.5) : std::nullopt;
        area->FFile.Set(file);
        file->FAreas.Peek().Add(area);
        for (int i = 0; i < 3; ++i) {
            auto* item = new TTS_Item;
            item->FName = QStringLiteral("Item %1.%2").arg(a).arg(i);
            item->FCount = i;
            item->FArea.Set(area);
            // Each item fills a different member of the family: item 0 gets S100_1 = "s0", item 2
            // gets S100_3 = "s2". The members left unset must read back as an empty QVariant,
            // which shows that values do not slip into a neighbouring column.
            item->SetFamily(QStringLiteral("S100_%1").arg(i + 1), Value(QStringLiteral("s%1").arg(i)));
            item->SetFamily(QStringLiteral("F2"), Value(0.1 * (i + 1)));
            if (i == 2)
                item->SetFamily(QStringLiteral("SUnlimited_1"), Value(QString(300, QLatin1Char('x'))));
            area->FItems.Peek().Add(item);
        }
    }
    // Both links hang on the first item of the first area and point back to that same item as
    // their control. They get the link ids 00000001... and 00000002... and the counts 5 and 6,
    // which the round trip test looks up by position.
    TTS_Item* control = file->FAreas.Peek()[0]->FItems.Peek()[0];
    for (int c = 0; c < 2; ++c) {
        auto* link = new TTS_Control;
        link->FControl.Set(control);
        link->FLinkID = QUuid::fromString(QStringLiteral("{0000000%1-0000-0000-0000-000000000000}").arg(c + 1));
        link->FControlledCount = c + 5;
        control->FControls.Peek().Add(link);
    }
    anchor->FFiles.Peek().Add(file);
    for (const char* text : {"first", "second"}) {
        auto* note = new TTS_Note;
        note->FText = QString::fromLatin1(text);
        anchor->FNotes.Peek().Add(note);
    }
    return anchor;
}

// Saves the program first and on its own, because the file links to it and the foreign key needs
// its row. NewGraph then gets the managed instance from Find, not a second object with the same
// id. The fixture keeps ids and no pointers, so Anchor() and File() work with whichever manager is
// current.
struct GraphDb : OrmTestDb {
    GraphDb()
    {
        auto program = std::make_unique<TTS_Program>();
        program->FTitle = QStringLiteral("Program");
        programId = manager->Save(std::move(program))->ID;
        TTS_Anchor* anchor = NewGraph(manager->Find<TTS_Program>(programId));
        manager->Save(anchor);
        anchorId = anchor->ID;
        fileId = anchor->FFiles.Peek()[0]->ID;
    }
    TTS_Anchor* Anchor() { return manager->Find<TTS_Anchor>(anchorId); }
    TTS_File* File() { return manager->Find<TTS_File>(fileId); }
    QUuid programId, anchorId, fileId;
};

} // namespace

TEST(OrmObjectManager, GraphRoundTripsThroughAFreshManager)
{
    // The graph was built and saved by the first manager. Reading it through the one from Reopen
    // makes the checks below depend on the rows and not on the objects still in memory.
    GraphDb db;
    TObjectManager& m = db.Reopen();
    auto* anchor = m.FindFirst<TTS_Anchor>();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->ID, db.anchorId);
    EXPECT_EQ(anchor->FLabel, "device");
    EXPECT_EQ(anchor->FDevice, QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
    // Lists come back in the order in which their members were added, and the checks by index
    // below rely on it.
    ASSERT_EQ(anchor->Notes().Count(), 2);
    EXPECT_EQ(anchor->Notes()[0]->FText, "first");
    EXPECT_EQ(anchor->Notes()[1]->FText, "second");
    ASSERT_EQ(anchor->Files().Count(), 1);

    TTS_File* file = anchor->Files()[0];
    EXPECT_EQ(file->FName, "F-1");
    EXPECT_EQ(file->FKind, TTS_Kind::tkHuge);
    EXPECT_EQ(file->FCount, 3);
    EXPECT_EQ(file->FAmount, 1.25);
    EXPECT_EQ(file->FCreated.value, 45000.5);
    EXPECT_TRUE(file->FLocked);
    EXPECT_EQ(file->FNote, QStringLiteral("note"));
    EXPECT_EQ(file->FOid, QUuid::fromString(QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}")));
    ASSERT_NE(file->Program(), nullptr);
    EXPECT_EQ(file->Program()->FTitle, "Program");
    ASSERT_NE(file->Info(), nullptr);
    EXPECT_EQ(file->Info()->FCompany, "ACME");
    // Compares pointers, not ids: going from the file to its info and back must end at the same
    // instance, not at a second copy of the file.
    EXPECT_EQ(file->Info()->File(), file); // the cycle file <-> info

    ASSERT_EQ(file->Areas().Count(), 2);
    for (int a = 0; a < 2; ++a) {
        TTS_Area* area = file->Areas()[a];
        EXPECT_EQ(area->FName, QStringLiteral("Area %1").arg(a));
        EXPECT_EQ(area->FWidth, a == 0 ? Nullable<double>(12.5) : std::nullopt);
        EXPECT_EQ(area->File(), file);
        ASSERT_EQ(area->Items().Count(), 3);
        for (int i = 0; i < 3; ++i) {
            TTS_Item* item = area->Items()[i];
            EXPECT_EQ(item->FName, QStringLiteral("Item %1.%2").arg(a).arg(i));
            EXPECT_EQ(item->FCount, i);
            EXPECT_EQ(item->Area(), area);
            // Five members are checked though an item sets one of them. For i = 1 only s = 2 holds
            // "s1", and the other four must be empty.
            for (int s = 1; s <= 5; ++s)
                EXPECT_EQ(item->Family(QStringLiteral("S100_%1").arg(s)),
                          s == i + 1 ? QVariant(QStringLiteral("s%1").arg(i)) : QVariant());
            EXPECT_EQ(item->Family(QStringLiteral("F2")), QVariant(0.1 * (i + 1)));
            EXPECT_EQ(item->Family(QStringLiteral("F1")), QVariant());
            EXPECT_EQ(item->Family(QStringLiteral("SUnlimited_1")),
                      i == 2 ? QVariant(QString(300, QLatin1Char('x'))) : QVariant());
        }
    }
    TTS_Item* control = file->Areas()[0]->Items()[0];
    ASSERT_EQ(control->Controls().Count(), 2);
    // Index 1 is the link made with c = 1, hence the id ending its first group in 2 and the count
    // 1 + 5 = 6.
    EXPECT_EQ(control->Controls()[1]->FLinkID,
              QUuid::fromString(QStringLiteral("{00000002-0000-0000-0000-000000000000}")));
    EXPECT_EQ(control->Controls()[1]->FControlledCount, 6);
    EXPECT_EQ(control->Controls()[0]->Control(), control);
    EXPECT_EQ(file->Areas()[0]->Items()[1]->Controls().Count(), 0);
}

TEST(OrmObjectManager, IdentityMapAndQueries)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    TTS_File* first = m.Find<TTS_File>(db.fileId);
    ASSERT_NE(first, nullptr);
    // One manager holds one instance per identity, so a second lookup returns the same pointer,
    // and so does the lookup by class info.
    EXPECT_EQ(m.Find<TTS_File>(db.fileId), first);
    EXPECT_EQ(m.Find(TTS_File::StaticClassInfo(), db.fileId), first);
    EXPECT_EQ(m.Find<TTS_File>(qern::NewGuid()), nullptr);
    EXPECT_EQ(m.Find<TTS_Area>(db.fileId), nullptr); // another table
    // The hierarchy: the anchor is found as an owner, not as the other subclass.
    auto other = std::make_unique<TTS_OtherOwner>();
    other->FCode = 7;
    const QUuid otherId = m.Save(std::move(other))->ID;
    auto plain = std::make_unique<TTS_Owner>();
    m.Save(std::move(plain));
    // The owner classes share the table TS_Owner, so a row with this id does exist. The class
    // asked for still decides: a sibling class gives null, while the base class gives the object
    // in its real type.
    EXPECT_EQ(m.Find<TTS_OtherOwner>(db.anchorId), nullptr);
    EXPECT_NE(dynamic_cast<TTS_Anchor*>(m.Find<TTS_Owner>(db.anchorId)), nullptr);

    TObjectManager& fresh = db.Reopen();
    const auto owners = fresh.FindAll<TTS_Owner>(); // polymorphic, insertion order
    // The three are the fixture's anchor and the two owners saved above, in that order.
    ASSERT_EQ(owners.size(), 3u);
    EXPECT_EQ(owners[0]->ClassName(), "TTS_Anchor");
    EXPECT_EQ(owners[1]->ClassName(), "TTS_OtherOwner");
    EXPECT_EQ(owners[1]->ID, otherId);
    EXPECT_EQ(static_cast<TTS_OtherOwner*>(owners[1])->FCode, 7);
    EXPECT_EQ(owners[2]->ClassName(), "TTS_Owner");
    EXPECT_EQ(fresh.FindAll<TTS_OtherOwner>().size(), 1u);
    EXPECT_EQ(fresh.FindAll<TTS_Item>().size(), 6u);
    // The search for a subclass passes over the anchor's row, which comes first in the table, and
    // returns the instance that FindAll has already loaded.
    EXPECT_EQ(fresh.FindFirst<TTS_OtherOwner>(), owners[1]);
    EXPECT_EQ(fresh.FindFirst<TTS_Note>()->FText, "first");
}

TEST(OrmObjectManager, SaveRefusesIdsAndManagedIdentities)
{
    GraphDb db;
    TObjectManager& m = *db.manager;
    // An object that carries an id is not new.
    auto withId = std::make_unique<TTS_Note>();
    withId->ID = qern::NewGuid();
    // The refusal comes before the manager takes the pointer over. That is why withId is still
    // filled afterwards and can be moved into Save a second time below to look at the message.
    EXPECT_THROW(m.Save(std::move(withId)), ECannotSaveWithId);
    ASSERT_NE(withId, nullptr); // still the caller's
    EXPECT_FALSE(m.IsManaged(withId.get()));
    try {
        m.Save(std::move(withId));
    } catch (const ECannotSaveWithId& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot save TTS_Note {")) << e.Message().toStdString();
    }
    // An object already managed.
    EXPECT_THROW(m.Save(db.File()), EObjectAlreadyPersistent);

    // Save with a given id keeps it; the identity can be saved once only.
    const QUuid serverId = qern::NewGuid();
    auto program = std::make_unique<TTS_Program>();
    program->ID = serverId;
    program->FTitle = QStringLiteral("From server");
    // Unlike Save, this call expects the id to be set already and stores the row under it. The
    // twin below is a different object with the same id and is refused, since an identity belongs
    // to one instance.
    TTS_Program* kept = m.QuendraSaveWithID(std::move(program));
    EXPECT_EQ(kept->ID, serverId);
    auto twin = std::make_unique<TTS_Program>();
    twin->ID = serverId;
    EXPECT_THROW(m.QuendraSaveWithID(std::move(twin)), EObjectAlreadyPersistent);
    EXPECT_EQ(db.Reopen().Find<TTS_Program>(serverId)->FTitle, "From server");
}

TEST(OrmObjectManager, SaveWithIdOpensNoTransaction)
{
    OrmTestDb db;
    // The caller opens the transaction, and the save has to work inside it. The single BEGIN shows
    // that no other was started, and the empty table after the rollback shows that the insert
    // belonged to the caller's transaction.
    db.connection->BeginTransaction();
    auto note = std::make_unique<TTS_Note>();
    note->ID = qern::NewGuid();
    db.manager->QuendraSaveWithID(std::move(note));
    EXPECT_TRUE(db.connection->InTransaction());
    EXPECT_EQ(db.CountStatements("BEGIN"), 1); // the caller's
    db.connection->Rollback();
    EXPECT_EQ(db.RowCount("TS_Note"), 0);
}

// Each insert reuses the one cached INSERT statement: a null value of a later
// row must not take the value an earlier row bound.
TEST(OrmObjectManager, NullsOfALaterInsertStayNull)
{
    OrmTestDb db;
    auto full = std::make_unique<TTS_File>();
    full->FCount = 7;
    full->FAmount = 1.5;
    full->FNote = QStringLiteral("note");
    full->FOid = qern::NewGuid();
    db.manager->Save(std::move(full));
    // This file sets none of the four columns read below, while the file before it set them all. A
    // binding left over from the first insert would show up here as a value that is not null.
    auto* empty = db.manager->Save(std::make_unique<TTS_File>());
    auto st = db.connection->Prepare(
        QStringLiteral("SELECT \"Count\", \"Amount\", \"Note\", \"Oid\" FROM \"TS_File\" WHERE \"TS_File_ID\" = ?"));
    st->BindText(1, qern::GuidToString(empty->ID));
    ASSERT_TRUE(st->Step());
    // Columns are read from 0, while the parameter above is bound from 1.
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(st->IsNull(column)) << column;
}

TEST(OrmObjectManager, FlushWritesOnlyChangedColumns)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    TTS_Anchor* anchor = m.FindFirst<TTS_Anchor>();
    // Walks through the areas, items and control lists of the file so that they are all loaded.
    // The first flush then shows that loading alone gives it nothing to write.
    TTS_File* file = anchor->Files()[0];
    for (TTS_Area* area : file->Areas())
        for (TTS_Item* item : area->Items())
            item->Controls().Count();
    TTS_Item* item = file->Areas()[1]->Items()[2];

    db.ResetCounts();
    m.Flush();
    EXPECT_EQ(db.CountStatements("UPDATE"), 0);
    EXPECT_EQ(db.CountStatements("INSERT"), 0);

    // The change is made on an item deep in the graph, yet the save below starts from the anchor.
    // The flush must find the item without treating the file above it as changed.
    item->FName = QStringLiteral("Renamed");
    EXPECT_TRUE(m.IsObjectChanged(item));
    EXPECT_FALSE(m.IsObjectChanged(file));
    db.ResetCounts();
    m.SaveOrUpdate(anchor);
    m.Flush();
    ASSERT_EQ(db.CountStatements("UPDATE"), 1);
    EXPECT_EQ(db.statements.filter("UPDATE").first(), "UPDATE \"TS_Item\" SET \"Name\" = ? WHERE \"TS_Item_ID\" = ?");
    EXPECT_FALSE(m.IsObjectChanged(item));

    // A family member: only its own column.
    item->SetFamily(QStringLiteral("S100_4"), Value(QStringLiteral("new")));
    // If the integer were kept as the stored state and compared by type with the Double read from
    // the object, the column would look changed at each flush. The second flush below must
    // therefore write nothing, and the value reads back as 3.0.
    item->SetFamily(QStringLiteral("F2"), Value(qint64(3))); // an integer where a Double is mapped
    db.ResetCounts();
    m.Flush();
    ASSERT_EQ(db.CountStatements("UPDATE"), 1);
    EXPECT_EQ(db.statements.filter("UPDATE").first(),
              "UPDATE \"TS_Item\" SET \"S100_4\" = ?, \"F2\" = ? WHERE \"TS_Item_ID\" = ?");
    // Stored as a Double, compared as one: nothing left to write.
    db.ResetCounts();
    m.Flush();
    EXPECT_EQ(db.CountStatements("UPDATE"), 0);
    // The id is copied first, because the item belongs to the manager that Reopen replaces.
    const QUuid itemId = item->ID;
    EXPECT_EQ(db.Reopen().Find<TTS_Item>(itemId)->Family(QStringLiteral("F2")), QVariant(3.0));
}

TEST(OrmObjectManager, ChangeListAndChangedState)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    TTS_File* file = m.Find<TTS_File>(db.fileId);
    EXPECT_FALSE(m.IsObjectChanged(file));
    EXPECT_TRUE(m.GetChanges(file).empty());
    file->FName = QStringLiteral("F-2");
    file->FAmount.reset();
    file->FLocked = false;
    file->FCreated = TDateTime{45001.25};
    file->FKind = TTS_Kind::tkSmall;
    const auto changes = m.GetChanges(file);
    // A row reads "column|property|old|new". Enums appear as their ordinals (tkHuge is 2, tkSmall
    // is 0), a null as empty text, and 45001.25 as 06:00 on 2023-03-16. The rows follow the order
    // of the columns and not that of the assignments above, where Kind was set last but is listed
    // second.
    QStringList rows;
    for (const auto& c : changes)
        rows << c.name + "|" + c.propertyName + "|" + c.oldValue + "|" + c.newValue;
    EXPECT_EQ(
        rows,
        (QStringList{"Name|FName|F-1|F-2", "Kind|FKind|2|0", "Amount|FAmount|1.25|",
                     "Created|FCreated|2023-03-15 12:00:00.000|2023-03-16 06:00:00.000", "Locked|FLocked|True|False"}));
    // Links count for IsObjectChanged but are not in the change list.
    m.Refresh(file);
    // Refresh has thrown away the five edits, so the object counts as unchanged again. The link
    // set next is then the one difference left, and the two answers can be told apart.
    EXPECT_FALSE(m.IsObjectChanged(file));
    file->FProgram.Set(nullptr);
    EXPECT_TRUE(m.IsObjectChanged(file));
    EXPECT_TRUE(m.GetChanges(file).empty());

    // Not managed, or no loaded state: changed, every column listed with an empty old value.
    TTS_Note loose;
    loose.FText = QStringLiteral("t");
    EXPECT_TRUE(m.IsObjectChanged(&loose));
    const auto all = m.GetChanges(&loose);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].name, "Text");
    EXPECT_EQ(all[1].oldValue, "");
    EXPECT_EQ(all[1].newValue, "t");
}

TEST(OrmObjectManager, RemoveCascadesToOwnedPartsOnly)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    TTS_Anchor* anchor = m.FindFirst<TTS_Anchor>();
    TTS_File* file = anchor->Files()[0];
    TTS_Area* area = file->Areas()[0];
    // The cascade follows what the file owns: its info, two areas, six items and two controls. The
    // program is merely referred to, and the anchor and its notes lie above or beside the file, so
    // those rows stay.
    m.Remove(file);
    EXPECT_EQ(db.RowCount("TS_File"), 0);
    EXPECT_EQ(db.RowCount("TS_Area"), 0);
    EXPECT_EQ(db.RowCount("TS_Item"), 0);
    EXPECT_EQ(db.RowCount("TS_Control"), 0);
    EXPECT_EQ(db.RowCount("TS_Info"), 0);
    EXPECT_EQ(db.RowCount("TS_Program"), 1);
    EXPECT_EQ(db.RowCount("TS_Owner"), 1);
    EXPECT_EQ(db.RowCount("TS_Note"), 2);
    // Removed objects stay readable until the manager is cleared, but are no longer managed.
    EXPECT_EQ(file->FName, "F-1");
    EXPECT_EQ(area->FName, "Area 0");
    EXPECT_FALSE(m.IsManaged(file));
    EXPECT_EQ(m.Find<TTS_File>(db.fileId), nullptr);
    // The object can still be read, but it has left the identity map, so removing it a second time
    // is an error and not a silent success.
    EXPECT_THROW(m.Remove(file), EObjectNotPersistent);
    // The anchor still lists it in memory; a flush writes nothing for it.
    EXPECT_NO_THROW(m.Flush());
    EXPECT_EQ(db.Reopen().FindFirst<TTS_Anchor>()->Files().Count(), 0);
}

TEST(OrmObjectManager, FailedOperationsLeaveMemoryAsBefore)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    // A referenced program cannot go while a file refers to it (foreign keys on).
    TTS_Program* program = m.Find<TTS_Program>(db.programId);
    // The database refuses the delete after the manager has begun its work. The manager then has
    // to keep the program under its id and end the transaction it opened, or the next operation
    // would start inside a broken one.
    EXPECT_THROW(m.Remove(program), EDatabaseError);
    EXPECT_TRUE(m.IsManaged(program));
    EXPECT_EQ(m.Find<TTS_Program>(db.programId), program);
    EXPECT_FALSE(db.connection->InTransaction());

    // A save that fails half-way: nothing stays in the table or the manager, and the new ids are taken back.
    db.connection->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"TS_Note\" WHEN NEW.\"Text\" = "
                                          "'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger refuses just the text 'boom', so the note decides whether the save succeeds. The
    // anchor and the file are there to show that a failure on one object undoes the others too.
    auto anchor = std::make_unique<TTS_Anchor>();
    auto* file = new TTS_File;
    anchor->FFiles.Peek().Add(file);
    auto* note = new TTS_Note;
    note->FText = QStringLiteral("boom");
    anchor->FNotes.Peek().Add(note);
    const int managed = m.ManagedCount();
    // Passes get() and keeps the unique_ptr, because a failed save must leave the objects with the
    // caller. Ownership is released only in the second attempt, which succeeds.
    EXPECT_THROW(m.Save(anchor.get()), EDatabaseError);
    EXPECT_EQ(m.ManagedCount(), managed);
    EXPECT_FALSE(m.IsManaged(file));
    // Taking the ids back is what makes a retry possible: Save refuses an object that carries an
    // id, so a leftover one would turn the second attempt into ECannotSaveWithId.
    EXPECT_TRUE(anchor->ID.isNull());
    EXPECT_TRUE(file->ID.isNull());
    EXPECT_EQ(db.RowCount("TS_File"), 1);
    note->FText = QStringLiteral("fine");
    EXPECT_NO_THROW(m.Save(anchor.release()));
    EXPECT_EQ(db.RowCount("TS_File"), 2);
}

TEST(OrmObjectManager, LazyLinksAndListsLoadOnFirstRead)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    db.ResetCounts();
    TTS_Anchor* anchor = m.FindFirst<TTS_Anchor>();
    // Finding the anchor costs one query and leaves its lists unread. Reading Files() costs the
    // second, and the info and areas of the file are again left for later.
    EXPECT_EQ(db.CountStatements("SELECT"), 1);
    EXPECT_FALSE(anchor->FFiles.IsLoaded());
    TTS_File* file = anchor->Files()[0];
    EXPECT_EQ(db.CountStatements("SELECT"), 2);
    EXPECT_FALSE(file->FInfo.IsLoaded());
    EXPECT_FALSE(file->FAreas.IsLoaded());
    TTS_Area* area = file->Areas()[0];
    // Called for its effect alone: the items must be loaded before the count is taken, so that the
    // checks below can show that the back links need no further query.
    area->Items();
    const int before = db.CountStatements("SELECT");
    // Children loaded through a mapped-by list know their owner without another query.
    EXPECT_EQ(area->File(), file);
    EXPECT_EQ(area->Items()[0]->Area(), area);
    EXPECT_EQ(db.CountStatements("SELECT"), before);
    EXPECT_EQ(file->Info()->FCompany, "ACME");
    EXPECT_EQ(db.CountStatements("SELECT"), before + 1);
    // An unloaded link is not a change.
    EXPECT_FALSE(m.IsObjectChanged(m.Find<TTS_Info>(file->Info()->ID)));
}

TEST(OrmObjectManager, ChildWithoutBackLinkGetsItsOwner)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    TTS_File* file = m.Find<TTS_File>(db.fileId);
    auto* area = new TTS_Area; // no FFile set
    area->FName = QStringLiteral("Added");
    auto* item = new TTS_Item; // no FArea set
    item->FName = QStringLiteral("Added item");
    area->FItems.Peek().Add(item);
    // The area is added to the list, but its own link to the file stays empty. Saving has to fill
    // it in, for the item inside the area as well, since these lists are read back through the
    // link held by the child.
    file->Areas().Add(area);
    m.SaveOrUpdate(file);
    m.Flush();
    EXPECT_EQ(area->File(), file);
    EXPECT_EQ(item->Area(), area);
    TTS_File* back = db.Reopen().Find<TTS_File>(db.fileId);
    ASSERT_EQ(back->Areas().Count(), 3);
    EXPECT_EQ(back->Areas()[2]->FName, "Added");
    ASSERT_EQ(back->Areas()[2]->Items().Count(), 1);
    EXPECT_EQ(back->Areas()[2]->Items()[0]->FName, "Added item");
}

TEST(OrmObjectManager, FlushInsertsNewReachableObjectsAndFollowsListMembership)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    TTS_Anchor* anchor = m.FindFirst<TTS_Anchor>();
    TTS_File* file = anchor->Files()[0];
    // New file in the foreign-join list, new item in a loaded mapped-by list: Flush alone stores them.
    auto* added = new TTS_File;
    added->FName = QStringLiteral("Second");
    // Both new objects are only put into lists. No save call names them, so the flush must
    // discover them by walking the objects it manages.
    anchor->Files().Add(added);
    auto* item = new TTS_Item;
    item->FArea.Set(file->Areas()[1]);
    file->Areas()[1]->Items().Add(item);
    // A note leaves the one-way list.
    TTS_Note* dropped = anchor->Notes()[0];
    // This list is one-way: the note has no link to the anchor that could be cleared. Leaving the
    // list takes away the membership and keeps the row.
    anchor->Notes().Remove(dropped);
    db.ResetCounts();
    m.Flush();
    // Two inserts, a changed list and the links between them go into one transaction, so a failure
    // could not leave half of them stored. The two inserts are the file and the item.
    EXPECT_EQ(db.CountStatements("BEGIN"), 1);
    EXPECT_EQ(db.CountStatements("COMMIT"), 1);
    EXPECT_EQ(db.CountStatements("INSERT"), 2);

    TTS_Anchor* back = db.Reopen().FindFirst<TTS_Anchor>();
    ASSERT_EQ(back->Files().Count(), 2);
    EXPECT_EQ(back->Files()[1]->FName, "Second");
    // Three items from the fixture and the one added above.
    EXPECT_EQ(back->Files()[0]->Areas()[1]->Items().Count(), 4);
    ASSERT_EQ(back->Notes().Count(), 1);
    EXPECT_EQ(back->Notes()[0]->FText, "second");
    EXPECT_EQ(db.RowCount("TS_Note"), 2); // unlinked, not deleted

    // A managed file moves out of the list and back in.
    TObjectManager& m2 = *db.manager;
    // The file belongs to the manager of the last Reopen, which is why m2 and not m has to flush
    // the change.
    TTS_File* second = back->Files()[1];
    back->Files().Remove(second);
    m2.Flush();
    EXPECT_EQ(db.Reopen().FindFirst<TTS_Anchor>()->Files().Count(), 1);
    TTS_Anchor* again = db.manager->FindFirst<TTS_Anchor>();
    // The file is no longer in the anchor's list, but its row is still there. FindAll returns
    // files in insertion order, so index 1 is the one named "Second".
    again->Files().Add(db.manager->FindAll<TTS_File>()[1]);
    db.manager->Flush();
    EXPECT_EQ(db.Reopen().FindFirst<TTS_Anchor>()->Files().Count(), 2);
}

TEST(OrmObjectManager, RefreshReadsTheRowAgain)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    TTS_File* file = m.Find<TTS_File>(db.fileId);
    file->FName = QStringLiteral("dirty");
    file->FNote.reset();
    // Loads the list on purpose. Otherwise the check that it is unloaded after Refresh would hold
    // without Refresh having done anything.
    file->Areas();
    m.Refresh(file);
    EXPECT_EQ(file->FName, "F-1");
    EXPECT_EQ(file->FNote, QStringLiteral("note"));
    EXPECT_FALSE(file->FAreas.IsLoaded());
    EXPECT_EQ(file->Areas().Count(), 2);
    EXPECT_FALSE(m.IsObjectChanged(file));

    TTS_Note* note = m.FindFirst<TTS_Note>();
    // Deletes the rows behind the manager's back. The note is still managed, so Refresh gets as
    // far as looking for the row and reports EObjectNotFound, while an object the manager does not
    // know gives EObjectNotPersistent.
    db.connection->Execute(QStringLiteral("DELETE FROM \"TS_Note\""));
    EXPECT_THROW(m.Refresh(note), EObjectNotFound);
    TTS_Note loose;
    EXPECT_THROW(m.Refresh(&loose), EObjectNotPersistent);
}

TEST(OrmObjectManager, DetachedObjectIsWrittenWhole)
{
    GraphDb db;
    // Empties the identity map, so that another object may take the program's id. With the saved
    // program still managed, the call below would be refused like the twin at the end of this
    // test.
    db.manager->Clear();
    auto program = std::make_unique<TTS_Program>();
    program->ID = db.programId;
    program->FTitle = QStringLiteral("Replaced");
    TTS_Program* raw = program.release();
    db.manager->SaveOrUpdate(raw);
    EXPECT_TRUE(db.manager->IsObjectChanged(raw)); // no loaded state
    db.manager->Flush();
    EXPECT_EQ(db.Reopen().Find<TTS_Program>(db.programId)->FTitle, "Replaced");
    // An id that no row has: inserted with it, not lost in an update of nothing.
    auto fresh = std::make_unique<TTS_Program>();
    const QUuid freshId = qern::NewGuid();
    fresh->ID = freshId;
    fresh->FTitle = QStringLiteral("Known id");
    db.manager->SaveOrUpdate(fresh.release());
    db.manager->Flush();
    ASSERT_NE(db.Reopen().Find<TTS_Program>(freshId), nullptr);
    // So does a new child with an id reached through a list.
    TTS_File* file = db.manager->Find<TTS_File>(db.fileId);
    auto* area = new TTS_Area;
    const QUuid areaId = qern::NewGuid();
    area->ID = areaId;
    file->Areas().Add(area);
    db.manager->SaveOrUpdate(file);
    db.manager->Flush();
    TTS_Area* stored = db.Reopen().Find<TTS_Area>(areaId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->File()->ID, db.fileId);
    // Another instance of a managed identity is refused.
    auto twin = std::make_unique<TTS_Program>();
    twin->ID = db.programId;
    // Called for its effect: it brings the program into the identity map of the new manager.
    // Without it the twin would be accepted as a detached object, as the first program in this
    // test was.
    db.manager->Find<TTS_Program>(db.programId);
    EXPECT_THROW(db.manager->SaveOrUpdate(twin.get()), EObjectAlreadyPersistent);
}

TEST(OrmObjectManager, PlainObjectLinkLoadsWithItsOwner)
{
    GraphDb db;
    auto entry = std::make_unique<TTS_ValueEntry>();
    entry->FValue = QStringLiteral("v");
    // This link is a plain pointer with no wrapper that could load it on first read. The target
    // therefore has to be there as soon as the entry is loaded, in its real class and as the
    // instance the manager also returns elsewhere.
    entry->FOwner = db.Anchor();
    const QUuid id = db.manager->Save(std::move(entry))->ID;
    TObjectManager& m = db.Reopen();
    TTS_ValueEntry* back = m.Find<TTS_ValueEntry>(id);
    ASSERT_NE(back->FOwner, nullptr);
    EXPECT_EQ(back->FOwner->ClassName(), "TTS_Anchor");
    EXPECT_EQ(back->FOwner, m.FindFirst<TTS_Anchor>());
}

TEST(OrmObjectManager, ForeignKeysSwitchOnlyOutsideTransactions)
{
    OrmTestDb db;
    EXPECT_TRUE(db.connection->ForeignKeysEnabled());
    db.connection->BeginTransaction();
    // The switch is refused inside a transaction and the setting stays as it was. After the
    // rollback the same call works.
    EXPECT_THROW(db.connection->DisableForeignKeys(), EDatabaseError);
    db.connection->Rollback();
    db.connection->DisableForeignKeys();
    EXPECT_FALSE(db.connection->ForeignKeysEnabled());
    // With foreign keys off a referenced row can go.
    GraphDb graph;
    graph.connection->DisableForeignKeys();
    EXPECT_NO_THROW(graph.manager->Remove(graph.manager->Find<TTS_Program>(graph.programId)));
    graph.connection->EnableForeignKeys();
    // The file outlives the program it referred to: it still loads, and its link reads as null.
    EXPECT_EQ(graph.Reopen().Find<TTS_File>(graph.fileId)->Program(), nullptr);
}

namespace {

// Files saved with one date; the rows as stored, "name|created".
struct SharedValueDb {
    OrmTestDb db;
    std::vector<TTS_File*> files;

    SharedValueDb()
    {
        for (int i = 0; i < 3; ++i) {
            auto* file = new TTS_File;
            file->FName = QStringLiteral("F%1").arg(i);
            file->FCreated = TDateTime{100.0};
            db.manager->Save(file);
            files.push_back(file);
        }
        // Leaves the manager with nothing pending and the statement list empty, so that a test
        // sees only the statements it causes itself.
        db.manager->Flush();
        db.ResetCounts();
    }
    std::vector<TObject*> Objects() const { return {files.begin(), files.end()}; }
    QStringList Rows() const
    {
        // Rows are sorted by name and compared as text, so two databases can be compared although
        // their ids differ. A date of 300.0 is stored as "300" and one of 200.5 as "200.5".
        QStringList rows;
        auto st
            = db.connection->Prepare(QStringLiteral("SELECT \"Name\", \"Created\" FROM \"TS_File\" ORDER BY \"Name\""));
        while (st->Step())
            rows << st->ColumnText(0) + QLatin1Char('|') + st->ColumnText(1);
        return rows;
    }
};

// Every file dated 200.5 and the second renamed, written one row at a time.
QStringList StampedOneByOne()
{
    // Uses a database of its own, so the reference rows come from a plain flush and do not disturb
    // the statements recorded by the calling test.
    SharedValueDb reference;
    for (TTS_File* file : reference.files)
        file->FCreated = TDateTime{200.5};
    reference.files[1]->FName = QStringLiteral("F1 renamed");
    reference.db.manager->Flush();
    return reference.Rows();
}

} // namespace

TEST(OrmObjectManager, SharedValueIsOneStatementAndTheFlushWritesOnlyWhatElseChanged)
{
    SharedValueDb s;
    for (TTS_File* file : s.files)
        file->FCreated = TDateTime{200.5};
    s.files[1]->FName = QStringLiteral("F1 renamed");
    // Without the fourth member the objects must already hold the value, as the loop above
    // arranges. The call writes the rows and takes the date as stored, which leaves just the new
    // name of the second file to the flush.
    s.db.manager->WriteShared({{s.Objects(), QStringLiteral("FCreated"), Value(200.5)}});
    s.db.manager->Flush();
    const QStringList updates = s.db.statements.filter(QStringLiteral("UPDATE"));
    ASSERT_EQ(updates.size(), 2);
    // Every row of the table: one statement without a condition.
    EXPECT_EQ(updates[0], "UPDATE \"TS_File\" SET \"Created\" = ?");
    EXPECT_EQ(updates[1], "UPDATE \"TS_File\" SET \"Name\" = ? WHERE \"TS_File_ID\" = ?");
    const QStringList stored = s.Rows();
    EXPECT_FALSE(s.db.manager->IsObjectChanged(s.files[0]));

    // The same rows written one by one hold the same text.
    EXPECT_EQ(stored, StampedOneByOne());

    // An object that does not hold the value is left to the flush.
    s.files[2]->FCreated = TDateTime{300.0};
    // Files 0 and 1 hold 200.5 and are written together by their two ids. File 2 holds 300.0, so
    // the shared write passes it over and the flush writes its row alone.
    s.db.ResetCounts();
    s.db.manager->WriteShared({{s.Objects(), QStringLiteral("FCreated"), Value(200.5)}});
    s.db.manager->Flush();
    EXPECT_EQ(s.db.statements.filter(QStringLiteral("UPDATE")),
              QStringList({"UPDATE \"TS_File\" SET \"Created\" = ? WHERE \"TS_File_ID\" IN (?,?)",
                           "UPDATE \"TS_File\" SET \"Created\" = ? WHERE \"TS_File_ID\" = ?"}));
}

// Assigned, the value goes into the objects as their stored state: nothing
// is left for the flush, and the rows are what writing each object gives.
TEST(OrmObjectManager, AssignedSharedValueIsStoredWithoutMarkingTheObjects)
{
    SharedValueDb s;
    s.files[1]->FName = QStringLiteral("F1 renamed");
    s.files[2]->FCreated = TDateTime{200.5}; // holds it already
    // The last member asks for the value to be put into the objects too. File 2 already holds it
    // unsaved and is still part of the write, so the three files cover the table and the statement
    // needs no condition.
    s.db.manager->WriteShared({{s.Objects(), QStringLiteral("FCreated"), Value(200.5), true}});
    for (TTS_File* file : s.files)
        EXPECT_EQ(file->FCreated.value, 200.5);
    EXPECT_TRUE(s.db.manager->GetChanges(s.files[0]).empty());
    s.db.manager->Flush();
    EXPECT_EQ(s.db.statements.filter(QStringLiteral("UPDATE")),
              QStringList({"UPDATE \"TS_File\" SET \"Created\" = ?",
                           "UPDATE \"TS_File\" SET \"Name\" = ? WHERE \"TS_File_ID\" = ?"}));
    EXPECT_EQ(s.Rows(), StampedOneByOne());

    // Some rows of the table only: by their ids.
    s.db.ResetCounts();
    // Two of the three rows are meant, so the statement names their ids and F1 keeps 200.5. There
    // is no flush here: the shared write alone stores the rows.
    s.db.manager->WriteShared({{{s.files[0], s.files[2]}, QStringLiteral("FCreated"), Value(300.0), true}});
    EXPECT_EQ(s.db.statements.filter(QStringLiteral("UPDATE")),
              QStringList({"UPDATE \"TS_File\" SET \"Created\" = ? WHERE \"TS_File_ID\" IN (?,?)"}));
    EXPECT_EQ(s.Rows(), QStringList({"F0|300", "F1 renamed|200.5", "F2|300"}));
    EXPECT_FALSE(s.db.manager->IsObjectChanged(s.files[2]));
}

// A failed assignment gives the objects their values back.
TEST(OrmObjectManager, FailedAssignedSharedValuePutsTheObjectsBack)
{
    SharedValueDb s;
    s.db.connection->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF \"Created\" ON \"TS_File\" "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(s.db.manager->WriteShared({{s.Objects(), QStringLiteral("FCreated"), Value(200.5), true}}),
                 EDatabaseError);
    for (TTS_File* file : s.files) {
        // 100.0 is the date from the fixture. The value and the stored state must go back
        // together, because restoring just one of them would make the object look changed.
        EXPECT_EQ(file->FCreated.value, 100.0);
        EXPECT_FALSE(s.db.manager->IsObjectChanged(file));
    }
}

TEST(OrmObjectManager, FailedSharedWritePutsTheStoredStateBack)
{
    SharedValueDb s;
    s.db.connection->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF \"Name\" ON \"TS_File\" "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = s.Rows();
    for (TTS_File* file : s.files) {
        file->FCreated = TDateTime{200.5};
        file->FName = QStringLiteral("Same");
    }
    // The dates are written and taken as stored before the names fail.
    EXPECT_THROW(s.db.manager->WriteShared({{s.Objects(), QStringLiteral("FCreated"), Value(200.5)},
                                            {s.Objects(), QStringLiteral("FName"), Value(QStringLiteral("Same"))}}),
                 EDatabaseError);
    EXPECT_EQ(s.Rows(), before);
    // The date counts as a change again along with the name. Had it stayed marked as stored after
    // the rollback, the flush below would write the names alone and the rows would keep the old
    // date for good.
    EXPECT_EQ(s.db.manager->GetChanges(s.files[0]).size(), 2u);

    s.db.connection->Execute(QStringLiteral("DROP TRIGGER refuse"));
    s.db.manager->Flush();
    // The reference has the right dates but other names. Each row keeps its part after the bar, so
    // "F0|200.5" becomes "Same|200.5". As the names are then equal, the sort order does not
    // matter.
    QStringList expected = StampedOneByOne();
    for (QString& row : expected)
        row = QStringLiteral("Same|") + row.section(QLatin1Char('|'), 1);
    EXPECT_EQ(s.Rows(), expected);
}

// The store listener hears, once per operation that wrote rows, the objects
// whose rows it wrote, a removal's too; what it writes joins the operation
// (heard no more), and a listener that fails takes the operation's writes
// with it.
TEST(OrmObjectManager, TheStoreListenerHearsEachOperationsRowsAndItsWritesJoinIt)
{
    GraphDb db;
    TObjectManager& m = db.Reopen();
    TTS_File* file = m.Find<TTS_File>(db.fileId);
    TTS_Item* item = file->Areas()[1]->Items()[2];
    TTS_Item* control = file->Areas()[0]->Items()[0];
    TTS_Control* link = control->Controls()[0];
    // The objects are loaded before the listener is set, because the listener changes this program
    // from inside an operation.
    TTS_Program* program = file->Program();
    std::vector<std::vector<TObject*>> heard;
    bool fail = false;
    m.SetStoreListener([&](const std::vector<TObject*>& written) {
        heard.push_back(written);
        // The title carries the number of calls so far, so the stored text tells later which
        // operation's stamp survived.
        program->FTitle = QStringLiteral("Stamped %1").arg(heard.size());
        // This flush writes the program but must not call the listener again. If it did, each call
        // would change the title once more and the calls would not end.
        m.Flush();
        if (fail)
            throw std::runtime_error("refused");
    });

    m.Flush();
    EXPECT_TRUE(heard.empty()) << "nothing written";

    item->FName = QStringLiteral("Renamed");
    m.Flush();
    ASSERT_EQ(heard.size(), 1u);
    // Holds the item alone: the program stamped by the listener is not reported, neither in this
    // call nor in one of its own.
    EXPECT_EQ(heard[0], std::vector<TObject*>{item});

    // The link leaves the list in memory and is then removed as an object. The two steps are heard
    // as one operation, because the first by itself writes nothing.
    control->Controls().Remove(link);
    m.Remove(link);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], std::vector<TObject*>{link});

    fail = true;
    const QUuid itemId = item->ID;
    item->FName = QStringLiteral("Refused");
    // The listener throws after its own flush, when both the new item name and the third title
    // have been written. The exception reaches the caller, and both writes must be gone.
    EXPECT_THROW(m.Flush(), std::runtime_error);
    EXPECT_EQ(heard.size(), 3u);

    TObjectManager& again = db.Reopen();
    ASSERT_NE(again.Find<TTS_Item>(itemId), nullptr);
    EXPECT_EQ(again.Find<TTS_Item>(itemId)->FName, "Renamed");
    // The title is the one from the removal, the second call. "Stamped 3" was rolled back together
    // with the name "Refused", while the removal before it stands and leaves one of the two
    // controls.
    EXPECT_EQ(again.Find<TTS_Program>(db.programId)->FTitle, "Stamped 2");
    EXPECT_EQ(db.RowCount(QStringLiteral("TS_Control")), 1);
}
