/*
 * Checks the records the application keeps as a file changes: dates and hashes, stage and property
 * histories, deletion marks, and the rows left when a removal succeeds or fails. StoredFile saves
 * an anchor with one file, an area and two items; the tests edit those objects, call methods such
 * as UpdateHash or RemoveAreaItem, and let SaveAnchor write what is pending. Results are read from
 * the JSON documents held by the objects and from SQL row counts. Several tests stamp an object
 * first, because that creates stage 1 for the histories. Failures are forced by triggers or by a
 * second connection.
 */
#include "LogCapture.h"
#include "drawing_dto/DrawingDTOs.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/LargeWork.h"
#include "platform/TextFormats.h"
#include "platform/orm/OrmExceptions.h"
#include "platform/orm/SqliteConnection.h"
#include "proposal/MeasuresEngine.h"
#include "services/ClassMappingHelpers.h"
#include "services/FileStates.h"
#include "services/UniqueAreas.h"
#include "shell/ShellFixture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Turns an unset text into an empty one, so the parsers and comparisons below deal with a plain
// QString.
QString Text(const Nullable<QString>& v) { return v.value_or(QString()); }

// A stored anchor with one file, one area and two items, and a settings row
// naming the user; the start-up object holds both.
struct StoredFile : ShellFixture {
    TIBF_UserExtension* anchor = nullptr;
    TIBF_File* file = nullptr;
    TIBF_Area* area = nullptr;
    TIBF_AreaItem* item = nullptr;
    TIBF_AreaItem* control = nullptr;

    StoredFile()
    {
        // Must come first: Om() reaches the object manager through the database that this opens.
        Open();
        auto* settings = new TQXSettings;
        settings->SetUserID(QStringLiteral("u1"));
        settings->SetFullName(QStringLiteral("User One"));
        settings->SetSyncState(new TQXSyncState);
        settings->SetUserData(new TQXUserData);
        Om().Save(settings);

        anchor = new TIBF_UserExtension;
        file = new TIBF_File;
        file->SetFileType(TEnumFileType::InstallationData);
        anchor->TransferFiles().Add(file);
        area = AddArea(QStringLiteral("Hall"));
        item = AddItem(area, QStringLiteral("Lamp"), 1);
        control = AddItem(area, QStringLiteral("Switch"), 1);
        Om().Save(anchor);
        Om().Flush();
        // The user stamped into the histories, u1 and User One, comes from this settings object.
        app.StartupObject()->settingsObject = settings;
        app.StartupObject()->anchorObject = anchor;
    }
    // Links the area in both directions but stores nothing itself; the tests call SaveAnchor
    // afterwards.
    TIBF_Area* AddArea(const QString& name)
    {
        auto* a = new TIBF_Area;
        a->SetName(name);
        a->SetFile(file);
        file->Areas().Add(a);
        return a;
    }
    TIBF_AreaItem* AddItem(TIBF_Area* in, const QString& name, int count)
    {
        auto* i = new TIBF_AreaItem;
        i->SetName(name);
        i->SetItemCount(count);
        i->SetArea(in);
        in->AreaItems().Add(i);
        return i;
    }
    // Makes the first item control the second and saves at once. The link keeps the target as an
    // id, so the tests save a new item before linking to it.
    void Link(TIBF_AreaItem* from, TIBF_AreaItem* to)
    {
        auto* link = new TIBF_ControlAreaItem;
        link->SetControl(from);
        link->SetAreaItemLinkID(to->ID());
        from->ControlledItems().Add(link);
        app.SaveAnchor();
    }
    // Counts rows in the database itself, whatever the objects in memory hold. The table name is
    // joined into the text because SQL binds values, not names.
    int Rows(const QString& table)
    {
        auto st = Om().Connection().Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return st->Step() ? int(st->ColumnInt64(0)) : -1;
    }
};

} // namespace

TEST(Bookkeeping, UpdateHashStampsTheChainAndTheStage)
{
    StoredFile f;
    // Unchanged and not forced: nothing at all.
    f.app.UpdateHash(f.item, false, false);
    EXPECT_EQ(f.item->LastModifiedDate().value, 0.0);
    EXPECT_EQ(Text(f.file->Configuration()), QString());

    // A file without a stage gets stage 1 of its type, stamped with the user.
    f.app.UpdateHash(f.item, true, false);
    EXPECT_GT(f.item->LastModifiedDate().value, 0.0);
    // The stamp climbs from the item to its area and on to the file, which carries the same date
    // as the area.
    EXPECT_GT(f.area->LastModifiedDate().value, 0.0);
    EXPECT_EQ(f.file->LastModifiedDate(), f.area->LastModifiedDate());
    auto configuration = JSONModel_FileConfigItems::FromString(Text(f.file->Configuration()));
    ASSERT_EQ(configuration->Stages.size(), 1u);
    EXPECT_EQ(configuration->Stages[0]->StageID, 1);
    EXPECT_EQ(configuration->Stages[0]->FileType, TEnumFileType::InstallationData);
    auto history = JSONModel_FileHistoryItems::FromString(Text(f.file->History()));
    ASSERT_EQ(history->Stages.size(), 1u);
    EXPECT_EQ(history->Stages[0]->UserID, QStringLiteral("u1"));
    EXPECT_EQ(history->Stages[0]->FullName, QStringLiteral("User One"));
    auto areaHistory = JSONModel_AreaHistoryItems::FromString(Text(f.area->History()));
    ASSERT_EQ(areaHistory->Stages.size(), 1u);
    EXPECT_EQ(areaHistory->Stages[0]->UserID, QStringLiteral("u1"));

    // The area's compare id is given once.
    EXPECT_FALSE(f.area->CompareID().has_value());
    // Stamping the item did not give the area its id; stamping the area does, and a second stamp
    // must keep it, since groups and drawing links refer to areas by it.
    f.app.UpdateHash(f.area, true, false);
    const Nullable<QUuid> compareID = f.area->CompareID();
    ASSERT_TRUE(compareID && !compareID->isNull());
    f.app.UpdateHash(f.area, true, false);
    EXPECT_EQ(f.area->CompareID(), compareID);

    // The current file moves from New to InProgress; without one nothing breaks.
    f.app.UpdateHash(f.item, true, true);
    // The third argument moves the application's current file, not the file of the item: with none
    // set, this one stays New.
    EXPECT_EQ(f.file->FileState(), TEnumFileState::New);
    f.app.SetCurrentFile(f.file);
    f.app.UpdateHash(f.item, true, true);
    EXPECT_EQ(f.file->FileState(), TEnumFileState::InProgress);
}

TEST(Bookkeeping, PropertyChangesKeepOneEntryPerProperty)
{
    StoredFile f;
    // Creates stage 1 before the file becomes current, so that SetCurrentFile finds a last stage
    // to take up.
    f.app.UpdateHash(f.item, true, false);
    f.app.SaveAnchor();
    f.app.SetCurrentFile(f.file);
    ASSERT_EQ(f.app.GetLastFileStageID(), 1);

    f.item->SetItemCount(2);
    f.app.UpdateHash(f.item, true, false); // changes the hash, the date and the histories too
    f.app.UpdateAreaItemHistoryPropertyChanges(f.item);
    f.app.SaveAnchor();
    // A second change after a save does not add an entry: 1 to 2 followed by 2 to 3 becomes one
    // entry from 1 to 3, with the first old value kept.
    f.item->SetItemCount(3);
    f.app.UpdateAreaItemHistoryPropertyChanges(f.item);
    f.app.SaveAnchor();

    auto history = JSONModel_AreaItemHistoryItems::FromString(Text(f.item->History()));
    ASSERT_EQ(history->Stages.size(), 1u);
    const auto& changes = history->Stages[0]->PropertyChangeItems;
    // The hash, date and histories changed by UpdateHash are not recorded; only the item count is.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->PropertyName, QStringLiteral("ItemCount"));
    EXPECT_EQ(changes[0]->OldPropertyValue, QStringLiteral("1"));
    EXPECT_EQ(changes[0]->NewPropertyValue, QStringLiteral("3"));
    EXPECT_EQ(changes[0]->UserID, QStringLiteral("u1"));
    EXPECT_TRUE(changes[0]->ID.startsWith(QLatin1Char('{')));
}

// A value changed and changed back before a save: the history holds what
// it held as stored, not the change taken back. Changed back after another
// one was saved, the saved entry comes back as it was.
TEST(Bookkeeping, AChangeTakenBackBeforeASaveLeavesTheHistoryAsStored)
{
    const struct {
        const char* what;
        bool savedChangeFirst; // 1 -> 2 saved first
    } cases[] = {{"no entry stored", false}, {"an entry stored", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredFile f;
        f.app.SetCurrentFile(f.file);
        // With a saved change the history already holds an entry from 1 to 2, and the value to go
        // back to is 2, not 1.
        if (c.savedChangeFirst) {
            f.item->SetItemCount(2);
            f.app.UpdateAreaItemHistoryPropertyChanges(f.item);
        }
        f.app.SaveAnchor();
        const Nullable<QString> stored = f.item->History();
        const QString count = QString::number(f.item->ItemCount().value_or(1));

        f.item->SetItemCount(30);
        f.app.UpdateAreaItemHistoryPropertyChanges(f.item);
        // Shows that the change was recorded at all; without this the comparison at the end could
        // pass although nothing ever happened.
        EXPECT_NE(f.item->History(), stored);
        f.item->SetItemCount(count.toInt());
        f.app.UpdateAreaItemHistoryPropertyChanges(f.item);
        // Compares the whole text, so in the second case the entry from 1 to 2 must come back with
        // its id and every other field unchanged.
        EXPECT_EQ(f.item->History(), stored);
        // The object must look unchanged as well, so that the next save has nothing to write for
        // it.
        EXPECT_FALSE(f.Om().IsObjectChanged(f.item));
    }
}

TEST(Bookkeeping, RemovingItems)
{
    StoredFile f;
    f.app.UpdateHash(f.item, true, false);
    // A lamp added in this stage and the switch that controls both lamps.
    TIBF_AreaItem* added = f.AddItem(f.area, QStringLiteral("New lamp"), 1);
    // Marks the lamp as new in stage 1, the file's last stage, so removing it deletes the row
    // instead of marking it.
    InitializeNewAreaItemHistory(added, 1);
    f.app.SaveAnchor();
    f.Link(f.control, added);
    f.Link(f.control, f.item);
    ASSERT_EQ(f.Rows(QStringLiteral("IBF_ControlAreaItem")), 2);
    const int items = f.Rows(QStringLiteral("IBF_AreaItem"));

    // Takes the row of the lamp and the switch's link to it; the link to the older lamp stays.
    f.app.RemoveAreaItem(f.file, added);
    EXPECT_EQ(f.Rows(QStringLiteral("IBF_AreaItem")), items - 1);
    EXPECT_EQ(f.Rows(QStringLiteral("IBF_ControlAreaItem")), 1);
    EXPECT_FALSE(f.area->AreaItems().Contains(added));

    // An older item stays, marked deleted; its link goes.
    f.app.RemoveAreaItem(f.file, f.item);
    EXPECT_EQ(f.Rows(QStringLiteral("IBF_AreaItem")), items - 1);
    EXPECT_EQ(f.Rows(QStringLiteral("IBF_ControlAreaItem")), 0);
    // The deletion is noted twice: for the item as a whole and in its last stage.
    auto history = JSONModel_AreaItemHistoryItems::FromString(Text(f.item->History()));
    EXPECT_EQ(history->ItemState, JSONModel_AreaItemObjectState::iosDeleted);
    ASSERT_FALSE(history->Stages.empty());
    EXPECT_EQ(history->Stages.back()->State, JSONModel_AreaItemHistoryItemState::hisDeleted);
    EXPECT_TRUE(history->Stages.back()->IsDeleted);
    EXPECT_EQ(f.file->FileState(), TEnumFileState::New); // not the current file
}

TEST(Bookkeeping, RemovingAnAreaDropsItsDrawingLinks)
{
    StoredFile f;
    TIBF_Area* other = f.AddArea(QStringLiteral("Office"));
    // Both areas need a compare id, which the stamp gives; the ids are dereferenced below and name
    // the areas in the drawing links.
    f.app.UpdateHash(f.area, true, false);
    f.app.UpdateHash(other, true, false);
    const QString hall = qern::GuidToString(*f.area->CompareID());
    const QString office = qern::GuidToString(*other->CompareID());
    TDrawingDTOs drawings;
    // Two drawings with both areas each, so the removal has to go through all drawings and take
    // only the one area's link.
    for (int i = 0; i < 2; ++i) {
        auto drawing = std::make_unique<TDrawingDTO>();
        for (const QString& id : {hall, office}) {
            auto link = std::make_unique<TLinkAreaDTO>();
            link->areaCompareID = id;
            drawing->areaLinks.push_back(std::move(link));
        }
        drawings.drawings.push_back(std::move(drawing));
    }
    f.file->SetFileDrawings(drawings.ToJSON());
    f.app.SaveAnchor();

    f.app.RemoveArea(f.file, f.area);
    auto after = TDrawingDTOs::FromJSON(Text(f.file->FileDrawings()));
    ASSERT_EQ(after->drawings.size(), 2u);
    for (const auto& drawing : after->drawings) {
        ASSERT_EQ(drawing->areaLinks.size(), 1u);
        EXPECT_EQ(drawing->areaLinks[0]->areaCompareID, office);
    }
    auto history = JSONModel_AreaHistoryItems::FromString(Text(f.area->History()));
    EXPECT_EQ(history->ItemState, JSONModel_AreaItemObjectState::iosDeleted);
    EXPECT_EQ(history->Stages.back()->State, JSONModel_AreaHistoryItemState::hisDeletedArea);
    EXPECT_TRUE(f.file->Areas().Contains(f.area));
}

TEST(Bookkeeping, RehashMergesUtilitiesOfOneFuel)
{
    StoredFile f;
    for (const char* fuel : {"Gas", "gas", "Electricity"}) {
        auto* utility = new TIBF_Utility;
        utility->SetFuelType(QString::fromLatin1(fuel));
        utility->SetName(QString::fromLatin1(fuel));
        utility->SetFile(f.file);
        f.file->Utilities().Add(utility);
    }
    f.app.SaveAnchor();
    // Capture starts after SaveAnchor, so the first and last lines are those of the rehash.
    LogCapture log;
    f.app.RehashFiles();
    QStringList names;
    for (TIBF_Utility* utility : f.file->Utilities())
        names << utility->Name();
    // Gas and gas are one fuel, as case is ignored; the first of them is the one kept.
    EXPECT_EQ(names, QStringList({"Gas", "Electricity"}));
    EXPECT_EQ(f.Rows(QStringLiteral("IBF_Utility")), 2);
    EXPECT_EQ(log.Lines().first(), QStringLiteral("Rehash Files - Start"));
    EXPECT_EQ(log.Lines().last(), QStringLiteral("Rehash Files - Done"));
    EXPECT_FALSE(f.item->AreaItemHashID().isEmpty());
}

TEST(Bookkeeping, SaveAnchorDoesNotWaitForThePendingLoaderCompletion)
{
    StoredFile f;
    // A long limit makes a wait obvious: if SaveAnchor waited for the loader, this thread could
    // not run the completion and would sit here for up to a minute.
    f.app.loaderWaitTimeoutMs = 60000;
    ASSERT_TRUE(f.app.areaItemlookup()->Initialize());
    // The loader's completion runs on this thread, which now waits in SaveAnchor.
    f.item->SetName(QStringLiteral("Lamp 2"));
    f.app.SaveAnchor();
    // Now the pending completion runs, before the objects are cleared.
    QCoreApplication::processEvents();
    f.app.Database()->ClearObjectManager();
    EXPECT_EQ(f.Om().FindAll<TIBF_AreaItem>().size(), 2u);
}

TEST(Bookkeeping, AFailedRemovalLeavesTheFileWhole)
{
    StoredFile f;
    f.app.UpdateHash(f.item, true, false);
    TIBF_AreaItem* added = f.AddItem(f.area, QStringLiteral("New lamp"), 1);
    InitializeNewAreaItemHistory(added, 1);
    f.app.SaveAnchor();
    f.Link(f.control, added);
    const int items = f.Rows(QStringLiteral("IBF_AreaItem"));
    // The trigger makes SQLite refuse the delete of the item's row, so the removal fails at a step
    // in the middle of its work.
    f.Om().Connection().Execute(QStringLiteral(
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON IBF_AreaItem BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    EXPECT_THROW(f.app.RemoveAreaItem(f.file, added), std::exception);
    EXPECT_EQ(f.Rows(QStringLiteral("IBF_AreaItem")), items);
    // The link's row is back as well, so the removal is undone as a whole.
    EXPECT_EQ(f.Rows(QStringLiteral("IBF_ControlAreaItem")), 1);
    EXPECT_TRUE(f.area->AreaItems().Contains(added));
    EXPECT_EQ(f.control->ControlledItems().Count(), 1);
    EXPECT_TRUE(f.Om().Connection().ForeignKeysEnabled());
}

// Every row of every table, as text.
QString DatabaseRows(StoredFile& f)
{
    QStringList tables;
    // Sorted tables here and rows sorted by their first column below make two snapshots of the
    // same content equal as text.
    auto names = f.Om().Connection().Prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (names->Step())
        tables << names->ColumnText(0);
    QString text;
    for (const QString& table : tables) {
        auto rows = f.Om().Connection().Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
        text += table + QLatin1Char(':');
        while (rows->Step()) {
            for (int c = 0; c < rows->ColumnCount(); ++c)
                text += rows->ColumnText(c) + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

TEST(Bookkeeping, EachRemovalFailingHalfWayLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char* name;
        // Refuses a write the removal makes after it has written others.
        const char* trigger;
        std::function<void(StoredFile&)> remove;
    };
    // Each trigger strikes where other rows have already been written: the area's removal, for
    // example, is stopped at the update of the file.
    const QList<Case> cases = {
        {"file", "CREATE TRIGGER refuse BEFORE DELETE ON IBF_File BEGIN SELECT RAISE(ABORT, 'refused'); END",
         [](StoredFile& f) { f.app.RemoveFile(f.file); }},
        {"area", "CREATE TRIGGER refuse BEFORE UPDATE ON IBF_File BEGIN SELECT RAISE(ABORT, 'refused'); END",
         [](StoredFile& f) { f.app.RemoveArea(f.file, f.area); }},
        {"item", "CREATE TRIGGER refuse BEFORE DELETE ON IBF_AreaItem BEGIN SELECT RAISE(ABORT, 'refused'); END",
         [](StoredFile& f) { f.app.RemoveAreaItem(f.file, f.control); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredFile f;
        TIBF_AreaItem* added = f.AddItem(f.area, QStringLiteral("New lamp"), 1);
        // Both items count as new in stage 1, so the item case really deletes a row and meets its
        // trigger.
        InitializeNewAreaItemHistory(added, 1);
        InitializeNewAreaItemHistory(f.control, 1);
        f.app.SaveAnchor();
        // The links go first: they are written before the refused row.
        f.Link(f.control, added);
        f.Link(added, f.control);
        const QString before = DatabaseRows(f);
        f.Om().Connection().Execute(QString::fromLatin1(c.trigger));
        EXPECT_THROW(c.remove(f), std::exception);
        f.Om().Connection().Execute(QStringLiteral("DROP TRIGGER refuse"));
        EXPECT_EQ(DatabaseRows(f), before);
        EXPECT_TRUE(f.Om().Connection().ForeignKeysEnabled());
        EXPECT_FALSE(f.Om().Connection().InTransaction());
        // What the removal took out of the lists in memory is back.
        EXPECT_TRUE(f.area->AreaItems().Contains(f.control));
        // In the item case the link from the new lamp to the switch was taken out along with the
        // switch; it must be back in the list.
        EXPECT_EQ(added->ControlledItems().Count(), 1);
    }
}

// A document edited and not saved yet is written by a removal's flush into
// the removal's transaction, whose COMMIT another program's read refuses:
// the edit stays unsaved, the end of the file's work keeps it, the next save
// stores it, and what was removed is back.
TEST(Bookkeeping, AnEditARemovalWroteBeforeItsCommitFailedIsKeptAndSavedLater)
{
    const QList<std::pair<const char*, std::function<void(StoredFile&)>>> removals = {
        {"area", [](StoredFile& f) { f.app.RemoveArea(f.file, f.area); }},
        {"item", [](StoredFile& f) { f.app.RemoveAreaItem(f.file, f.control); }},
    };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        StoredFile f;
        InitializeNewAreaItemHistory(f.control, 1);
        f.app.SaveAnchor();
        f.file->SetFileNotes(QStringLiteral("edited, not saved"));
        // Without a waiting time the refused COMMIT fails at once instead of retrying for a while.
        f.Om().Connection().Execute(QStringLiteral("PRAGMA busy_timeout = 0"));
        {
            qern::orm::TSqliteConnection reader(f.app.Database()->FileName());
            // A plain BEGIN takes no lock; the first step of the SELECT does, and the open
            // transaction keeps it until ROLLBACK.
            reader.Execute(QStringLiteral("BEGIN"));
            {
                auto read = reader.Prepare(QStringLiteral("SELECT COUNT(*) FROM IBF_File"));
                ASSERT_TRUE(read->Step());
            }
            EXPECT_THROW(remove(f), qern::orm::EDatabaseError);
            reader.Execute(QStringLiteral("ROLLBACK"));
        }
        EXPECT_TRUE(f.Om().IsManaged(f.control));
        EXPECT_TRUE(f.area->AreaItems().Contains(f.control));

        qern::EndOfFileWork(); // the file left: texts held as stored are forgotten
        qern::EndOfLargeWork();
        EXPECT_EQ(Text(f.file->FileNotes()), QStringLiteral("edited, not saved"));
        // The failed removal had written the edit, but it must still count as changed, or the next
        // save would pass over it.
        EXPECT_TRUE(f.Om().IsObjectChanged(f.file));

        f.app.SaveAnchor();
        // Drops the text kept in memory, so the next line reads what the save put into the
        // database.
        f.Om().ForgetStoredTexts();
        EXPECT_EQ(Text(f.file->FileNotes()), QStringLiteral("edited, not saved"));
        EXPECT_EQ(f.Rows(QStringLiteral("IBF_AreaItem")), 2);
    }
}

// The documents the measures engine keeps at a file's release go with the
// object manager: the file read again after a replacement is parsed anew,
// also where its object took the old one's address.
TEST(Bookkeeping, TheMeasuresEnginesKeptDocumentsGoWithTheObjectManager)
{
    StoredFile f;
    // Kept because the file object must not be used after the object manager is cleared.
    const QUuid id = f.file->ID();
    {
        TMeasuresEngine engine;
        engine.SetFile(f.file);
        // Serves as a marker: it exists only in the engine's documents, so finding it later would
        // prove that they outlived the object manager.
        auto only = std::make_unique<Measure>();
        only->description = QStringLiteral("only in the kept documents");
        engine.GetMeasures()->items.push_back(std::move(only)); // not written to the file
        engine.Release();
    }
    f.app.Database()->ClearObjectManager();
    TIBF_File* again = f.Om().Find<TIBF_File>(id);
    ASSERT_NE(again, nullptr);
    TMeasuresEngine engine;
    engine.SetFile(again);
    EXPECT_TRUE(engine.GetMeasures()->items.empty());
}

TEST(Bookkeeping, RehashWritesTheStagesAsStampingEachObjectWould)
{
    // The same file stamped by RehashFiles and object by object, under a
    // fixed clock and GUID sequence, ends with the same documents.
    auto stamp = [](bool rehash) {
        int next = 0;
        // Set before StoredFile is built, so the dates and GUIDs of the fixture are the same in
        // both runs.
        qern::SetClock([] { return 46000.5; });
        qern::SetGuidGenerator([&next] {
            return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(++next, 12, 10, QLatin1Char('0')));
        });
        StoredFile f;
        TIBF_Area* office = f.AddArea(QStringLiteral("Office"));
        f.AddItem(office, QStringLiteral("Desk lamp"), 2);
        f.app.SaveAnchor();
        if (rehash) {
            f.app.RehashFiles();
        } else {
            // The groups are built before any stamping, so changed hashes do not disturb the loop.
            // Items come first, then areas, then the file.
            const TUniqueFileItems groups(f.file, true);
            for (const auto& group : groups.Items)
                for (TIBF_AreaItem* item : group->areaItems)
                    f.app.UpdateHash(item, true, false);
            for (TIBF_Area* area : f.file->Areas())
                f.app.UpdateHash(area, true, false);
            f.app.UpdateHash(f.file, true, false);
        }
        QStringList texts{Text(f.file->Configuration()), Text(f.file->History())};
        for (TIBF_Area* area : f.file->Areas())
            texts << Text(area->Configuration()) << Text(area->History());
        // The engine draws GUIDs of its own, so only the places of GUIDs compare.
        texts.replaceInStrings(QRegularExpression(QStringLiteral("\\{0{8}-0{4}-0{4}-0{4}-\\d{12}\\}")),
                               QStringLiteral("{G}"));
        qern::SetClock(nullptr);
        // The generator refers to the local counter next, so it has to be taken out before the
        // lambda returns.
        qern::SetGuidGenerator(nullptr);
        return texts;
    };
    const QStringList rehashed = stamp(true);
    const QStringList stamped = stamp(false);
    ASSERT_EQ(rehashed.size(), stamped.size());
    for (int i = 0; i < rehashed.size(); ++i)
        EXPECT_EQ(rehashed[i].toStdString(), stamped[i].toStdString()) << "document " << i;
    // Two empty results would be equal too; this proves that a stage was written.
    EXPECT_TRUE(rehashed[0].contains(QStringLiteral("\"stageID\":1")));
}

TEST(Bookkeeping, AChangedCatalogColumnIsRecordedUnderItsPropertyName)
{
    StoredFile f;
    auto* module = new TIBF_AreaItemClassMappingModule;
    auto* mapping = new TIBF_AreaItemClassMapping;
    mapping->SetTargetType(QStringLiteral("IBF_AreaItem"));
    mapping->SetClassIdentifier(QStringLiteral("LIGHT"));
    auto* property = new TIBF_MappingProperty;
    property->SetName(QStringLiteral("Watts"));
    property->SetColumnName(QStringLiteral("F1"));
    property->SetDataType(QStringLiteral("Nullable<System.Double>"));
    mapping->Properties().Add(property);
    module->ClassMappings().Add(mapping);
    f.Om().Save(module);
    f.item->SetClassIdentifier(QStringLiteral("LIGHT"));
    f.app.UpdateHash(f.item, true, false);
    f.app.SaveAnchor();
    // Comes after the save, so that the mapping is there to be read.
    f.app.InitializeClassMappings();
    f.app.SetCurrentFile(f.file);

    const TAreaItemClassMappingAccessor accessor(f.item);
    ASSERT_TRUE(accessor.IsValidMapping());
    // Writes Watts through the mapping, which puts the value into column F1 of the item.
    accessor.GetPropertyAccessorByString(QStringLiteral("Watts"))
        ->SetValue(f.item, qern::rtti::ValueTraits<Nullable<double>>::To(Nullable<double>(60.0)));
    f.app.UpdateAreaItemHistoryPropertyChanges(f.item);

    auto history = JSONModel_AreaItemHistoryItems::FromString(Text(f.item->History()));
    ASSERT_EQ(history->Stages.size(), 1u);
    ASSERT_EQ(history->Stages[0]->PropertyChangeItems.size(), 1u);
    // The history names the property Watts and not the column F1, and writes 60.0 as 60.
    EXPECT_EQ(history->Stages[0]->PropertyChangeItems[0]->PropertyName, QStringLiteral("Watts"));
    EXPECT_EQ(history->Stages[0]->PropertyChangeItems[0]->NewPropertyValue, QStringLiteral("60"));
}
