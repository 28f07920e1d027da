// The assessment date and material list popups over a real frame: the stage
// the assessment date goes to, the material grid from the configuration, the
// history and the local check list, Done's storing, the lost-quantity
// message, and a file without a local state.

#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "platform/TextFormats.h"
#include "screens/inventory/popups/InventoryPopupsFixture.h"
#include "screens/inventory/popups/SubControllerAssessmentDateTime.h"
#include "screens/inventory/popups/SubControllerMaterialList.h"
#include "screens/inventory/popups/SubViewFrmFileAssessmentDateTime.h"
#include "screens/inventory/popups/SubViewMaterialList.h"
#include "services/FileStates.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Configuration stages with ids; the last one lists the materials given.
QString Configuration(const QList<int>& stageIDs, const QStringList& materials = {})
{
    // Each stage gets a date that gives away its id, 40001 for stage 1 and 40002 for stage 2, so a
    // test can tell which stage was written and which was left alone.
    JSONModel_FileConfigItems configuration;
    for (int id : stageIDs) {
        JSONModel_FileConfigItem* stage = configuration.GetEnsuredStage(id);
        stage->AssessmentDateTime.value = 40000 + id;
    }
    // last() must not be called on an empty list, so without stages the materials are ignored.
    if (!stageIDs.isEmpty()) {
        // The last id in the list as given, not the highest one. The stage exists by now, so this
        // finds it again.
        JSONModel_FileConfigItem* last = configuration.GetEnsuredStage(stageIDs.last());
        for (const QString& name : materials) {
            auto material = std::make_unique<JSONModel_AdditionalMaterial>();
            material->Name = name;
            // The values are the same for each material; just the name and the SKU made from it
            // tell the rows apart.
            material->Quantity = 2.5;
            material->Unit = QStringLiteral("pc");
            material->BinLocation = QStringLiteral("B7");
            material->Sku = QStringLiteral("SKU-") + name;
            material->Location = QStringLiteral("Van");
            // The stage's list takes over ownership, so material is empty after this line.
            last->AdditionalMaterials->Items.push_back(std::move(material));
        }
    }
    return configuration.ToString();
}

// Adds readers for what the file and its local state hold after a Done. They parse the stored text
// anew on each call instead of asking the popup, so a test sees what was really written and not
// what the popup still has in memory.
struct FileOverview : InventoryPopupsFile {
    // A file without a configuration is read as empty text. The result is a separate object:
    // changing it does not change the file.
    std::unique_ptr<JSONModel_FileConfigItems> StoredConfiguration() const
    {
        return JSONModel_FileConfigItems::FromString(file->Configuration().value_or(QString()));
    }
    std::unique_ptr<JSONModel_FileHistoryItems> StoredHistory() const
    {
        return JSONModel_FileHistoryItems::FromString(file->History().value_or(QString()));
    }
    // Empty both when there is no local state and when the state has no check list; a test that
    // must tell the two apart asks FindFileState itself.
    QString StoredCheckList() const
    {
        TQXFileState* state = FindFileState(file);
        return state ? state->InstallationCheckListState().value_or(QString()) : QString();
    }
    // The lost materials of history stage 2 as "name=qty/reason".
    QStringList StoredLost() const
    {
        // A lost Tape of 3 with the reason "torn" gives "Tape=3/torn". Without a reason the text
        // ends at the slash, as in "Screws=2/". The order is the stored one, so the comparisons
        // check that too.
        QStringList result;
        auto history = StoredHistory();
        for (const auto& stage : history->Stages)
            if (stage->StageID == 2 && stage->LostMaterial)
                for (const auto& lost : stage->LostMaterial->Items)
                    result << lost->Name + QLatin1Char('=') + qern::FloatToStr(lost->Quantity) + QLatin1Char('/')
                            + lost->Reason;
        return result;
    }
    // A history with a lost "Tape" of 3 ("torn") in stage 2.
    void SetLostTape()
    {
        // Replaces the file's whole history, and has to run before the popup is opened to be shown
        // in the grid.
        JSONModel_FileHistoryItems history;
        history.GetEnsuredStage(2)->LostMaterial->SetOrAddMaterial(QStringLiteral("Tape"), 3, QStringLiteral("torn"));
        file->SetHistory(history.ToString());
    }
    // Configuration, history and check list must be set before this call, as the grid is filled
    // from them on opening. The caller owns the popup and has to keep it for as long as it uses
    // the view.
    TPopupPtr<TSubControllerMaterialList> OpenMaterials()
    {
        auto popup = MakePopup<TSubControllerMaterialList>(kit.Context());
        popup->dto().currentFile = file;
        Open(*popup);
        return popup;
    }
};

void SetCell(TSubViewMaterialList& view, int row, int column, const QString& text)
{
    // The cell must exist. setText does not look at the editable flag, so success here does not
    // show that a user could type into the cell; the flags are tested separately.
    view.sgItems()->item(row, column)->setText(text);
}

} // namespace

TEST(AssessmentDateTimePopup, DoneWritesOnlyTheLastStagesAssessmentDateAndSaves)
{
    struct Case {
        const char* what;
        QList<int> stages;
        int expectedStage;
    };
    // With stages 1 and 2 the date goes to 2. Without a configuration Done makes a stage with id 0
    // to hold it.
    for (const Case& c : {Case{"two stages", {1, 2}, 2}, Case{"no configuration", {}, 0}}) {
        SCOPED_TRACE(c.what);
        FileOverview f;
        if (!c.stages.isEmpty())
            f.file->SetConfiguration(Configuration(c.stages));
        auto popup = MakePopup<TSubControllerAssessmentDateTime>(f.kit.Context());
        // Kept to show later that Done leaves the dto's value as it was handed in.
        const double opened = qern::EncodeDateTime({2024, 5, 6, 9, 30, 0, 0});
        popup->dto().assessmentDateTime.value = opened;
        f.Open(*popup);
        TSubViewFrmFileAssessmentDateTime& view = *popup->View();
        EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("File Assessment Date"));
        EXPECT_EQ(view.btnCancel(), nullptr);
        EXPECT_EQ(view.size(), QSize(512, 350)); // half the parent
        EXPECT_EQ(view.DateEdit1()->date(), QDate(2024, 5, 6));
        EXPECT_EQ(view.TimeEdit1()->time(), QTime(9, 30));
        if (c.stages.size() == 2)
            f.Screenshot(QStringLiteral("inventory_assessment_date.png"));

        view.DateEdit1()->setDate(QDate(2024, 7, 1));
        view.TimeEdit1()->setTime(QTime(6, 0));
        // Compared as a difference, since the setup may have marked the file before.
        const int markedBefore = f.kit.application.markedChanged;
        view.btnDone()->click();

        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(f.kit.application.markedChanged, markedBefore + 1);
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 1);
        // The new date is written to the configuration and not handed back through the dto.
        EXPECT_EQ(popup->dto().assessmentDateTime.value, opened);
        auto stored = f.StoredConfiguration();
        // Two stages stay two; with none, max(1, 0) = 1 stands for the stage Done adds.
        ASSERT_EQ(int(stored->Stages.size()), std::max(1, int(c.stages.size())));
        for (const auto& stage : stored->Stages) {
            // Dates count in days with the time as a fraction, so 6:00 is 6/24 = 0.25. The
            // tolerance allows for rounding in that fraction.
            if (stage->StageID == c.expectedStage)
                EXPECT_NEAR(stage->AssessmentDateTime.value, qern::EncodeDate(2024, 7, 1) + 0.25, 1e-9);
            else
                EXPECT_EQ(stage->AssessmentDateTime.value, 40000 + stage->StageID);
        }
    }
}

namespace {

// Clicks into the edit's text at the middle of its n-th run of digits (its
// n-th part) and types the digits, as the assessor does.
void ClickPartAndType(QDateTimeEdit* edit, int part, const QString& digits)
{
    // The spin box's own accessor for its line edit is protected, so it is looked up as a child.
    // Direct children only, so that an edit deeper inside, such as one in a calendar, is not
    // taken.
    auto* line = edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    // A failed ASSERT leaves this helper and not the test, and needs it to return void. The caller
    // then goes on to its own check, which fails on the unchanged value.
    ASSERT_NE(line, nullptr);
    const QString text = line->text();
    int run = -1;
    int position = -1;
    // A run starts at a digit with no digit before it, and run counts up just there because the &&
    // stops earlier otherwise. In "06.05.2024" part 1 starts at index 3, which gives position 4,
    // between the two digits of the month.
    for (int i = 0; i < text.size(); ++i)
        if (text[i].isDigit() && (i == 0 || !text[i - 1].isDigit()) && ++run == part) {
            position = i + 1;
            break;
        }
    ASSERT_GE(position, 0) << text.toStdString();
    QPoint at;
    // Asks the line edit itself which pixel belongs to the position, going from left to right at
    // half height, so the click fits whatever font and margins are in use.
    for (int x = 0; x < line->width(); ++x)
        if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == position) {
            at = QPoint(x, line->height() / 2);
            break;
        }
    // A default QPoint is (0, 0) and counts as null; a point that was found has half the line's
    // height as y, so it does not.
    ASSERT_FALSE(at.isNull()) << text.toStdString();
    const QPointF global = line->mapToGlobal(QPointF(at));
    // sendEvent delivers at once, so the cursor is placed before the first key. The press lists
    // the left button as held, the release lists none.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(line, &release);
    for (const QChar digit : digits) {
        // Qt's digit keys follow one another, so '7' gives Key_0 + 7 = Key_7. The keys go to the
        // date or time edit, not to its line, because that is where typing into a part is handled.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
        QApplication::sendEvent(edit, &key);
    }
}

} // namespace

TEST(AssessmentDateTimePopup, TypingWhereOneClicksReplacesThatPart)
{
    FileOverview f;
    auto popup = MakePopup<TSubControllerAssessmentDateTime>(f.kit.Context());
    popup->dto().assessmentDateTime.value = qern::EncodeDateTime({2024, 5, 6, 9, 30, 0, 0});
    f.Open(*popup);
    QDateEdit* date = popup->View()->DateEdit1();
    QTimeEdit* time = popup->View()->TimeEdit1();
    // Each part of the date, found by what it shows, and the minutes.
    for (int part = 0; part < date->sectionCount(); ++part) {
        // The order of the parts depends on the locale's format, so the expected date is built
        // from the one before the typing. Day 20 exists in each month, so no order of typing
        // passes through an invalid date.
        const QDate before = date->date();
        const QDateTimeEdit::Section section = date->sectionAt(part);
        SCOPED_TRACE(date->sectionText(section).toStdString());
        switch (section) {
        case QDateTimeEdit::DaySection:
            ClickPartAndType(date, part, QStringLiteral("20"));
            EXPECT_EQ(date->date(), QDate(before.year(), before.month(), 20));
            break;
        case QDateTimeEdit::MonthSection:
            ClickPartAndType(date, part, QStringLiteral("11"));
            EXPECT_EQ(date->date(), QDate(before.year(), 11, before.day()));
            break;
        case QDateTimeEdit::YearSection:
            ClickPartAndType(date, part, QStringLiteral("2031"));
            EXPECT_EQ(date->date(), QDate(2031, before.month(), before.day()));
            break;
        default: ADD_FAILURE() << "a part that cannot be typed";
        }
    }
    // Whatever the order, the three typed parts must add up to this date, which also fails if a
    // part was missing from the format.
    EXPECT_EQ(date->date(), QDate(2031, 11, 20));
    // The hour is left at 9, so the check below also shows that typing minutes does not spill into
    // it.
    for (int part = 0; part < time->sectionCount(); ++part)
        if (time->sectionAt(part) == QDateTimeEdit::MinuteSection)
            ClickPartAndType(time, part, QStringLiteral("45"));
    EXPECT_EQ(time->time(), QTime(9, 45));
}

// A tap on the cover, or a Done with the date as it was shown (also when it
// was changed and changed back), writes, marks and saves nothing.
TEST(AssessmentDateTimePopup, TheCoverOrAnUntouchedDoneWritesNothing)
{
    // Each case is a way to leave the opened popup; the setup and the checks are shared by the
    // loop below.
    const struct {
        const char* what;
        std::function<void(TSubControllerAssessmentDateTime&)> act;
    } cases[] = {
        {"a tap on the cover after a change",
         [](TSubControllerAssessmentDateTime& popup) {
             popup.View()->DateEdit1()->setDate(QDate(2030, 1, 1));
             popup.CoverTapped();
         }},
        {"Done as shown", [](TSubControllerAssessmentDateTime& popup) { popup.Done(); }},
        {"Done after a change taken back",
         [](TSubControllerAssessmentDateTime& popup) {
             // Read from the view, so that the date goes back to exactly what was shown.
             const QDate shown = popup.View()->DateEdit1()->date();
             popup.View()->DateEdit1()->setDate(QDate(2030, 1, 1));
             popup.View()->DateEdit1()->setDate(shown);
             popup.Done();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileOverview f;
        f.file->SetConfiguration(Configuration({1, 2}));
        // The whole text is compared afterwards, so a rewrite of the configuration that altered it
        // would show even if the date stayed the same.
        const QString before = f.file->Configuration().value_or(QString());
        auto popup = MakePopup<TSubControllerAssessmentDateTime>(f.kit.Context());
        // The date Configuration gives stage 2, so the popup shows what is stored.
        popup->dto().assessmentDateTime.value = 40002;
        f.Open(*popup);
        const int markedBefore = f.kit.application.markedChanged;
        c.act(*popup);
        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(f.file->Configuration().value_or(QString()), before);
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
        EXPECT_EQ(f.kit.application.markedChanged, markedBefore);
    }
}

TEST(MaterialListPopup, ShowsTheMaterialsUntickedWithoutACheckListAndAnUntouchedDoneStoresNothing)
{
    FileOverview f;
    f.file->SetConfiguration(Configuration({1, 2}, {"Tape", "Screws", "Caulk"}));
    f.SetLostTape();
    GetOrCreateFileState(f.file); // a local state without a check list
    auto popup = f.OpenMaterials();
    TSubViewMaterialList& view = *popup->View();
    EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Material List for Acme Bakery"));
    EXPECT_EQ(view.btnCancel(), nullptr);
    ASSERT_EQ(view.sgItems()->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < view.sgItems()->columnCount(); ++c)
        headers << view.sgItems()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"", "Qty", "Unit", "Name", "Bin Loc.", "SKU", "Location", "Lost Qty", "Reason"}));
    // A local state without a check list counts as nothing ticked.
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(view.IsChecked(row));
    EXPECT_EQ(view.CellText(0, TSubViewMaterialList::scQty), QStringLiteral("2.5"));
    EXPECT_EQ(view.CellText(0, TSubViewMaterialList::scUnit), QStringLiteral("pc"));
    EXPECT_EQ(view.CellText(1, TSubViewMaterialList::scName), QStringLiteral("Screws"));
    EXPECT_EQ(view.CellText(1, TSubViewMaterialList::scSKU), QStringLiteral("SKU-Screws"));
    // The lost entry is joined to its row by the material's name: Tape gets 3 and "torn", while
    // Screws has no entry and stays empty rather than showing 0.
    EXPECT_EQ(view.CellText(0, TSubViewMaterialList::scLostQty), QStringLiteral("3"));
    EXPECT_EQ(view.CellText(0, TSubViewMaterialList::scLostReason), QStringLiteral("torn"));
    EXPECT_EQ(view.CellText(1, TSubViewMaterialList::scLostQty), QString());
    // Only the lost cells are editable.
    EXPECT_FALSE(view.sgItems()->item(0, TSubViewMaterialList::scName)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(view.sgItems()->item(0, TSubViewMaterialList::scLostQty)->flags() & Qt::ItemIsEditable);
    // Column widths: the fixed ones, and Name takes the rest less 410.
    EXPECT_EQ(view.sgItems()->columnWidth(TSubViewMaterialList::scCheck), 20);
    EXPECT_EQ(view.sgItems()->columnWidth(TSubViewMaterialList::scUnit), 40);
    EXPECT_EQ(view.sgItems()->columnWidth(TSubViewMaterialList::scLostReason), 70);
    EXPECT_EQ(view.sgItems()->columnWidth(TSubViewMaterialList::scName), view.sgItems()->width() - 410);
    view.sgItems()->item(1, TSubViewMaterialList::scCheck)->setCheckState(Qt::Checked);
    f.Screenshot(QStringLiteral("inventory_material_list.png"));
    view.sgItems()->item(1, TSubViewMaterialList::scCheck)->setCheckState(Qt::Unchecked);
    // Taken before Done, so that the check below can compare the full text.
    const QString history = f.file->History().value_or(QString());

    // Ticked and unticked again: as shown, so nothing is written.
    view.btnDone()->click();
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.StoredCheckList(), QString());
    EXPECT_EQ(f.file->History().value_or(QString()), history);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
}

TEST(MaterialListPopup, DoneStoresTicksAndLostCellsRemovingAnEntryWhoseCellsAreCleared)
{
    FileOverview f;
    f.file->SetConfiguration(Configuration({1, 2}, {"Tape", "Screws", "Caulk"}));
    f.SetLostTape();
    // The tick is kept by material name and not by row, so it must turn up at Caulk in row 2.
    GetOrCreateFileState(f.file)->SetInstallationCheckListState(
        QStringLiteral(R"({"items":[{"isChecked":true,"materialName":"Caulk"}]})"));
    auto popup = f.OpenMaterials();
    TSubViewMaterialList& view = *popup->View();
    EXPECT_TRUE(view.IsChecked(2));
    view.sgItems()->item(0, TSubViewMaterialList::scCheck)->setCheckState(Qt::Checked);
    // Both cells have to be empty for the entry to go; a reason left without a quantity is refused
    // instead.
    SetCell(view, 0, TSubViewMaterialList::scLostQty, QString());
    SetCell(view, 0, TSubViewMaterialList::scLostReason, QString());
    // A quantity without a reason is accepted and stored with an empty one.
    SetCell(view, 1, TSubViewMaterialList::scLostQty, QStringLiteral("2"));
    SetCell(view, 2, TSubViewMaterialList::scLostQty, QStringLiteral("1.7"));
    SetCell(view, 2, TSubViewMaterialList::scLostReason, QStringLiteral("spilled"));
    view.btnDone()->click();

    EXPECT_EQ(f.closed, 1);
    // Tape is gone, and the new entries follow in row order.
    EXPECT_EQ(f.StoredLost(), (QStringList{"Screws=2/", "Caulk=1.7/spilled"}));
    // Caulk was in the stored list and keeps its place at the front; Tape and Screws are added
    // after it in row order. An unticked material is stored too, as false.
    EXPECT_EQ(f.StoredCheckList(),
              QStringLiteral(R"({"items":[{"isChecked":true,"materialName":"Caulk"},)"
                             R"({"isChecked":true,"materialName":"Tape"},)"
                             R"({"isChecked":false,"materialName":"Screws"}]})"));
}

// Ticks kept on the device that do not read: the list opens unticked and
// says so once, naming the part first; Done stores the ticks set here.
TEST(MaterialListPopup, TicksThatDoNotReadStartUntickedAndAreSaidOnce)
{
    FileOverview f;
    f.file->SetConfiguration(Configuration({1, 2}, {"Tape", "Screws"}));
    GetOrCreateFileState(f.file)->SetInstallationCheckListState(QStringLiteral("{"));
    // What was already told is remembered beyond one popup, so it is cleared here; otherwise an
    // earlier telling could swallow the message this test counts.
    qern::model::ForgetToldDocuments();
    for (int open = 0; open < 2; ++open) {
        auto popup = f.OpenMaterials();
        TSubViewMaterialList& view = *popup->View();
        EXPECT_FALSE(view.IsChecked(0));
        EXPECT_FALSE(view.IsChecked(1));
        // The first opening ends without Done. The unreadable text must still be stored then, so
        // that the second opening meets it again and the single message proves it was not
        // repeated.
        if (open == 0) {
            EXPECT_EQ(f.StoredCheckList(), QStringLiteral("{"));
            continue;
        }
        view.sgItems()->item(1, TSubViewMaterialList::scCheck)->setCheckState(Qt::Checked);
        view.btnDone()->click();
    }
    // ASSERT, because the next check reads the first message. Both openings together may leave
    // one.
    ASSERT_EQ(f.kit.application.messages.size(), 1) << f.kit.application.messages.join("\n").toStdString();
    EXPECT_TRUE(f.kit.application.messages[0].startsWith(
        QStringLiteral("The installation checklist ticks of this device's settings cannot be read, so the list starts "
                       "with nothing ticked, and Done keeps the ticks set here.\n")))
        << f.kit.application.messages[0].toStdString();
    EXPECT_EQ(f.StoredCheckList(),
              QStringLiteral(R"({"items":[{"isChecked":false,"materialName":"Tape"},)"
                             R"({"isChecked":true,"materialName":"Screws"}]})"));
}

TEST(MaterialListPopup, ALostQuantityThatIsNoNumberIsNamedAndNothingIsSaved)
{
    struct Case {
        const char* what;
        QString quantity, reason;
    };
    // An empty quantity is wrong only beside a reason, and the decimal sign has to be a point, so
    // "1,5" is refused even without a reason.
    for (const Case& c : {Case{"letters", "abc", "lost"}, Case{"a reason without a quantity", "", "lost"},
                          Case{"a decimal comma", "1,5", ""}}) {
        SCOPED_TRACE(c.what);
        FileOverview f;
        f.file->SetConfiguration(Configuration({1, 2}, {"Tape", "Screws"}));
        f.SetLostTape();
        const QString history = f.file->History().value_or(QString());
        auto popup = f.OpenMaterials();
        TSubViewMaterialList& view = *popup->View();
        // A good change in the row before the bad one, to show that a refusal holds back the ticks
        // of the other rows too.
        view.sgItems()->item(0, TSubViewMaterialList::scCheck)->setCheckState(Qt::Checked);
        SetCell(view, 1, TSubViewMaterialList::scLostQty, c.quantity);
        SetCell(view, 1, TSubViewMaterialList::scLostReason, c.reason);
        view.btnDone()->click();

        EXPECT_EQ(f.closed, 0);
        // The message names the material, Screws, and not the row number.
        EXPECT_EQ(f.kit.prompts.Texts(),
                  QStringList{QStringLiteral("The value for Lost Qty is not a valid number. Valid numbers are for "
                                             "example \"1\", \"1.7\". Please correct the number for Screws")});
        EXPECT_TRUE(view.btnDone()->isEnabled());
        EXPECT_EQ(f.file->History().value_or(QString()), history);
        EXPECT_EQ(f.StoredCheckList(), QString());
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);

        // Corrected, the next Done reads every row again and closes.
        SetCell(view, 1, TSubViewMaterialList::scLostQty, QStringLiteral("4"));
        view.btnDone()->click();
        EXPECT_EQ(f.closed, 1);
        // Tape's entry from before is kept, and the reason typed before the refusal is still
        // there: "Screws=4/lost", or "Screws=4/" in the case without one.
        EXPECT_EQ(f.StoredLost(), (QStringList{"Tape=3/torn", "Screws=4/" + c.reason}));
    }
}

TEST(MaterialListPopup, AFileWithoutALocalStateGetsOneAndTheCoverDoesNothing)
{
    FileOverview f;
    f.file->SetConfiguration(Configuration({1, 2}, {"Tape"}));
    // Makes sure the state found at the end was made by this popup.
    ASSERT_EQ(FindFileState(f.file), nullptr);
    const auto historyBefore = f.file->History();
    auto popup = f.OpenMaterials();
    popup->CoverTapped();
    // Unlike on the assessment date popup, a tap on the cover does not close this one; the counter
    // and the popup's own state both have to say so.
    EXPECT_EQ(f.closed, 0);
    EXPECT_FALSE(popup->IsClosed());
    // The tick makes a difference to store, which is what leads Done to create the local state.
    popup->View()->sgItems()->item(0, TSubViewMaterialList::scCheck)->setCheckState(Qt::Checked);
    popup->View()->btnDone()->click();

    EXPECT_EQ(f.closed, 1);
    TQXFileState* state = FindFileState(f.file);
    ASSERT_NE(state, nullptr);
    // The new state must also be known to the object manager, not merely be found for the file.
    EXPECT_TRUE(f.kit.database.ObjectManager()->IsManaged(state));
    EXPECT_EQ(f.StoredCheckList(), QStringLiteral(R"({"items":[{"isChecked":true,"materialName":"Tape"}]})"));
    // No lost material was entered: the history stays as it was.
    EXPECT_EQ(f.file->History(), historyBefore);
}

TEST(MaterialListPopup, AConfigurationWithoutMaterialsShowsAnEmptyGridAndDoneStoresNothing)
{
    FileOverview f;
    // The file is used as the fixture made it, without a configuration set here.
    const auto historyBefore = f.file->History();
    auto popup = f.OpenMaterials();
    EXPECT_EQ(popup->View()->sgItems()->rowCount(), 0);
    popup->View()->btnDone()->click();
    EXPECT_EQ(f.closed, 1);
    // With nothing to store, Done does not create a local state either.
    EXPECT_EQ(FindFileState(f.file), nullptr);
    EXPECT_EQ(f.file->History(), historyBefore);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
}
