// The entity JSON format on the real entities: a site file written byte for
// byte as checked in, read back into fresh objects, and a document in the
// server's style read into a database-like set of objects. Run with
// QERN_UPDATE_GOLDEN=1 to rewrite the golden file after an intended change.

#include "DescriptorAccess.h"
#include "EntityJsonFileFixture.h"
#include "SourcePath.h"
#include "model/BOAttributes.h"
#include "model/json/QuendraJSONDeserializer.h"
#include "model/json/QuendraJSONSerializer.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace jsonfile;
using namespace qern::rtti;
using qern::json::Json;
using qern::json::ParseJson;

namespace {

QString GoldenPath() { return qern::test::SourcePath(QStringLiteral("tests/model/golden/EntityJsonFile.json")); }

// Matches on the FieldInfo pointer, not on a name, so a property counts even where its name
// differs from its field's. A computed property has a null field and so matches no real one.
bool HasProperty(const ClassInfo& cls, const FieldInfo* field)
{
    for (const PropertyInfo* p : cls.AllProperties())
        if (p->field == field)
            return true;
    return false;
}

// Compares two graphs member by member, up to what the format normalises:
// members never written (never synchronized, identity-only links beyond the
// ID), fields without a property (not read back), numbers to 15 digits and
// dates to the millisecond.
void CompareGraphs(TObject* a, TObject* b, const QString& path, QSet<TObject*>& seen, QStringList& diffs)
{
    // Two missing objects count as equal; one missing side is reported and ends this branch, so
    // the code below can dereference both.
    if (!a || !b) {
        if (a != b)
            diffs << path + QStringLiteral(": one side missing");
        return;
    }
    // Marking the left object before its members are visited ends cycles such as file, area and
    // back to the file. Because the set is keyed by the left object, its final size is the number
    // of distinct left objects that were compared, which the caller checks.
    if (seen.contains(a))
        return;
    seen.insert(a);
    if (&a->ClassType() != &b->ClassType()) {
        diffs << path + QStringLiteral(": class ") + a->ClassName() + QStringLiteral(" vs ") + b->ClassName();
        return;
    }
    const ClassInfo& cls = a->ClassType();
    for (const FieldInfo* f : cls.AllFields()) {
        const QString at = path + QLatin1Char('.') + f->name;
        // The ID is compared even if no property exposes it, because the identity of an object
        // must survive the trip whatever its accessors are.
        if (f->HasAttribute<MobileNoSyncAttribute>() || (f->name != QLatin1String("ID") && !HasProperty(cls, f)))
            continue;
        if (f->holder) {
            LazyHolderBase* ha = f->holder(a);
            LazyHolderBase* hb = f->holder(b);
            if (ha->IsList()) {
                TObjectListBase* la = ha->PeekList();
                TObjectListBase* lb = hb->PeekList();
                // The counts are compared first because the loop indexes both lists by the left
                // count. A mismatch is reported once for the list and its items are skipped, so
                // GetItem is not called past the end of the shorter list.
                if (la->Count() != lb->Count()) {
                    diffs << at + QStringLiteral(": count");
                    continue;
                }
                for (int i = 0; i < la->Count(); ++i)
                    CompareGraphs(la->GetItem(i), lb->GetItem(i), at + QStringLiteral("[%1]").arg(i), seen, diffs);
            } else if (f->HasAttribute<SyncOIDOnlyAttribute>()) {
                // The link must be set on the left side, since its object supplies the class in
                // which the ID field is looked up. There is no recursion here: the copy holds
                // nothing but the ID, so comparing the other members would report the title and
                // the rest as differences.
                const FieldInfo* id = ha->PeekObject()->ClassType().FindField(QStringLiteral("ID"));
                if (!hb->PeekObject() || !(id->get(ha->PeekObject()) == id->get(hb->PeekObject())))
                    diffs << at + QStringLiteral(": identity");
            } else {
                CompareGraphs(ha->PeekObject(), hb->PeekObject(), at, seen, diffs);
            }
            continue;
        }
        const Value va = f->get(a);
        const Value vb = f->get(b);
        // Exact equality comes first; the looser comparison by text is a fallback for two present
        // values. A null against a value therefore stays a difference. For a Double, 1/3 in memory
        // and the 0.333333333333333 read back are different numbers but give the same 15-digit
        // text.
        bool same = va == vb;
        if (!same && !va.IsNull() && !vb.IsNull()) {
            switch (f->type.kind) {
            case TypeKind::Double: same = qern::FloatToStr(va.ToDouble()) == qern::FloatToStr(vb.ToDouble()); break;
            case TypeKind::DateTime:
            case TypeKind::Date:
            case TypeKind::Time:
                same = qern::FormatDateTimeRule(va.ToDouble()) == qern::FormatDateTimeRule(vb.ToDouble());
                break;
            default: break;
            }
        }
        if (!same)
            diffs << at + QStringLiteral(": ") + va.ToString() + QStringLiteral(" vs ") + vb.ToString();
    }
}

TEST(EntityJsonFileTest, WritesTheFixtureFileAsCheckedIn)
{
    FixtureFile fx = MakeFixtureFile();
    TQuendraJsonSerializer writer;
    const QString text = writer.ToJson(fx.file);

    // In update mode the test writes the file and is skipped, so the comparison and the checks on
    // the parsed document below do not run. A normal run afterwards is needed to see them pass.
    if (qEnvironmentVariableIsSet("QERN_UPDATE_GOLDEN")) {
        QFile out(GoldenPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        GTEST_SKIP() << "golden file rewritten";
    }
    QFile in(GoldenPath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing golden file; run with QERN_UPDATE_GOLDEN=1";
    // The bytes are compared, and the file is opened without text translation, so a changed
    // encoding or line ending fails as well as a changed value.
    EXPECT_EQ(text.toUtf8(), in.readAll());

    // The program by identity only: exactly three pairs.
    const Json doc = ParseJson(text);
    // The "$id" is taken from the document itself because it depends on how many objects are
    // written before the program. Comparing the dumped text still fixes the order of the pairs and
    // rules out a fourth one.
    EXPECT_EQ(doc.at("Program").dump(),
              QStringLiteral(R"({"$typename":"IBF_Program","$id":%1,"ID":"%2"})")
                  .arg(doc.at("Program").at("$id").get<int>())
                  .arg(qern::GuidToString(fx.program->ID()))
                  .toStdString());
    // Nothing that is never synchronized appears anywhere.
    for (const char* key : {"\"Building\":", "\"VisibleToUsers\":", "\"AssignedToUsers\":", "\"Organization\":"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(key))) << key;
}

// The bytes a file upload or backup writes are the golden text, UTF-8 encoded.
TEST(EntityJsonFileTest, BytesFormIsTheCheckedInText)
{
    FixtureFile fx = MakeFixtureFile();
    // This test reads the golden file but does not rewrite it, so in an update run it relies on
    // WritesTheFixtureFileAsCheckedIn having run before it.
    QFile in(GoldenPath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray golden = in.readAll();
    TQuendraJsonSerializer writer;
    EXPECT_EQ(writer.ToJsonUtf8(fx.file), golden);
    // A second document from the same writer starts afresh.
    EXPECT_EQ(writer.ToJsonUtf8(fx.file), golden);
}

TEST(EntityJsonFileTest, RoundTripIntoFreshObjects)
{
    FixtureFile fx = MakeFixtureFile();
    const QString first = TQuendraJsonSerializer().ToJson(fx.file);

    TQuendraJsonDeserializer reader;
    reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
    // The reader keeps the objects it creates, so the copy is used only while the reader is alive.
    auto* copy = dynamic_cast<TIBF_File*>(reader.FromJson(ParseJson(first)));
    ASSERT_NE(copy, nullptr);
    // Equal text alone would not show a member that is written wrongly in the same way both times,
    // so the graphs are also compared in memory below.
    EXPECT_EQ(TQuendraJsonSerializer().ToJson(copy), first);

    QSet<TObject*> seen;
    QStringList diffs;
    CompareGraphs(fx.file, copy, QStringLiteral("File"), seen, diffs);
    EXPECT_TRUE(diffs.isEmpty()) << qPrintable(diffs.join(QLatin1Char('\n')));
    EXPECT_EQ(copy->Program()->Title(), QString()); // identity only
    EXPECT_EQ(copy->Building(), nullptr); // never written
    EXPECT_EQ(copy->Areas()[0]->AreaItems()[0]->Organization(), nullptr);
    // Guards against an empty comparison: with no objects visited, the list of differences would
    // be empty too. The program is not counted because identity-only links are not descended into.
    EXPECT_EQ(seen.size(), 18); // every object of the file but the program
}

TEST(EntityJsonFileTest, ServerStyleDocument)
{
    const QString fileId = qern::GuidToString(Guid(1));
    const QString knownAreaId = qern::GuidToString(Guid(2));
    const QString programId = qern::GuidToString(Guid(3));
    const QString text = QStringLiteral(R"({"$id":1,
      "Areas":[
        {"$reference":"list","class":"IBF_File","member":"Areas","$id":"%1","$typename":"IBF_Area","key":"%2"},
        {"$id":2,"AreaItems":[{"$typename":"IBF_AreaItem","$id":3,"ID":"{10000005-2000-3000-4000-000000000005}",
                       "Area":{"$ref":2},"name":"Fixture","s100_1":"T5","F1":12,"ItemCount":"3"}],
         "name":"New area","File":{"$ref":1},"$typename":"IBF_Area","ID":"10000004-2000-3000-4000-000000000004"}],
      "program":{"$reference":"single","class":"IBF_File","member":"FProgram","$id":"%1","$typename":"IBF_Program",
                 "key":"%3"},
      "Building":{"$proxy":"single","class":"TIBF_File","member":"FBuilding","key":"{10000009-2000-3000-4000-000000000009}"},
      "FileMeasures":"%4","FileType":"InstallationData","FileState":1,"Locked":true,
      "LastModifiedDate":"2024-02-03 04:05:06.007","ID":"%1","$typename":"IBF_File"})")
                             .arg(fileId, knownAreaId, programId,
                                  QString::fromLatin1(QByteArrayLiteral("[{\"MeasureID\":\"M9\"}]").toBase64()));

    // The local database: the known area and program; anything else is new.
    std::vector<std::unique_ptr<TObject>> database;
    // Builds one object of the local database with the given ID and returns it under its own type.
    // The vector owns the object; the raw pointer stays valid when the vector grows, because only
    // the unique_ptr moves.
    auto known = [&](auto made, uint n) {
        SetField(made.get(), QStringLiteral("ID"), Value(Guid(n)));
        auto* raw = made.get();
        database.push_back(std::move(made));
        return raw;
    };
    TIBF_Area* knownArea = known(std::make_unique<TIBF_Area>(), 2);
    TIBF_Program* program = known(std::make_unique<TIBF_Program>(), 3);
    QStringList asked;
    TQuendraJsonDeserializer reader;
    reader.SetOnFindObject(
        [&](TQuendraJsonDeserializer& sender, const ClassInfo* cls, const QString& id, TObject*& out) {
            // Records each request, so the end of the test can tell which objects were asked for
            // and which were found without asking.
            asked << cls->name + QLatin1Char(' ') + id;
            for (const auto& obj : database)
                if (qern::GuidToString(FieldValue(obj.get(), QStringLiteral("ID")).ToGuid())
                        == qern::GuidToString(qern::StringToGuid(id))
                    && &obj->ClassType() == cls) {
                    out = obj.get();
                    return;
                }
            // An unknown ID gives a new object that the reader owns. It is not added to the
            // database, which holds just the two objects made above.
            out = sender.Adopt(cls->CreateInstance());
        });

    auto* file = dynamic_cast<TIBF_File*>(reader.FromJson(ParseJson(text)));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->ID(), Guid(1));
    EXPECT_EQ(file->FileType(), TEnumFileType::InstallationData);
    EXPECT_EQ(file->FileState(), TEnumFileState::InProgress);
    EXPECT_TRUE(file->Locked());
    EXPECT_EQ(qern::FormatDateTimeFull(file->LastModifiedDate().value), QStringLiteral("2024-02-03 04:05:06.007"));
    EXPECT_EQ(file->FileMeasures(), Nullable<QString>(QStringLiteral("[{\"MeasureID\":\"M9\"}]")));
    EXPECT_EQ(file->Program(), program); // "program" finds "_Program"; the reference is found by type and key
    ASSERT_EQ(file->Areas().Count(), 2);
    EXPECT_EQ(file->Areas()[0], knownArea);
    TIBF_Area* newArea = file->Areas()[1];
    EXPECT_EQ(newArea->ID(), Guid(4));
    EXPECT_EQ(newArea->Name(), QStringLiteral("New area"));
    EXPECT_EQ(newArea->File(), file);
    ASSERT_EQ(newArea->AreaItems().Count(), 1);
    TIBF_AreaItem* item = newArea->AreaItems()[0];
    EXPECT_EQ(item->Area(), newArea);
    EXPECT_EQ(item->Name(), QStringLiteral("Fixture"));
    EXPECT_EQ(item->S100(1), Nullable<QString>(QStringLiteral("T5")));
    // "F1" is an integer in the document and lands in a double, while "ItemCount" is the text "3"
    // and lands in an integer: both conversions happen without an error.
    EXPECT_EQ(item->F(1), Nullable<double>(12));
    EXPECT_EQ(item->ItemCount(), Nullable<int>(3));
    // Left lazy by "$proxy": with no proxy loader it loads as none.
    EXPECT_EQ(file->Building(), nullptr);
    // The callback supplies an object for either "$reference", so nothing is left to resolve
    // later.
    EXPECT_EQ(reader.DeferredLoadListCount(), 0);
    // The back links by "$ref" use objects already read, and the "$proxy" stays unloaded, so
    // neither adds a request.
    EXPECT_EQ(asked.size(), 5); // file, known area, new area, item, program
}

} // namespace
