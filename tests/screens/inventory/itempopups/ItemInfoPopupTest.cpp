// The item info popup on a generated file with three copies of one item:
// what it shows, where an edit goes (by itself to the popup's areas, after a
// question to copies elsewhere), the unchanged hash, the duplicate, the
// notes, the failed Present, and the factory.

#include "components/controls/QuendraButton.h"
#include "model/ObjectCloner.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "proposal_dto/DocumentText.h"
#include "screens/inventory/itempopups/ItemInfoFixture.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "services/FileStates.h"
#include "shell/detailview/DefaultViewController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

namespace {

using TPrompt = TRecordedPrompt;

QStringList Names(const std::vector<TIBF_AreaItem*>& items)
{
    QStringList names;
    for (const TIBF_AreaItem* item : items)
        names << item->Name();
    return names;
}

} // namespace

TEST(ItemInfoPopup, ShowsTheItemItsNotesNewestFirstAndTheReplaceButtonOnlyWhenAllowed)
{
    ItemInfoFixture f;
    f.AddNote(f.SharedHash(), QStringLiteral("first"));
    f.AddNote(f.SharedHash(), QStringLiteral("second\nline"));
    f.AddNote(QStringLiteral("other"), QStringLiteral("not this item's"));
    TSubControllerItemInfo& popup = f.OpenByHash(f.SharedHash(), f.made.areaIDs, true);
    TSubViewFrmItemInfo& view = *popup.View();
    EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Item info for Item 0"));
    EXPECT_EQ(popup.areaItemObject(), f.Shared(0));
    EXPECT_EQ(popup.affectedItems(), (std::vector<TIBF_AreaItem*>{f.Shared(0), f.Shared(1), f.Shared(2)}));
    EXPECT_FALSE(view.btnRecommendations()->isHidden());
    EXPECT_TRUE(view.layRecommendations()->isHidden());
    const QStringList lines = view.memNote()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" by Pat Assessor:"))) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1, 2), (QStringList{"second", "line"}));
    EXPECT_EQ(lines[4], QStringLiteral("first"));
    EXPECT_TRUE(view.memNote()->isReadOnly());
    EXPECT_TRUE(view.layoutGeneratedContent()->isEnabled());

    for (const auto& [allow, force, visible] : {std::tuple{false, false, false}, std::tuple{true, true, false}}) {
        ItemInfoFixture g;
        g.app.LoadCatalog();
        g.Make();
        g.popup->dto().areaItemHash = g.SharedHash();
        g.popup->dto().areaIDs = g.made.areaIDs;
        g.popup->dto().isAllowRecommendation = allow;
        g.popup->dto().isForceShowRecommendation = force;
        g.popup->Present(&g.parent);
        EXPECT_EQ(!g.popup->View()->btnRecommendations()->isHidden(), visible);
        EXPECT_EQ(!g.popup->View()->layRecommendations()->isHidden(), force); // forced: the list at once
    }
}

TEST(ItemInfoPopup, ARenameByHashGoesToTheOtherCopiesWithoutAQuestion)
{
    ItemInfoFixture f;
    f.AddNote(f.SharedHash(), QStringLiteral("wiring checked"));
    const QString oldHash = f.SharedHash();
    TSubControllerItemInfo& popup = f.OpenByHash(oldHash, f.made.areaIDs);
    f.Shared(0)->SetName(QStringLiteral("Renamed")); // as the editor writes it

    popup.Done();

    EXPECT_EQ(f.closed, 1);
    EXPECT_TRUE(f.kit.prompts.Prompts().empty());
    const QString newHash = f.Shared(0)->AreaItemHashID();
    EXPECT_NE(newHash, oldHash);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(f.Shared(a)->Name(), QStringLiteral("Renamed"));
        EXPECT_EQ(f.Shared(a)->AreaItemHashID(), newHash);
        EXPECT_EQ(f.Shared(a)->Area(), f.Area(a)); // each copy stays in its area
        EXPECT_EQ(f.Area(a)->AreaItems().Count(), 2);
    }
    EXPECT_EQ(f.NotesFor(newHash), QStringList{"wiring checked"});
    EXPECT_TRUE(f.NotesFor(oldHash).isEmpty());
    ASSERT_FALSE(f.Exchanges().empty());
    for (const TransformationV1* exchange : f.Exchanges())
        EXPECT_EQ(exchange->filter->filterHash, newHash);
    EXPECT_EQ(f.app.historyUpdates, std::vector<TIBF_AreaItem*>{f.Shared(0)});
    EXPECT_EQ(popup.generatedViewController(), nullptr); // the editor is gone
}

TEST(ItemInfoPopup, ARenameWithCopiesElsewhereAsksAndFollowsTheAnswer)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ItemInfoFixture f;
        const QString oldHash = f.SharedHash();
        f.kit.prompts.Script({yes});
        TSubControllerItemInfo& popup = f.OpenWithOptions(1);
        f.Shared(1)->SetName(QStringLiteral("Renamed"));

        popup.Done();

        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(f.kit.prompts.Prompts(),
                  (std::vector<TPrompt>{{TPromptKind::YesNo, TSubControllerItemInfo::kAllAreasQuestion}}));
        const QString newHash = f.Shared(1)->AreaItemHashID();
        EXPECT_EQ(Names({f.Shared(0), f.Shared(1), f.Shared(2)}),
                  yes ? (QStringList{"Renamed", "Renamed", "Renamed"}) : (QStringList{"Item 0", "Renamed", "Item 0"}));
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(f.Shared(a)->Area(), f.Area(a));
        ASSERT_FALSE(f.Exchanges().empty());
        for (const TransformationV1* exchange : f.Exchanges()) {
            const QStringList targets = ItemInfoFixture::TargetAreas(*exchange);
            if (yes) {
                EXPECT_EQ(exchange->filter->filterHash, newHash);
                EXPECT_EQ(targets.size(), 3);
            } else {
                // The copies keep the old hash's recommendation; the edited item's area leaves it.
                EXPECT_EQ(exchange->filter->filterHash, oldHash);
                EXPECT_EQ(targets, (QStringList{f.made.areaIDs[0], f.made.areaIDs[2]}));
            }
        }
    }
}

TEST(ItemInfoPopup, AnEditOutsideTheHashStaysOnTheCopyAndTouchesNoTransformation)
{
    ItemInfoFixture f;
    const QString measuresBefore = qern::dto::WriteDocument(*f.engine.GetMeasures());
    const int otherCount = f.Shared(2)->ItemCount().value_or(0);
    TSubControllerItemInfo& popup = f.OpenByHash(f.SharedHash(), f.made.areaIDs);
    f.Shared(0)->SetItemCount(9); // counts are no part of the content hash

    popup.Done();

    EXPECT_EQ(f.closed, 1);
    EXPECT_TRUE(f.kit.prompts.Prompts().empty());
    EXPECT_EQ(f.Shared(0)->AreaItemHashID(), f.SharedHash());
    EXPECT_EQ(f.Shared(0)->ItemCount(), 9);
    EXPECT_EQ(f.Shared(2)->ItemCount(), otherCount);
    EXPECT_EQ(qern::dto::WriteDocument(*f.engine.GetMeasures()), measuresBefore);
}

TEST(ItemInfoPopup, ADuplicateOfAnotherItemOfTheAreaKeepsThePopupOpen)
{
    ItemInfoFixture f;
    TIBF_AreaItem* own = f.Area(0)->AreaItems()[1];
    TSubControllerItemInfo& popup = f.OpenByHash(own->AreaItemHashID(), QStringList{f.made.areaIDs[0]});
    // The assessor makes it the same as the shared item of its area.
    QStringList keepNotes{QStringLiteral("Notes")};
    TObjectCloner::CopyContent(f.Shared(0), own, &keepNotes);
    own->SetArea(f.Area(0));

    popup.Done();

    EXPECT_EQ(f.closed, 0);
    EXPECT_FALSE(popup.IsClosed());
    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{TSubControllerItemInfo::kDuplicateText});
    EXPECT_NE(popup.generatedViewController(), nullptr);
    EXPECT_TRUE(popup.View()->btnDone()->isEnabled()); // still open for another name
}

TEST(ItemInfoPopup, Notes)
{
    struct Case {
        const char* what;
        QString stored; // the file's notes column before
        bool write; // Add Note is pressed
        QString typed; // then the memo holds this
        bool saveByButton; // the note's own Done, else the popup's Done
        QStringList expected; // the item's notes after Done
    };
    for (const Case& c : {
             Case{"null notes", QStringLiteral("NuLL"), false, QString(), false, {}},
             Case{"Done while writing", QString(), true, QStringLiteral("Ballast hums"), false, {"Ballast hums"}},
             Case{"the note's own Done", QString(), true, QStringLiteral("Lens cracked"), true, {"Lens cracked"}},
             Case{"an empty note", QString(), true, QString(), false, {}},
         }) {
        SCOPED_TRACE(c.what);
        ItemInfoFixture f;
        f.made.file->SetAreaItemNotes(c.stored.isEmpty() ? Nullable<QString>() : Nullable<QString>(c.stored));
        TSubControllerItemInfo& popup = f.OpenByHash(f.SharedHash(), f.made.areaIDs);
        TSubViewFrmItemInfo& view = *popup.View();
        EXPECT_EQ(view.memNote()->toPlainText(), QString());
        if (!c.stored.isEmpty())
            EXPECT_EQ(f.made.file->AreaItemNotes(), QString()); // "null" is gone before any note
        if (c.write) {
            view.btnAddNote()->click();
            EXPECT_EQ(view.btnAddNote()->text(), QStringLiteral("Done"));
            EXPECT_EQ(view.memNote()->toPlainText(), QStringLiteral("New Note"));
            EXPECT_EQ(view.memNote()->textCursor().selectedText(), QStringLiteral("New Note"));
            EXPECT_FALSE(view.memNote()->isReadOnly());
            EXPECT_TRUE(
                view.rectNotesBackground()->styleSheet().contains(QStringLiteral("FFD777"), Qt::CaseInsensitive));
            view.memNote()->setPlainText(c.typed);
            if (c.saveByButton) {
                view.btnAddNote()->click();
                EXPECT_EQ(view.btnAddNote()->text(), QStringLiteral("Add Note"));
                EXPECT_TRUE(view.memNote()->toPlainText().endsWith(c.typed));
            }
        }
        popup.Done();
        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(f.NotesFor(f.SharedHash()), c.expected);
    }
}

// A note added, then a Done whose save fails: the file's notes are as
// stored again, so Cancel leaves the leave's save nothing of the note, and
// Done once the save goes through keeps it once.
TEST(ItemInfoPopup, ANoteOfAFailedDoneIsGoneAfterCancelAndStoredOnceByARetry)
{
    const QString added = QStringLiteral("Lens cracked");
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "Done again" : "Cancel");
        ItemInfoFixture f;
        f.AddNote(f.SharedHash(), QStringLiteral("stored"));
        f.kit.database.ObjectManager()->Flush();
        TSubControllerItemInfo& popup = f.OpenByHash(f.SharedHash(), f.made.areaIDs);
        popup.View()->btnAddNote()->click();
        popup.View()->memNote()->setPlainText(added);
        f.kit.application.saveAnchorError = QStringLiteral("The data file is in use by another program");
        EXPECT_ANY_THROW(popup.Done());
        f.kit.application.saveAnchorError.clear();
        EXPECT_EQ(f.NotesFor(f.SharedHash()), QStringList{QStringLiteral("stored")});

        if (retry)
            popup.Done();
        else
            popup.Cancel();
        EXPECT_EQ(f.closed, 1);
        f.kit.database.ObjectManager()->Flush(); // the leave's save
        const QStringList notes = f.NotesFor(f.SharedHash());
        EXPECT_EQ(notes.count(added), retry ? 1 : 0) << notes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(notes.count(QStringLiteral("stored")), 1);
    }
}

// Yes to carrying the rename to the copies; the data file is held from the
// first question on.
struct HeldAfterTheQuestion : TRecordingPromptService {
    FakeApplicationContext* application = nullptr;
    bool held = false;
    bool ConfirmYesNo(const QString&) override
    {
        if (!std::exchange(held, true))
            application->saveAnchorError = QStringLiteral("The data file is in use by another program");
        return true;
    }
};

// Item Info on the copy in the second area, renamed: Done asks whether the
// copies elsewhere follow.
void OpenRenamedWithCopiesElsewhere(ItemInfoFixture& f, HeldAfterTheQuestion& prompts)
{
    prompts.application = &f.kit.application;
    f.popup = MakePopup<TSubControllerItemInfo>(TScreenContext{f.kit.selection, f.kit.database, f.kit.presentation,
                                                               prompts, f.kit.scheduler, f.kit.application},
                                                f.app);
    f.popup->dto().measureEngine = &f.engine;
    f.popup->OnClose = [&f](TPopupHost*) { ++f.closed; };
    f.popup->dto().areaItemHash = f.SharedHash();
    f.popup->dto().areaIDs = QStringList{f.made.areaIDs[1]};
    f.popup->Present(&f.parent);
    f.Shared(1)->SetName(QStringLiteral("Renamed"));
}

// A rename carried to the copies moves the engine's targets to the new hash
// before the save; when that save fails they go back with the rest, so
// Cancel then the leave stores nothing of the rename.
TEST(ItemInfoPopup, ARenameWhoseSaveFailsLeavesTheEnginesTargetsAsTheyWere)
{
    ItemInfoFixture f;
    f.engine.UpdateFile(); // the engine's own text of the documents, as a leave writes it
    f.kit.database.ObjectManager()->Flush();
    const Nullable<QString> storedMeasures = f.made.file->FileMeasures();
    HeldAfterTheQuestion prompts;
    OpenRenamedWithCopiesElsewhere(f, prompts);

    EXPECT_ANY_THROW(f.popup->Done());
    f.kit.application.saveAnchorError.clear();
    EXPECT_EQ(qern::dto::WriteDocument(*f.engine.GetMeasures()), storedMeasures.value_or(QString()));

    f.popup->Cancel();
    EXPECT_EQ(f.closed, 1);
    f.engine.UpdateFile(); // the inventory's leave
    f.kit.database.ObjectManager()->Flush();
    EXPECT_EQ(f.made.file->FileMeasures(), storedMeasures);
    EXPECT_EQ(f.Shared(0)->Name(), QStringLiteral("Item 0"));
}

// The view greyed behind the all-areas question comes back with a save
// that fails: the popup is as usable as before, and its Done, once the
// data file is free, carries the rename to the copies.
TEST(ItemInfoPopup, AfterAFailedAllAreasDoneThePopupIsUsableAndItsDoneStores)
{
    ItemInfoFixture f;
    HeldAfterTheQuestion prompts;
    OpenRenamedWithCopiesElsewhere(f, prompts);
    QPushButton* done = f.popup->View()->btnDone();

    EXPECT_ANY_THROW(f.popup->Done());
    f.kit.application.saveAnchorError.clear();
    ASSERT_EQ(f.closed, 0);
    EXPECT_TRUE(f.popup->View()->isEnabled());
    EXPECT_TRUE(done->isEnabled());
    f.Screenshot(QStringLiteral("item-info-after-failed-all-areas-done.png"));

    done->click();
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(Names({f.Shared(0), f.Shared(1), f.Shared(2)}), (QStringList{"Renamed", "Renamed", "Renamed"}));
}

TEST(ItemInfoPopup, AMissingItemRaisesAndLeavesNothingThatCouldClose)
{
    ItemInfoFixture f;
    f.Make();
    f.popup->dto().areaItemHash = QStringLiteral("no such hash");
    f.popup->dto().areaIDs = f.made.areaIDs;
    try {
        f.popup->Present(&f.parent);
        FAIL() << "no exception";
    } catch (const qern::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Item info: item not found"));
    }
    ASSERT_NE(f.popup->Cover(), nullptr);
    EXPECT_TRUE(f.popup->Cover()->isHidden());
    f.popup->CoverTapped();
    f.popup->Done();
    EXPECT_EQ(f.closed, 0);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
    f.popup.reset(); // as the opener frees it
    EXPECT_TRUE(f.parent.findChildren<TSubViewFrmItemInfo*>().isEmpty());
}

TEST(ItemInfoPopup, TheFactoryMakesItOnlyWithTheInventoryOperations)
{
    ItemInfoFixture f;
    TSubControllerItemInfoDTO request;
    request.areaItemHash = f.SharedHash();
    request.areaIDs = f.made.areaIDs;
    request.measureEngine = &f.engine;
    request.isAllowRecommendation = true;
    EXPECT_EQ(TInventoryPopups(f.kit.Context()).CreateItemInfo(request), nullptr);
    TPopupPtr<TPopupHost> made = TInventoryPopups(f.kit.Context(), &f.app).CreateItemInfo(request);
    auto* popup = dynamic_cast<TSubControllerItemInfo*>(made.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->dto().areaItemHash, f.SharedHash());
    EXPECT_EQ(popup->dto().measureEngine, &f.engine);
    EXPECT_TRUE(popup->dto().isAllowRecommendation);
}

TEST(ItemInfoPopup, OnAReadOnlyFileTheEditorOnlyShowsAndDoneStillCloses)
{
    ItemInfoFixture f;
    f.kit.application.settings = f.kit.database.ObjectManager()->Save(std::make_unique<TQXSettings>());
    MarkFileAsDone(f.made.file);
    ASSERT_TRUE(IsFileDone(f.made.file));
    TSubControllerItemInfo& popup = f.OpenByHash(f.SharedHash(), f.made.areaIDs);
    EXPECT_FALSE(popup.View()->layoutGeneratedContent()->isEnabled());
    const int saves = f.kit.application.saveAnchorCalls;

    popup.CoverTapped(); // the cover is another Done

    EXPECT_EQ(f.closed, 1);
    EXPECT_GT(f.kit.application.saveAnchorCalls, saves);
    EXPECT_EQ(popup.generatedViewController(), nullptr);
}
