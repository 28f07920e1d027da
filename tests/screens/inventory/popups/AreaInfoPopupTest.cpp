// The area info popup over a real frame: what it shows of an existing and a
// new area, the name test, the dimensions, the default schedule's question
// with both answers, a new area, and Cancel.

#include "components/controls/QuendraEdit.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "screens/inventory/popups/InventoryPopupsFixture.h"
#include "screens/inventory/popups/SubControllerLVAreaInfo.h"
#include "screens/inventory/popups/SubViewFrmLVAreaInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Base for the tests that open the popup themselves: fill the dto, open, drive the view's edits
// and buttons, then read the outcome from the close counter, the recorded prompts, the save
// counters and the area. The popup is a member so that the view reference Open returns stays
// usable for the rest of the test, and as a member of the derived struct it is destroyed before
// the kit and the file it works on.
struct AreaInfo : InventoryPopupsFile {
    TPopupPtr<TSubControllerLVAreaInfo> popup;

    // A null area asks for a new one, named by areaName; for an existing area the name can stay
    // empty, since the edit shows the area's own. The dto has to be filled before the popup opens,
    // because the view's first contents come from it.
    TSubViewFrmLVAreaInfo& Open(TIBF_Area* area, const QString& areaName = QString())
    {
        popup = MakePopup<TSubControllerLVAreaInfo>(kit.Context());
        popup->dto().area = area;
        popup->dto().areaName = areaName;
        // The qualifier is needed: this struct's Open hides the base's by name, so a plain
        // Open(*popup) would not compile.
        InventoryPopupsFile::Open(*popup);
        return *popup->View();
    }
    // Types hours into the edit as the assessor would (the combo follows).
    static void TypeHours(TSubViewFrmLVAreaInfo& view, const QString& text) { TypeOver(view.edtHoursPerYear(), text); }
    // One entry per kitchen item in item order, null for an item without a schedule, so a
    // comparison also shows which item moved. The fixture starts with 1000, 1000, 1500 and null.
    QList<Nullable<double>> KitchenSchedules() const
    {
        QList<Nullable<double>> result;
        for (TIBF_AreaItem* item : kitchen->AreaItems())
            result << item->Operating_Schedule();
        return result;
    }
};

} // namespace

TEST(AreaInfoPopup, ShowsTheAreaWithSortedTypesItsScheduleAndAtLeastOneIdenticalArea)
{
    // A missing count and a count of 0 must both read as one area, while 3 is shown as it is.
    for (const Nullable<int>& count : {Nullable<int>(), Nullable<int>(0), Nullable<int>(3)}) {
        AreaInfo f;
        f.kitchen->SetAreaCount(count);
        TSubViewFrmLVAreaInfo& view = f.Open(f.kitchen);
        EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Area Info"));
        EXPECT_EQ(view.edtAreaName()->text(), QStringLiteral("Kitchen"));
        EXPECT_EQ(view.edtWidth()->text(), QStringLiteral("10"));
        EXPECT_EQ(view.edtDepth()->text(), QStringLiteral("12.5"));
        // A height that is not set shows as empty text, not as 0.
        EXPECT_EQ(view.edtHeight()->text(), QString());
        // 10 * 12.5 = 125.
        EXPECT_EQ(view.lblSquareFootage()->text(), QStringLiteral("125"));
        EXPECT_EQ(view.lblAreaCount()->text(), count.value_or(0) > 0 ? QStringLiteral("3") : QStringLiteral("1"));
        QStringList types;
        for (int i = 0; i < view.cbAreaType()->count(); ++i)
            types << view.cbAreaType()->itemText(i);
        // Comparing the whole list catches a wrong order and a duplicate as well as a missing
        // type.
        EXPECT_EQ(types, (QStringList{"Basement", "Kitchen", "Office"}));
        EXPECT_EQ(view.cbAreaType()->currentText(), QStringLiteral("Kitchen")); // "KITCHEN" stored
        EXPECT_EQ(view.cbOperatingSchedules()->itemText(0), QStringLiteral("Manual Entry"));
        // The combo finds its entry by the hours: the kitchen's 1000 is the schedule named Office.
        EXPECT_EQ(view.cbOperatingSchedules()->currentText(), QStringLiteral("Office"));
        EXPECT_EQ(view.edtHoursPerYear()->text(), QStringLiteral("1000"));
        // One picture will do; the other counts would write to the same file name.
        if (count == 3)
            f.Screenshot(QStringLiteral("inventory_area_info.png"));
    }
}

TEST(AreaInfoPopup, TheNameTestComparesExactlyWithTheOtherAreas)
{
    struct Case {
        const char* what;
        bool newArea;
        QString name;
        bool accepted;
    };
    // The area's own name does not count as taken, and a name that differs in case counts as
    // another name. An exact match is refused for an existing and for a new area alike.
    for (const Case& c :
         {Case{"own name", false, "Kitchen", true}, Case{"another area's name in other case", false, "OFFICE", true},
          Case{"another area's name", false, "Office", false},
          Case{"an existing name for a new area", true, "Office", false},
          Case{"a fresh name for a new area", true, "Porch", true}}) {
        SCOPED_TRACE(c.what);
        AreaInfo f;
        TSubViewFrmLVAreaInfo& view = f.Open(c.newArea ? nullptr : f.kitchen, c.newArea ? c.name : QString());
        view.edtAreaName()->setText(c.name);
        // A second changed field, so that a refusal can be seen to hold back the width along with
        // the name.
        view.edtWidth()->setText(QStringLiteral("4"));
        const int areasBefore = f.file->Areas().Count();
        view.btnDone()->click();

        EXPECT_EQ(f.closed, c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_TRUE(f.kit.prompts.Texts().isEmpty());
            // For a new area the dto opened with null, so Done must have put the made area there.
            // The next lines dereference it, hence ASSERT.
            ASSERT_NE(f.popup->dto().area, nullptr);
            EXPECT_EQ(f.popup->dto().area->Name(), c.name);
            EXPECT_EQ(f.popup->dto().area->Width(), Nullable<double>(4.0));
            EXPECT_EQ(f.file->Areas().Count(), areasBefore + (c.newArea ? 1 : 0));
        } else {
            EXPECT_EQ(f.kit.prompts.Texts(), QStringList{TSubControllerLVAreaInfo::kNotUniqueText});
            EXPECT_EQ(f.file->Areas().Count(), areasBefore);
            // The name is tested before the first save anchor, so a refusal leaves no trace of a
            // save.
            EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
            EXPECT_EQ(f.kitchen->Name(), QStringLiteral("Kitchen"));
            EXPECT_EQ(f.kitchen->Width(), Nullable<double>(10.0));
            // The typed name belongs to the office, so this also shows that the refused width did
            // not land there.
            EXPECT_EQ(f.office->Width(), Nullable<double>());
            // Still open and usable: Done again once the name is free.
            EXPECT_TRUE(view.btnDone()->isEnabled());
            view.edtAreaName()->setText(QStringLiteral("Pantry"));
            view.btnDone()->click();
            EXPECT_EQ(f.closed, 1);
        }
    }
}

TEST(AreaInfoPopup, DimensionsThatAreNoNumberAreRefusedAndEmptyOnesStoredAsNull)
{
    AreaInfo f;
    TSubViewFrmLVAreaInfo& view = f.Open(f.kitchen);
    const Nullable<double> width = f.kitchen->Width();
    // One bad text beside good changes in the other fields: Done has to refuse over the width
    // alone.
    TypeOver(view.edtWidth(), QStringLiteral("abc"));
    TypeOver(view.edtDepth(), QString());
    TypeOver(view.edtHeight(), QStringLiteral("2.75"));
    view.cbAreaType()->setCurrentText(QStringLiteral("Basement"));
    view.btnDone()->click(); // a text that is no number: Done says why and stays
    EXPECT_EQ(f.closed, 0);
    EXPECT_EQ(f.kitchen->Width(), width);
    // Emptying the edit is enough to get past the refusal, as empty text means no value and is no
    // error.
    TypeOver(view.edtWidth(), QString());
    view.btnDone()->click();
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.kitchen->Width(), Nullable<double>());
    EXPECT_EQ(f.kitchen->Depth(), Nullable<double>());
    EXPECT_EQ(f.kitchen->Height(), Nullable<double>(2.75));
    EXPECT_EQ(f.kitchen->AreaType(), QStringLiteral("Basement"));
    // Both calls belong to the second Done; had the refused one set an anchor, the count would be
    // higher.
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 2); // before and after the fields
}

TEST(AreaInfoPopup, AChangedDefaultScheduleAsksAndYesMovesOnlyTheItemsOnTheOldSchedule)
{
    struct Case {
        bool yes;
        QList<Nullable<double>> expected;
    };
    // The items are matched by their hours. Yes turns both 1000s into 2000 and leaves 1500 and
    // null alone; No leaves all four as they were.
    for (const Case& c : {Case{true, {2000.0, 2000.0, 1500.0, Nullable<double>()}},
                          Case{false, {1000.0, 1000.0, 1500.0, Nullable<double>()}}}) {
        SCOPED_TRACE(c.yes ? "Yes" : "No");
        AreaInfo f;
        TSubViewFrmLVAreaInfo& view = f.Open(f.kitchen);
        AreaInfo::TypeHours(view, QStringLiteral("2000"));
        EXPECT_EQ(view.cbOperatingSchedules()->currentText(), QStringLiteral("Two shifts"));
        // The answer must be in place before the click, because the question is asked and answered
        // while Done runs.
        f.kit.prompts.Script({c.yes});
        view.btnDone()->click();

        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(
            f.kit.prompts.Texts(),
            QStringList{QStringLiteral("The default operating schedule has changed from \r\nOffice (1000)\r\nto\r\n"
                                       "Two shifts (2000)\r\n\r\nDo you want to apply this change to all items "
                                       "in this Area that used the old operating schedule?")});
        // The answer decides about the items alone; the area's own default becomes 2000 either
        // way.
        EXPECT_EQ(f.kitchen->Default_Operating_Schedule(), Nullable<double>(2000.0));
        EXPECT_EQ(f.KitchenSchedules(), c.expected);
    }
}

TEST(AreaInfoPopup, AnUnchangedOrClearedScheduleAndANewAreaNeverAsk)
{
    struct Case {
        const char* what;
        bool newArea;
        QString hours;
        Nullable<double> stored;
    };
    // No question comes when the hours are the same as before, when there is no new schedule to
    // move items to, or when the area is new and had no old one.
    for (const Case& c : {Case{"unchanged", false, "1000", 1000.0}, Case{"cleared", false, "", Nullable<double>()},
                          Case{"new area", true, "4380", 4380.0}}) {
        SCOPED_TRACE(c.what);
        AreaInfo f;
        TSubViewFrmLVAreaInfo& view = f.Open(c.newArea ? nullptr : f.kitchen, QStringLiteral("Porch"));
        if (c.newArea) {
            // A new area starts on the file's default schedule.
            EXPECT_EQ(view.edtHoursPerYear()->text(), QStringLiteral("2000"));
            EXPECT_EQ(view.cbOperatingSchedules()->currentText(), QStringLiteral("Two shifts"));
            EXPECT_EQ(view.lblAreaCount()->text(), QStringLiteral("1"));
            EXPECT_EQ(view.edtAreaName()->text(), QStringLiteral("Porch"));
        }
        // Typed after the checks above, so for a new area 4380 replaces the 2000 it started on.
        AreaInfo::TypeHours(view, c.hours);
        view.btnDone()->click(); // an unexpected question raises in the recording prompts

        EXPECT_EQ(f.closed, 1);
        EXPECT_TRUE(f.kit.prompts.Texts().isEmpty());
        ASSERT_NE(f.popup->dto().area, nullptr);
        EXPECT_EQ(f.popup->dto().area->Default_Operating_Schedule(), c.stored);
        // The kitchen's items stay put even when its default is cleared.
        EXPECT_EQ(f.KitchenSchedules(), (QList<Nullable<double>>{1000.0, 1000.0, 1500.0, Nullable<double>()}));
    }
}

TEST(AreaInfoPopup, HoursThatAreNoNumberKeepDoneFromClosing)
{
    AreaInfo f;
    TSubViewFrmLVAreaInfo& view = f.Open(f.kitchen, QStringLiteral("Porch"));
    // Unlike empty text, which is stored as null, a word is refused.
    AreaInfo::TypeHours(view, QStringLiteral("many"));
    view.btnDone()->click();
    EXPECT_EQ(f.closed, 0);
    EXPECT_EQ(f.kitchen->Default_Operating_Schedule(), Nullable<double>(1000.0));
}

TEST(AreaInfoPopup, ANewAreaIsMadeWithItsHistoryAndSaved)
{
    AreaInfo f;
    TSubViewFrmLVAreaInfo& view = f.Open(nullptr, QStringLiteral("Porch"));
    view.edtHeight()->setText(QStringLiteral("3"));
    view.btnDone()->click();
    TIBF_Area* area = f.popup->dto().area;
    ASSERT_NE(area, nullptr);
    // The kitchen and the office were there already, so the new area is the third.
    EXPECT_EQ(f.file->Areas().Count(), 3);
    EXPECT_EQ(area->File(), f.file);
    // Both halves are needed: the nullable could hold a value that is itself a null id.
    EXPECT_TRUE(area->CompareID().has_value() && !area->CompareID()->isNull());
    // The history is searched as text, and printed in full when the stage is not found in it.
    EXPECT_TRUE(area->History().value_or(QString()).contains(QStringLiteral("\"stageID\":2")))
        << area->History().value_or(QString()).toStdString();
    EXPECT_TRUE(f.kit.database.ObjectManager()->IsManaged(area));
    EXPECT_EQ(area->Height(), Nullable<double>(3.0));
}

TEST(AreaInfoPopup, CancelAndTheCoverWriteNothingAndClose)
{
    for (bool cover : {false, true}) {
        AreaInfo f;
        TSubViewFrmLVAreaInfo& view = f.Open(f.kitchen);
        // Name, width and hours are all changed first, so a write of one of them before closing
        // would show below.
        view.edtAreaName()->setText(QStringLiteral("Scullery"));
        view.edtWidth()->setText(QStringLiteral("99"));
        AreaInfo::TypeHours(view, QStringLiteral("2000"));
        if (cover)
            f.popup->CoverTapped();
        else
            view.btnCancel()->click();
        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(f.kitchen->Name(), QStringLiteral("Kitchen"));
        EXPECT_EQ(f.kitchen->Width(), Nullable<double>(10.0));
        EXPECT_EQ(f.kitchen->Default_Operating_Schedule(), Nullable<double>(1000.0));
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
        EXPECT_EQ(f.kit.application.updateHashCalls, 0);
    }
}

TEST(AreaInfoPopup, TheScreensPopupFactoryMakesItForTheTypedName)
{
    // The plain base is used here, as the factory makes the popup that AreaInfo would otherwise
    // make.
    InventoryPopupsFile f;
    TInventoryPopups popups(f.kit.Context());
    // The cast gives both list elements the same pointer type; a bare nullptr would stop the
    // loop's list from being deduced.
    for (TIBF_Area* area : {f.kitchen, static_cast<TIBF_Area*>(nullptr)}) {
        TPopupPtr<TPopupHost> popup = popups.CreateAreaInfo(area, QStringLiteral("Kitchen"));
        // The factory hands back the general host type, so the cast proves which popup it made.
        auto* areaInfo = dynamic_cast<TSubControllerLVAreaInfo*>(popup.get());
        ASSERT_NE(areaInfo, nullptr);
        EXPECT_EQ(areaInfo->dto().area, area);
        EXPECT_EQ(areaInfo->dto().areaName, QStringLiteral("Kitchen"));
        // The factory makes and fills the popup but does not show it; that step is left to the
        // caller.
        EXPECT_FALSE(popup->IsPresented());
    }
}
