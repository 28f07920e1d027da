// The text and photo note popups over a real frame: each target's document,
// a found note, a missing one and a read-only one; recommended notes through
// the measures engine; Cancel; and how a photo URI finds its picture.

#include "platform/Exception.h"
#include "screens/files/notes/NotePhotoView.h"
#include "screens/files/notes/NotesFixture.h"
#include "screens/files/notes/SubControllerPhotoNote.h"
#include "screens/files/notes/SubControllerTextNote.h"
#include "screens/files/notes/SubViewFrmPhotoNote.h"
#include "screens/files/notes/SubViewFrmTextNote.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Found and ReadOnly both address an id that Document handed out; they differ in the dto's
// isReadOnly flag. Missing uses the id "gone", which no stored note has, and leaves the popup
// editable.
enum class Case { Found, Missing, ReadOnly };

const char* Name(Case c)
{
    switch (c) {
    case Case::Found: return "found";
    case Case::Missing: return "missing";
    case Case::ReadOnly: return "read-only";
    }
    return "";
}

// The recommended note has no column of its own, since it lives inside the file's measures, so
// that target yields nullopt. An unset column gives nullopt too, which is how the tests tell that
// a document was never written.
std::optional<QString> Column(const TIBF_File& file, TNotesTargetType target)
{
    switch (target) {
    case TNotesTargetType::nttAreaItem: return file.AreaItemNotes();
    case TNotesTargetType::nttArea: return file.AreaNotes();
    case TNotesTargetType::nttFile: return file.FileNotes();
    case TNotesTargetType::nttRecommendedItem: break;
    }
    return std::nullopt;
}

// The writing counterpart of Column: the same target reaches the same column in both, so a round
// trip through the pair is meaningful. A recommended target is silently ignored.
void SetColumn(TIBF_File& file, TNotesTargetType target, const QString& text)
{
    switch (target) {
    case TNotesTargetType::nttAreaItem: file.SetAreaItemNotes(text); break;
    case TNotesTargetType::nttArea: file.SetAreaNotes(text); break;
    case TNotesTargetType::nttFile: file.SetFileNotes(text); break;
    case TNotesTargetType::nttRecommendedItem: break;
    }
}

// The base NotesFile is built first, so the file and its context exist before the parent widget is
// shown. The tests count closings in closed through OnClose lambdas that capture the harness by
// reference, so a harness has to be declared before its popups and outlive them.
struct PopupHarness : NotesFile {
    QWidget parent;
    int closed = 0;
    PopupHarness()
    {
        parent.resize(900, 700);
        parent.show();
    }
};

} // namespace

// Nine rounds, three targets by three cases, each with a fresh harness so that closed and
// saveAnchorCalls start from zero. Done closes the popup and saves the anchor once in every round,
// but the column changes only for Found.
TEST(NotePopups, TextNoteDoneByTargetAndCase)
{
    for (TNotesTargetType target :
         {TNotesTargetType::nttAreaItem, TNotesTargetType::nttArea, TNotesTargetType::nttFile}) {
        for (Case c : {Case::Found, Case::Missing, Case::ReadOnly}) {
            SCOPED_TRACE(testing::Message() << "target " << int(target) << ", " << Name(c));
            PopupHarness h;
            // Only the column under test is filled. The check at the end of the round depends on
            // this, because it expects the other two to be still without a value. Document numbers
            // text notes from one, so this note's id is "t1".
            SetColumn(*h.file, target, NotesFile::Document({{kLampHash, QStringLiteral("old text")}}));
            // The whole document is kept as text, so that the Missing and ReadOnly rounds can show
            // that not a character of it moved.
            const QString before = Column(*h.file, target).value_or(QString());
            auto popup = MakePopup<TSubControllerTextNote>(h.kit.Context());
            popup->dto().target = target;
            popup->dto().text = QStringLiteral("old text");
            // The dto text is "old text" in all cases, so a popup with an unknown id still opens
            // with text to edit; only the lookup on Done can find nothing.
            popup->dto().jsonID = c == Case::Missing ? QStringLiteral("gone") : QStringLiteral("t1");
            popup->dto().isReadOnly = c == Case::ReadOnly;
            popup->OnClose = [&](TPopupHost*) { ++h.closed; };
            popup->Present(&h.parent);
            EXPECT_EQ(popup->View()->lblTitle()->text(), QStringLiteral("Text Note"));
            EXPECT_EQ(popup->View()->Memo1()->toPlainText(), QStringLiteral("old text"));
            EXPECT_EQ(popup->View()->Memo1()->isReadOnly(), c == Case::ReadOnly);
            // Setting the text from code works even on a read-only editor, so the ReadOnly round
            // also has differing text that Done must not store. The angle brackets show that the
            // note is kept as plain characters and not taken as markup.
            popup->View()->Memo1()->setPlainText(QStringLiteral("new <b>text</b>"));
            popup->View()->btnDone()->click();

            // These checks follow the click with no event loop or scheduler run between, so
            // closing, disabling the button and saving must all happen within the click itself.
            EXPECT_EQ(h.closed, 1);
            EXPECT_FALSE(popup->View()->btnDone()->isEnabled());
            EXPECT_EQ(h.kit.application.saveAnchorCalls, 1);
            // isChanged follows the read-only flag, not whether a note was found: for Missing it
            // is true although the column stays as it was.
            EXPECT_EQ(popup->dto().isChanged, c != Case::ReadOnly);
            if (c == Case::Found) {
                auto notes = NotesFile::Read(Column(*h.file, target));
                // An assertion that ends the test, because first() on the next line needs a list
                // that is not empty.
                ASSERT_EQ(notes->GetTextNotes().size(), 1);
                const TAreaItemTextNote& note = *notes->GetTextNotes().first();
                EXPECT_EQ(note.ID, QStringLiteral("t1"));
                EXPECT_EQ(note.Text, QStringLiteral("new <b>text</b>"));
                // Document gave the note this date, so equality means that editing the text leaves
                // the date alone.
                EXPECT_EQ(note.LastChangedDateTime.value, kNoteDate);
                EXPECT_EQ(note.UserID, QStringLiteral("user-1"));
            } else {
                EXPECT_EQ(Column(*h.file, target).value_or(QString()), before);
            }
            // The other documents are untouched.
            for (TNotesTargetType other :
                 {TNotesTargetType::nttAreaItem, TNotesTargetType::nttArea, TNotesTargetType::nttFile})
                if (other != target)
                    EXPECT_FALSE(Column(*h.file, other).has_value());
        }
    }
}

// The same nine rounds for the photo popup, with a second note in the document that the edit must
// not touch.
TEST(NotePopups, PhotoNoteDoneByTargetAndCase)
{
    for (TNotesTargetType target :
         {TNotesTargetType::nttAreaItem, TNotesTargetType::nttArea, TNotesTargetType::nttFile}) {
        for (Case c : {Case::Found, Case::Missing, Case::ReadOnly}) {
            SCOPED_TRACE(testing::Message() << "target " << int(target) << ", " << Name(c));
            PopupHarness h;
            // The picture has to be on disk before Present, as the view is expected to hold a
            // loaded image right afterwards.
            h.WritePhoto(QStringLiteral("a.jpg"));
            // The entry with a photo path becomes photo note "p1" and the one without becomes text
            // note "t1". Both carry the lamp's hash, so a change looked up by hash alone could not
            // tell them apart.
            SetColumn(*h.file, target,
                      NotesFile::Document({{kLampHash, QStringLiteral("a caption"), QStringLiteral("mobile://a.jpg")},
                                           {kLampHash, QStringLiteral("a text note")}}));
            const QString before = Column(*h.file, target).value_or(QString());
            auto popup = MakePopup<TSubControllerPhotoNote>(h.kit.Context());
            popup->dto().target = target;
            popup->dto().text = QStringLiteral("a caption");
            popup->dto().photoPath = QStringLiteral("mobile://a.jpg");
            popup->dto().jsonID = c == Case::Missing ? QStringLiteral("gone") : QStringLiteral("p1");
            popup->dto().isReadOnly = c == Case::ReadOnly;
            popup->OnClose = [&](TPopupHost*) { ++h.closed; };
            popup->Present(&h.parent);
            EXPECT_EQ(popup->View()->lblTitle()->text(), QStringLiteral("Photo Note"));
            EXPECT_FALSE(popup->View()->imgPhoto()->Image().isNull());
            EXPECT_EQ(popup->View()->Memo1()->isReadOnly(), c == Case::ReadOnly);
            popup->View()->Memo1()->setPlainText(QStringLiteral("new caption"));
            popup->View()->btnDone()->click();

            EXPECT_EQ(h.closed, 1);
            EXPECT_EQ(h.kit.application.saveAnchorCalls, 1);
            EXPECT_EQ(popup->dto().isChanged, c != Case::ReadOnly);
            if (c == Case::Found) {
                auto notes = NotesFile::Read(Column(*h.file, target));
                const TAreaItemPhotoNote& note = *notes->GetPhotoNotes().first();
                EXPECT_EQ(note.ID, QStringLiteral("p1"));
                EXPECT_EQ(note.Text, QStringLiteral("new caption"));
                EXPECT_EQ(note.PhotoPath, QStringLiteral("mobile://a.jpg"));
                EXPECT_EQ(note.LastChangedDateTime.value, kNoteDate);
                // The text note with the same hash keeps its text.
                EXPECT_EQ(notes->GetTextNotes().first()->Text, QStringLiteral("a text note"));
            } else {
                EXPECT_EQ(Column(*h.file, target).value_or(QString()), before);
            }
        }
    }
}

// A recommended note is reached through the engine by measure and transformation id rather than by
// a note id in a column. With the transformation "gone" the popup still reports a change and saves
// the anchor, yet the measures stay as they were.
TEST(NotePopups, RecommendedNoteChangesTheTransformationNote)
{
    for (bool present : {true, false}) {
        SCOPED_TRACE(present ? "transformation present" : "transformation removed");
        PopupHarness h;
        // Stored first, so that the snapshot below contains the note and the engine is given a
        // file that already has measures.
        h.SetRecommendedNote(QStringLiteral("check the wiring"));
        const QString measuresBefore = h.file->FileMeasures().value_or(QString());
        TMeasuresEngine engine;
        engine.SetFile(h.file);
        auto popup = MakePopup<TSubControllerTextNote>(h.kit.Context());
        popup->dto().target = TNotesTargetType::nttRecommendedItem;
        popup->dto().text = QStringLiteral("check the wiring");
        // The dto gets the address of a local. The engine is declared before the popup, so it is
        // destroyed after it.
        popup->dto().me = &engine;
        popup->dto().measureID = QStringLiteral("m");
        popup->dto().tranformationID = present ? QStringLiteral("t") : QStringLiteral("gone");
        popup->Present(&h.parent);
        popup->View()->Memo1()->setPlainText(QStringLiteral("replace the ballast"));
        popup->Done();

        EXPECT_TRUE(popup->dto().isChanged);
        EXPECT_EQ(h.kit.application.saveAnchorCalls, 1);
        // StoredRecommendedNote reads the file through an engine of its own, so it sees what was
        // written to the file and not just the state of the engine the popup used. The removed
        // case compares the complete measures text instead.
        if (present)
            EXPECT_EQ(h.StoredRecommendedNote(), QStringLiteral("replace the ballast"));
        else
            EXPECT_EQ(h.file->FileMeasures().value_or(QString()), measuresBefore);
    }
}

// Two ways out are covered: the text popup's Cancel button and the photo popup's cover. Both must
// drop the typed text, close once each and leave the anchor unsaved.
TEST(NotePopups, CancelWritesNothing)
{
    PopupHarness h;
    // The two popups work on different columns, file notes and area notes, so each has its own
    // snapshot and neither can hide a write by the other.
    h.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("kept")}}));
    const QString before = h.file->FileNotes().value_or(QString());
    h.WritePhoto(QStringLiteral("a.jpg"));
    h.file->SetAreaNotes(NotesFile::Document({{kKitchenId, QStringLiteral("kept"), QStringLiteral("mobile://a.jpg")}}));
    const QString areaBefore = h.file->AreaNotes().value_or(QString());

    auto text = MakePopup<TSubControllerTextNote>(h.kit.Context());
    text->dto().target = TNotesTargetType::nttFile;
    text->dto().jsonID = QStringLiteral("t1");
    text->OnClose = [&](TPopupHost*) { ++h.closed; };
    text->Present(&h.parent);
    text->View()->Memo1()->setPlainText(QStringLiteral("changed"));
    text->View()->btnCancel()->click();

    auto photo = MakePopup<TSubControllerPhotoNote>(h.kit.Context());
    photo->dto().target = TNotesTargetType::nttArea;
    photo->dto().jsonID = QStringLiteral("p1");
    photo->dto().photoPath = QStringLiteral("mobile://a.jpg");
    photo->OnClose = [&](TPopupHost*) { ++h.closed; };
    photo->Present(&h.parent);
    photo->View()->Memo1()->setPlainText(QStringLiteral("changed"));
    // Tapping the cover counts as Cancel, which the disabled Cancel button below also shows.
    photo->CoverTapped();

    EXPECT_EQ(h.closed, 2);
    EXPECT_FALSE(text->dto().isChanged);
    EXPECT_FALSE(photo->dto().isChanged);
    EXPECT_FALSE(photo->View()->btnCancel()->isEnabled());
    EXPECT_EQ(h.kit.application.saveAnchorCalls, 0);
    EXPECT_EQ(h.file->FileNotes().value_or(QString()), before);
    EXPECT_EQ(h.file->AreaNotes().value_or(QString()), areaBefore);
}

TEST(NotePopups, PhotoUriFindsItsPictureOnlyInThePhotosFolder)
{
    PopupHarness h;
    h.WritePhoto(QStringLiteral("x.jpg"));
    // A file beside the photos folder, which a path with ".." would reach.
    QImage outside(10, 10, QImage::Format_RGB32);
    outside.fill(Qt::red);
    outside.save(QDir(h.photos).filePath(QStringLiteral("../x.jpg")), "JPEG");

    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("mobile://x.jpg"), true},
        {QStringLiteral("mobile://mobile://x.jpg"), true},
        {QStringLiteral("portal://x.jpg"), true},
        {QStringLiteral("portal://mobile://x.jpg"), true},
        {QStringLiteral("portal://../x.jpg"), false},
        {QStringLiteral("mobile://missing.jpg"), false},
        {QString(), false},
    };
    for (const auto& [uri, shown] : cases) {
        SCOPED_TRACE(uri.toStdString());
        auto popup = MakePopup<TSubControllerPhotoNote>(h.kit.Context());
        popup->dto().photoPath = uri;
        popup->Present(&h.parent);
        EXPECT_EQ(!popup->View()->imgPhoto()->Image().isNull(), shown);
    }
}

// Present is outside the expected throw, so an unreadable column must not stop the popup from
// opening; it is Done that raises. After that the popup has to be usable still: not closed, Done
// enabled, nothing marked changed, nothing saved.
TEST(NotePopups, UnreadableDocumentRaisesAndKeepsThePopupOpen)
{
    PopupHarness h;
    h.file->SetAreaItemNotes(QStringLiteral("{broken"));
    auto popup = MakePopup<TSubControllerTextNote>(h.kit.Context());
    popup->dto().target = TNotesTargetType::nttAreaItem;
    popup->dto().jsonID = QStringLiteral("t1");
    popup->OnClose = [&](TPopupHost*) { ++h.closed; };
    popup->Present(&h.parent);
    popup->View()->Memo1()->setPlainText(QStringLiteral("typed"));
    EXPECT_THROW(popup->Done(), qern::Exception);
    EXPECT_EQ(h.closed, 0);
    EXPECT_TRUE(popup->View()->btnDone()->isEnabled());
    EXPECT_FALSE(popup->dto().isChanged);
    EXPECT_EQ(h.kit.application.saveAnchorCalls, 0);
    EXPECT_EQ(h.file->AreaItemNotes().value_or(QString()), QStringLiteral("{broken"));
}

// A document written by another program than this one ("/" not escaped, its
// own member order, a Windows line break in the text) and an untouched Done
// of either popup: the column keeps its text byte for byte.
TEST(NotePopups, AnUntouchedDoneKeepsAnotherWritersDocumentByteForByte)
{
    // In these raw strings \r\n is the JSON escape, four characters of the stored document.
    // Spacing, member order and the unescaped slashes would not all survive a parse and rewrite,
    // so equality at the end means that the column was not written anew.
    const QString stored = QStringLiteral(
        R"({ "textNotes": [ { "id": "t1", "hash": "hash-lamp", "text": "Lens cracked,\r\nsee photo" } ],)"
        R"( "photoNotes": [ { "id": "p1", "hash": "hash-lamp", "text": "Grid", "photoPath": "mobile://a.jpg" } ] })");
    for (const bool photo : {false, true}) {
        SCOPED_TRACE(photo ? "photo note" : "text note");
        PopupHarness h;
        h.file->SetAreaItemNotes(stored);
        // The base type lets both kinds of popup share Present and Done below. The dto belongs to
        // the concrete type, so each branch fills it before releasing its pointer into this one.
        std::unique_ptr<TPopupHost, TPopupDeleter> popup;
        if (photo) {
            auto p = MakePopup<TSubControllerPhotoNote>(h.kit.Context());
            p->dto().jsonID = QStringLiteral("p1");
            p->dto().text = QStringLiteral("Grid");
            p->dto().photoPath = QStringLiteral("mobile://a.jpg");
            popup.reset(p.release());
        } else {
            auto p = MakePopup<TSubControllerTextNote>(h.kit.Context());
            p->dto().jsonID = QStringLiteral("t1");
            // Here \r\n is a real carriage return and line feed. QPlainTextEdit gives line breaks
            // back as a lone "\n", so the editor's text differs from this one although nobody
            // typed, and that difference must not count as an edit.
            p->dto().text = QStringLiteral("Lens cracked,\r\nsee photo");
            popup.reset(p.release());
        }
        popup->Present(&h.parent);
        popup->Done();
        EXPECT_TRUE(popup->IsClosed());
        EXPECT_EQ(h.file->AreaItemNotes().value_or(QString()), stored);
    }
}
