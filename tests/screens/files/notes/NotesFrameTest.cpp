// The Notes Summary frame and the notes popups as the user sees them: the
// rows, counts and message of the summary, a filter typed into its search
// box, and the popups over it. Each test leaves a picture in $QERN_SCREENSHOTS when set.

#include "components/controls/ComponentFonts.h"
#include "components/headers/NavigationHeader.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "screens/audit/LayoutAudit.h"
#include "screens/files/home/HomeFixture.h"
#include "screens/files/notes/MeasuresAndNotes.h"
#include "screens/files/notes/NotesFixture.h"
#include "screens/files/notes/SubControllerFileNotes.h"
#include "screens/files/notes/SubControllerPhotoNote.h"
#include "screens/files/notes/SubControllerTextNote.h"
#include "shell/app/QXApplication.h"
#include "shell/window/SearchHeader.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// The base supplies kit, which files is built on, and frame is built on both, so the declaration
// order matters. A test seeds the file, calls Enter to show the summary, and then drives the frame
// directly.
struct NotesFrame : NotesFile {
    TFakeFileScreenApplication files{kit};
    std::unique_ptr<TMeasuresAndNotes> frame;

    NotesFrame()
    {
        // Fonts and row appearances are set up before the frame is built, and the note target is
        // chosen before the summary is presented.
        LoadComponentFonts();
        RegisterMultiDetailAppearances();
        files.noteTarget = TNoteTarget::AllInFileTarget;
        frame = std::make_unique<TMeasuresAndNotes>(kit.Context(), files);
        // The presentation reaches the controller through this pointer, so Enter works only after
        // registration and while the frame is alive.
        kit.presentation.RegisterViewController(TViewEnum::MeasuresAndNotes, &frame->Controller());
        frame->resize(1024, 700);
        frame->show();
    }
    // The frame goes before files and kit, both of which it was built with.
    ~NotesFrame() { frame.reset(); }

    // Activating the layout applies the geometry at once instead of waiting for the event loop.
    void Enter()
    {
        kit.presentation.PresentView(TViewEnum::MeasuresAndNotes);
        frame->layout()->activate();
    }
    void Save(const QString& name)
    {
        // Lets pending layout and paint events run, so that the picture shows the current state.
        QApplication::processEvents();
        SaveAuditScreenshot(frame.get(), name);
    }
};

// Makes six rows: three area item notes, one file note, one area note and one recommended note.
// The tests below count on both the number and the order.
void SeedNotes(NotesFrame& f)
{
    f.WritePhoto(QStringLiteral("lamp.jpg"));
    f.file->SetAreaItemNotes(NotesFile::Document(
        {{kLampHash, QStringLiteral("Lamp housing cracked, replace with LED fixture"),
          QStringLiteral("mobile://lamp.jpg")},
         {kFanHash, QStringLiteral("Fan label from the server"), QStringLiteral("portal://fan.jpg"), true},
         {kLampHash, QStringLiteral("Lamp runs 24/7 in the walk-in cooler")}}));
    f.file->SetFileNotes(NotesFile::Document({{QString(), QStringLiteral("Owner asks for a quote by Friday")}}));
    f.file->SetAreaNotes(NotesFile::Document({{kKitchenId, QStringLiteral("Kitchen lights stay on after closing")}}));
    f.SetRecommendedNote(QStringLiteral("Check the lamp wiring before the retrofit"));
}

} // namespace

TEST(NotesSummaryFrame, ListsTheNotesAndFilters)
{
    NotesFrame f;
    SeedNotes(f);
    f.Enter();
    EXPECT_EQ(f.frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Notes Summary"));
    EXPECT_EQ(f.frame->NavigationHeader1->lblSubTitle->text(), QStringLiteral("Acme Bakery"));
    EXPECT_EQ(f.frame->NavigationHeader1->lblSubTitle->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.frame->SearchHeader1->edtSearch->placeholderText(), QStringLiteral("Filter Notes"));
    EXPECT_EQ(f.frame->QXListView1->Items().Count(), 6);
    EXPECT_EQ(f.frame->SearchHeader1->lblCount->text(), QStringLiteral("6 notes"));
    EXPECT_FALSE(f.frame->lblNoSchedules->isVisibleTo(f.frame.get()));
    f.Save(QStringLiteral("qern_notes_summary"));

    // Three texts contain the word: "Lamp housing", "Lamp runs" and "Check the lamp wiring". Two
    // of them have a capital L, so the filter must ignore case. The count keeps the total of 6
    // beside the 3 shown.
    f.frame->SearchHeader1->edtSearch->setText(QStringLiteral("lamp"));
    EXPECT_EQ(f.frame->QXListView1->Items().Count(), 3);
    EXPECT_EQ(f.frame->SearchHeader1->lblCount->text(), QStringLiteral("Showing 3 of 6 notes"));
    f.Save(QStringLiteral("qern_notes_summary_filter"));

    f.frame->SearchHeader1->edtSearch->setText(QStringLiteral("boiler"));
    EXPECT_EQ(f.frame->QXListView1->Items().Count(), 0);
    EXPECT_TRUE(f.frame->lblNoSchedules->isVisibleTo(f.frame.get()));
    EXPECT_EQ(f.frame->lblNoSchedules->text(), QStringLiteral("No notes match your criteria."));
    f.Save(QStringLiteral("qern_notes_summary_nomatch"));

    // The check box of a row toggles its mark.
    f.frame->SearchHeader1->edtSearch->clear();
    // Clearing the search brought the rows back, so indices 0 and 2 exist again. Row 2 is toggled
    // twice and ends unmarked; row 0 is toggled once and is the mark that the check finds.
    f.frame->ToggleCheck(0);
    f.frame->ToggleCheck(2);
    f.frame->ToggleCheck(2);
    EXPECT_TRUE(HasCheckedListItem(*f.frame->QXListView1));
}

// With nothing seeded the message is a different one from that of a filter without matches, and
// the count label has its own wording.
TEST(NotesSummaryFrame, EmptyFile)
{
    NotesFrame f;
    f.Enter();
    EXPECT_EQ(f.frame->SearchHeader1->lblCount->text(), QStringLiteral("0 Items"));
    EXPECT_TRUE(f.frame->lblNoSchedules->isVisibleTo(f.frame.get()));
    EXPECT_EQ(f.frame->lblNoSchedules->text(), QStringLiteral("There are no notes in this file.."));
    f.Save(QStringLiteral("qern_notes_summary_empty"));
}

// Each popup is cancelled and the scheduler drained before the next one opens, so that no queued
// work of the first reaches the second.
TEST(NotesSummaryFrame, PopupsOverTheSummary)
{
    NotesFrame f;
    SeedNotes(f);
    f.Enter();
    // The photo taken on the device (first row).
    f.frame->Controller().DoOnButtonClick(0, kNotesButtonView);
    ASSERT_NE(f.frame->Controller().Popup(), nullptr);
    f.Save(QStringLiteral("qern_notes_photo_popup"));
    f.frame->Controller().Popup()->Cancel();
    f.kit.scheduler.RunAll();

    // The recommended note (last row).
    f.frame->Controller().DoOnButtonClick(5, kNotesButtonView);
    // Row indices start at zero, so 5 is the last of the six seeded rows. The assertion ends the
    // test before a null popup could be used.
    ASSERT_NE(f.frame->Controller().Popup(), nullptr);
    f.Save(QStringLiteral("qern_notes_text_popup"));
    f.frame->Controller().Popup()->Cancel();
    f.kit.scheduler.RunAll();

    // The file notes popup, as the file overview opens it, with an added note.
    auto popup = MakePopup<TSubControllerFileNotes>(f.kit.Context());
    popup->dto().title = QStringLiteral("Acme Bakery");
    popup->Present(f.frame.get());
    // The click's effect is checked only after the scheduler has run its queued work.
    popup->DoCellClick(0, 1);
    f.kit.scheduler.RunAll();
    EXPECT_EQ(popup->Model().RowCount(), 3);
    f.Save(QStringLiteral("qern_file_notes_popup"));
}
