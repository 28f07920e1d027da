// The Notes Summary without its frame: the gathering order and names, the
// rows and counts, the search, the popups and what a change in them does.

#include "screens/files/notes/ControllerNotesSummary.h"
#include "screens/files/home/HomeFixture.h"
#include "screens/files/notes/NotesFixture.h"
#include "screens/files/notes/SubControllerPhotoNote.h"
#include "screens/files/notes/SubControllerTextNote.h"
#include "screens/files/notes/SubViewFrmPhotoNote.h"
#include "screens/files/notes/SubViewFrmTextNote.h"
#include "shell/app/QXApplication.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Stands in for the screen: each call the controller makes is kept in a field, so the tests read
// what would have been shown. The NotesSummary fixture wires this view, a fake file screen and the
// real controller together. A test first fills the file's note documents, then enters the screen,
// which makes the controller gather notes and push rows and a count here, and then drives the
// controller with searches and button clicks. Changes to the documents after entering show up
// after the next gathering.
class TFakeNotesView : public IMeasuresAndNotesView {
public:
    void SetUpHeader() override { ++headerSetUps; }
    void SetUpList(bool visible) override { checkboxVisible = visible; }
    void ShowNotes(const std::vector<TNotesSummaryRow>& value) override { rows = value; }
    void ShowCount(const TNotesSummaryCount& value) override { count = value; }
    void ToggleCheck(int rowIndex) override { toggled.push_back(rowIndex); }
    QWidget* PopupParent() override { return &parent; }

    int headerSetUps = 0;
    // Empty until SetUpList is called, so a comparison with false also fails when the call did not
    // come at all.
    std::optional<bool> checkboxVisible;
    std::vector<TNotesSummaryRow> rows;
    TNotesSummaryCount count;
    std::vector<int> toggled;
    QWidget parent;
};

// Members are destroyed in reverse order, so the controller goes before the view and the file
// screen it was given. The kit belongs to the base and outlives all three.
struct NotesSummary : NotesFile {
    TFakeNotesView view;
    TFakeFileScreenApplication files{kit};
    std::unique_ptr<TControllerNotesSummary> controller;

    NotesSummary()
    {
        // No layout sizes this widget, so the popups' parent gets its size by hand.
        view.parent.resize(1000, 700);
        // The one target for which notes are gathered. It has to be set before Enter, and
        // EmptyFileAndOtherTargets changes it to check the rest.
        files.noteTarget = TNoteTarget::AllInFileTarget;
        controller = std::make_unique<TControllerNotesSummary>(view, kit.Context(), files);
        // Enter presents the view by its enum value, so the controller must be registered first.
        // The raw pointer passes no ownership: the unique_ptr keeps it.
        kit.presentation.RegisterViewController(TViewEnum::MeasuresAndNotes, controller.get());
    }
    void Enter() { kit.presentation.PresentView(TViewEnum::MeasuresAndNotes); }
    // Reads the rows the view received last, so an active search narrows the result, unlike the
    // controller's Notes().
    QStringList Texts() const
    {
        QStringList texts;
        for (const TNotesSummaryRow& row : view.rows)
            texts << row.text;
        return texts;
    }
    QStringList Details() const
    {
        QStringList details;
        for (const TNotesSummaryRow& row : view.rows)
            details << row.det2;
        return details;
    }
};

// Builds the expected detail line. It fits only notes dated kNoteDate, the date expected of the
// fixture's documents.
QString OnItem(const QString& name)
{
    return QStringLiteral("On item: %1, last update: %2").arg(name, qern::FormatShortDate(kNoteDate));
}

} // namespace

TEST(ControllerNotesSummary, ItemPhotosThenItemTextsThenFileNotes)
{
    NotesSummary s;
    s.WritePhoto(QStringLiteral("a.jpg"));
    // The text comes first in the document but is expected third: photos go before texts whatever
    // their stored order, while Lamp and Fan keep theirs. No b.jpg is written, and its note must
    // be listed all the same.
    s.file->SetAreaItemNotes(
        NotesFile::Document({{kLampHash, QStringLiteral("item text")},
                             {kLampHash, QStringLiteral("lamp photo"), QStringLiteral("mobile://a.jpg")},
                             {kFanHash, QStringLiteral("fan photo"), QStringLiteral("portal://b.jpg")}}));
    s.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("file text")}}));
    s.Enter();

    EXPECT_EQ(s.Texts(),
              (QStringList{QStringLiteral("lamp photo"), QStringLiteral("fan photo"), QStringLiteral("item text"),
                           QStringLiteral("file text")}));
    EXPECT_EQ(s.Details(),
              (QStringList{OnItem(QStringLiteral("Lamp")), OnItem(QStringLiteral("Fan")),
                           OnItem(QStringLiteral("Lamp")), OnItem(QStringLiteral("File"))}));
    // The last value is false while rows are shown and turns true together with a message in place
    // of an empty list.
    EXPECT_EQ(s.view.count, (TNotesSummaryCount{QStringLiteral("4 notes"), QString(), false}));
    EXPECT_EQ(s.view.headerSetUps, 1);
    EXPECT_EQ(s.view.checkboxVisible, false);
}

TEST(ControllerNotesSummary, EveryKindOfNoteInOrder)
{
    NotesSummary s;
    // Texts are stored before photos in all three documents, so the expected order can come only
    // from the gathering: items, file, areas, then the recommended note, with photos first in each
    // group.
    s.file->SetAreaItemNotes(
        NotesFile::Document({{kLampHash, QStringLiteral("item text")},
                             {kLampHash, QStringLiteral("item photo"), QStringLiteral("mobile://a.jpg")}}));
    s.file->SetFileNotes(
        NotesFile::Document({{QString(), QStringLiteral("file text")},
                             {QString(), QStringLiteral("file photo"), QStringLiteral("mobile://b.jpg")}}));
    // The last id matches no area. Its note must still be listed, as row 6, with "Item was
    // removed" in place of a name.
    s.file->SetAreaNotes(
        NotesFile::Document({{kKitchenId, QStringLiteral("area text")},
                             {kKitchenId, QStringLiteral("area photo"), QStringLiteral("mobile://c.jpg")},
                             {QStringLiteral("{00000000-0000-0000-0000-00000000000A}"), QStringLiteral("lost area")}}));
    s.SetRecommendedNote(QStringLiteral("recommended"));
    s.Enter();

    EXPECT_EQ(s.Texts(),
              (QStringList{QStringLiteral("item photo"), QStringLiteral("item text"), QStringLiteral("file photo"),
                           QStringLiteral("file text"), QStringLiteral("area photo"), QStringLiteral("area text"),
                           QStringLiteral("lost area"), QStringLiteral("recommended")}));
    EXPECT_EQ(s.view.rows[5].det2, OnItem(QStringLiteral("Kitchen")));
    EXPECT_EQ(s.view.rows[6].det2, OnItem(QStringLiteral("Item was removed")));
    EXPECT_EQ(s.view.rows[7].det2, QStringLiteral("On recommended item: LED Lamp"));
    // With no search active, the controller's notes and the view's rows share their indexes, so 7
    // is the recommended note in both.
    const auto& recommended = s.controller->Notes()[7];
    EXPECT_EQ(recommended.target, TNotesTargetType::nttRecommendedItem);
    EXPECT_EQ(recommended.measureID, QStringLiteral("m"));
    EXPECT_EQ(recommended.transformationID, QStringLiteral("t"));
    EXPECT_EQ(s.view.count.countText, QStringLiteral("8 notes"));
}

TEST(ControllerNotesSummary, CountsAndSearch)
{
    NotesSummary s;
    s.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("Only one")}}));
    s.Enter();
    EXPECT_EQ(s.view.count, (TNotesSummaryCount{QStringLiteral("1 note"), QString(), false}));

    // Replaces the item notes while the screen is open. Two item texts now precede the one file
    // note, which makes 3 notes and puts the unknown hash at row 1.
    s.file->SetAreaItemNotes(NotesFile::Document(
        {{kLampHash, QStringLiteral("Lamp flickers")}, {QStringLiteral("no-such-hash"), QStringLiteral("Old duct")}}));
    // Entering again gathers again.
    s.controller->BeforeLeaveView();
    s.controller->AfterLeaveView();
    s.controller->BeforeEnterView();
    s.controller->AfterEnterView();
    EXPECT_EQ(s.view.count.countText, QStringLiteral("3 notes"));
    EXPECT_EQ(s.view.rows[1].det2, OnItem(QStringLiteral("Item was removed")));

    // The search ignores case: "LAMP" finds "Lamp flickers" and drops the other two, while the
    // total in the count stays 3.
    s.controller->DoSearchChange(QStringLiteral("LAMP"));
    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("Lamp flickers")});
    EXPECT_EQ(s.view.count, (TNotesSummaryCount{QStringLiteral("Showing 1 of 3 notes"), QString(), false}));
    // A new search replaces the former one and counts against all 3 notes again, not against the 1
    // row left. Its message differs from that of a file without notes.
    s.controller->DoSearchChange(QStringLiteral("nothing like it"));
    EXPECT_TRUE(s.view.rows.empty());
    EXPECT_EQ(s.view.count,
              (TNotesSummaryCount{QStringLiteral("Showing 0 of 3 notes"),
                                  QStringLiteral("No notes match your criteria."), true}));
}

TEST(ControllerNotesSummary, EmptyFileAndOtherTargets)
{
    NotesSummary s;
    s.Enter();
    // An empty file has its own wording, "0 Items", and not a count of notes.
    EXPECT_EQ(
        s.view.count,
        (TNotesSummaryCount{QStringLiteral("0 Items"), QStringLiteral("There are no notes in this file.."), true}));

    // Only the whole file gathers: other targets list nothing and say so.
    s.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("a note")}}));
    // The second value is the word that fills %1 in the message, as in "This area has no notes
    // yet."
    const std::pair<TNoteTarget, QString> targets[] = {
        {TNoteTarget::FileTarget, QStringLiteral("file")},
        {TNoteTarget::AreaTarget, QStringLiteral("area")},
        {TNoteTarget::AreaItemTarget, QStringLiteral("item")},
    };
    for (const auto& [target, owner] : targets) {
        // The target takes effect on the next entry. The file holds a note by now, so a target
        // that gathered by mistake would give one row instead of none.
        s.files.noteTarget = target;
        s.controller->BeforeEnterView();
        s.controller->AfterEnterView();
        EXPECT_TRUE(s.view.rows.empty());
        EXPECT_EQ(s.view.checkboxVisible, true);
        EXPECT_EQ(s.view.count.messageText,
                  QStringLiteral("This %1 has no notes yet. Add some by tapping the Type Note or Photo Note buttons.")
                      .arg(owner));
    }
}

TEST(ControllerNotesSummary, ViewButtonAndLeftPictureByKind)
{
    // Sets just the kind and the read-only flag, the two inputs varied here. Row making is a free
    // function and needs no controller or view.
    auto note = [](TControllerNotesSummaryDTOType type, bool readOnly) {
        TControllerNotesSummaryDTO dto;
        dto.noteType = type;
        dto.isReadOnly = readOnly;
        return dto;
    };
    using T = TControllerNotesSummaryDTOType;
    // The picture follows the kind alone: "P" for texts, "z" for photos. The View button also
    // depends on the flag for photos, shown only when they can be edited, but a recommended note
    // has it even when marked read-only.
    const struct {
        TControllerNotesSummaryDTO dto;
        bool view;
        const char* glyph;
    } cases[] = {
        {note(T::typeJSONNoteText, true), false, "P"},
        {note(T::typeJSONNotePhoto, true), false, "z"},
        {note(T::typeJSONNotePhoto, false), true, "z"},
        {note(T::typeRecommendedNoteText, true), true, "P"},
    };
    for (const auto& c : cases) {
        const TNotesSummaryRow row = MakeNotesSummaryRow(c.dto);
        EXPECT_EQ(row.viewVisible, c.view) << int(c.dto.noteType) << c.dto.isReadOnly;
        EXPECT_EQ(row.leftGlyph, QString::fromLatin1(c.glyph));
    }
    // Photos from the server are read-only, photos taken here are not.
    NotesSummary s;
    // The fourth value marks a photo as read-only. Photos come first, so the rows are server,
    // device, text, and only the middle one offers View.
    s.file->SetAreaItemNotes(
        NotesFile::Document({{kLampHash, QStringLiteral("server"), QStringLiteral("portal://a.jpg"), true},
                             {kLampHash, QStringLiteral("device"), QStringLiteral("mobile://b.jpg"), false},
                             {kLampHash, QStringLiteral("text")}}));
    s.Enter();
    std::vector<bool> shown;
    for (const TNotesSummaryRow& row : s.view.rows)
        shown.push_back(row.viewVisible);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
}

TEST(ControllerNotesSummary, RecommendedNoteEditedInItsPopupShowsAtOnce)
{
    NotesSummary s;
    s.SetRecommendedNote(QStringLiteral("check the wiring"));
    s.Enter();
    // Stops here on a mismatch, since the click below relies on the note being row 0.
    ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("check the wiring")});

    s.controller->DoOnButtonClick(0, kNotesButtonView);
    // The cast checks the kind of popup as well: a recommended note must open the text popup, not
    // the photo one.
    auto* popup = dynamic_cast<TSubControllerTextNote*>(s.controller->Popup());
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->dto().isReadOnly);
    EXPECT_EQ(popup->dto().me, s.controller->Engine());
    popup->View()->Memo1()->setPlainText(QStringLiteral("replace the ballast"));
    // Done must both store the text and refresh the row, without the screen being entered again.
    popup->Done();

    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("replace the ballast")});
    EXPECT_EQ(s.StoredRecommendedNote(), QStringLiteral("replace the ballast"));
    // The closed popup is freed on a later tick.
    EXPECT_NE(s.controller->Popup(), nullptr);
    // Runs the delayed work that frees the popup, so the popup pointer must not be used after
    // this.
    s.kit.scheduler.RunAll();
    EXPECT_EQ(s.controller->Popup(), nullptr);
}

TEST(ControllerNotesSummary, PhotoNoteChangeGathersAgainAndCancelDoesNot)
{
    NotesSummary s;
    s.file->SetAreaItemNotes(
        NotesFile::Document({{kLampHash, QStringLiteral("before"), QStringLiteral("mobile://a.jpg")}}));
    s.Enter();
    // "bef" matches "before" but not "after". If this search outlived the change made below, the
    // edited row would be hidden.
    s.controller->DoSearchChange(QStringLiteral("bef"));

    s.controller->DoOnButtonClick(0, kNotesButtonView);
    auto* photo = dynamic_cast<TSubControllerPhotoNote*>(s.controller->Popup());
    ASSERT_NE(photo, nullptr);
    photo->View()->Memo1()->setPlainText(QStringLiteral("after"));
    // The memo already holds the new text, so the unchanged row shows that Cancel discards it.
    photo->Cancel();
    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("before")});
    // Frees the cancelled popup before the next one opens. The photo pointer dangles until it is
    // assigned again.
    s.kit.scheduler.RunAll();

    s.controller->DoOnButtonClick(0, kNotesButtonView);
    photo = dynamic_cast<TSubControllerPhotoNote*>(s.controller->Popup());
    ASSERT_NE(photo, nullptr);
    photo->View()->Memo1()->setPlainText(QStringLiteral("after"));
    photo->Done();
    // The refilled lookup shows every row again.
    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("after")});
    // The plain count, not "Showing 1 of 1 notes", confirms that the search is gone.
    EXPECT_EQ(s.view.count.countText, QStringLiteral("1 note"));
}

TEST(ControllerNotesSummary, MalformedDocumentIsNamedAndTheOthersShown)
{
    NotesSummary s;
    // Two ways to be malformed: this text is no JSON at all, while the "[]" below is valid JSON
    // with an array where an object is expected. Neither may keep the file note from being listed.
    s.file->SetAreaItemNotes(QStringLiteral("{broken"));
    s.file->SetAreaNotes(QStringLiteral("[]"));
    s.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("file text")}}));
    s.Enter();
    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("file text")});
    // Both documents are named in a single prompt, not one each. The check must stop the test on
    // failure, as first() needs a non-empty list.
    ASSERT_EQ(s.kit.prompts.Texts().size(), 1);
    EXPECT_TRUE(s.kit.prompts.Texts().first().contains(QStringLiteral("AreaItemNotes, AreaNotes")))
        << s.kit.prompts.Texts().first().toStdString();
}

TEST(ControllerNotesSummary, CheckboxTogglesAndLeavingDropsTheEngine)
{
    NotesSummary s;
    s.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("a")}, {QString(), QStringLiteral("b")}}));
    s.Enter();
    // With two notes the valid rows are 0 and 1, so this click reaches the view and the one on row
    // 5 must be dropped by the controller.
    s.controller->DoOnButtonClick(1, kNotesButtonCheckbox);
    s.controller->DoOnButtonClick(5, kNotesButtonCheckbox); // no such row
    EXPECT_EQ(s.view.toggled, std::vector<int>{1});
    // Text notes are read-only here: their row has no popup.
    s.controller->DoOnButtonClick(0, QStringLiteral("ButtonLeft"));
    EXPECT_EQ(s.controller->Popup(), nullptr);

    // Back from a modal screen, the photos folder is there again.
    ASSERT_TRUE(QDir(s.photos).removeRecursively());
    s.controller->BackFromModalView(nullptr);
    EXPECT_TRUE(QDir(s.photos).exists());

    // Confirms that the engine exists while the screen is open, which gives the null check after
    // leaving its meaning.
    EXPECT_NE(s.controller->Engine(), nullptr);
    s.controller->BeforeLeaveView();
    s.controller->AfterLeaveView();
    EXPECT_EQ(s.controller->Engine(), nullptr);
    // Leaving empties the gathered notes and the search lookup along with the engine, so a pointer
    // or reference taken from them earlier must not be kept past this point.
    EXPECT_TRUE(s.controller->Notes().empty());
    EXPECT_EQ(s.controller->Lookup().TotalCount(), 0);
}
