// Texts read on first use: a row's load keeps only their fingerprint, an
// unread text is never compared nor written, and what is read, edited,
// refreshed or removed is what loading the whole row would give.

#include "platform/orm/DatabaseManager.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/OrmExceptions.h"
#include "platform/rtti/ClassBuilder.h"
#include "platform/rtti/DescribedClass.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qern::orm;
using namespace qern::rtti;

namespace {

// The same document twice: one tracks its changes (as the model's entities
// do), the other is compared with its stored state at every flush.
#define QERN_TEST_DOCUMENT(Class, Tracks)                                 \
    class Class : public TObject {                                        \
    public:                                                               \
        QERN_DESCRIBED_CLASS                                              \
        bool TracksChanges() const override { return Tracks; }            \
        const Nullable<QString>& Body() const { return FBody.Get(this); } \
        void SetBody(const Nullable<QString>& value)                      \
        {                                                                 \
            (void)FBody.Get(this);                                        \
            MarkChanged();                                                \
            FBody.Set(value);                                             \
        }                                                                 \
        void SetTitle(const QString& value)                               \
        {                                                                 \
            MarkChanged();                                                \
            FTitle = value;                                               \
        }                                                                 \
        QUuid ID;                                                         \
        QString FTitle;                                                   \
        DeferredText FBody;                                               \
    };
QERN_TEST_DOCUMENT(TTD_Tracked, true)
QERN_TEST_DOCUMENT(TTD_Compared, false)
#undef QERN_TEST_DOCUMENT

template <typename C>
const ClassInfo& DescribeDocument(const QString& name)
{
    static const ClassInfo& info
        = ClassBuilder<C>(name, QStringLiteral("DeferredTextTest"), nullptr)
              .ClassAttributes(
                  {Attr<Entity>(), Attr<Automapping>(), Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid)})
              .Field(QStringLiteral("ID"), &C::ID,
                     {Attr<Column>(name.mid(1) + QStringLiteral("_ID"), TColumnProps{TColumnProp::Required})})
              .Field(QStringLiteral("FTitle"), &C::FTitle)
              .Field(QStringLiteral("FBody"), &C::FBody, {Attr<Column>(QStringLiteral("Body"), TColumnProps{}, -1)})
              .Finish();
    return info;
}

} // namespace

const ClassInfo& TTD_Tracked::StaticClassInfo() { return DescribeDocument<TTD_Tracked>(QStringLiteral("TTD_Tracked")); }
const ClassInfo& TTD_Compared::StaticClassInfo()
{
    return DescribeDocument<TTD_Compared>(QStringLiteral("TTD_Compared"));
}

namespace {

// The fingerprint stored with a text (an empty text is not a null one).
QByteArray FingerprintOf(const Nullable<QString>& text)
{
    if (!text)
        return DeferredText::FingerprintOf(QByteArrayView());
    const QByteArray utf8 = text->toUtf8();
    return DeferredText::FingerprintOf(QByteArrayView(utf8.constData(), utf8.size()));
}

template <typename C>
class DeferredTextTest : public ::testing::Test {
protected:
    DeferredTextTest() : connection(QStringLiteral(":memory:"))
    {
        mapping = std::make_shared<const TTableMapping>(std::vector<const ClassInfo*>{&C::StaticClassInfo()});
        TDatabaseManager(connection, mapping).BuildDatabase();
        manager = std::make_unique<TObjectManager>(connection, mapping);
        connection.SetStatementObserver([this](const QString& sql) { statements << sql; });
    }

    // A stored document, then a manager that has read nothing.
    C* Stored(const Nullable<QString>& body)
    {
        auto document = std::make_unique<C>();
        document->FTitle = QStringLiteral("title");
        document->SetBody(body);
        const QUuid id = manager->Save(std::move(document))->ID;
        manager = std::make_unique<TObjectManager>(connection, mapping);
        statements.clear();
        return manager->template Find<C>(id);
    }
    int Count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& sql : statements)
            n += sql.startsWith(prefix) ? 1 : 0;
        return n;
    }
    Nullable<QString> StoredBody(const QUuid& id)
    {
        auto st = connection.Prepare(
            QStringLiteral("SELECT \"Body\" FROM \"%1\" WHERE \"%1_ID\" = ?").arg(C::StaticClassInfo().name.mid(1)));
        st->BindGuid(1, id);
        if (!st->Step() || st->IsNull(0))
            return std::nullopt;
        return st->ColumnText(0);
    }

    TSqliteConnection connection;
    std::shared_ptr<const TTableMapping> mapping;
    std::unique_ptr<TObjectManager> manager;
    QStringList statements;
};

using Documents = ::testing::Types<TTD_Tracked, TTD_Compared>;
TYPED_TEST_SUITE(DeferredTextTest, Documents);

TYPED_TEST(DeferredTextTest, AnUnreadTextIsNeitherReadNorWrittenByAnEditOfItsRow)
{
    const QString body = QString(5000, QLatin1Char('x')) + QStringLiteral("é");
    TypeParam* document = this->Stored(body);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->FBody.IsLoaded());

    document->SetTitle(QStringLiteral("renamed"));
    EXPECT_TRUE(this->manager->IsObjectChanged(document));
    ASSERT_EQ(this->manager->GetChanges(document).size(), 1u);
    this->manager->Flush();
    EXPECT_FALSE(document->FBody.IsLoaded());
    EXPECT_EQ(this->Count(QStringLiteral("SELECT \"Body\"")), 0);
    for (const QString& sql : this->statements)
        EXPECT_FALSE(sql.startsWith(QStringLiteral("UPDATE")) && sql.contains(QStringLiteral("\"Body\"")))
            << qPrintable(sql);
    EXPECT_EQ(this->StoredBody(document->ID), body);

    // The first read takes the stored text, once; it is no change.
    this->statements.clear();
    EXPECT_EQ(document->Body(), body);
    EXPECT_EQ(document->Body(), body);
    EXPECT_EQ(this->Count(QStringLiteral("SELECT \"Body\"")), 1);
    EXPECT_FALSE(this->manager->IsObjectChanged(document));
}

TYPED_TEST(DeferredTextTest, AnEditedTextIsComparedWithTheStoredOneAndWritten)
{
    struct Case {
        const char* name;
        Nullable<QString> stored;
        Nullable<QString> edited;
        bool written;
    };
    const Case cases[] = {
        {"changed", QStringLiteral("old"), QStringLiteral("new"), true},
        {"set again to the stored text", QStringLiteral("same"), QStringLiteral("same"), false},
        {"cleared", QStringLiteral("old"), std::nullopt, true},
        {"null to empty", std::nullopt, QString(""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam* document = this->Stored(c.stored);
        document->SetBody(c.edited);
        EXPECT_EQ(this->manager->IsObjectChanged(document), c.written);
        this->manager->Flush();
        EXPECT_EQ(this->Count(QStringLiteral("UPDATE")), c.written ? 1 : 0);
        EXPECT_EQ(this->StoredBody(document->ID), c.edited);
        EXPECT_FALSE(this->manager->IsObjectChanged(document));
    }
}

// The descriptor's setter (the JSON reader's, the cloner's) of a text not read
// yet writes what the entity's own setter writes: a null too, which equals
// the unread default, and it stays null after a reopen.
TYPED_TEST(DeferredTextTest, TheDescriptorsSetterOfAnUnreadTextIsWritten)
{
    const FieldInfo* field = TypeParam::StaticClassInfo().FindField(QStringLiteral("FBody"));
    ASSERT_NE(field, nullptr);
    for (const Nullable<QString>& edited : {Nullable<QString>(), Nullable<QString>(QStringLiteral("new"))}) {
        SCOPED_TRACE(edited.value_or(QStringLiteral("null")).toStdString());
        TypeParam* document = this->Stored(QStringLiteral("old"));
        ASSERT_FALSE(document->FBody.IsLoaded());
        field->set(document, ValueTraits<Nullable<QString>>::To(edited));
        EXPECT_TRUE(this->manager->IsObjectChanged(document));
        this->manager->Flush();
        EXPECT_EQ(this->StoredBody(document->ID), edited);
        const QUuid id = document->ID;
        this->manager = std::make_unique<TObjectManager>(this->connection, this->mapping);
        TypeParam* reopened = this->manager->template Find<TypeParam>(id);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->Body(), edited);
    }
}

TYPED_TEST(DeferredTextTest, RefreshForgetsAnEditAndRemovalKeepsTheTextReadable)
{
    TypeParam* document = this->Stored(QStringLiteral("stored"));
    document->SetBody(QStringLiteral("edited, not saved"));
    this->manager->Refresh(document);
    EXPECT_FALSE(document->FBody.IsLoaded());
    EXPECT_EQ(document->Body(), QStringLiteral("stored"));
    EXPECT_FALSE(this->manager->IsObjectChanged(document));

    TypeParam* removed = this->Stored(QStringLiteral("kept in memory"));
    this->manager->Remove(removed);
    EXPECT_EQ(removed->Body(), QStringLiteral("kept in memory"));
}

TYPED_TEST(DeferredTextTest, TheFingerprintTellsAChangedTextWithoutReadingIt)
{
    struct Case {
        const char* name;
        Nullable<QString> stored;
    };
    const Case cases[] = {{"text", QStringLiteral("Grüße")}, {"empty", QString("")}, {"null", std::nullopt}};
    QSet<QByteArray> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam* document = this->Stored(c.stored);
        const QByteArray stored = document->FBody.Fingerprint();
        EXPECT_FALSE(document->FBody.IsLoaded());
        EXPECT_EQ(stored.size(), 16);
        seen.insert(stored);
        // Read, the text gives the same fingerprint; edited, another.
        (void)document->Body();
        EXPECT_EQ(document->FBody.Fingerprint(), stored);
        document->SetBody(QStringLiteral("edit"));
        EXPECT_NE(document->FBody.Fingerprint(), stored);
        // Set back, the text held gives the stored text's fingerprint.
        document->SetBody(c.stored);
        EXPECT_EQ(document->FBody.Fingerprint(), stored);
        // Refreshed, the stored one again.
        this->manager->Refresh(document);
        EXPECT_EQ(document->FBody.Fingerprint(), stored);
    }
    EXPECT_EQ(seen.size(), 3); // a null text, an empty one and a text all differ
}

TYPED_TEST(DeferredTextTest, TheFingerprintIsStoredWithTheTextAndALoadReadsOnlyIt)
{
    const QString table = TypeParam::StaticClassInfo().name.mid(1);
    const auto storedFingerprint = [&](const QUuid& id) {
        auto st = this->connection.Prepare(
            QStringLiteral("SELECT \"Body_Fingerprint\" FROM \"%1\" WHERE \"%1_ID\" = ?").arg(table));
        st->BindGuid(1, id);
        return st->Step() && !st->IsNull(0) ? st->ColumnBlob(0) : QByteArray();
    };
    TypeParam* document = this->Stored(QStringLiteral("Grüße"));
    // The load's statement leaves the text out.
    for (const QString& sql : this->statements)
        EXPECT_FALSE(sql.contains(QStringLiteral("\"Body\""))) << qPrintable(sql);
    EXPECT_FALSE(document->FBody.IsLoaded());
    EXPECT_EQ(storedFingerprint(document->ID), FingerprintOf(QStringLiteral("Grüße")));
    EXPECT_EQ(document->FBody.Fingerprint(), DeferredText::FingerprintOfText(QStringLiteral("Grüße")));
    // Every write of the text writes its fingerprint.
    for (const Nullable<QString>& edited :
         {Nullable<QString>(QStringLiteral("edited")), Nullable<QString>(QString("")), Nullable<QString>()}) {
        document->SetBody(edited);
        this->manager->Flush();
        EXPECT_EQ(this->StoredBody(document->ID), edited);
        EXPECT_EQ(storedFingerprint(document->ID), FingerprintOf(edited));
    }
    // A row written outside the object manager, without a fingerprint, has
    // it taken of its stored text.
    this->connection.Execute(
        QStringLiteral("UPDATE \"%1\" SET \"Body\" = 'outside', \"Body_Fingerprint\" = NULL").arg(table));
    // The old manager owns the document: keep its id before replacing it.
    const QUuid id = document->ID;
    this->manager = std::make_unique<TObjectManager>(this->connection, this->mapping);
    TypeParam* reloaded = this->manager->template Find<TypeParam>(id);
    EXPECT_FALSE(reloaded->FBody.IsLoaded());
    EXPECT_EQ(reloaded->FBody.Fingerprint(), DeferredText::FingerprintOfText(QStringLiteral("outside")));
}

// A text written equal to the stored one, in a buffer of its own, is not
// written and leaves one buffer for the column: the object and its stored
// state never hold two equal texts. A changed text is still written, once.
TYPED_TEST(DeferredTextTest, ATextWrittenEqualToTheStoredOneIsHeldOnce)
{
    const QString title = QString(200, QLatin1Char('t')) + QStringLiteral("ü"); // longer than pooled texts
    const QString body = QString(5000, QLatin1Char('x')) + QStringLiteral("é");
    const auto ownCopy = [](const QString& text) { return QString(text.constData(), text.size()); };
    TypeParam* document = this->Stored(body);
    document->SetTitle(ownCopy(title)); // held by the document alone
    this->manager->Flush();
    ASSERT_EQ(document->Body(), body);

    const QString titleBefore = document->FTitle;
    const QString bodyBefore = *document->Body();
    this->statements.clear();
    document->SetTitle(ownCopy(title));
    document->SetBody(ownCopy(body));
    this->manager->Flush();
    EXPECT_EQ(this->Count(QStringLiteral("UPDATE")), 0);
    // The stored state took the object's title: the one before is only this test's now.
    EXPECT_TRUE(titleBefore.isDetached());
    EXPECT_FALSE(document->FTitle.isDetached());
    // The document kept the text it held, which the stored state shares.
    EXPECT_EQ(document->Body()->constData(), bodyBefore.constData());

    struct Case {
        const char* name;
        QString title;
        QString body;
        int updates;
    };
    const Case cases[] = {
        {"changed", title + QStringLiteral("!"), body + QStringLiteral("!"), 1},
        {"written back equal after the change", ownCopy(title + QStringLiteral("!")),
         ownCopy(body + QStringLiteral("!")), 0},
        {"changed back", title, body, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->statements.clear();
        document->SetTitle(c.title);
        document->SetBody(c.body);
        this->manager->Flush();
        EXPECT_EQ(this->Count(QStringLiteral("UPDATE")), c.updates);
        EXPECT_EQ(this->StoredBody(document->ID), c.body);
        EXPECT_FALSE(this->manager->IsObjectChanged(document));
    }
}

// A text held as stored (read, inserted, or written and not changed since)
// goes back to not read and reads back as stored; a text changed and not
// saved, and a removed object's text, stay.
TYPED_TEST(DeferredTextTest, ATextHeldAsStoredIsForgottenAndReadAgain)
{
    const QString body = QString(5000, QLatin1Char('x')) + QStringLiteral("é");
    TypeParam* document = this->Stored(body);
    EXPECT_EQ(this->manager->ForgetStoredTexts(), 0); // nothing read yet
    ASSERT_EQ(document->Body(), body);
    EXPECT_EQ(this->manager->ForgetStoredTexts(), 1);
    EXPECT_FALSE(document->FBody.IsLoaded());
    EXPECT_EQ(document->FBody.Fingerprint(), DeferredText::FingerprintOfText(body));
    this->statements.clear();
    EXPECT_EQ(document->Body(), body);
    EXPECT_EQ(this->Count(QStringLiteral("SELECT \"Body\"")), 1);
    EXPECT_FALSE(this->manager->IsObjectChanged(document));

    // Changed, it stays until it is saved; saved, it goes and reads back as saved.
    document->SetBody(QStringLiteral("edited"));
    EXPECT_EQ(this->manager->ForgetStoredTexts(), 0);
    EXPECT_EQ(document->Body(), QStringLiteral("edited"));
    EXPECT_TRUE(this->manager->IsObjectChanged(document));
    this->manager->Flush();
    EXPECT_EQ(this->manager->ForgetStoredTexts(), 1);
    EXPECT_EQ(document->FBody.Fingerprint(), DeferredText::FingerprintOfText(QStringLiteral("edited")));
    EXPECT_EQ(document->Body(), QStringLiteral("edited"));
    EXPECT_FALSE(this->manager->IsObjectChanged(document));

    // Written by another path meanwhile: read again, it is the stored text,
    // with the fingerprint of that text.
    EXPECT_EQ(this->manager->ForgetStoredTexts(), 1);
    this->connection.Execute(QStringLiteral("UPDATE \"%1\" SET \"Body\" = 'outside', \"Body_Fingerprint\" = NULL")
                                 .arg(TypeParam::StaticClassInfo().name.mid(1)));
    EXPECT_EQ(document->Body(), QStringLiteral("outside"));
    EXPECT_EQ(document->FBody.Fingerprint(), DeferredText::FingerprintOfText(QStringLiteral("outside")));
    EXPECT_FALSE(this->manager->IsObjectChanged(document));

    // An object saved new holds the text it inserted.
    auto fresh = std::make_unique<TypeParam>();
    fresh->SetBody(QStringLiteral("inserted"));
    TypeParam* inserted = this->manager->Save(std::move(fresh));
    EXPECT_EQ(this->manager->ForgetStoredTexts(), 2);
    EXPECT_FALSE(inserted->FBody.IsLoaded());
    EXPECT_EQ(inserted->Body(), QStringLiteral("inserted"));

    // A removed object's text has no row to be read again from.
    this->manager->Remove(inserted);
    (void)document->Body();
    EXPECT_EQ(this->manager->ForgetStoredTexts(), 1);
    EXPECT_EQ(inserted->Body(), QStringLiteral("inserted"));
}

// A flush that fails after a text's row was written rolls the write back:
// the text is still to be saved, so it is not forgotten, and the next flush
// saves it.
TYPED_TEST(DeferredTextTest, ATextWhoseWriteWasRolledBackIsKeptAndSavedLater)
{
    const QString table = TypeParam::StaticClassInfo().name.mid(1);
    const QUuid documentId = this->Stored(QStringLiteral("stored"))->ID;
    const QUuid otherId = this->Stored(QStringLiteral("other"))->ID;
    // Found in this order, the document's row is written first.
    this->manager = std::make_unique<TObjectManager>(this->connection, this->mapping);
    TypeParam* document = this->manager->template Find<TypeParam>(documentId);
    TypeParam* other = this->manager->template Find<TypeParam>(otherId);
    ASSERT_TRUE(document && other);
    this->connection.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" WHEN NEW.\"Title\" = "
                                            "'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(table));
    document->SetBody(QStringLiteral("edited"));
    other->SetTitle(QStringLiteral("boom")); // written after the document's text
    EXPECT_THROW(this->manager->Flush(), EDatabaseError);
    EXPECT_EQ(this->StoredBody(document->ID), QStringLiteral("stored"));
    EXPECT_EQ(this->manager->ForgetStoredTexts(), 0);
    EXPECT_EQ(document->Body(), QStringLiteral("edited"));
    EXPECT_TRUE(this->manager->IsObjectChanged(document));

    other->SetTitle(QStringLiteral("fine"));
    this->manager->Flush();
    EXPECT_EQ(this->StoredBody(document->ID), QStringLiteral("edited"));
}

// A shared value would store a text without the fingerprint beside it.
TYPED_TEST(DeferredTextTest, ASharedWriteRefusesATextColumn)
{
    TypeParam* document = this->Stored(QStringLiteral("stored"));
    const std::vector<TObject*> objects{document};
    EXPECT_THROW(
        this->manager->WriteShared({{objects, QStringLiteral("FBody"), Value(QStringLiteral("shared")), true}}),
        EMappingError);
    EXPECT_EQ(this->StoredBody(document->ID), QStringLiteral("stored"));
    EXPECT_EQ(document->Body(), QStringLiteral("stored"));
}

TYPED_TEST(DeferredTextTest, ACopyOfAnUnreadObjectRefusesToGuessItsText)
{
    TypeParam* document = this->Stored(QStringLiteral("stored"));
    TypeParam copy(*document);
    EXPECT_THROW((void)copy.Body(), EObjectNotPersistent);
    EXPECT_EQ(document->Body(), QStringLiteral("stored"));
}

} // namespace

namespace {

QStringList StoredColumns(TSqliteConnection& connection, const QString& table)
{
    QStringList names;
    auto st = connection.Prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    st->BindText(1, table);
    while (st->Step())
        names << st->ColumnText(0);
    return names;
}

// Bytes this process has read from files so far.
qint64 BytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

// A device written before the fingerprints were stored: its texts stand
// before other columns and it has no fingerprint columns. Opening it adds
// them, fills them and stores the texts last, each row keeping its place and
// its values; a load then reads none of the texts' pages.
TEST(DeferredTextStorage, AnOlderDeviceGetsItsFingerprintsAndItsTextsStoredLast)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("device.db"));
    const QString big = QString(1500000, QLatin1Char('x')) + QStringLiteral("ü");
    const std::vector<std::pair<QUuid, Nullable<QString>>> rows{{QUuid::createUuid(), big},
                                                                {QUuid::createUuid(), std::nullopt},
                                                                {QUuid::createUuid(), QString("")},
                                                                {QUuid::createUuid(), QStringLiteral("Grüße")}};
    {
        TSqliteConnection c(path);
        c.Execute(QStringLiteral("CREATE TABLE \"TD_Tracked\" (\"TD_Tracked_ID\" CHAR(38) NOT NULL PRIMARY KEY, "
                                 "\"Body\" TEXT, \"Title\" VARCHAR(100) NOT NULL DEFAULT '')"));
        auto insert = c.Prepare(QStringLiteral("INSERT INTO \"TD_Tracked\" VALUES (?, ?, ?)"));
        int n = 0;
        for (const auto& [id, body] : rows) {
            insert->BindGuid(1, id);
            if (body)
                insert->BindText(2, *body);
            insert->BindText(3, QStringLiteral("title %1").arg(n++));
            insert->Execute();
            insert->Reset();
        }
    }
    const auto mapping
        = std::make_shared<const TTableMapping>(std::vector<const ClassInfo*>{&TTD_Tracked::StaticClassInfo()});
    {
        TSqliteConnection c(path);
        TDatabaseManager database(c, mapping);
        const TSchemaValidation validation = database.ValidateDatabase();
        EXPECT_TRUE(validation.errors.isEmpty()) << qPrintable(validation.errors.join(QLatin1Char('\n')));
        EXPECT_TRUE(validation.actions.contains(QStringLiteral("Create column TD_Tracked.Body_Fingerprint")));
        EXPECT_TRUE(
            validation.actions.contains(QStringLiteral("Store the texts of table TD_Tracked after its other columns")));
        database.UpdateDatabase();
        EXPECT_TRUE(database.ValidateDatabase().IsValid());
        EXPECT_EQ(StoredColumns(c, QStringLiteral("TD_Tracked")),
                  QStringList({"TD_Tracked_ID", "Title", "Body_Fingerprint", "Body"}));
    }
    // A fresh connection: nothing of the file in SQLite's cache.
    TSqliteConnection c(path);
    TObjectManager manager(c, mapping);
    const qint64 before = BytesRead();
    const std::vector<TTD_Tracked*> loaded = manager.FindAll<TTD_Tracked>();
    const qint64 read = BytesRead() - before;
    ASSERT_EQ(loaded.size(), rows.size());
    EXPECT_LT(read, 256 * 1024) << "of a text of " << big.size() << " characters";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        TTD_Tracked* document = loaded[i]; // in the order the rows were written
        EXPECT_EQ(document->ID, rows[i].first);
        EXPECT_EQ(document->FTitle, QStringLiteral("title %1").arg(i));
        EXPECT_FALSE(document->FBody.IsLoaded());
        const QByteArray fingerprint = document->FBody.Fingerprint();
        EXPECT_EQ(fingerprint, DeferredText::FingerprintOfText(rows[i].second));
        EXPECT_EQ(document->Body(), rows[i].second);
    }
}

// Work written into a transaction that another part of the program opened
// (a removal's, a synchronization's) and that is rolled back: the rows are
// as before, and so is what the manager takes for stored. An edited text is
// kept, not forgotten as stored, a removed object is back and a new one is
// still to be inserted; the next flush stores them all.
TEST(DeferredTextRolledBack, WorkWrittenIntoATransactionThatIsRolledBackIsSavedLater)
{
    enum class Failure { CommitRefusedByAReader, LaterWorkFails };
    for (const Failure failure : {Failure::CommitRefusedByAReader, Failure::LaterWorkFails}) {
        SCOPED_TRACE(int(failure));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("device.db"));
        const auto mapping
            = std::make_shared<const TTableMapping>(std::vector<const ClassInfo*>{&TTD_Tracked::StaticClassInfo()});
        TSqliteConnection connection(path);
        connection.Execute(QStringLiteral("PRAGMA busy_timeout = 0"));
        TDatabaseManager(connection, mapping).BuildDatabase();
        QUuid editedId;
        QUuid removedId;
        {
            TObjectManager first(connection, mapping);
            for (const char* title : {"edited", "removed"}) {
                auto document = std::make_unique<TTD_Tracked>();
                document->SetTitle(QString::fromLatin1(title));
                document->SetBody(QStringLiteral("stored"));
                (title == QByteArray("edited") ? editedId : removedId) = first.Save(std::move(document))->ID;
            }
        }
        const auto storedBody = [&](const QUuid& id) -> Nullable<QString> {
            auto st
                = connection.Prepare(QStringLiteral("SELECT \"Body\" FROM \"TD_Tracked\" WHERE \"TD_Tracked_ID\" = ?"));
            st->BindGuid(1, id);
            if (!st->Step() || st->IsNull(0))
                return std::nullopt;
            return st->ColumnText(0);
        };

        TObjectManager manager(connection, mapping);
        TTD_Tracked* edited = manager.Find<TTD_Tracked>(editedId);
        TTD_Tracked* removed = manager.Find<TTD_Tracked>(removedId);
        ASSERT_TRUE(edited && removed);
        edited->SetBody(QStringLiteral("edited"));
        auto fresh = std::make_unique<TTD_Tracked>();
        fresh->SetBody(QStringLiteral("new"));
        TTD_Tracked* added = nullptr;
        {
            TSqliteConnection reader(path);
            EXPECT_ANY_THROW({
                TTransaction transaction(connection);
                manager.Flush();
                manager.Remove(removed);
                added = manager.Save(std::move(fresh));
                if (failure == Failure::LaterWorkFails)
                    throw EDatabaseError(QStringLiteral("later work failed"));
                reader.Execute(QStringLiteral("BEGIN"));
                auto read = reader.Prepare(QStringLiteral("SELECT count(*) FROM \"TD_Tracked\""));
                ASSERT_TRUE(read->Step());
                transaction.Commit();
            });
        }
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(storedBody(editedId), QStringLiteral("stored"));
        EXPECT_FALSE(storedBody(added->ID).has_value());

        // The end of a file's work forgets texts held as stored, not this one.
        (void)manager.ForgetStoredTexts();
        EXPECT_TRUE(edited->FBody.IsLoaded());
        EXPECT_EQ(edited->Body(), QStringLiteral("edited"));
        EXPECT_FALSE(edited->FBody.HoldsStoredText());
        EXPECT_TRUE(manager.IsObjectChanged(edited));
        EXPECT_TRUE(manager.IsManaged(removed));
        EXPECT_EQ(manager.Find<TTD_Tracked>(removedId), removed);
        EXPECT_TRUE(manager.IsManaged(added));

        manager.Flush();
        EXPECT_EQ(storedBody(editedId), QStringLiteral("edited"));
        EXPECT_EQ(storedBody(removedId), QStringLiteral("stored"));
        EXPECT_EQ(storedBody(added->ID), QStringLiteral("new"));
        EXPECT_FALSE(manager.IsObjectChanged(edited));
        (void)manager.ForgetStoredTexts();
        EXPECT_FALSE(edited->FBody.IsLoaded());
        EXPECT_EQ(edited->Body(), QStringLiteral("edited"));
    }
}

// A unit of work (a popup's Done) whose store fails gives each object it
// wrote back what the object held when the unit began: edits made before it
// and not stored yet stay, the text goes back to the one held (or to not
// read), and the next flush stores only what was there before the unit.
using UnitOfWork = DeferredTextTest<TTD_Tracked>;

TEST_F(UnitOfWork, AFailedStorePutsBackWhatTheUnitWroteAndOnlyThat)
{
    struct TCase {
        const char* name;
        bool bodyReadBefore;
    };
    for (const TCase c : {TCase{"the text read before the unit", true}, TCase{"the text unread", false}}) {
        SCOPED_TRACE(c.name);
        TTD_Tracked* document = Stored(QStringLiteral("stored"));
        if (c.bodyReadBefore)
            EXPECT_EQ(document->Body(), QStringLiteral("stored"));
        document->SetTitle(QStringLiteral("confirmed")); // the screen's edit, stored at its leave
        connection.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"TD_Tracked\" "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        manager->BeginUnitOfWork();
        document->SetTitle(QStringLiteral("in the unit"));
        document->SetBody(QStringLiteral("in the unit"));
        EXPECT_THROW(manager->Flush(), EDatabaseError);
        manager->PutBackUnitOfWork();
        manager->EndUnitOfWork();
        connection.Execute(QStringLiteral("DROP TRIGGER refuse"));

        EXPECT_EQ(document->FTitle, QStringLiteral("confirmed"));
        EXPECT_EQ(document->FBody.IsLoaded(), c.bodyReadBefore);
        EXPECT_EQ(document->Body(), QStringLiteral("stored"));
        manager->Flush();
        EXPECT_EQ(StoredBody(document->ID), QStringLiteral("stored"));
        TObjectManager fresh(connection, mapping);
        EXPECT_EQ(fresh.Find<TTD_Tracked>(document->ID)->FTitle, QStringLiteral("confirmed"));
        connection.Execute(QStringLiteral("DELETE FROM \"TD_Tracked\""));
    }
}

TEST_F(UnitOfWork, AStoreThatCommitsEndsWhatIsPutBack)
{
    TTD_Tracked* document = Stored(QStringLiteral("stored"));
    manager->BeginUnitOfWork();
    document->SetTitle(QStringLiteral("stored in the unit"));
    manager->Flush();
    document->SetTitle(QStringLiteral("not stored"));
    connection.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"TD_Tracked\" "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(manager->Flush(), EDatabaseError);
    manager->PutBackUnitOfWork();
    manager->EndUnitOfWork();
    EXPECT_EQ(document->FTitle, QStringLiteral("stored in the unit"));
    EXPECT_FALSE(manager->IsObjectChanged(document));
}
