/*
 * Tests the done and modified marks kept for files in the local settings, and the rules that
 * decide which items count as work and how far it has got. The mark tests run on a real local
 * database and reload it, so they see what was saved and not what is still in memory. The others
 * need just a fake context, which supplies the current file type and last stage, and history
 * documents written by the fixture. Those documents carry two separate states: one for the object
 * itself and one per stage.
 */
#include "services/FileStates.h"

#include "FakeApplicationContext.h"
#include "FileFixture.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/QERNSettings.h"

#include <gtest/gtest.h>

using S = JSONModel_AreaItemHistoryItemState;
using O = JSONModel_AreaItemObjectState;

namespace {

// An installed database on a temporary folder with a saved settings row that
// the fake context hands out.
class FileStateDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database is registered first; the settings row is then saved and flushed, so that
        // Reload can find it again.
        SetLocalDatabase(&db);
        context.settings = new TQXSettings;
        db.ObjectManager()->SaveOrUpdate(context.settings);
        db.ObjectManager()->Flush();
    }
    // The members are destroyed after TearDown, so the global pointer is cleared while the
    // database still exists.
    void TearDown() override { SetLocalDatabase(nullptr); }

    // Drops every loaded object and reads the settings row back.
    TQXSettings* Reload()
    {
        // The old settings pointer refers to a dropped object after this call, so it is replaced
        // at once. States fetched before a reload must be looked up again too.
        db.ClearObjectManager();
        context.settings = db.ObjectManager()->FindFirst<TQXSettings>();
        return context.settings;
    }

    // Declared before the database, so the temporary folder is there when the database is
    // constructed and goes after it.
    TempDocuments docs;
    TLocalDatabase db;
    FakeApplicationContext context;
};

} // namespace

TEST_F(FileStateDatabase, MarksAreSavedAndReloaded)
{
    FileFixture f;
    f.file->SetFileState(TEnumFileState::InProgress);
    // A missing state is a normal case: the lookup gives null and the file counts as not done.
    EXPECT_EQ(FindFileState(f.file.get()), nullptr);
    EXPECT_FALSE(IsFileDone(f.file.get()));

    // Marking without a state creates and saves one.
    MarkFileAsDone(f.file.get());
    // Counting after a reload shows that marking saved the new state itself, with no flush by the
    // test.
    ASSERT_EQ(Reload()->FileStates().Count(), 1);
    TQXFileState* state = FindFileState(f.file.get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->FileOid(), f.file->ID());
    EXPECT_EQ(state->IsNewAndLocal(), false);
    EXPECT_TRUE(state->MarkedAsDone());
    EXPECT_TRUE(IsFileDone(f.file.get())); // done locally while in progress on the server

    UnmarkFileAsDone(f.file.get());
    Reload();
    EXPECT_FALSE(IsFileDone(f.file.get()));
    // Unmarking clears the flag and keeps the state, so the list still has one entry.
    EXPECT_EQ(context.settings->FileStates().Count(), 1);
    // Done on the server is done whatever the device says.
    f.file->SetFileState(TEnumFileState::Done);
    EXPECT_TRUE(IsFileDone(f.file.get()));

    EXPECT_FALSE(IsFileModified(f.file.get()));
    FindFileState(f.file.get())->SetIsModified(true);
    EXPECT_TRUE(IsFileModified(f.file.get()));

    // The state leaves the list but comes back as a live object, which the object manager must
    // then remove for the row to go.
    TQXFileState* removed = RemoveFileState(f.file.get());
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(FindFileState(f.file.get()), nullptr);
    db.ObjectManager()->Remove(removed);
    EXPECT_EQ(Reload()->FileStates().Count(), 0);
}

TEST_F(FileStateDatabase, ClearFileStatesSavesTheEmptyList)
{
    FileFixture a;
    FileFixture b;
    // A state refers to its file by id, so two files without ids of their own could not be told
    // apart.
    a.GiveId();
    b.GiveId();
    GetOrCreateFileState(a.file.get());
    TQXFileState* state = GetOrCreateFileState(b.file.get());
    // A second call returns the existing state, which is why the count below is 2 and not 3.
    EXPECT_EQ(GetOrCreateFileState(b.file.get()), state);
    EXPECT_EQ(Reload()->FileStates().Count(), 2);
    ClearFileStates();
    // The test does not flush here, so a count of 0 after the reload shows that clearing saves by
    // itself.
    EXPECT_EQ(Reload()->FileStates().Count(), 0);
}

TEST(FileStates, WithoutSettingsOrFileNothingIsFoundOrCreated)
{
    // This context gets no settings row, so there is no list to hold a state: creating returns
    // null, and marking and clearing do nothing without throwing.
    FakeApplicationContext context;
    FileFixture f;
    EXPECT_EQ(GetOrCreateFileState(f.file.get()), nullptr);
    EXPECT_NO_THROW(MarkFileAsDone(f.file.get()));
    EXPECT_NO_THROW(ClearFileStates());
    EXPECT_FALSE(IsFileDone(nullptr));
    EXPECT_FALSE(IsFileModified(nullptr));
    EXPECT_EQ(RemoveFileState(f.file.get()), nullptr);
}

TEST(FileStates, ResetNewlyCreatedStatesActivatesOnlyNewObjects)
{
    FakeApplicationContext context;
    FileFixture f;
    TIBF_Area* added = f.AddArea();
    TIBF_Area* deleted = f.AddArea();
    InitializeNewAreaHistory(added, 3);
    FileFixture::SetAreaState(deleted, O::iosDeleted);
    TIBF_AreaItem* newItem = f.AddItem(added, {QStringLiteral("h")});
    TIBF_AreaItem* deletedItem = f.AddItem(added, {QStringLiteral("h")});
    InitializeNewAreaItemHistory(newItem, 3);
    // The stage state and the object state are both set to deleted here; the reset must leave this
    // document as it is.
    FileFixture::SetItemHistory(deletedItem, 3, S::hisDeleted, O::iosDeleted);

    const auto areaHistory = JSONModel_AreaHistoryItems::FromString(*added->History());
    EXPECT_EQ(areaHistory->ItemState, O::iosNewlyCreated);
    ASSERT_EQ(areaHistory->Stages.size(), 1u);
    EXPECT_EQ(areaHistory->Stages[0]->StageID, 3);
    EXPECT_TRUE(areaHistory->Stages[0]->IsCreated);
    EXPECT_EQ(areaHistory->Stages[0]->State, JSONModel_AreaHistoryItemState::hisCreatedArea);
    // Besides the history, a new area also gets a configuration whose last stage is the stage of
    // its creation.
    EXPECT_EQ(JSONModel_AreaConfigItems::FromString(*added->Configuration())->GetLast()->StageID, 3);
    const auto itemHistory = JSONModel_AreaItemHistoryItems::FromString(*newItem->History());
    EXPECT_EQ(itemHistory->ItemState, O::iosNewlyCreated);
    EXPECT_EQ(itemHistory->Stages.at(0)->State, S::hisCreated);
    EXPECT_TRUE(itemHistory->Stages.at(0)->IsCreated);

    // Kept as text, so that the later comparison catches a rewrite that changes the form of the
    // document and not just its states.
    const QString deletedItemText = *deletedItem->History();
    ResetNewlyCreatedStates(f.file.get());
    EXPECT_EQ(JSONModel_AreaHistoryItems::FromString(*added->History())->ItemState, O::iosActive);
    EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString(*newItem->History())->ItemState, O::iosActive);
    // The reset changes the object state from newly created to active and keeps the stage entry
    // that records the creation.
    EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString(*newItem->History())->Stages.size(), 1u);
    EXPECT_FALSE(IsAreaNotDeleted(deleted));
    EXPECT_EQ(*deletedItem->History(), deletedItemText);
}

TEST(FileStates, ScopeFollowsFileTypeStageAndObjectState)
{
    FileFixture f;
    TIBF_Area* area = f.AddArea();
    TIBF_AreaItem* earlier = f.AddItem(area, {QStringLiteral("h")});
    // The only history entry is for stage 3, so installation, verification and callback files at
    // stage 4 leave this item out, while at stage 3 it is in scope. Both assessment types accept
    // it without an entry for stage 4.
    FileFixture::SetItemHistory(earlier, 3, S::hisInstalled);
    TIBF_AreaItem* deleted = f.AddItem(area, {QStringLiteral("h")});
    // This item has an entry for stage 4, so what puts it out of scope is its deleted object
    // state.
    FileFixture::SetItemHistory(deleted, 4, S::hisInstalled, O::iosDeleted);

    using T = TEnumFileType;
    EXPECT_FALSE(IsAreaItemInScope(earlier, T::InstallationDataNoTransformations, 4));
    EXPECT_FALSE(IsAreaItemInScope(earlier, T::VerificationDataNoTransformations, 4));
    EXPECT_FALSE(IsAreaItemInScope(earlier, T::CallbackNoTransformations, 4));
    EXPECT_TRUE(IsAreaItemInScope(earlier, T::InstallationDataNoTransformations, 3));
    EXPECT_TRUE(IsAreaItemInScope(earlier, T::SiteAssessmentData, 4));
    EXPECT_TRUE(IsAreaItemInScope(earlier, T::SiteAssessmentDataNoTransformations, 4));
    EXPECT_FALSE(IsAreaItemInScope(deleted, T::SiteAssessmentData, 4));
    EXPECT_FALSE(IsAreaItemInScope(nullptr, T::SiteAssessmentData, 4));
    // An item of a deleted area answers true: callers test the area first.
    FileFixture::SetAreaState(area, O::iosDeleted);
    EXPECT_TRUE(IsAreaItemInScope(deleted, T::SiteAssessmentData, 4));
}

TEST(FileStates, StageResultByCurrentFileType)
{
    // The expected result is 1 for work done, 2 for work that failed and 0 where the state says
    // nothing for that file type. An inspected item, for example, gives 1 in a verification file
    // but 0 in an installation file.
    struct Case {
        TEnumFileType type;
        S state;
        int result;
    };
    using T = TEnumFileType;
    const Case cases[] = {
        {T::SiteAssessmentDataNoTransformations, S::hisInstalled, 1},
        {T::InstallationDataNoTransformations, S::hisInstallFailed, 2},
        {T::InstallationDataNoTransformations, S::hisInspected, 0},
        {T::VerificationDataNoTransformations, S::hisInspected, 1},
        {T::VerificationDataNoTransformations, S::hisInspectFailed, 2},
        {T::CallbackNoTransformations, S::hisInstalledCallback, 1},
        {T::CallbackNoTransformations, S::hisInstallCallbackFailed, 2},
        {T::InstallationData, S::hisInstalled, 0},
    };
    FakeApplicationContext context;
    // The stage and the type come from the context. The fixture's file keeps its default
    // assessment type throughout, yet the results change with the context.
    context.lastFileStageID = 5;
    FileFixture f;
    TIBF_AreaItem* item = f.AddItem(f.AddArea(), {QStringLiteral("h")});
    for (const Case& c : cases) {
        context.currentFileType = c.type;
        // The history is replaced on each pass, so no entry from an earlier case can affect the
        // result.
        FileFixture::SetItemHistory(item, 5, c.state);
        EXPECT_EQ(GetAreaItemStageResult(item), c.result) << int(c.type) << " " << int(c.state);
    }
    FileFixture::SetItemHistory(item, 4, S::hisInstalled); // no entry for the last stage
    EXPECT_EQ(GetAreaItemStageResult(item), 0);
    EXPECT_EQ(GetAreaItemStageResult(nullptr), 0);
}

TEST(FileStates, ProgressCountsOfAnInstallationFile)
{
    FakeApplicationContext context;
    // Stage 7 is the last stage both in the file's configuration and in the context, so entries
    // for stage 7 decide what has been handled.
    FileFixture f(TEnumFileType::InstallationDataNoTransformations, 7);
    context.currentFile = f.file.get();
    context.currentFileType = TEnumFileType::InstallationDataNoTransformations;
    context.lastFileStageID = 7;

    TIBF_Area* twice = f.AddArea(2);
    // The amount is area count times item count, 2 x 3 = 6. A failed installation is still
    // handled, so it adds 6 to both numbers.
    FileFixture::SetItemHistory(f.AddItem(twice, {QStringLiteral("lamp"), 3}), 7, S::hisInstallFailed); // 6 of 6
    // An item count of 0 is taken as 1, so the total grows by 2 x 1 = 2.
    FileFixture::SetItemHistory(f.AddItem(twice, {QStringLiteral("lamp"), 0}), 7, S::hisNotInstalled); // 0 of 2
    FileFixture::SetItemHistory(f.AddItem(twice, {QStringLiteral("lamp"), 5}), 6, S::hisInstalled); // out of scope
    TIBF_Area* plain = f.AddArea();
    // Null counts are taken as 1 for the area and for the item, giving 1 x 1.
    FileFixture::SetItemHistory(f.AddItem(plain, {QStringLiteral("fan"), {}}), 7, S::hisInstalled); // 1 of 1
    TIBF_Area* deleted = f.AddArea(4);
    FileFixture::SetAreaState(deleted, O::iosDeleted);
    FileFixture::SetItemHistory(f.AddItem(deleted, {QStringLiteral("lamp"), 1}), 7, S::hisInstalled); // hash only

    // The start value of -1 is no possible count, so a result that was not written would show.
    qint64 handled = -1;
    qint64 total = -1;
    GetFileProgressCounts(f.file.get(), handled, total);
    // Handled is 6 + 0 + 1 = 7 and the total is 6 + 2 + 1 = 9; the stage 6 item and the deleted
    // area add nothing.
    EXPECT_EQ(handled, 7);
    EXPECT_EQ(total, 9);

    // By hash: deleted areas and scope are not tested.
    GetHashItemProgressCounts(f.file.get(), QStringLiteral("lamp"), handled, total);
    // The stage 6 lamp adds 2 x 5 = 10 to the total but nothing to the handled number, as it has
    // no entry for stage 7. The lamp in the deleted area adds 4 x 1 to both.
    EXPECT_EQ(handled, 6 + 4);
    EXPECT_EQ(total, 6 + 2 + 10 + 4);

    // A null file sets both numbers to 0 and does not leave the values of the call before.
    GetFileProgressCounts(nullptr, handled, total);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(total, 0);
}
