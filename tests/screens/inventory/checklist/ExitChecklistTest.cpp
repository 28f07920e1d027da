// The exit checklist over a real frame on a generated file: missing classes,
// the qualification list (count texts, the 200-row limit, the search, the
// qualified-only box), its rows' texts, the measure info it opens, and the
// screen factory that makes it.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/checklist/ExitChecklistRows.h"
#include "screens/inventory/checklist/SubControllerExitCheckList.h"
#include "screens/inventory/checklist/SubControllerMeasureInfo.h"
#include "screens/inventory/checklist/SubViewFrmExitChecklist.h"
#include "screens/inventory/checklist/SubViewFrmMeasureInfo.h"
#include "screens/inventory/popups/InventoryPopups.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The same small file for each test, with just the number of program templates left open, since
// that number drives the qualification list and its count texts.
TInventoryWorkloadSizes SmallProgram(int templates)
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = 3;
    sizes.itemsPerArea = 4;
    sizes.sharedItemsPerArea = 2;
    sizes.collectorMeasures = 1;
    sizes.exchangesPerMeasure = 1;
    sizes.addsPerMeasure = 1;
    sizes.proposals = 0;
    sizes.templates = templates;
    sizes.autoItemsPerTemplate = 0;
    sizes.catalogEntries = 4;
    return sizes;
}

// Members are destroyed in reverse order, so the checklist goes before the parent it is shown on
// and the factory and context it was given.
struct Checklist {
    TScreenTestContext kit;
    TInventoryWorkload made;
    TInventoryPopups popups;
    QWidget parent;
    TPopupPtr<TSubControllerExitCheckList> popup;
    // Counts the OnClose calls, so a test can tell one close from none or two.
    int closed = 0;

    explicit Checklist(int templates)
        : made(GenerateInventoryWorkload(SmallProgram(templates), kit.application)), popups(kit.Context())
    {
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        parent.resize(1024, 700);
        parent.show();
    }
    // A template appended to the program's library, as the cache holds it.
    Measure& AddTemplate(const QString& title, const QString& preScope)
    {
        // The id is the title in braces, for example {Boiler tune-up}, so two added templates need
        // different titles to have different ids. Add templates before Open() so that the
        // checklist finds them when it reads the program.
        auto measure = std::make_unique<Measure>();
        measure->id = QStringLiteral("{%1}").arg(title);
        measure->title = title;
        measure->preConditionScope = preScope;
        made.programMeasures->items.push_back(std::move(measure));
        // The local pointer is empty after the move, so the measure is reached through the list.
        // The list holds pointers, so the reference stays good when more templates are added.
        return *made.programMeasures->items.back();
    }
    TSubViewFrmExitChecklist& Open()
    {
        popup = MakePopup<TSubControllerExitCheckList>(kit.Context(), popups);
        // Set before Present, so that a close at any later point is counted.
        popup->OnClose = [this](TPopupHost*) { ++closed; };
        popup->Present(&parent);
        return *popup->View();
    }
    TSubViewFrmExitChecklist& View() const { return *popup->View(); }
    void Search(const QString& text) const
    {
        View().edtSearch()->setText(text);
        // QLineEdit does not send editingFinished for a text set by code, and the list filters on
        // that signal, so it is sent by hand.
        emit View().edtSearch()->editingFinished();
    }
    // The titles are labels placed in column 1 as item widgets, so they are read from the widgets
    // and not from the tree items' own text.
    QStringList Titles() const
    {
        QStringList titles;
        QTreeWidget* list = View().lvQualificationDetails();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            titles << qobject_cast<QLabel*>(list->itemWidget(list->topLevelItem(row), 1))->text();
        return titles;
    }
    QString Header() const { return View().lblSearchInfo()->text(); }
    void Screenshot(const QString& name)
    {
        const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
        // Without the environment variable nothing is saved, so ordinary runs write no pictures.
        if (folder.isEmpty())
            return;
        // Lets pending layout and paint events run first, so the picture shows the current tab.
        QApplication::processEvents();
        parent.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
    }
};

TMeasureQualificationResult Result(bool level1, bool level2)
{
    TMeasureQualificationResult result;
    result.level1Qualified = level1;
    result.level2Qualified = level2;
    return result;
}

} // namespace

// The pre result decides the colour and the first detail text, the post result just the second.
// Level 1 stands for matching items being present, level 2 for the condition holding on them.
TEST(ExitChecklistRows, StatusAndDetailTextsFollowThePreAndPostResults)
{
    Measure measure;
    measure.title = QStringLiteral("LED retrofit");
    measure.uniqueMeasureCode = QStringLiteral("LED-01");
    measure.measureType = QStringLiteral("Lighting");
    measure.preConditionScope = QStringLiteral("Lamps");
    measure.postConditionScope = QStringLiteral("LED lamps");
    struct Case {
        TMeasureQualificationResult pre, post;
        QRgb colour;
        const char* det1;
        const char* det2;
    };
    // The third case has pre level 2 set without level 1 and still reads as not qualified, so
    // level 1 is decisive. The second case, with level 1 alone, is the applicable one. The post
    // results are mixed differently from the pre results, so a swap of the two would show up.
    const Case cases[] = {
        {Result(true, true), Result(true, true), kStatusQualified, "LED-01 / Qualified items are present in the file.",
         "Lighting / Measure is post qualified."},
        {Result(true, false), Result(true, true), kStatusApplicable,
         "LED-01 / applicable items are present in File but precondition does not match.",
         "Lighting / Measure is not pre qualified."},
        {Result(false, true), Result(true, false), kStatusNotQualified,
         "LED-01 / there are no matching (Lamps) items in the File.",
         "Lighting / applicable recommended items are present in File but postcondition does not match."},
        {Result(false, false), Result(false, true), kStatusNotQualified,
         "LED-01 / there are no matching (Lamps) items in the File.",
         "Lighting / there are no matching (LED lamps) recommended items in the File."},
    };
    for (const Case& c : cases) {
        const TQualificationDetailRow row = QualificationDetailRow(measure, &c.pre, &c.post);
        EXPECT_EQ(row.title, QStringLiteral("LED retrofit"));
        EXPECT_EQ(row.statusColour, c.colour) << c.det1;
        EXPECT_EQ(row.det1, QString::fromUtf8(c.det1));
        EXPECT_EQ(row.det2, QString::fromUtf8(c.det2));
    }
}

// Checks the two pure helpers without a screen: the count text and the comparison of the program's
// class names with those in the file.
TEST(ExitChecklistRows, CountTextsAndMissingClasses)
{
    EXPECT_EQ(QualificationCountText(0, 0), QStringLiteral("Displaying 0 items available for the selected program."));
    EXPECT_EQ(QualificationCountText(3, 12), QStringLiteral("Displaying 3 of 12 items for the selected program."));
    // The wording depends on the number of matches, not on the total: 200 matches out of 250 still
    // fit the limit and get the plain text.
    EXPECT_EQ(QualificationCountText(200, 250),
              QStringLiteral("Displaying 200 of 250 items for the selected program."));
    // With 250 matches the limit of 200 is passed, so the text gives the number of rows shown and
    // asks for a narrower search.
    EXPECT_EQ(QualificationCountText(250, 250),
              QStringLiteral("Showing 200 of 250 items for the selected program. Enter a more specific search term "
                             "to narrow down filtered results."));
    // Names are compared without regard to case. Pumps is covered by pumps and Fans by Fans, while
    // BOILERS repeats Boilers, so one name is left, in the spelling that came first.
    EXPECT_EQ(MissingClassIdentifiers({QStringLiteral("Pumps"), QStringLiteral("Boilers"), QStringLiteral("Fans"),
                                       QStringLiteral("BOILERS")},
                                      {QStringLiteral("pumps"), QStringLiteral("Fans")}),
              QStringList{QStringLiteral("Boilers")});
}

TEST(ExitChecklist, AFileWithoutAProgramHasNoMeasuresAndNoMissingClass)
{
    Checklist f(4);
    // Done before Open(), because the checklist gathers its classes and measures from the file's
    // program.
    f.made.file->SetProgram(nullptr);
    TSubViewFrmExitChecklist& view = f.Open();
    EXPECT_EQ(f.Header(), QStringLiteral("Displaying 0 items available for the selected program."));
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 0);
    EXPECT_TRUE(f.popup->MissingBuildingObjects().isEmpty());
    EXPECT_EQ(view.tcExitChecklist()->tabText(0), QStringLiteral("Missing Building Objects (0)"));
    EXPECT_EQ(view.tcExitChecklist()->currentIndex(), 0);
    EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Check List"));
    view.btnDone()->click();
    EXPECT_EQ(f.closed, 1);
}

// A file whose measures do not read cannot be checked: the checklist says
// so in its lists and in a message that names the measures first, shows no
// counts (an empty list would read as nothing missing), and Done closes it.
TEST(ExitChecklist, AFileWhoseMeasuresDoNotReadSaysItCannotBeCheckedAndDoneCloses)
{
    Checklist f(4);
    // A lone opening brace is JSON that breaks off, so the measures cannot be parsed.
    f.made.file->SetFileMeasures(QStringLiteral("{"));
    TSubViewFrmExitChecklist& view = f.Open();
    EXPECT_TRUE(f.popup->CannotCheck());
    const QStringList said = f.kit.prompts.Texts();
    // Fatal, because the next lines index the first message. Exactly one is expected, so the user
    // is not told twice.
    ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
    // The message has the sentence for the user on its first line and the JSON library's own error
    // text below it. The tab's label repeats just the first line.
    const QString sentence = said[0].section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(sentence.startsWith(QStringLiteral("The measures of "))) << sentence.toStdString();
    EXPECT_TRUE(sentence.endsWith(QStringLiteral(" cannot be read, so the exit checklist cannot check this file.")))
        << sentence.toStdString();
    EXPECT_TRUE(said[0].section(QLatin1Char('\n'), 1).contains(QStringLiteral("[json.exception")));
    EXPECT_EQ(view.lblMissingBuildingObjectsDescription()->text(), sentence);
    // The tab titles carry no number here, unlike the (0) shown for a file that could be checked
    // and lacks nothing.
    EXPECT_EQ(view.tcExitChecklist()->tabText(0), QStringLiteral("Missing Building Objects"));
    EXPECT_EQ(view.tcExitChecklist()->tabText(1), QStringLiteral("Missing Detail Data"));
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 0);
    f.Screenshot(QStringLiteral("exit-checklist-cannot-check.png"));
    view.btnDone()->click();
    EXPECT_EQ(f.closed, 1);
    // Opening and closing the checklist must leave the unreadable text as it was, so that whatever
    // is in the file is not overwritten by an empty set of measures.
    EXPECT_EQ(f.made.file->FileMeasures().value_or(QString()), QStringLiteral("{"));
}

TEST(ExitChecklist, AClassATemplateNamesAndNoItemHasIsListedOnceInProgramOrder)
{
    Checklist f(4); // the templates name the four classes the items have
    // Boilers and BOILERS name the same class, so one row is expected, in the first spelling. The
    // third template's lighting matches the items' Lighting despite the case and adds no row.
    f.AddTemplate(QStringLiteral("Boiler tune-up"), QStringLiteral("Boilers"));
    f.AddTemplate(QStringLiteral("Boiler controls"), QStringLiteral("BOILERS"));
    f.AddTemplate(QStringLiteral("Pump lamps"), QStringLiteral("lighting"));
    TSubViewFrmExitChecklist& view = f.Open();
    EXPECT_EQ(f.popup->MissingBuildingObjects(), QStringList{QStringLiteral("Boilers")});
    EXPECT_EQ(view.tcExitChecklist()->tabText(0), QStringLiteral("Missing Building Objects (1)"));
    // Fatal, because item(0, 0) is null in an empty table and the next line would read through it.
    ASSERT_EQ(view.sgMissingBuildingObjects()->rowCount(), 1);
    EXPECT_EQ(view.sgMissingBuildingObjects()->item(0, 0)->text(), QStringLiteral("Boilers"));
    EXPECT_EQ(view.lblMissingBuildingObjectsDescription()->text(),
              QStringLiteral("The following Building Items were defined in the Program but are missing in the file."));
    EXPECT_EQ(view.lblMissingDetailDataDescription()->text(),
              QStringLiteral("The following Building Items failed Program data validation."));
    f.Screenshot(QStringLiteral("exit-checklist-missing-objects.png"));
    view.tcExitChecklist()->setCurrentIndex(1);
    f.Screenshot(QStringLiteral("exit-checklist-missing-detail.png"));
    view.tcExitChecklist()->setCurrentIndex(2);
    f.Screenshot(QStringLiteral("exit-checklist-qualification.png"));
}

TEST(ExitChecklist, ManyMeasuresShowTwoHundredRowsAndAskForANarrowerSearch)
{
    // Fifty templates above the 200-row limit, so the list is cut while the header still gives the
    // full total.
    Checklist f(250);
    TSubViewFrmExitChecklist& view = f.Open();
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 200);
    EXPECT_EQ(f.Header(),
              QStringLiteral("Showing 200 of 250 items for the selected program. Enter a more specific "
                             "search term to narrow down filtered results."));
    // The word Template is in all the generated titles, so the number does the narrowing: three
    // titles end in 24 and ten run from 240 to 249, which makes 13. That is below the limit, so
    // the header returns to its plain form.
    f.Search(QStringLiteral("Template 24"));
    // Every word counts on its own: 24, 124, 224 and 240 to 249.
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 13);
    EXPECT_EQ(f.Header(), QStringLiteral("Displaying 13 of 250 items for the selected program."));
}

TEST(ExitChecklist, TheSearchMatchesTitleCodeOrTypeInAnyCase)
{
    // Six templates, of which the next lines change three, each in a different field, so a hit
    // shows which field the search looked at.
    Checklist f(6);
    f.made.programMeasures->items[1]->title = QStringLiteral("Boiler tune-up");
    f.made.programMeasures->items[3]->uniqueMeasureCode = QStringLiteral("BT-99");
    f.made.programMeasures->items[5]->measureType = QStringLiteral("boiler controls");
    TSubViewFrmExitChecklist& view = f.Open();
    EXPECT_EQ(f.Header(), QStringLiteral("Displaying 6 items available for the selected program."));
    struct Case {
        const char* search;
        int rows;
    };
    // BOILER finds the title of item 1 and the type of item 5, hence two rows, while bt-99 finds
    // the code of item 3. The empty search comes last and brings back all six rows, which the
    // check after the loop starts from.
    for (const Case& c : {Case{"BOILER", 2}, Case{"bt-99", 1}, Case{"controls", 1}, Case{"nothing", 0}, Case{"", 6}}) {
        f.Search(QString::fromUtf8(c.search));
        EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), c.rows) << c.search;
    }
    // Typing alone does not filter: the committed change does.
    view.edtSearch()->setText(QStringLiteral("boiler"));
    // Still six rows: the two that match boiler would be left if the typed text were applied at
    // once.
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 6);
}

TEST(ExitChecklist, QualifiedOnlyListsThePreQualifiedMeasuresAndEmptiesTheSearch)
{
    Checklist f(4);
    // None of the generated items is a boiler, so this is the one template of five that is not
    // pre-qualified.
    f.AddTemplate(QStringLiteral("Boiler tune-up"), QStringLiteral("Boilers"));
    TSubViewFrmExitChecklist& view = f.Open();
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 5);
    // The search hides the boiler template as well, so the test starts from four rows for a
    // different reason than the one the box will give.
    f.Search(QStringLiteral("Template"));
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 4);
    // Ticking the box empties the search, which alone would bring the boiler template back. That
    // it stays away shows that the box filters by itself.
    view.chbApplicableMeasuresOnly()->setChecked(true);
    EXPECT_EQ(view.edtSearch()->text(), QString());
    EXPECT_FALSE(f.Titles().join(QLatin1Char('\n')).contains(QStringLiteral("Boiler")));
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 4);
    // The total counts the qualified measures as well, so the text says 4 items available and not
    // 4 of 5.
    EXPECT_EQ(f.Header(), QStringLiteral("Displaying 4 items available for the selected program."));
    view.chbApplicableMeasuresOnly()->setChecked(false);
    // All five rows return, which also shows that the old search text was not put back.
    EXPECT_EQ(view.lvQualificationDetails()->topLevelItemCount(), 5);
}

TEST(ExitChecklist, DetailsOpensTheMeasureInfoOverTheChecklistAndFreesItAfterItCloses)
{
    Checklist f(4);
    // The reference leads to the measure in the program's library, so the lifetime set below is
    // what the info popup shows.
    Measure& boiler = f.AddTemplate(QStringLiteral("Boiler tune-up"), QStringLiteral("Boilers"));
    boiler.lifeTimeInYears = 12.5;
    TSubViewFrmExitChecklist& view = f.Open();
    QTreeWidget* list = view.lvQualificationDetails();
    ASSERT_EQ(list->topLevelItemCount(), 5);
    // The added template follows the four generated ones, so it is at index 4. Its Details button
    // is the widget in column 2.
    qobject_cast<QPushButton*>(list->itemWidget(list->topLevelItem(4), 2))->click();
    auto* info = dynamic_cast<TSubControllerMeasureInfo*>(f.popup->ChildPopup());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->View()->edtName()->text(), QStringLiteral("Boiler tune-up"));
    EXPECT_EQ(info->View()->edtExpectedUsefulLifeYears()->text(), QStringLiteral("12.5"));
    // The class name in brackets comes from the template's pre-condition scope, and the text is
    // the one for no matching items.
    EXPECT_EQ(info->View()->lblPreConditionResult()->text(),
              QStringLiteral("There are no matching (Boilers) items in the File."));
    EXPECT_TRUE(view.isAncestorOf(info->Frame()));
    f.Screenshot(QStringLiteral("exit-checklist-measure-info.png"));
    info->View()->btnDone()->click();
    EXPECT_EQ(f.closed, 0);
    // Right after its Done the info popup still exists, and the checklist itself has not closed.
    // The popup is freed by a scheduled call with a delay of 10, so the button's click can finish
    // before its owner goes away.
    EXPECT_NE(f.popup->ChildPopup(), nullptr);
    EXPECT_EQ(f.kit.scheduler.PendingDelays(), std::vector<int>{10});
    // Runs the scheduled call by hand, so the test does not have to wait. The list keeps its five
    // rows afterwards.
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.popup->ChildPopup(), nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 5);
}

TEST(ExitChecklist, TheScreensFactoryMakesIt)
{
    Checklist f(1);
    // The popup is made but not presented, since the test asks just for its type. The returned
    // pointer owns it and frees it at the end of the test.
    TPopupPtr<TPopupHost> popup = f.popups.CreateExitCheckList();
    EXPECT_NE(dynamic_cast<TSubControllerExitCheckList*>(popup.get()), nullptr);
}
