/*
 * Checks how a note helper loads, edits and writes a JSON document that holds photo notes and text
 * notes. Most tests load an empty text first, add notes and then compare either the written JSON
 * or the lists the helper returns. The fixture supplies a fixed time, predictable GUIDs and a
 * user, so whole documents can be compared as text. Hashes and IDs are matched by exact case,
 * whereas the photo path prefix is not.
 */
#include "model/documents/AreaItemNoteHelper.h"

#include "DocumentTestClock.h"
#include "FakeApplicationContext.h"

#include <gtest/gtest.h>

using qern::json::EJsonParseError;

namespace {

// Both arrays are written even when empty, photo notes first.
const QString kEmptyNotes = QStringLiteral("{\"photoNotes\":[],\"textNotes\":[]}");

class NoteHelperTest : public ::testing::Test {
protected:
    NoteHelperTest()
    {
        // The user set here turns up as userID and userName in added text notes; photo notes carry
        // neither.
        context.userID = QStringLiteral("U-7");
        context.userFullname = QStringLiteral("Ann Lee");
    }
    DocumentTestClock clock;
    FakeApplicationContext context;
    TAreaItemNoteHelper helper;
};

} // namespace

TEST_F(NoteHelperTest, EmptyTextsGiveAnEmptyDocument)
{
    // Notes stays null until something is loaded or added, yet ToJson already gives the empty
    // document.
    EXPECT_EQ(helper.Notes, nullptr);
    EXPECT_EQ(helper.ToJson(), kEmptyNotes);
    // Blank text and the word null in any case count as an empty document, not as a parse error.
    for (const char* text : {"", "  ", "null", "NULL", "nUlL"}) {
        // The extra note shows that loading replaces the content and does not merge into it.
        helper.AddTextNote(QStringLiteral("h"), QStringLiteral("left over"));
        helper.FromJson(QString::fromLatin1(text));
        ASSERT_NE(helper.Notes, nullptr);
        EXPECT_EQ(helper.ToJson(), kEmptyNotes) << text;
    }
}

TEST_F(NoteHelperTest, AddedNotesAsText)
{
    helper.FromJson(QString());
    helper.AddPhotoNote(QStringLiteral("H1"), QStringLiteral("photos/a b.jpg"), QStringLiteral("crack"));
    helper.AddTextNote(QStringLiteral("H1"), QStringLiteral("see \"attic\"/roof"));
    EXPECT_EQ(helper.ToJson(),
              QStringLiteral("{\"photoNotes\":[{\"id\":\"%1\",\"hash\":\"H1\",\"text\":\"crack\","
                             "\"photoPath\":\"mobile:\\/\\/photos\\/a b.jpg\","
                             "\"lastChangedDateTime\":\"2024-03-05T14:07:09.250Z\",\"isReadOnly\":false}],"
                             "\"textNotes\":[{\"id\":\"%2\",\"hash\":\"H1\",\"text\":\"see \\\"attic\\\"\\/roof\","
                             "\"lastChangedDateTime\":\"2024-03-05T14:07:09.250Z\",\"userID\":\"U-7\","
                             "\"userName\":\"Ann Lee\"}]}")
                  .arg(DocumentTestClock::Guid(1), DocumentTestClock::Guid(2)));
    // The escaped slashes exist only in the JSON; the note itself holds the plain path.
    EXPECT_EQ(helper.GetPhotoNotes().first()->PhotoPath, QStringLiteral("mobile://photos/a b.jpg"));

    // The text reads back to the same document.
    const QString text = helper.ToJson();
    TAreaItemNoteHelper again;
    again.FromJson(text);
    // Equal text also shows that IDs and change times come from the document and are not made anew
    // on loading.
    EXPECT_EQ(again.ToJson(), text);
}

TEST_F(NoteHelperTest, NotesByHashAndChangeNotesHash)
{
    helper.FromJson(QString());
    helper.AddPhotoNote(QStringLiteral("H1"), QStringLiteral("1.jpg"), QString());
    helper.AddPhotoNote(QStringLiteral("H2"), QStringLiteral("2.jpg"), QString());
    helper.AddPhotoNote(QStringLiteral("H1"), QStringLiteral("3.jpg"), QString());
    helper.AddTextNote(QStringLiteral("H1"), QStringLiteral("t"));
    helper.AddTextNote(QStringLiteral("h1"), QStringLiteral("other case"));

    // Matches come back in the order they were added, with the H2 photo between them left out.
    const auto photos = helper.GetPhotoNotesForHash(QStringLiteral("H1"));
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos[0]->PhotoPath, QStringLiteral("mobile://1.jpg"));
    EXPECT_EQ(photos[1]->PhotoPath, QStringLiteral("mobile://3.jpg"));
    EXPECT_EQ(photos[0], helper.Notes->PhotoNotes[0].get()); // the owned notes themselves

    // One call renames the hash in both kinds of note.
    helper.ChangeNotesHash(QStringLiteral("H1"), QStringLiteral("H9"));
    EXPECT_TRUE(helper.GetPhotoNotesForHash(QStringLiteral("H1")).isEmpty());
    // This compares pointers: the same note objects are found under the new hash, so renaming
    // edits them in place.
    EXPECT_EQ(helper.GetPhotoNotesForHash(QStringLiteral("H9")), photos);
    EXPECT_EQ(helper.GetTextNotesForHash(QStringLiteral("H9")).size(), 1);
    // The note under h1 is untouched, because the rename compares hashes case-sensitively.
    EXPECT_EQ(helper.GetTextNotesForHash(QStringLiteral("h1")).size(), 1);
    EXPECT_EQ(helper.GetPhotoNotesForHash(QStringLiteral("H2")).size(), 1);
}

TEST_F(NoteHelperTest, ChangeNotesHashTakesANotesOwnHash)
{
    helper.FromJson(QString());
    // Several notes share the hash so that a rename stopping early shows. If the old hash were
    // read through the reference after the first note became H9, the notes still on H1 would no
    // longer match.
    for (int i = 0; i < 3; ++i)
        helper.AddTextNote(QStringLiteral("H1"), QStringLiteral("t%1").arg(i));
    helper.AddPhotoNote(QStringLiteral("H1"), QStringLiteral("1.jpg"), QString());
    // The old hash is a reference into the list being changed.
    helper.ChangeNotesHash(helper.GetTextNotes().first()->Hash, QStringLiteral("H9"));
    EXPECT_EQ(helper.GetTextNotesForHash(QStringLiteral("H9")).size(), 3);
    EXPECT_EQ(helper.GetPhotoNotesForHash(QStringLiteral("H9")).size(), 1);
    EXPECT_TRUE(helper.GetTextNotesForHash(QStringLiteral("H1")).isEmpty());
}

TEST_F(NoteHelperTest, FindAndDeleteByID)
{
    // Entries that carry nothing but an id are accepted.
    helper.FromJson(QStringLiteral("{\"textNotes\":[{\"id\":\"a\"},{\"id\":\"b\"}],\"photoNotes\":[{\"id\":\"p\"}]}"));
    const QString before = helper.ToJson();
    // Neither call may remove anything: A differs from a in case, and b is the ID of a text note,
    // not of a photo note.
    helper.DeleteTextNote(QStringLiteral("A"));
    helper.DeletePhotoNote(QStringLiteral("b"));
    EXPECT_EQ(helper.ToJson(), before);
    // An unknown ID gives null.
    EXPECT_EQ(helper.GetTextNoteByID(QStringLiteral("x")), nullptr);

    helper.DeleteTextNote(QStringLiteral("a"));
    ASSERT_EQ(helper.GetTextNotes().size(), 1);
    EXPECT_EQ(helper.GetTextNoteByID(QStringLiteral("b")), helper.GetTextNotes().first());
    helper.DeletePhotoNote(QStringLiteral("p"));
    EXPECT_TRUE(helper.GetPhotoNotes().isEmpty());
    EXPECT_EQ(helper.GetPhotoNoteByID(QStringLiteral("p")), nullptr);
}

TEST_F(NoteHelperTest, BadTextRaisesAndLeavesAnEmptyUsableDocument)
{
    // The cases are an array and a number in place of the object, an object cut short, and null
    // with a trailing character.
    for (const char* text : {"[]", "12", "{\"photoNotes\":[", "nullx"}) {
        helper.FromJson(QString());
        // This note does not survive the failed load: the old content is gone as well, and the
        // document is empty but present.
        helper.AddTextNote(QStringLiteral("h"), QStringLiteral("kept?"));
        EXPECT_THROW(helper.FromJson(QString::fromLatin1(text)), EJsonParseError) << text;
        ASSERT_NE(helper.Notes, nullptr);
        EXPECT_EQ(helper.ToJson(), kEmptyNotes);
        helper.AddTextNote(QStringLiteral("h"), QStringLiteral("after"));
        EXPECT_EQ(helper.GetTextNotes().size(), 1);
    }
}

TEST_F(NoteHelperTest, OperationsBeforeLoadingWorkOnAnEmptyDocument)
{
    // Reading before any load gives an empty list, and the first added note needs no FromJson
    // call.
    EXPECT_TRUE(helper.GetTextNotes().isEmpty());
    helper.AddTextNote(QStringLiteral("h"), QStringLiteral("t"));
    EXPECT_EQ(helper.GetTextNotesForHash(QStringLiteral("h")).size(), 1);
}

TEST(AreaItemNoteHelper, IsMobile)
{
    EXPECT_TRUE(TAreaItemNoteHelper::IsMobile(QStringLiteral("mobile://a.jpg")));
    // The prefix matches in any case but must stand at the very start and be complete: a leading
    // space or a bare mobile: is refused.
    EXPECT_TRUE(TAreaItemNoteHelper::IsMobile(QStringLiteral("MOBILE://a.jpg")));
    EXPECT_FALSE(TAreaItemNoteHelper::IsMobile(QStringLiteral("portal://a.jpg")));
    EXPECT_FALSE(TAreaItemNoteHelper::IsMobile(QStringLiteral(" mobile://a.jpg")));
    EXPECT_FALSE(TAreaItemNoteHelper::IsMobile(QStringLiteral("mobile:")));
}
