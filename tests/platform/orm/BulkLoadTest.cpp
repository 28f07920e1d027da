#include "OrmFixtures.h"

#include "platform/orm/ColumnValues.h"

#include <QSet>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

using namespace qern::orm;

namespace {

constexpr int kRounds = 60; // items per filled area: 10 areas x 60 = 600 owners of Controls, more than one chunk

// Two anchors (3 and 2 files, notes) and an owner of the sibling class in
// the anchors' table. Each file has an info, the program and three areas,
// the last one empty. Items are added one per filled area and round, a flush
// per round, so the rows of different areas interleave; every seventh item
// controls two others.
struct BulkDb : OrmTestDb {
    BulkDb()
    {
        auto program = std::make_unique<TTS_Program>();
        program->FTitle = QStringLiteral("Program");
        TTS_Program* p = manager->Save(std::move(program));
        auto other = std::make_unique<TTS_OtherOwner>();
        other->FLabel = QStringLiteral("other");
        manager->Save(std::move(other));
        std::vector<TTS_Area*> filled;
        for (int a = 0; a < 2; ++a) {
            auto* anchor = new TTS_Anchor;
            anchor->FLabel = QStringLiteral("anchor %1").arg(a);
            for (int f = 0; f < 3 - a; ++f) {
                auto* file = new TTS_File;
                file->FName = QStringLiteral("F-%1.%2").arg(a).arg(f);
                file->FProgram.Set(p);
                auto* info = new TTS_Info;
                info->FCompany = file->FName;
                info->FFile.Set(file);
                file->FInfo.Set(info);
                for (int r = 0; r < 3; ++r) {
                    auto* area = new TTS_Area;
                    area->FName = QStringLiteral("%1/%2").arg(file->FName).arg(r);
                    area->FFile.Set(file);
                    file->FAreas.Peek().Add(area);
                    if (r < 2)
                        filled.push_back(area);
                }
                anchor->FFiles.Peek().Add(file);
            }
            for (int n = 0; n <= a; ++n) {
                auto* note = new TTS_Note;
                note->FText = QStringLiteral("note %1.%2").arg(a).arg(n);
                anchor->FNotes.Peek().Add(note);
            }
            manager->Save(anchor);
        }
        int count = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (TTS_Area* area : filled) {
                auto* item = new TTS_Item;
                item->FName = QStringLiteral("%1 #%2").arg(area->FName).arg(round);
                item->FArea.Set(area);
                if (count++ % 7 == 0)
                    for (int c = 0; c < 2; ++c) {
                        auto* control = new TTS_Control;
                        control->FControlledCount = c;
                        control->FControl.Set(item);
                        item->FControls.Peek().Add(control);
                    }
                area->FItems.Peek().Add(item);
            }
            manager->Flush();
        }
    }
    int SelectsFrom(const QString& table) const
    {
        int n = 0;
        for (const QString& s : statements)
            if (s.startsWith(QLatin1String("SELECT")) && s.contains(QStringLiteral(" FROM %1 ").arg(QuoteName(table))))
                ++n;
        return n;
    }
    int Writes() const { return CountStatements("INSERT") + CountStatements("UPDATE") + CountStatements("DELETE"); }
};

// Reads every link and list reachable from the roots, depth first. Each
// object gives one line: its class, id, change state, links and lists by id.
QStringList Walk(TObjectManager& m, const std::vector<TTS_Anchor*>& roots)
{
    const auto id = [&](const TObject* o) { return o ? GuidColumnText(m.IdOf(o)) : QStringLiteral("-"); };
    QStringList lines;
    QSet<const TObject*> seen;
    std::vector<TObject*> work(roots.rbegin(), roots.rend());
    while (!work.empty()) {
        TObject* o = work.back();
        work.pop_back();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        const TClassMapping& cls = m.Mapping().Get(o->ClassType());
        QString line = o->ClassName() + QLatin1Char(' ') + id(o) + (m.IsObjectChanged(o) ? " changed" : "");
        std::vector<TObject*> next;
        for (const auto& a : cls.associations) {
            if (a.HasHolder())
                a.field->holder(o)->Load(o);
            TObject* target = a.field->get(o).ToObject();
            line += QStringLiteral(" %1=%2").arg(a.field->name, id(target));
            next.push_back(target);
        }
        for (const auto& l : cls.lists) {
            if (l.HasHolder())
                l.field->holder(o)->Load(o);
            const qern::rtti::TObjectListBase* items = l.field->list(o);
            QStringList ids;
            for (int i = 0; i < items->Count(); ++i) {
                ids << id(items->GetItem(i));
                next.push_back(items->GetItem(i));
            }
            line += QStringLiteral(" %1=[%2]").arg(l.field->name, ids.join(QLatin1Char(',')));
        }
        lines << line;
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            work.push_back(*it);
    }
    return lines;
}

QStringList Names(const TObjectList<TTS_Item>& items)
{
    QStringList names;
    for (const TTS_Item* item : items)
        names << item->FName;
    return names;
}

} // namespace

TEST(OrmBulkLoad, ScopedWalkLoadsWhatSingleLoadsDoWithOneQueryPerListKind)
{
    BulkDb db;
    const auto walk = [&](bool bulk) {
        TObjectManager& m = db.Reopen();
        std::optional<TObjectManager::TBulkLoad> scope;
        if (bulk)
            scope.emplace(m);
        db.ResetCounts();
        QStringList snapshot = Walk(m, m.FindAll<TTS_Anchor>());
        snapshot << QStringLiteral("managed %1").arg(m.ManagedCount());
        return snapshot;
    };
    const QStringList single = walk(false);
    ASSERT_EQ(db.SelectsFrom(QStringLiteral("TS_Control")), 10 * kRounds); // one per item
    EXPECT_EQ(db.SelectsFrom(QStringLiteral("TS_Item")), 15);

    const QStringList bulk = walk(true);
    EXPECT_EQ(bulk, single);
    // One query per list kind; the controls of 600 items take two chunks.
    EXPECT_EQ(db.SelectsFrom(QStringLiteral("TS_File")), 1);
    EXPECT_EQ(db.SelectsFrom(QStringLiteral("TS_Note")), 1);
    EXPECT_EQ(db.SelectsFrom(QStringLiteral("TS_Area")), 1);
    EXPECT_EQ(db.SelectsFrom(QStringLiteral("TS_Item")), 1);
    EXPECT_EQ(db.SelectsFrom(QStringLiteral("TS_Control")), 2);

    // Nothing counts as changed and the foreign-join lists recorded their
    // stored members: a flush writes only the two members taken out.
    TTS_Anchor* second = db.manager->FindAll<TTS_Anchor>()[1];
    second->Files().Delete(0);
    second->Notes().Delete(0);
    db.ResetCounts();
    db.manager->Flush();
    EXPECT_EQ(db.CountStatements("UPDATE"), 2);
    EXPECT_EQ(db.Writes(), 2);
}

// Lists loaded before the walk, and edited, keep their edits; the flush after
// the walk writes what it writes without the scope.
TEST(OrmBulkLoad, ListsLoadedBeforeTheWalkKeepTheirEdits)
{
    struct Outcome {
        QStringList edited, flushed, reloaded;
        int files = 0;
    };
    const auto run = [](bool bulk) {
        BulkDb db;
        TObjectManager& m = db.Reopen();
        const std::vector<TTS_Anchor*> anchors = m.FindAll<TTS_Anchor>();
        TTS_Area* area = anchors[0]->Files()[1]->Areas()[0];
        TObjectList<TTS_Item>& items = area->Items();
        items.Move(0, 5);
        auto* added = new TTS_Item;
        added->FName = QStringLiteral("added");
        items.Add(added);
        const QStringList before = Names(items);
        anchors[1]->Files().Delete(0); // the file leaves its anchor

        std::optional<TObjectManager::TBulkLoad> scope;
        if (bulk)
            scope.emplace(m);
        Walk(m, anchors);
        scope.reset();
        Outcome out;
        out.edited = Names(area->Items());
        EXPECT_EQ(out.edited, before);
        out.files = anchors[1]->Files().Count();
        db.ResetCounts();
        m.Flush();
        for (const QString& s : db.statements)
            if (!s.startsWith(QLatin1String("SELECT")))
                out.flushed << s;
        TObjectManager& fresh = db.Reopen();
        for (TTS_Anchor* a : fresh.FindAll<TTS_Anchor>())
            for (TTS_File* f : a->Files())
                for (TTS_Area* r : f->Areas())
                    out.reloaded << r->FName + QLatin1Char(':') + Names(r->Items()).join(QLatin1Char(','));
        return out;
    };
    const Outcome single = run(false);
    const Outcome bulk = run(true);
    EXPECT_EQ(bulk.edited, single.edited);
    EXPECT_EQ(bulk.files, 1);
    EXPECT_EQ(bulk.files, single.files);
    EXPECT_FALSE(bulk.flushed.isEmpty());
    EXPECT_EQ(bulk.flushed, single.flushed);
    EXPECT_EQ(bulk.reloaded, single.reloaded);
}

TEST(OrmBulkLoad, OutsideAScopeEachListLoadsAlone)
{
    BulkDb db;
    TObjectManager& m = db.Reopen();
    {
        TObjectManager::TBulkLoad closed(m);
    }
    TTS_File* file = m.FindFirst<TTS_Anchor>()->Files()[0];
    db.ResetCounts();
    EXPECT_EQ(file->Areas()[0]->Items().Count(), kRounds);
    EXPECT_FALSE(file->Areas()[1]->FItems.IsLoaded());
    EXPECT_FALSE(file->Areas()[0]->Items()[0]->FControls.IsLoaded());
    EXPECT_EQ(db.SelectsFrom(QStringLiteral("TS_Item")), 1);
}

// A walk reads each page about once: the scope keeps SQLite's page cache
// small while it is open and gives the cache back its size after; the
// statements that read a list for many owners go once the list is read.
TEST(OrmBulkLoad, AScopeReadsWithASmallPageCacheAndKeepsNoManyOwnerStatement)
{
    BulkDb db;
    TObjectManager& m = db.Reopen();
    const int cacheSize = db.connection->CacheSize();
    {
        TObjectManager::TBulkLoad scope(m);
        EXPECT_LT(db.connection->CacheSize(), 0); // in KiB
        EXPECT_LT(-db.connection->CacheSize(), -cacheSize);
        Walk(m, m.FindAll<TTS_Anchor>());
    }
    EXPECT_EQ(db.connection->CacheSize(), cacheSize);
    QStringList kept;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db.connection->Handle(), nullptr); s;
         s = sqlite3_next_stmt(db.connection->Handle(), s))
        kept << QString::fromUtf8(sqlite3_sql(s));
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.filter(QStringLiteral(" IN (?")).isEmpty()) << kept.join(QLatin1Char('\n')).toStdString();
}
