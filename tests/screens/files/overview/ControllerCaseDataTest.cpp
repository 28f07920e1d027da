// The File Overview and Mark File as Done controllers over fake views: the
// header and tiles of an open file, the to-do list, read-only files, Undo,
// and marking a file done.

#include "screens/files/overview/ControllerCaseData.h"
#include "proposal/ProposalServices.h"
#include "screens/files/notes/SubControllerFileNotes.h"
#include "screens/files/overview/CaseDataFixture.h"
#include "screens/files/overview/ControllerCaseComplete.h"
#include "screens/inventory/popups/SubControllerAssessmentDateTime.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "shell/app/QXApplication.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>

namespace {

// Drives the controllers directly, with fake views that keep the last values they were given. A
// test sets up the file, calls Enter, acts through the controller's Do methods and reads the
// result from the view.
class CaseData : public CaseDataFixture {
public:
    CaseData() : overview(view, kit.Context(), files), caseComplete(completeView, kit.Context())
    {
        kit.presentation.RegisterViewController(TViewEnum::Home, &stub);
        kit.presentation.RegisterViewController(TViewEnum::CaseData, &overview);
        kit.presentation.RegisterViewController(TViewEnum::CaseComplete, &caseComplete);
        // These three are places the overview can lead to. They can share one stub because the
        // tests just look at which view is current.
        for (TViewEnum other : {TViewEnum::ListViewDisplay, TViewEnum::MeasuresAndNotes, TViewEnum::ClientInfo})
            kit.presentation.RegisterViewController(other, &stub);
    }
    // Home presents the overview; the to-do list follows 10 ms later.
    void Enter()
    {
        // Home comes first so that there is a view for Leave to go back to.
        kit.presentation.PresentView(TViewEnum::Home);
        kit.presentation.PresentView(TViewEnum::CaseData);
        kit.scheduler.RunAll();
    }
    // Going back is not complete when the call returns; FinishSwitch sees it through. Whatever the
    // overview does on leaving, such as saving the to-dos, has happened once this returns.
    void Leave()
    {
        kit.presentation.BackWithWaitMessage(kStandardWaitText);
        FinishSwitch();
    }
    // Takes the same path as a user: open the editor, type, save. The text is set between the two
    // calls because saving reads it from the view.
    void AddToDo(const QString& text)
    {
        overview.DoNewToDoClick();
        view.editorText = text;
        overview.DoSaveToDoClick();
    }
    // Gives the texts in the order shown, which can differ from the order in the file.
    QStringList RowTexts() const
    {
        QStringList texts;
        for (const TToDoRow& row : view.rows)
            texts << row.text;
        return texts;
    }

    // The views stand before the controllers that are built on them, so they are constructed first
    // and destroyed last.
    TFakeCaseDataView view;
    TFakeCaseCompleteView completeView;
    TStubScreen stub;
    TControllerCaseData overview;
    TControllerCaseComplete caseComplete;
};

} // namespace

TEST(ControllerCaseDataTest, HeaderAndTilesOfAnOpenFile)
{
    CaseData screen;
    screen.file->SetFileType(TEnumFileType::InstallationData);
    // An installation shows this count alone, as "Items (3)". The site assessment in the next test
    // shows the same 3 with a target beside it.
    screen.files.items[screen.file->ID()] = 3;
    screen.Enter();
    EXPECT_EQ(screen.view.header.company, QStringLiteral("Riverside Dental"));
    EXPECT_EQ(screen.view.header.typeAndState, QStringLiteral("INSTALLATION    IN PROGRESS"));
    // The fixture's client has no suite, so that line is missing, while the two empty lines before
    // the file ID remain.
    EXPECT_EQ(screen.view.header.details,
              (QStringList{QStringLiteral("12 Harbor Road"), QStringLiteral("Springfield, 12345"),
                           QStringLiteral("Phone 555-0100"), QString(), QString(), QStringLiteral("F-1001")}));
    EXPECT_EQ(screen.view.header.program, QStringLiteral("Small Business Lighting"));
    EXPECT_EQ(screen.view.tiles.items, QStringLiteral("Items (3)"));
    EXPECT_EQ(screen.view.tiles.proposals.text, QStringLiteral("Report"));
    EXPECT_EQ(screen.view.tiles.buildingInfo, QStringLiteral("Building Info (x)"));
    EXPECT_EQ(screen.view.tiles.notes, QStringLiteral("Notes Summary (0)"));
    EXPECT_EQ(screen.view.tiles.documents, QStringLiteral("Documents (0)"));
    EXPECT_TRUE(screen.view.tiles.schedulesVisible);
    EXPECT_EQ(screen.view.sideBar, (TCaseDataSideBarVisibility{false, true}));
    EXPECT_TRUE(screen.view.rows.empty()); // "There are no to do items."
}

TEST(ControllerCaseDataTest, SiteAssessmentCountsProposalsAndWithoutProgramSaysSo)
{
    CaseData screen;
    screen.file->SetFileProposals(QStringLiteral(R"({"items":[{"id":"p1","title":"Lighting"}]})"));
    // The first side-bar flag depends on this setting of the program.
    screen.program->SetUsesRecommendations(true);
    screen.files.items[screen.file->ID()] = 3;
    screen.Enter();
    EXPECT_EQ(screen.view.tiles.proposals.text, QStringLiteral("Proposals (1)"));
    EXPECT_TRUE(screen.view.tiles.proposals.bold);
    EXPECT_EQ(screen.view.tiles.items, QStringLiteral("Items (3/0)"));
    EXPECT_EQ(screen.view.sideBar, (TCaseDataSideBarVisibility{true, false}));
    // The file is changed after leaving, and the second Enter works the header and side bar out
    // again.
    screen.Leave();

    // Without a program the program and funding lines both show the same notice. The exit
    // checklist goes too, although the program object itself still has recommendations switched
    // on.
    screen.file->SetProgram(nullptr);
    screen.Enter();
    EXPECT_EQ(screen.view.header.program, kNoProgramSelected);
    EXPECT_EQ(screen.view.header.fundingSources, kNoProgramSelected);
    EXPECT_FALSE(screen.view.sideBar.exitChecklist);
}

TEST(ControllerCaseDataTest, ADamagedColumnCountsZeroWithOneMessageAndTheFileShownKeepsItsToDos)
{
    // As in the program: the notes count asks the measures engine too.
    RegisterProposalServices();
    // The note counter registered above outlives this test unless it is reset. A destructor does
    // that even when an ASSERT returns early, and as it is declared before the loop it runs after
    // the screens are gone.
    struct Unregister {
        ~Unregister() { SetRecommendedNoteCounter({}); }
    } unregister;
    // Pairs the column name with the setter that fills it, so one loop body can put the same
    // cut-off JSON into each column in turn. The name is also what FindUnreadableFileColumn is
    // expected to report.
    const std::map<QString, void (TIBF_File::*)(const Nullable<QString>&)> columns
        = {{"AreaItemNotes", &TIBF_File::SetAreaItemNotes},
           {"FileMeasures", &TIBF_File::SetFileMeasures},
           {"FileProposals", &TIBF_File::SetFileProposals},
           {"Configuration", &TIBF_File::SetConfiguration},
           {"SignableDocuments", &TIBF_File::SetSignableDocuments}};
    // Each pass builds a screen of its own, so damage to one column cannot carry over to the next.
    for (const auto& [column, setDamaged] : columns) {
        SCOPED_TRACE(column.toStdString());
        CaseData screen;
        // First a readable file with counts and a to-do of its own.
        screen.file->SetFileNotes(QStringLiteral(R"({"textNotes":[{"id":"1"},{"id":"2"}]})"));
        screen.file->SetFileProposals(QStringLiteral(R"({"items":[{"id":"p1","title":"Lighting"}]})"));
        screen.file->SetSignableDocuments(QStringLiteral(R"({"documents":[{"name":"Contract"}]})"));
        screen.AddToDo(QStringLiteral("Readable file's to-do"));
        screen.Enter();
        // These figures have to be in the view before the damaged file is opened. Otherwise a tile
        // left over from the first file could not be told from a fresh one.
        ASSERT_EQ(screen.view.tiles.notes, QStringLiteral("Notes Summary (2)"));
        ASSERT_EQ(screen.view.tiles.proposals.text, QStringLiteral("Proposals (1)"));
        ASSERT_EQ(screen.view.tiles.documents, QStringLiteral("Documents (1)"));
        ASSERT_EQ(screen.RowTexts(), QStringList{QStringLiteral("Readable file's to-do")});
        screen.Leave();

        // The second file is put together by hand: client and file refer to each other, the to-do
        // points back at the file, and the program is shared with the first file.
        auto* damaged = new TIBF_File;
        damaged->SetFileID(QStringLiteral("F-2002"));
        damaged->SetProgram(screen.program);
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Hilltop Bakery"));
        client->SetFile(damaged);
        damaged->SetClientInfo(client);
        auto* todo = new TIBF_ToDo;
        todo->SetTask(QStringLiteral("Damaged file's to-do"));
        todo->SetBacklink(damaged);
        damaged->ToDo().Add(todo);
        (damaged->*setDamaged)(QStringLiteral("{\"items\":["));
        // The file joins the anchor's list before the save and before it becomes the current file.
        screen.kit.application.anchor->TransferFiles().Add(damaged);
        screen.kit.application.SaveAnchor();
        // Work of the device's own is backed up; a file as the server sent it has none.
        const bool edited = column != QLatin1String("FileMeasures") && column != QLatin1String("Configuration");
        if (edited)
            GetOrCreateFileState(damaged)->SetIsModified(true);
        screen.kit.application.currentFile = damaged;
        // Drops earlier messages, so that the count below covers just the entry into the damaged
        // file.
        screen.kit.prompts.Clear();
        screen.Enter();

        // Damage to a column does not keep the overview from opening.
        EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseData);
        EXPECT_EQ(screen.view.header.company, QStringLiteral("Hilltop Bakery"));
        // A count that cannot be made is not shown as 0.
        const auto fails = [](const std::function<void()>& count) {
            try {
                count();
                return false;
            } catch (const std::exception&) {
                return true;
            }
        };
        const bool notesUnread = fails([&] { GetFileNoteCount(damaged); });
        EXPECT_EQ(screen.view.tiles.notes,
                  notesUnread ? QStringLiteral("Notes Summary (?)") : QStringLiteral("Notes Summary (0)"));
        // Proposals that do not read are not shown as none.
        const bool proposalsUnread = column == QLatin1String("FileMeasures") || column == QLatin1String("FileProposals")
            || column == QLatin1String("Configuration");
        EXPECT_EQ(screen.view.tiles.proposals.text,
                  proposalsUnread ? QStringLiteral("The proposals cannot be shown.")
                                  : QStringLiteral("This file has no proposals."));
        EXPECT_EQ(screen.view.tiles.documents,
                  fails([&] { GetSignableDocumentCount(damaged); }) ? QStringLiteral("Documents (?)")
                                                                    : QStringLiteral("Documents (0)"));
        // One message in the assessor's words, the reader's detail on a line of its own.
        const QStringList messages = screen.kit.prompts.Texts();
        // Several tiles can fail over the same column, yet the user gets a single message. The
        // ASSERT also covers the access to messages[0].
        ASSERT_EQ(messages.size(), 1);
        // Supplies the pieces of the expected message: the part's name for the first sentence and
        // the reader's reason for the last line.
        const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(damaged);
        ASSERT_TRUE(unreadable.has_value());
        EXPECT_EQ(unreadable->column, column);
        EXPECT_EQ(messages[0],
                  "The " + unreadable->part
                      + " of Hilltop Bakery cannot be read, so the counts that need it show \"?\". Synchronize to "
                        "receive the server's copy"
                      + (edited ? "; your work on this device is kept as a backup." : ".") + "\n" + unreadable->reason)
            << messages[0].toStdString();
        // A row of the first file showing up here would mean the list had not been rebuilt for the
        // new one.
        ASSERT_EQ(screen.RowTexts(), QStringList{QStringLiteral("Damaged file's to-do")});
        // Ticking the row shown ticks this file's to-do.
        screen.overview.DoToDoChecked(screen.view.rows[0].index, true);
        EXPECT_TRUE(todo->Completed());
        EXPECT_FALSE(screen.file->ToDo()[0]->Completed());

        screen.Leave();
        EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::Home);
        screen.kit.application.currentFile = screen.file;
    }
}

// Follows two to-dos through adding, editing, cancelling and ticking, then leaves, reloads the
// file and checks that what was saved is what comes back.
TEST(ControllerCaseDataTest, ToDosAreEditedCheckedAndSavedOnLeaving)
{
    CaseData screen;
    screen.Enter();
    screen.AddToDo(QStringLiteral("Photograph the meter"));
    screen.AddToDo(QStringLiteral("Ask for the utility bill"));
    EXPECT_EQ(screen.RowTexts(),
              (QStringList{QStringLiteral("Photograph the meter"), QStringLiteral("Ask for the utility bill")}));
    EXPECT_FALSE(screen.view.editorShown);
    EXPECT_TRUE(screen.view.addToDoEnabled);

    // Edit the second one, then cancel an edit of the first.
    screen.overview.DoEditToDoClick(1);
    EXPECT_EQ(screen.view.editorText, QStringLiteral("Ask for the utility bill"));
    EXPECT_FALSE(screen.view.addToDoEnabled);
    screen.view.editorText = QStringLiteral("Ask for two utility bills");
    screen.overview.DoSaveToDoClick();
    screen.overview.DoEditToDoClick(0);
    screen.view.editorText = QStringLiteral("changed");
    // The cancelled text is dropped: the row checked below still reads "Photograph the meter".
    screen.overview.DoCancelToDoClick();
    EXPECT_TRUE(screen.view.addToDoEnabled);

    // Checking strikes the row in place; its Edit button stays until the rebuild.
    screen.overview.DoToDoChecked(0, true);
    EXPECT_EQ(screen.view.rows[0], (TToDoRow{QStringLiteral("Photograph the meter"), true, true, 0}));
    // Ticking comes before this line, so the one extra save expected below belongs to leaving.
    const int saves = screen.kit.application.saveAnchorCalls;
    screen.Leave();
    EXPECT_EQ(screen.kit.application.saveAnchorCalls, saves + 1);
    EXPECT_GE(screen.kit.application.updateHashCalls, 1);

    // Continues with the file as it was saved, so the rows below show what was stored and not what
    // the objects in memory still held.
    screen.ReloadFile();
    screen.Enter();
    // After the rebuild the open to-do comes first, but the last field keeps the position in the
    // file: row 0 carries index 1 and row 1 carries index 0. Calls such as DoToDoChecked need that
    // index, not the row number. The completed row has also lost its Edit button.
    EXPECT_EQ(screen.view.rows,
              (std::vector<TToDoRow>{{QStringLiteral("Ask for two utility bills"), false, true, 1},
                                     {QStringLiteral("Photograph the meter"), true, false, 0}}));
}

TEST(ControllerCaseDataTest, ReadOnlyFileKeepsCheckBoxesAndUndoTurnsBackAtOnce)
{
    CaseData screen;
    auto* todo = new TIBF_ToDo;
    todo->SetTask(QStringLiteral("Check the boiler"));
    todo->SetBacklink(screen.file);
    screen.file->ToDo().Add(todo);
    // Marked before entering, so the overview comes up read-only from the start.
    MarkFileAsDone(screen.file);
    screen.Enter();
    EXPECT_TRUE(screen.view.readOnly);
    EXPECT_FALSE(screen.view.addToDoEnabled);
    EXPECT_EQ(screen.view.header.typeAndState, QStringLiteral("SITE ASSESSMENT    DONE"));
    // Read-only stops adding, but a tick still reaches both the file and the row.
    screen.overview.DoToDoChecked(0, true);
    EXPECT_TRUE(screen.file->ToDo()[0]->Completed());
    EXPECT_TRUE(screen.view.rows[0].completed);

    // The same click that opens the confirmation for an open file takes the mark off a done one.
    // There is no dialog in between: the current view is still the overview at the end, and the
    // view is editable again without another Enter.
    screen.overview.DoCaseCompleteClick(); // Undo
    EXPECT_FALSE(IsFileDone(screen.file));
    EXPECT_FALSE(screen.view.readOnly);
    EXPECT_TRUE(screen.view.addToDoEnabled);
    EXPECT_EQ(screen.view.header.typeAndState, QStringLiteral("SITE ASSESSMENT    IN PROGRESS"));
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseData);
}

TEST(ControllerCaseDataTest, NavigationTargets)
{
    CaseData screen;
    screen.Enter();
    screen.overview.DoPresent(TViewEnum::ListViewDisplay);
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::ListViewDisplay);
    screen.Leave();
    // Set to a different target first, so that the check below proves the click changed it.
    screen.files.noteTarget = TNoteTarget::AreaTarget;
    screen.overview.DoNotesClick();
    EXPECT_EQ(screen.files.noteTarget, TNoteTarget::AllInFileTarget);
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::MeasuresAndNotes);
    screen.Leave();
    // Directions are handed to the file services and no other view is presented. The fake keeps
    // what it was asked to open, here the client's city.
    screen.overview.DoDirectionsClick();
    EXPECT_EQ(screen.files.mapsOpened, QStringList{QStringLiteral("Springfield")});
}

TEST(ControllerCaseDataTest, PopupsOpenOneAtATimeAndAreFreedAfterClosing)
{
    CaseData screen;
    screen.Enter();
    // Without the file photos popup "Photo Notes" opens nothing.
    screen.overview.DoOpenPopup(TCaseDataPopup::PhotoNotes);
    EXPECT_EQ(screen.overview.Popup(), nullptr);
    QStringList titles;
    // The factory is given the company name as its title and returns the popup for the controller
    // to hold.
    screen.overview.createFilePhotos = [&](const QString& title) {
        titles << title;
        // Any popup stands in for the file photos popup here.
        TPopupPtr<TPopupHost> popup = MakePopup<TSubControllerAssessmentDateTime>(screen.kit.Context());
        return popup;
    };
    screen.overview.DoOpenPopup(TCaseDataPopup::PhotoNotes);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Riverside Dental")});

    screen.overview.DoOpenPopup(TCaseDataPopup::TextNotes); // one at a time
    ASSERT_NE(screen.overview.Popup(), nullptr);
    EXPECT_EQ(dynamic_cast<TSubControllerFileNotes*>(screen.overview.Popup()), nullptr);
    // The popup is passed to its own close handler. Freeing it inside that call would destroy the
    // object whose handler is still running, so the controller puts it off.
    screen.overview.Popup()->OnClose(screen.overview.Popup());
    EXPECT_NE(screen.overview.Popup(), nullptr); // freed on a later tick
    // Exactly one piece of work is waiting, with the controller's own delay. Running it frees the
    // popup and makes room for the next.
    EXPECT_EQ(screen.kit.scheduler.PendingDelays(), std::vector<int>{TControllerCaseData::kPopupFreeDelay});
    screen.kit.scheduler.RunAll();
    EXPECT_EQ(screen.overview.Popup(), nullptr);

    screen.overview.DoOpenPopup(TCaseDataPopup::TextNotes);
    auto* notes = dynamic_cast<TSubControllerFileNotes*>(screen.overview.Popup());
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->dto().title, QStringLiteral("Riverside Dental"));
}

// Opens the dialog twice on the same file, first cancelling and then confirming, so the second
// round also shows that cancelling left nothing behind.
TEST(ControllerCaseDataTest, CaseCompleteCancelKeepsTheStateAndMarkMakesTheOverviewReadOnly)
{
    CaseData screen;
    screen.Enter();
    screen.overview.DoCaseCompleteClick();
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseComplete);
    EXPECT_EQ(screen.completeView.title, QStringLiteral("Riverside Dental"));
    EXPECT_EQ(screen.completeView.details.last(), QStringLiteral("F-1001"));
    EXPECT_EQ(screen.completeView.issues, kCaseCompleteNoIssues);
    EXPECT_EQ(screen.completeView.issuesColor, QColor(Qt::white));
    EXPECT_TRUE(screen.completeView.markAsDoneEnabled);
    // Cancel goes back to the overview, and as with Leave the switch has to be finished before the
    // current view is checked.
    screen.caseComplete.DoCancelClick();
    screen.FinishSwitch();
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseData);
    EXPECT_FALSE(IsFileDone(screen.file));
    EXPECT_FALSE(screen.view.readOnly);

    screen.overview.DoCaseCompleteClick();
    screen.caseComplete.DoContinueClick();
    // The overview is not entered by hand here. Coming back from the dialog is enough for it to
    // pick up the done mark and turn read-only.
    screen.FinishSwitch();
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseData);
    EXPECT_TRUE(IsFileDone(screen.file));
    EXPECT_TRUE(screen.view.readOnly);
    EXPECT_EQ(screen.view.header.typeAndState, QStringLiteral("SITE ASSESSMENT    DONE"));
}

// A file the checks cannot read is not said to be clear, and is not marked.
// The server's copy is promised only for a file the server holds.
TEST(ControllerCaseDataTest, CaseCompleteOverADocumentTheChecksCannotReadSaysSoAndDoesNotMark)
{
    // The keys are the words the message uses for the damaged part, not column names throughout:
    // "measures" stands for what SetFileMeasures fills.
    const std::map<QString, void (TIBF_File::*)(const Nullable<QString>&)> columns
        = {{"measures", &TIBF_File::SetFileMeasures},
           {"proposals", &TIBF_File::SetFileProposals},
           {"Configuration", &TIBF_File::SetConfiguration}};
    // Two origins by three parts make six runs. The origin changes just the closing sentence,
    // while the refusal to mark is the same in all six.
    for (const bool madeHere : {false, true})
        for (const auto& [part, setDamaged] : columns) {
            SCOPED_TRACE(part.toStdString() + (madeHere ? " made on this device" : ""));
            CaseData screen;
            (screen.file->*setDamaged)(QStringLiteral("{"));
            // This flag is what makes the file one the server has no copy of. It must be set
            // before the dialog opens, because the text is put together on entering.
            if (madeHere)
                GetOrCreateFileState(screen.file)->SetIsNewAndLocal(true);
            screen.Enter();
            screen.overview.DoCaseCompleteClick();
            // The dialog still opens over a damaged file, and the problem is reported inside it.
            ASSERT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseComplete);
            const QString next = madeHere
                ? QStringLiteral(" The server has no copy of this file yet; a synchronization "
                                 "keeps it on this device as it is.")
                : QStringLiteral(" The next synchronization brings the server's copy.");
            // The sentence has three pieces: the part and the company, the fixed wording that the
            // checks cannot be made, and the outlook that depends on the origin.
            EXPECT_EQ(screen.completeView.issues,
                      "The " + part + " of Riverside Dental cannot be read" + kCaseCompleteCannotCheck + next);
            EXPECT_FALSE(screen.completeView.markAsDoneEnabled);
            // Calls the controller even though its button is disabled, so the refusal has to come
            // from the controller and not just from the view.
            screen.caseComplete.DoContinueClick();
            EXPECT_FALSE(IsFileDone(screen.file));
            EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseComplete);
        }
}

TEST(ControllerCaseDataTest, CaseCompleteWithoutClientShowsAnEmptyBlock)
{
    CaseData screen;
    screen.file->SetClientInfo(nullptr);
    // The two entry steps are called directly and in their usual order, without going through the
    // overview. The missing client gives an empty title and no lines at all, not even the file ID,
    // and is not reported as an issue.
    screen.caseComplete.BeforeEnterView();
    screen.caseComplete.AfterEnterView();
    EXPECT_TRUE(screen.completeView.title.isEmpty());
    EXPECT_TRUE(screen.completeView.details.isEmpty());
    EXPECT_EQ(screen.completeView.issues, kCaseCompleteNoIssues);
}

TEST(ControllerCaseDataTest, SiteAssessmentItemsShowTheTargetsWeightedByAreaCount)
{
    CaseData screen;
    // The same string goes into the area's compare ID and into areaCompareID of a target. That is
    // how a target finds its area and the count to multiply by.
    const QString hall = QStringLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
    const QString office = QStringLiteral("{1A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
    for (const auto& [compareID, count] : {std::pair{hall, 3}, {office, 1}}) {
        auto* area = new TIBF_Area;
        area->SetCompareID(QUuid::fromString(compareID));
        area->SetAreaCount(count);
        area->SetFile(screen.file);
        screen.file->Areas().Add(area);
    }
    // Two LEDs in each of the three halls and two in the office: 8.
    const QJsonObject action{
        {QStringLiteral("jsonObject"), QStringLiteral("LED")},
        {QStringLiteral("targets"),
         QJsonArray{QJsonObject{{QStringLiteral("areaCompareID"), hall}, {QStringLiteral("count"), 2}},
                    QJsonObject{{QStringLiteral("areaCompareID"), office}, {QStringLiteral("count"), 2}}}}};
    // The nesting is what the reader expects: a measure holds transformations, a transformation
    // holds an action, and the action lists its targets by area.
    const QJsonObject transformation{{QStringLiteral("id"), QStringLiteral("t")},
                                     {QStringLiteral("operation"), QStringLiteral("add")},
                                     {QStringLiteral("actionV1"), action}};
    const QJsonObject measure{{QStringLiteral("id"), QStringLiteral("m")},
                              {QStringLiteral("usage"), QStringLiteral("Collection")},
                              {QStringLiteral("transformations"), QJsonArray{transformation}}};
    screen.file->SetFileMeasures(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("items"), QJsonArray{measure}}}).toJson(QJsonDocument::Compact)));
    // The file's own items come from the services and the targets from the measures, so the two
    // figures of the tile are independent of each other.
    screen.files.items[screen.file->ID()] = 3;
    screen.Enter();
    EXPECT_EQ(screen.view.tiles.items, QStringLiteral("Items (3/8)"));
    // The measure adds to the target figure but does not count as a proposal.
    EXPECT_EQ(screen.view.tiles.proposals.text, QStringLiteral("This file has no proposals."));
}

TEST(ControllerCaseDataTest, EachSideBarPopupOpens)
{
    CaseData screen;
    // Gives the file a configuration with one item, so that there is something for FileConfigItems
    // to return at the end.
    screen.file->SetConfiguration(QStringLiteral(R"({"items":[{"ID":"c","StageID":0}]})"));
    screen.Enter();
    // PhotoNotes is left out because it opens nothing until its factory is set.
    for (TCaseDataPopup popup : {TCaseDataPopup::AssessmentDate, TCaseDataPopup::ExitChecklist,
                                 TCaseDataPopup::MaterialList, TCaseDataPopup::TextNotes}) {
        screen.overview.DoOpenPopup(popup);
        ASSERT_NE(screen.overview.Popup(), nullptr) << int(popup);
        screen.overview.Popup()->OnClose(screen.overview.Popup());
        // The popup must be freed before the next round, as a second one is not opened while the
        // first is still held.
        screen.kit.scheduler.RunAll();
        EXPECT_EQ(screen.overview.Popup(), nullptr);
    }
    ASSERT_NE(screen.overview.FileConfigItems(), nullptr);
}

// The largest area count a count box takes (2147483647): the items' and the
// targets' figures are whole (32-bit sums went negative).
TEST(ControllerCaseDataTest, ItemsOfTheLargestAreaCountAreWhole)
{
    // This is the largest value of a 32-bit int, so multiplying it by anything above 1 no longer
    // fits in one.
    constexpr int kLargest = 2147483647;
    CaseData screen;
    const QString classroom = QStringLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
    auto* area = new TIBF_Area;
    area->SetCompareID(QUuid::fromString(classroom));
    area->SetAreaCount(kLargest);
    area->SetFile(screen.file);
    screen.file->Areas().Add(area);
    // Eight LEDs in the classroom, counted as often as the classroom.
    const QJsonObject action{
        {QStringLiteral("jsonObject"), QStringLiteral("LED")},
        {QStringLiteral("targets"),
         QJsonArray{QJsonObject{{QStringLiteral("areaCompareID"), classroom}, {QStringLiteral("count"), 8}}}}};
    const QJsonObject transformation{{QStringLiteral("id"), QStringLiteral("t")},
                                     {QStringLiteral("operation"), QStringLiteral("add")},
                                     {QStringLiteral("actionV1"), action}};
    const QJsonObject measure{{QStringLiteral("id"), QStringLiteral("m")},
                              {QStringLiteral("usage"), QStringLiteral("Collection")},
                              {QStringLiteral("transformations"), QJsonArray{transformation}}};
    screen.file->SetFileMeasures(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("items"), QJsonArray{measure}}}).toJson(QJsonDocument::Compact)));
    // The LL suffix makes the product 64-bit. 12 times 2147483647 is 25769803764, which would
    // overflow if both factors were int.
    screen.files.items[screen.file->ID()] = 12LL * kLargest;
    screen.Enter();
    // The first figure is the count set above. The second is worked out by the code under test: 8
    // times 2147483647 is 17179869176.
    EXPECT_EQ(screen.view.tiles.items, QStringLiteral("Items (25769803764/17179869176)"));
}
