#include "LogCapture.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/UniqueAreas.h"
#include "shell/ShellFixture.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

// The rehash against the way it used to run: every object stamped on its
// own (stage documents parsed and written per object) and the anchor saved.
// Both run on the same device under a fixed clock and GUID sequence, and the
// whole database must come out the same, row by row and column by column.

namespace {

QString Text(const Nullable<QString>& v) { return v.value_or(QString()); }

void ReferenceRehash(TQXApplication& app)
{
    auto& manager = *app.Database()->ObjectManager();
    const std::vector<TIBF_File*> files = manager.FindAll<TIBF_File>();
    TMeasuresEngine engine;
    TAreaItemNoteHelper notes;
    LogDebug(QStringLiteral("Rehash Files - Start"));
    for (TIBF_File* file : files) {
        QSet<QString> fuels;
        std::vector<TIBF_Utility*> duplicates;
        for (TIBF_Utility* utility : file->Utilities()) {
            const QString fuel = utility->FuelType().toLower();
            if (fuels.contains(fuel))
                duplicates.push_back(utility);
            else
                fuels.insert(fuel);
        }
        for (TIBF_Utility* utility : duplicates) {
            file->Utilities().Remove(utility);
            manager.Remove(utility);
        }
        engine.SetFile(file);
        const TUniqueFileItems groups(file, true);
        for (const auto& group : groups.Items) {
            if (group->areaItems.isEmpty())
                continue;
            const QString oldHash = group->hash;
            for (TIBF_AreaItem* item : group->areaItems)
                app.UpdateHash(item, true, false);
            const QString newHash = group->areaItems.last()->AreaItemHashID();
            if (newHash == oldHash)
                continue;
            engine.ChangeHashInAllTransformations(oldHash, newHash);
            engine.UpdateFile();
            notes.FromJson(Text(file->AreaItemNotes()));
            notes.ChangeNotesHash(oldHash, newHash);
            file->SetAreaItemNotes(notes.ToJson());
            LogDebugFmt(QStringLiteral("Rehash - Hash Changed from %s to %s for %s"), oldHash, newHash,
                        group->areaItems.first()->Name());
        }
        for (TIBF_Area* area : file->Areas())
            app.UpdateHash(area, true, false);
        app.UpdateHash(file, true, false);
    }
    app.SaveAnchor();
    LogDebug(QStringLiteral("Rehash Files - Done"));
}

// Two files: duplicate utilities, an area without a compare id, items whose
// stored hashes are stale (one named by a measure's exchange and a note), and
// items that already carry their hash. With a deleted area, its items are
// not stamped: the others are, not the whole table. The stale hashes lie in
// both files or in the one named.
struct Device : ShellFixture {
    explicit Device(bool withDeletedArea = false, const QString& staleFileID = QString())
    {
        Open();
        auto* settings = new TQXSettings;
        settings->SetUserID(QStringLiteral("u1"));
        settings->SetFullName(QStringLiteral("User One"));
        settings->SetSyncState(new TQXSyncState);
        settings->SetUserData(new TQXUserData);
        Om().Save(settings);
        auto* anchor = new TIBF_UserExtension;
        for (int f = 0; f < 2; ++f) {
            auto* file = new TIBF_File;
            file->SetFileID(QStringLiteral("F%1").arg(f));
            file->SetFileType(TEnumFileType::InstallationData);
            anchor->TransferFiles().Add(file);
            for (const char* fuel : {"Gas", "gas", "Electricity", "ELECTRICITY"}) {
                auto* utility = new TIBF_Utility;
                utility->SetFuelType(QString::fromLatin1(fuel));
                utility->SetFile(file);
                file->Utilities().Add(utility);
            }
            for (int a = 0; a < 3; ++a) {
                auto* area = new TIBF_Area;
                area->SetName(QStringLiteral("Area %1").arg(a));
                area->SetAreaCount(1 + a);
                if (a > 0)
                    area->SetCompareID(qern::NewGuid());
                area->SetFile(file);
                file->Areas().Add(area);
                if (withDeletedArea && f == 1 && a == 2) {
                    JSONModel_AreaHistoryItems history;
                    history.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
                    area->SetHistory(history.ToString());
                }
                for (int i = 0; i < 4; ++i) {
                    auto* item = new TIBF_AreaItem;
                    item->SetName(QStringLiteral("Item %1").arg(i));
                    item->SetClassIdentifier(QStringLiteral("Lighting"));
                    item->SetItemCount(1 + i);
                    item->SetEnergyConsumptionRateElectricity(0.01 * (i + 1));
                    item->SetOperating_Schedule(1000.0 + 100 * (i % 2));
                    item->SetArea(area);
                    area->AreaItems().Add(item);
                }
            }
            TMeasures measures;
            auto measure = std::make_unique<Measure>();
            measure->id = QStringLiteral("M");
            auto exchange = std::make_unique<TransformationV1>();
            exchange->id = QStringLiteral("T");
            exchange->operation = QStringLiteral("exchange");
            exchange->filter = std::make_unique<Filter>();
            exchange->filter->filterMode = QStringLiteral("hash");
            exchange->filter->filterHash = QStringLiteral("stale-1");
            exchange->actionV1 = std::make_unique<TransformationActionV1>();
            measure->transformations.push_back(std::move(exchange));
            // A second stale hash in the same file: both changes are carried.
            auto second = std::make_unique<TransformationV1>();
            second->id = QStringLiteral("T2");
            second->operation = QStringLiteral("exchange");
            second->filter = std::make_unique<Filter>();
            second->filter->filterMode = QStringLiteral("hash");
            second->filter->filterHash = QStringLiteral("stale-2");
            second->actionV1 = std::make_unique<TransformationActionV1>();
            measure->transformations.push_back(std::move(second));
            measures.items.push_back(std::move(measure));
            file->SetFileMeasures(TMeasuresEngine::MeasuresToJSON(&measures));
            TAreaItemNoteHelper notes;
            notes.AddTextNote(QStringLiteral("stale-1"), QStringLiteral("Behind the door"));
            notes.AddTextNote(QStringLiteral("stale-2"), QStringLiteral("Under the stairs"));
            file->SetAreaItemNotes(notes.ToJson());
        }
        Om().Save(anchor);
        Om().Flush();
        // Hashes as they are after the first save; then some go stale.
        app.Database()->ClearObjectManager();
        app.StartupObject()->ReloadSettings();
        app.StartupObject()->CheckAnchorObject();
        QString stale = QStringLiteral(
            "UPDATE \"IBF_AreaItem\" SET \"AreaItemHashID\" = 'stale-' || (rowid % 3) WHERE rowid % 2 = 1");
        if (!staleFileID.isEmpty())
            stale += QStringLiteral(" AND \"IBF_AreaItem_Area_ID\" IN (SELECT \"IBF_Area_ID\" FROM \"IBF_Area\" WHERE "
                                    "\"IBF_Area_File_ID\" IN (SELECT \"IBF_File_ID\" FROM \"IBF_File\" WHERE "
                                    "\"FileID\" = '%1'))")
                         .arg(staleFileID);
        Om().Connection().Prepare(stale)->Execute();
        app.Database()->ClearObjectManager();
        app.StartupObject()->ReloadSettings();
        app.StartupObject()->CheckAnchorObject();
    }

    // Every row of every table, each column as text, in table and row order.
    QStringList Dump()
    {
        QStringList rows;
        auto tables = Om().Connection().Prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QStringList names;
        while (tables->Step())
            names << tables->ColumnText(0);
        for (const QString& table : names) {
            auto st = Om().Connection().Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (st->Step()) {
                QStringList row{table};
                for (int c = 0; c < st->ColumnCount(); ++c)
                    row << (st->IsNull(c) ? QStringLiteral("<null>") : st->ColumnText(c));
                rows << row.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
};

struct Outcome {
    QStringList rows;
    QStringList log;
};

// The test's GUIDs renamed in the order they first appear in the rows. A
// rehash binds the measures engine only to a file whose hashes changed, and
// binding takes a GUID for the configuration stage it makes sure of, which
// is dropped unless the file's documents are written back: the rows must
// hold the same GUIDs in the same places, not the same numbers.
QStringList WithGuidsInOrder(const QStringList& rows)
{
    static const QRegularExpression guid(QStringLiteral("00000000-0000-0000-0000-[0-9]{12}"));
    QHash<QString, QString> names;
    QStringList renamed;
    for (const QString& row : rows) {
        QString text;
        qsizetype from = 0;
        for (auto match = guid.globalMatch(row); match.hasNext();) {
            const auto found = match.next();
            const QString name = names.contains(found.captured()) ? names.value(found.captured())
                                                                  : QStringLiteral("guid-%1").arg(names.size() + 1);
            names.insert(found.captured(), name);
            text += row.mid(from, found.capturedStart() - from) + name;
            from = found.capturedEnd();
        }
        renamed << text + row.mid(from);
    }
    return renamed;
}

Outcome RehashDevice(bool reference, bool withDeletedArea = false, const QString& staleFileID = QString())
{
    int next = 0;
    qern::SetClock([] { return 46000.25; });
    qern::SetGuidGenerator([&next] {
        return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(++next, 12, 10, QLatin1Char('0')));
    });
    Outcome outcome;
    {
        Device device(withDeletedArea, staleFileID);
        LogCapture log;
        if (reference)
            ReferenceRehash(device.app);
        else
            device.app.RehashFiles();
        outcome.log = log.Lines();
        // Nothing is left unsaved in memory either.
        device.app.Database()->ClearObjectManager();
        outcome.rows = WithGuidsInOrder(device.Dump());
    }
    qern::SetClock(nullptr);
    qern::SetGuidGenerator(nullptr);
    return outcome;
}

} // namespace

TEST(RehashEquivalence, SameDatabaseAndLogAsStampingEachObject)
{
    const Outcome before = RehashDevice(true);
    const Outcome after = RehashDevice(false);
    EXPECT_EQ(after.log, before.log);
    ASSERT_EQ(after.rows.size(), before.rows.size());
    for (int i = 0; i < before.rows.size(); ++i)
        EXPECT_EQ(after.rows[i].toStdString(), before.rows[i].toStdString()) << "row " << i;
    // The device had what the rehash changes: stale hashes carried into the
    // measures and the notes, duplicate utilities, an area without compare id.
    EXPECT_TRUE(before.log.filter(QStringLiteral("Hash Changed from stale-1")).size() >= 2);
    EXPECT_TRUE(before.log.filter(QStringLiteral("Hash Changed from stale-2")).size() >= 2);
    EXPECT_EQ(before.rows.filter(QStringLiteral("IBF_Utility|")).size(), 4);
    EXPECT_TRUE(before.rows.filter(QStringLiteral("stale-")).isEmpty());
}

// Items of a deleted area are not stamped: the others take the moment by
// their ids, and the database is the same as stamping each object.
TEST(RehashEquivalence, SameDatabaseWhenSomeItemsAreNotStamped)
{
    const Outcome before = RehashDevice(true, true);
    const Outcome after = RehashDevice(false, true);
    EXPECT_EQ(after.log, before.log);
    ASSERT_EQ(after.rows.size(), before.rows.size());
    for (int i = 0; i < before.rows.size(); ++i)
        EXPECT_EQ(after.rows[i].toStdString(), before.rows[i].toStdString()) << "row " << i;
}

// A file none of whose hashes changed is not bound to the engine: its
// documents stay as stored, and the file whose hashes changed, before or
// after it, still has its documents carried to the new hashes.
TEST(RehashEquivalence, SameDatabaseWhenOnlyOneFileHasChangedHashes)
{
    for (const QString staleFileID : {QStringLiteral("F0"), QStringLiteral("F1")}) {
        SCOPED_TRACE(staleFileID.toStdString());
        const Outcome before = RehashDevice(true, false, staleFileID);
        const Outcome after = RehashDevice(false, false, staleFileID);
        EXPECT_EQ(after.log, before.log);
        ASSERT_EQ(after.rows.size(), before.rows.size());
        for (int i = 0; i < before.rows.size(); ++i)
            EXPECT_EQ(after.rows[i].toStdString(), before.rows[i].toStdString()) << "row " << i;
        EXPECT_FALSE(before.log.filter(QStringLiteral("Hash Changed from stale-1")).isEmpty());
        // The other file's notes still name the stale hashes: nothing carried them.
        EXPECT_EQ(before.rows.filter(QStringLiteral("stale-1")).size(), 1);
    }
}

// Every stamped item takes the moment through the statements over many rows
// (one for the whole table when every item is stamped); an item whose hash
// stayed is not written on its own.
TEST(RehashEquivalence, ItemsWhoseHashStayedAreWrittenOnlyByTheSharedStamp)
{
    for (const bool withDeletedArea : {false, true}) {
        SCOPED_TRACE(withDeletedArea ? "a deleted area" : "every item stamped");
        Device device(withDeletedArea);
        device.app.RehashFiles();
        QStringList statements;
        device.Om().Connection().SetStatementObserver([&](const QString& sql) { statements << sql; });
        device.app.RehashFiles();
        device.Om().Connection().SetStatementObserver({});
        const QString shared = QStringLiteral("UPDATE \"IBF_AreaItem\" SET \"LastModifiedDate\" = ?");
        const QStringList items = statements.filter(QStringLiteral("UPDATE \"IBF_AreaItem\""));
        ASSERT_EQ(items.size(), 1);
        if (withDeletedArea)
            EXPECT_TRUE(items[0].startsWith(shared + QStringLiteral(" WHERE \"IBF_AreaItem_ID\" IN (")))
                << items[0].toStdString();
        else
            EXPECT_EQ(items[0], shared);
    }
}
