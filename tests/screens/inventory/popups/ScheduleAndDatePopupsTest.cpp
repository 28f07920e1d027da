// The operating schedule and installation date/time popups over a real
// frame: the schedule picked for the opener's hours, a pick keeping the peak
// hours, edits without a number, "Now", and Cancel keeping the opener's values.

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "screens/inventory/popups/InventoryPopupsFixture.h"
#include "screens/inventory/popups/SubControllerInstallationDateTime.h"
#include "screens/inventory/popups/SubControllerOperatingSchedule.h"
#include "screens/inventory/popups/SubViewFrmInstallationDateTime.h"
#include "screens/inventory/popups/SubViewFrmOperatingSchedule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QValidator>
#include <gtest/gtest.h>

namespace {

// Fills the DTO before f.Open, since the popup shows what the DTO holds when it opens. The caller
// keeps the returned pointer for as long as it uses the view, and declares f first so that the
// popup is destroyed before the fixture.
TPopupPtr<TSubControllerOperatingSchedule> OpenSchedule(InventoryPopupsFile& f, double hours, double peak)
{
    auto popup = MakePopup<TSubControllerOperatingSchedule>(f.kit.Context());
    popup->dto().operatingHoursPerYear = hours;
    popup->dto().operatingHoursPerYearInPeak = peak;
    popup->dto().caption = QStringLiteral("Lamp");
    f.Open(*popup);
    return popup;
}

// A fixed clock for the length of a test.
struct FixedClock {
    explicit FixedClock(double now)
    {
        // The lambda holds its own copy of now, so the installed clock does not refer back to this
        // object.
        qern::SetClock([now] { return now; });
    }
    // The clock is shared by the whole process; the empty one keeps the fixed moment from leaking
    // into later tests.
    ~FixedClock() { qern::SetClock({}); }
};

} // namespace

TEST(OperatingSchedulePopup, TheOpenersHoursPickTheScheduleOfExactlyThatManyHours)
{
    struct Case {
        double hours;
        QString schedule;
        QString shown;
    };
    // 4380 is half of 365 * 24 = 8760 hours and picks "Half year"; one hour more matches no
    // schedule and falls back to "Manual Entry", so a nearest match would fail here.
    for (const Case& c :
         {Case{4380, "Half year", "4380"}, Case{4381, "Manual Entry", "4381"}, Case{1000, "Office", "1000"}}) {
        InventoryPopupsFile f;
        auto popup = OpenSchedule(f, c.hours, 250);
        TSubViewFrmOperatingSchedule& view = *popup->View();
        EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Operating Schedule for Lamp"));
        EXPECT_EQ(view.cbOperatingSchedules()->itemText(0), QStringLiteral("Manual Entry"));
        EXPECT_EQ(view.cbOperatingSchedules()->currentText(), c.schedule);
        EXPECT_EQ(view.edtHoursPerYear()->text(), c.shown);
        EXPECT_EQ(view.edtPeakHoursPerYear()->text(), QStringLiteral("250"));
        // One picture is enough, so only the first case takes it.
        if (c.hours == 4380)
            f.Screenshot(QStringLiteral("inventory_operating_schedule.png"));
    }
}

TEST(OperatingSchedulePopup, PickingAScheduleSetsTheHoursAndKeepsThePeakAndTypingPicksBack)
{
    InventoryPopupsFile f;
    // 4381 hours start the combo on "Manual Entry", so the pick below is a real change of
    // selection.
    auto popup = OpenSchedule(f, 4381, 300);
    TSubViewFrmOperatingSchedule& view = *popup->View();
    view.cbOperatingSchedules()->setCurrentText(QStringLiteral("Two shifts"));
    EXPECT_EQ(view.edtHoursPerYear()->text(), QStringLiteral("2000"));
    EXPECT_EQ(view.edtPeakHoursPerYear()->text(), QStringLiteral("300"));

    // QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for the user's own
    // typing; the test emits it by hand to stand for a typed 1000.
    view.edtHoursPerYear()->setText(QStringLiteral("1000"));
    emit view.edtHoursPerYear()->textEdited(QStringLiteral("1000"));
    EXPECT_EQ(view.cbOperatingSchedules()->currentText(), QStringLiteral("Office"));
    // No schedule has 1001 hours, so the combo goes back to "Manual Entry". Unlike the pick of
    // "Two shifts", that change must not write hours into the edit.
    view.edtHoursPerYear()->setText(QStringLiteral("1001"));
    emit view.edtHoursPerYear()->textEdited(QStringLiteral("1001"));
    EXPECT_EQ(view.cbOperatingSchedules()->currentText(), QStringLiteral("Manual Entry"));
    EXPECT_EQ(view.edtHoursPerYear()->text(), QStringLiteral("1001")); // the pick left the typing alone

    // Done hands over the typed 1001, not the 2000 of the earlier pick, and the peak of 300 that
    // no step touched.
    view.btnDone()->click();
    EXPECT_EQ(f.closed, 1);
    EXPECT_TRUE(popup->dto().doChange);
    EXPECT_EQ(popup->dto().operatingHoursPerYear, 1001);
    EXPECT_EQ(popup->dto().operatingHoursPerYearInPeak, 300);
}

TEST(OperatingSchedulePopup, DoneTakesNumbersAndStaysOnATextThatIsNone)
{
    struct Case {
        QString hours, peak;
        bool taken;
        double expectedHours, expectedPeak;
    };
    // The last two rows spoil one edit each, first the hours and then the peak: a single text that
    // is no number is enough to refuse both.
    for (const Case& c : {Case{"2000", "40", true, 2000, 40}, Case{"12x", "40", false, 1000, 500},
                          Case{"2000", "1.2.5", false, 1000, 500}}) {
        // Names the row in a failure message, as all rows share the same expectations.
        SCOPED_TRACE((c.hours + " / " + c.peak).toStdString());
        InventoryPopupsFile f;
        auto popup = OpenSchedule(f, 1000, 500);
        TypeOver(popup->View()->edtHoursPerYear(), c.hours);
        TypeOver(popup->View()->edtPeakHoursPerYear(), c.peak);
        popup->View()->btnDone()->click();
        EXPECT_EQ(popup->dto().doChange, c.taken);
        // A refused Done leaves the popup open, so the fixture counts no close.
        EXPECT_EQ(f.closed, c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(popup->dto().operatingHoursPerYear, c.expectedHours);
            EXPECT_EQ(popup->dto().operatingHoursPerYearInPeak, c.expectedPeak);
        }
    }
}

TEST(OperatingSchedulePopup, TheHourEditsTakeDigitsOnly)
{
    InventoryPopupsFile f;
    auto popup = OpenSchedule(f, 1000, 500);
    for (TQuendraEdit* edit : {popup->View()->edtHoursPerYear(), popup->View()->edtPeakHoursPerYear()}) {
        const TNumberEntry* entry = TNumberEntry::Of(edit);
        // ASSERT ends the test here, so a missing entry is never dereferenced below.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Takes(), kWholeNumberCharacters);
    }
}

TEST(OperatingSchedulePopup, CancelAndTheCoverKeepTheOpenersValues)
{
    // Both ways out, the Cancel button and a tap on the cover, must give the same result.
    for (bool cover : {false, true}) {
        InventoryPopupsFile f;
        auto popup = OpenSchedule(f, 1000, 500);
        popup->dto().doChange = true; // what Cancel must clear
        // A changed number and an empty text: had either way out stored the edits, the hours would
        // no longer be 1000 or the peak 500.
        popup->View()->edtHoursPerYear()->setText(QStringLiteral("3000"));
        popup->View()->edtPeakHoursPerYear()->clear();
        if (cover)
            popup->CoverTapped();
        else
            popup->View()->btnCancel()->click();
        EXPECT_EQ(f.closed, 1);
        EXPECT_FALSE(popup->dto().doChange);
        EXPECT_EQ(popup->dto().operatingHoursPerYear, 1000);
        EXPECT_EQ(popup->dto().operatingHoursPerYearInPeak, 500);
    }
}

TEST(InstallationDateTimePopup, NowThenDoneGivesThatMomentAndCancelAfterNowKeepsTheOpenersValue)
{
    const double opened = qern::EncodeDateTime({2024, 2, 29, 8, 15, 30, 0});
    const double now = qern::EncodeDateTime({2025, 11, 3, 17, 42, 9, 0});
    // Set before the popups are made and kept through both rounds, so "Now" means the same moment
    // in each.
    FixedClock clock(now);
    for (bool done : {true, false}) {
        InventoryPopupsFile f;
        auto popup = MakePopup<TSubControllerInstallationDateTime>(f.kit.Context());
        popup->dto().installationDateTime.value = opened;
        popup->dto().caption = QStringLiteral("Lamp");
        f.Open(*popup);
        TSubViewFrmInstallationDateTime& view = *popup->View();
        EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Installation Date/Time for Lamp"));
        EXPECT_EQ(view.DEInstallationDate()->date(), QDate(2024, 2, 29));
        EXPECT_EQ(view.TEInstallationTime()->time(), QTime(8, 15, 30));
        EXPECT_EQ(view.btnNow()->width(), 64);
        if (done)
            f.Screenshot(QStringLiteral("inventory_installation_datetime.png"));

        // "Now" moves only the two edits. The DTO keeps the opener's moment until Done, which the
        // Cancel round proves by still finding it there.
        view.btnNow()->click();
        EXPECT_EQ(view.DEInstallationDate()->date(), QDate(2025, 11, 3));
        if (done)
            view.btnDone()->click();
        else
            view.btnCancel()->click();
        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(popup->dto().doChange, done);
        // The value counts days, so 1e-9 is under a tenth of a millisecond; a result one second
        // off (about 1.2e-5) fails.
        EXPECT_NEAR(popup->dto().installationDateTime.value, done ? now : opened, 1e-9);
    }
}

TEST(InstallationDateTimePopup, DoneGivesTheDatesDayPlusTheTimesFraction)
{
    InventoryPopupsFile f;
    auto popup = MakePopup<TSubControllerInstallationDateTime>(f.kit.Context());
    f.Open(*popup);
    popup->View()->DEInstallationDate()->setDate(QDate(2023, 3, 15));
    popup->View()->TEInstallationTime()->setTime(QTime(18, 0));
    popup->View()->btnDone()->click();
    EXPECT_TRUE(popup->dto().doChange);
    // 18:00 is 18 / 24 = 0.75 of a day, added to the whole number of the date.
    EXPECT_NEAR(popup->dto().installationDateTime.value, qern::EncodeDate(2023, 3, 15) + 0.75, 1e-9);
}
