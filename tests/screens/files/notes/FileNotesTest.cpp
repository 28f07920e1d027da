// The file notes popup: its model without widgets (the grid's rows, cell
// clicks, leaving the memo, Done) and the popup over a real frame (the grid,
// the read-only message, Cancel, the "null" repair).

#include "HeldDataFile.h"
#include "platform/Exception.h"
#include "platform/orm/OrmExceptions.h"
#include "screens/files/notes/FileNotesModel.h"
#include "screens/files/notes/NotesFixture.h"
#include "screens/files/notes/SubControllerFileNotes.h"
#include "screens/files/notes/SubViewFrmAreaItemNotes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

bool IsBracedUpperGuid(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return pattern.match(text).hasMatch();
}

QStringList Texts(const std::vector<TFileNotesRow>& rows)
{
    QStringList texts;
    for (const TFileNotesRow& row : rows)
        texts << row.text;
    return texts;
}

QStringList StoredTexts(const TIBF_File& file)
{
    QStringList texts;
    const auto helper = NotesFile::Read(file.FileNotes());
    for (const TAreaItemTextNote* note : helper->GetTextNotes())
        texts << note->Text;
    return texts;
}

} // namespace

TEST(FileNotesModel, RowsAreStoredThenAddedThenPlus)
{
    NotesFile f;
    f.file->SetFileNotes(
        NotesFile::Document({{QString(), QStringLiteral("first")}, {QString(), QStringLiteral("second")}}));
    TFileNotesModel model;
    model.Open(*f.file);
    model.CellClick(0, model.RowCount() - 1);
    const QString date = qern::FormatShortDate(kNoteDate);
    const std::vector<TFileNotesRow> expected = {{0, QStringLiteral("first"), date, QStringLiteral("X")},
                                                 {0, QStringLiteral("second"), date, QStringLiteral("X")},
                                                 {0, QStringLiteral("New Note"), QString(), QString()},
                                                 {1, QString(), QString(), QString()}};
    EXPECT_EQ(model.Rows(), expected);
}

TEST(FileNotesModel, ThePlaceholderAloneIsNeverStoredOnlyTypedTexts)
{
    NotesFile f;
    TFileNotesModel model;
    model.Open(*f.file);
    ASSERT_EQ(model.RowCount(), 1); // only the plus row
    for (int i = 0; i < 2; ++i) {
        const TFileNotesClick click = model.CellClick(0, model.RowCount() - 1);
        EXPECT_TRUE(click.setMemo);
        EXPECT_EQ(click.memoText, QStringLiteral("New Note"));
        EXPECT_TRUE(click.rebuild);
    }
    // Typed next with no row selected (the rebuild clears the selection):
    // the last placeholder takes the text.
    EXPECT_TRUE(model.MemoExit(-1, QStringLiteral("typed")));
    EXPECT_EQ(Texts(model.Rows()), (QStringList{QStringLiteral("New Note"), QStringLiteral("typed"), QString()}));
    // A placeholder picked by its note cell and typed into.
    model.CellClick(0, model.RowCount() - 1);
    model.CellClick(1, 2);
    EXPECT_FALSE(model.MemoExit(2, QStringLiteral("picked and typed")));
    model.Done(*f.file);

    const auto helper = NotesFile::Read(f.file->FileNotes());
    const auto notes = helper->GetTextNotes();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0]->Text, QStringLiteral("typed"));
    EXPECT_EQ(notes[1]->Text, QStringLiteral("picked and typed"));
    EXPECT_NE(notes[0]->ID, notes[1]->ID);
    for (const TAreaItemTextNote* note : notes) {
        EXPECT_TRUE(IsBracedUpperGuid(note->ID)) << note->ID.toStdString();
        EXPECT_TRUE(note->Hash.isEmpty());
        EXPECT_EQ(note->UserID, QStringLiteral("user-1"));
        EXPECT_EQ(note->UserName, QStringLiteral("Una User"));
        EXPECT_GT(note->LastChangedDateTime.value, kNoteDate);
    }
}

// Done with nothing added and no text changed writes nothing: no empty
// document over no notes, no stored document written again.
TEST(FileNotesModel, AnUntouchedDoneWritesNothing)
{
    const struct {
        const char* what;
        std::optional<QString> stored;
    } cases[] = {
        {"no notes", std::nullopt},
        {"a note written by another program",
         QStringLiteral(R"({ "textNotes": [ { "id": "t1", "text": "stored" } ] })")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NotesFile f;
        f.file->SetFileNotes(c.stored);
        const int marked = f.kit.application.markedChanged;
        TFileNotesModel model;
        model.Open(*f.file);
        model.CellClick(0, model.RowCount() - 1); // a placeholder, never typed into
        if (model.StoredCount() > 0) {
            // A stored note's text changed and changed back.
            model.MemoExit(0, QStringLiteral("changed"));
            model.MemoExit(0, QStringLiteral("stored"));
        }
        model.Done(*f.file);
        EXPECT_EQ(f.file->FileNotes(), c.stored);
        EXPECT_EQ(f.kit.application.markedChanged, marked);
    }
}

TEST(FileNotesModel, MemoExitAddsOrChangesNotes)
{
    NotesFile f;
    f.file->SetFileNotes(NotesFile::Document({{QStringLiteral("h"), QStringLiteral("stored")}}));
    TFileNotesModel model;
    model.Open(*f.file);

    // Typed with no row selected (or on the plus row): a new note; empty text adds nothing.
    EXPECT_TRUE(model.MemoExit(-1, QStringLiteral("typed")));
    EXPECT_FALSE(model.MemoExit(model.RowCount() - 1, QString()));
    EXPECT_TRUE(model.MemoExit(model.RowCount() - 1, QStringLiteral("on plus")));
    // A stored note's text, picked by its note cell and changed.
    const TFileNotesClick pick = model.CellClick(1, 0);
    EXPECT_TRUE(pick.setMemo);
    EXPECT_EQ(pick.memoText, QStringLiteral("stored"));
    EXPECT_FALSE(model.MemoExit(0, QStringLiteral("changed")));
    // An added note's text.
    EXPECT_FALSE(model.MemoExit(1, QStringLiteral("typed again")));
    EXPECT_EQ(
        Texts(model.Rows()),
        (QStringList{QStringLiteral("changed"), QStringLiteral("typed again"), QStringLiteral("on plus"), QString()}));
    model.Done(*f.file);

    const auto helper = NotesFile::Read(f.file->FileNotes());
    const auto notes = helper->GetTextNotes();
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes[0]->ID, QStringLiteral("t1"));
    EXPECT_EQ(notes[0]->Text, QStringLiteral("changed"));
    EXPECT_EQ(notes[0]->Hash, QStringLiteral("h"));
    EXPECT_EQ(notes[0]->LastChangedDateTime.value, kNoteDate);
    EXPECT_EQ(notes[1]->Text, QStringLiteral("typed again"));
    EXPECT_EQ(notes[2]->Text, QStringLiteral("on plus"));
}

// A stored note keeps its date as stored when another note is added; a date
// stored as another kind than a date shows as none, never as 30 Dec 1899;
// a string that is no date leaves the notes unread, and Done writes nothing.
TEST(FileNotesModel, StoredDatesAreKeptWhenANoteIsAdded)
{
    const QString written = QStringLiteral("\"lastChangedDateTime\":\"") + qern::FormatDateTimeISO(kNoteDate) + "\"";
    const struct {
        QString stored;
        std::optional<QString> shown; // none: the notes do not read
    } cases[] = {
        {QStringLiteral("\"2025-11-18T03:00:00.000+01:00\""), qern::FormatShortDate(qern::EncodeDate(2025, 11, 18))},
        {QStringLiteral("\"2025-11-18T03:00:00Z\""), qern::FormatShortDate(qern::EncodeDate(2025, 11, 18))},
        {QStringLiteral("null"), QString()},
        {QStringLiteral("7"), QString()},
        {QStringLiteral("\"x\""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        NotesFile f;
        QString stored = NotesFile::Document({{QString(), QStringLiteral("stored")}});
        ASSERT_TRUE(stored.contains(written));
        stored.replace(written, "\"lastChangedDateTime\":" + c.stored);
        f.file->SetFileNotes(stored);
        TFileNotesModel model;
        model.Open(*f.file);
        model.MemoExit(-1, QStringLiteral("added"));
        if (!c.shown) {
            EXPECT_FALSE(model.ReadError().isEmpty());
            EXPECT_THROW(model.Done(*f.file), qern::Exception);
            EXPECT_EQ(f.file->FileNotes().value_or(QString()), stored);
            continue;
        }
        EXPECT_EQ(model.Rows()[0].date, *c.shown);
        model.Done(*f.file);
        const QString notes = f.file->FileNotes().value_or(QString());
        EXPECT_TRUE(notes.contains("\"text\":\"stored\",\"lastChangedDateTime\":" + c.stored)) << notes.toStdString();
        EXPECT_FALSE(notes.contains("1899-12-30")) << notes.toStdString();
        EXPECT_EQ(StoredTexts(*f.file), QStringList({"stored", "added"}));
    }
}

TEST(FileNotesModel, PictureClicks)
{
    NotesFile f;
    f.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("stored")}}));
    TFileNotesModel model;
    model.Open(*f.file);
    model.CellClick(0, 1); // plus: row 1 becomes "New Note"
    model.CellClick(0, 2); // plus again

    // A stored row's picture: the read-only message, nothing changes.
    const TFileNotesClick stored = model.CellClick(0, 0);
    EXPECT_TRUE(stored.showReadOnlyMessage);
    EXPECT_FALSE(stored.setMemo);
    EXPECT_EQ(model.StoredCount(), 1);
    // An added row's picture removes it and empties the memo.
    const TFileNotesClick added = model.CellClick(0, 1);
    EXPECT_TRUE(added.setMemo);
    EXPECT_TRUE(added.memoText.isEmpty());
    EXPECT_EQ(model.AddedCount(), 1);
    // Other cells, the plus row's note cell and rows out of range do nothing.
    for (const auto& [column, row] : {std::pair{2, 0}, {3, 1}, {1, 2}, {0, 7}, {0, -1}}) {
        const TFileNotesClick nothing = model.CellClick(column, row);
        EXPECT_FALSE(nothing.setMemo || nothing.rebuild || nothing.showReadOnlyMessage) << column << "," << row;
    }
    EXPECT_EQ(model.RowCount(), 3);
}

TEST(FileNotesModel, UnreadableNotesAreNeverOverwritten)
{
    NotesFile f;
    f.file->SetFileNotes(QStringLiteral("{not json"));
    TFileNotesModel model;
    model.Open(*f.file);
    EXPECT_FALSE(model.ReadError().isEmpty());
    // The part in the assessor's words first, the parser's text on its own line.
    EXPECT_TRUE(model.ReadError().startsWith(QStringLiteral("The file notes of "))) << model.ReadError().toStdString();
    EXPECT_TRUE(model.ReadError().contains(QStringLiteral(" cannot be read, so its notes are not shown and nothing "
                                                          "written here is kept.\n")))
        << model.ReadError().toStdString();
    model.CellClick(0, 0);
    EXPECT_THROW(model.Done(*f.file), qern::Exception);
    EXPECT_EQ(f.file->FileNotes().value_or(QString()), QStringLiteral("{not json"));
}

namespace {

struct FileNotesPopup : NotesFile {
    QWidget parent;
    TPopupPtr<TSubControllerFileNotes> popup;
    int closed = 0;

    FileNotesPopup()
    {
        parent.resize(1000, 800);
        parent.show();
    }
    TSubControllerFileNotes& Present()
    {
        popup = MakePopup<TSubControllerFileNotes>(kit.Context());
        popup->dto().title = QStringLiteral("Acme Bakery");
        popup->OnClose = [this](TPopupHost*) { ++closed; };
        popup->Present(&parent);
        return *popup;
    }
    QTableWidget& Grid() const { return *popup->View()->sgNotes(); }
    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = Grid().item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
};

} // namespace

TEST(FileNotesPopup, ShowsTheStoredNotesAndAddsThroughThePlusPicture)
{
    FileNotesPopup p;
    p.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("<i>stored</i>")}}));
    TSubControllerFileNotes& popup = p.Present();
    EXPECT_EQ(popup.View()->lblTitle()->text(), QStringLiteral("Notes for Acme Bakery"));
    EXPECT_EQ(popup.View()->lblTitle()->textFormat(), Qt::PlainText);
    ASSERT_EQ(p.Grid().rowCount(), 2);
    EXPECT_EQ(p.Cell(0, 1), QStringLiteral("<i>stored</i>"));
    EXPECT_EQ(p.Cell(0, 2), qern::FormatShortDate(kNoteDate));
    EXPECT_EQ(p.Cell(0, 3), QStringLiteral("X"));
    EXPECT_EQ(p.Grid().columnWidth(0), 40);
    EXPECT_EQ(p.Grid().rowHeight(0), 40);
    EXPECT_EQ(p.Grid().columnWidth(1),
              p.Grid().width() - 40 - TSubViewFrmAreaItemNotes::kDateColumnWidth
                  - TSubViewFrmAreaItemNotes::kReadOnlyColumnWidth - 10);

    popup.DoCellClick(0, 1);
    EXPECT_EQ(popup.View()->Memo1()->toPlainText(), QStringLiteral("New Note"));
    EXPECT_EQ(p.Grid().rowCount(), 2); // rebuilt 10 ms later
    p.kit.scheduler.RunAll();
    ASSERT_EQ(p.Grid().rowCount(), 3);
    EXPECT_EQ(p.Cell(1, 1), QStringLiteral("New Note"));
    EXPECT_EQ(p.Cell(1, 3), QString());

    // A stored row's picture explains and changes nothing.
    popup.DoCellClick(0, 0);
    EXPECT_EQ(p.kit.prompts.Prompts(),
              (std::vector<TRecordedPrompt>{
                  {TPromptKind::MessageAndWait, QStringLiteral("This is a read-only note. It could not be edited.")}}));

    // Done takes what was typed into the memo last, on the row selected.
    p.Grid().selectRow(1);
    popup.View()->Memo1()->setPlainText(QStringLiteral("typed"));
    popup.View()->btnDone()->click();
    EXPECT_EQ(p.closed, 1);
    EXPECT_EQ(p.kit.application.saveAnchorCalls, 1);
    EXPECT_EQ(StoredTexts(*p.file), (QStringList{QStringLiteral("<i>stored</i>"), QStringLiteral("typed")}));
}

TEST(FileNotesPopup, PlusThenTypingStoresOnlyTheTypedNote)
{
    FileNotesPopup p;
    TSubControllerFileNotes& popup = p.Present();
    popup.DoCellClick(0, 0); // the plus picture
    p.kit.scheduler.RunAll(); // the rebuild clears the selection
    popup.View()->Memo1()->setPlainText(QStringLiteral("Boiler room is locked"));
    popup.DoMemoExit();
    ASSERT_EQ(p.Grid().rowCount(), 2);
    EXPECT_EQ(p.Cell(0, 1), QStringLiteral("Boiler room is locked"));
    popup.Done();
    EXPECT_EQ(StoredTexts(*p.file), QStringList{QStringLiteral("Boiler room is locked")});
}

TEST(FileNotesPopup, LeavingTheMemoUntouchedAddsNothing)
{
    FileNotesPopup p;
    TSubControllerFileNotes& popup = p.Present();
    popup.View()->Memo1()->setPlainText(QStringLiteral("typed"));
    popup.DoMemoExit(); // the memo lost the focus: a note is added
    ASSERT_EQ(p.Grid().rowCount(), 2);
    popup.DoMemoExit(); // and again without typing: nothing more
    popup.Done();
    EXPECT_EQ(StoredTexts(*p.file), QStringList{QStringLiteral("typed")});
}

// Done refused by another program's lock leaves the popup open with the
// file as it was; Cancel then closes it, and a later save stores nothing of
// the note. Done again once the file is free stores it.
TEST(FileNotesPopup, ADoneRefusedByALockLeavesNothingOfTheNoteForALaterSave)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "done again");
        FileNotesPopup p;
        p.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("stored")}}));
        p.kit.application.SaveAnchor();
        TSubControllerFileNotes& popup = p.Present();
        popup.DoCellClick(0, 1); // the plus picture
        p.kit.scheduler.RunAll();
        popup.View()->Memo1()->setPlainText(QStringLiteral("typed under the lock"));
        {
            const THeldDataFile hold(p.kit.database);
            EXPECT_THROW(popup.Done(), qern::orm::EDatabaseError);
        }
        EXPECT_EQ(p.closed, 0);
        EXPECT_EQ(StoredTexts(*p.file), QStringList{QStringLiteral("stored")});
        if (cancel) {
            popup.View()->btnCancel()->click();
            p.kit.scheduler.RunAll();
        } else {
            popup.View()->btnDone()->click();
        }
        EXPECT_EQ(p.closed, 1);
        p.kit.application.SaveAnchor(); // any later save
        const QStringList expected = cancel
            ? QStringList{QStringLiteral("stored")}
            : QStringList{QStringLiteral("stored"), QStringLiteral("typed under the lock")};
        EXPECT_EQ(StoredTexts(*p.file), expected);
        // As stored: read again from the file.
        p.kit.database.ObjectManager()->ForgetStoredTexts();
        EXPECT_EQ(StoredTexts(*p.file), expected);
    }
}

TEST(FileNotesPopup, CancelWritesNothingButNullIsRepaired)
{
    for (const QString& stored : {QStringLiteral("NULL"), QStringLiteral("null"), QStringLiteral("Null")}) {
        FileNotesPopup p;
        p.file->SetFileNotes(stored);
        TSubControllerFileNotes& popup = p.Present();
        EXPECT_EQ(p.Grid().rowCount(), 1);
        EXPECT_EQ(p.file->FileNotes().value_or(QStringLiteral("<unset>")), QString());
        popup.DoCellClick(0, 0);
        popup.View()->Memo1()->setPlainText(QStringLiteral("typed"));
        popup.View()->btnCancel()->click();
        p.kit.scheduler.RunAll();
        EXPECT_EQ(p.closed, 1);
        EXPECT_EQ(p.kit.application.saveAnchorCalls, 0);
        EXPECT_EQ(p.file->FileNotes().value_or(QStringLiteral("<unset>")), QString());
    }
    // A stored note stays as it was after Cancel, and reopening lists only it.
    FileNotesPopup p;
    p.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("stored")}}));
    const QString before = p.file->FileNotes().value_or(QString());
    p.Present().DoCellClick(0, 1);
    p.popup->Cancel();
    EXPECT_EQ(p.file->FileNotes().value_or(QString()), before);
    p.Present();
    EXPECT_EQ(p.Grid().rowCount(), 2);
}

TEST(FileNotesPopup, UnreadableNotesAreReportedAndKept)
{
    FileNotesPopup p;
    p.file->SetFileNotes(QStringLiteral("[1,2]"));
    TSubControllerFileNotes& popup = p.Present();
    ASSERT_EQ(p.kit.prompts.Texts().size(), 1);
    EXPECT_TRUE(p.kit.prompts.Texts().first().startsWith(QStringLiteral("The file notes of ")));
    popup.DoCellClick(0, 0);
    EXPECT_THROW(popup.Done(), qern::Exception);
    EXPECT_EQ(p.closed, 0); // Done refused: the popup stays open
    EXPECT_TRUE(popup.View()->btnDone()->isEnabled());
    EXPECT_EQ(p.file->FileNotes().value_or(QString()), QStringLiteral("[1,2]"));
    popup.Cancel();
    EXPECT_EQ(p.closed, 1);
}
