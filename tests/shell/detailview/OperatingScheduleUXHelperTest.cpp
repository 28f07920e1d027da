/*
 * Exercises the static functions that keep a combo box of operating schedules and a line edit of
 * yearly hours in step. The first two tests build schedules and widgets of their own, call the
 * change functions directly instead of through widget signals, and read the combo and the edit
 * back. The last one feeds texts to the message function and reads what reached the fake
 * application context.
 */
#include "shell/detailview/OperatingScheduleUXHelper.h"
#include "FakeApplicationContext.h"
#include "model/entities/BuildingFoundation.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The list holds plain pointers into owned. The objects sit on the heap, so they stay put when the
// vector grows, but the list must not be used after this struct is gone.
struct Schedules {
    std::vector<std::unique_ptr<TIBF_OperatingSchedule>> owned;
    TOperatingScheduleUXHelper::TSchedules list;
    void Add(const QString& name, Nullable<double> hours)
    {
        owned.push_back(std::make_unique<TIBF_OperatingSchedule>());
        owned.back()->SetName(name);
        owned.back()->SetHoursPerYear(hours);
        list << owned.back().get();
    }
};
} // namespace

TEST(OperatingScheduleUXHelper, ComboSelectionFollowsTheHours)
{
    Schedules s;
    s.Add(QStringLiteral("No hours"), std::nullopt);
    s.Add(QStringLiteral("Office"), 2000.0);
    s.Add(QStringLiteral("Store"), 3000.0);
    struct Case {
        Nullable<double> value;
        bool manual;
        QString selected;
    };
    // 2500 matches no schedule: in manual mode that selects Manual Entry, otherwise the schedule
    // whose hours are null. A null value in manual mode is still Manual Entry, although "No hours"
    // has null hours too.
    const Case cases[] = {
        {2000.0, true, QStringLiteral("Office")},
        {2000.0, false, QStringLiteral("Office")},
        {2500.0, true, QStringLiteral("Manual Entry")},
        {2500.0, false, QStringLiteral("No hours")},
        {std::nullopt, true, QStringLiteral("Manual Entry")},
    };
    for (const Case& c : cases) {
        QComboBox cb;
        QLineEdit edit;
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(&cb, &edit, s.list, c.value, c.manual);
        EXPECT_EQ(cb.currentText(), c.selected) << c.value.value_or(-1) << c.manual;
        // The edit shows the value itself, matched or not: 2500 gives "2500", null gives an empty
        // text.
        EXPECT_EQ(edit.text(), c.value ? QString::number(*c.value) : QString());
    }
    EXPECT_EQ(TOperatingScheduleUXHelper::GetNameFromHoursPerYear(3000, s.list), QStringLiteral("Store"));
    // Zero hours are not the same as no hours, so the schedule with null hours is not found.
    EXPECT_EQ(TOperatingScheduleUXHelper::GetNameFromHoursPerYear(0, s.list), QStringLiteral("Manual Entry"));
}

TEST(OperatingScheduleUXHelper, ChangesBetweenComboAndEdit)
{
    Schedules s;
    s.Add(QStringLiteral("No hours"), std::nullopt);
    s.Add(QStringLiteral("Office"), 2000.0);
    QComboBox cb;
    QLineEdit edit;
    TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(&cb, &edit, s.list, 1234.0, true);
    cb.setCurrentText(QStringLiteral("Office"));
    TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(s.list, &cb, &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("2000"));
    // A schedule without hours leaves the edit alone.
    cb.setCurrentText(QStringLiteral("No hours"));
    TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(s.list, &cb, &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("2000"));

    edit.setText(QStringLiteral("2000"));
    // Moved off Office first, so that Office below can only come from the call.
    cb.setCurrentIndex(0);
    TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(s.list, &cb, &edit);
    EXPECT_EQ(cb.currentText(), QStringLiteral("Office"));
    // A text that is no number leaves the selection as it was.
    edit.setText(QStringLiteral("abc"));
    TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(s.list, &cb, &edit);
    EXPECT_EQ(cb.currentText(), QStringLiteral("Office"));
    // 17 is a number but no schedule has it, so the selection goes back to the first entry.
    edit.setText(QStringLiteral("17"));
    TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(s.list, &cb, &edit);
    EXPECT_EQ(cb.currentIndex(), 0);

    // Starts at 5 to show that a failed read leaves the caller's value untouched.
    Nullable<double> value = 5.0;
    edit.setText(QStringLiteral("x"));
    EXPECT_FALSE(TOperatingScheduleUXHelper::TryGetValueFromEdit(&edit, value));
    EXPECT_EQ(value, 5.0);
    edit.setText(QStringLiteral("12.5"));
    EXPECT_TRUE(TOperatingScheduleUXHelper::TryGetValueFromEdit(&edit, value));
    EXPECT_EQ(value, 12.5);
}

TEST(OperatingScheduleUXHelper, HoursMessages)
{
    FakeApplicationContext app;
    // Five texts give three messages: 1 is the lowest value accepted and 2000 passes as well.
    for (const char* text : {"", "abc", "0.5", "1", "2000"})
        TOperatingScheduleUXHelper::ShowNotAValidValueMessage(QString::fromLatin1(text));
    EXPECT_EQ(app.messages,
              (QStringList{QStringLiteral("Hours per Year must not be empty"),
                           QStringLiteral("Hours per Year is not a valid floating point number"),
                           QStringLiteral("Hours per Year must be greater than or equal 1.")}));
}
