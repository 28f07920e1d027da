/*
 * Gives the schedule tests a working set of controllers whose views only record what they are told
 * and hand back what a test typed. A test adds schedules and items, enters the list, calls the
 * controllers' click handlers, and then reads the view fields, the file and the counters of the
 * context. Adding goes through the anchor and saves each time, so save counters have to be read
 * after the setup. Switches that run in timed steps need FinishWaitSwitch before the current view
 * is checked. The default locale is changed for the fixture's lifetime and put back at its end.
 */
#pragma once

// The operating schedule and tiered-cost screens without a display: a screen
// test context with a saved anchor holding one open file, the fake of the
// application's side, recording views and the three schedule controllers
// registered behind a stand-in for the file overview.

#include "screens/files/home/HomeFixture.h"
#include "screens/files/schedules/ControllerNewOperatingSchedule.h"
#include "screens/files/schedules/ControllerOperatingSchedules.h"
#include "screens/files/schedules/ControllerViewEditOperatingSchedule.h"

#include <QCoreApplication>
#include <QThread>
#include <optional>

class TFakeOperatingSchedulesView : public IOperatingSchedulesView {
public:
    void InitializeToolHeader() override { ++toolHeaderInitialized; }
    void SetClientNavigationHeader() override { ++clientHeaders; }
    void SetUpList() override { ++listSetUps; }
    void ShowSchedules(const std::vector<TOperatingScheduleRow>& value) override
    {
        rows = value;
        // New rows start unchecked, so a rebuild of the list forgets earlier checks.
        checked.assign(value.size(), false);
    }
    void ShowScheduleCount(const TOperatingScheduleCount& value) override { count = value; }
    // at() throws for a row that is not shown, so a wrong row number fails the test.
    void ShowRowChecked(int row, bool value) override { checked.at(std::size_t(row)) = value; }
    void SetAddEnabled(bool enabled) override { addEnabled = enabled; }
    void SetRemoveEnabled(bool enabled) override { removeEnabled = enabled; }
    void SetFilterText(const QString& text) override { filterText = text; }

    QStringList Texts() const
    {
        QStringList texts;
        for (const TOperatingScheduleRow& row : rows)
            texts << row.text;
        return texts;
    }

    int toolHeaderInitialized = 0;
    int clientHeaders = 0;
    int listSetUps = 0;
    std::vector<TOperatingScheduleRow> rows;
    std::vector<bool> checked;
    TOperatingScheduleCount count;
    // The start values are the opposite of what entering an open file's list should give, so a
    // test notices if the controller never sets them.
    bool addEnabled = false;
    bool removeEnabled = true;
    QString filterText = QStringLiteral("not set");
};

class TFakeNewOperatingScheduleView : public INewOperatingScheduleView {
public:
    void InitializeToolHeader() override { }
    QString ScheduleName() const override { return name; }
    QString HoursPerYear() const override { return hours; }
    void ClearEdits() override
    {
        name.clear();
        hours.clear();
    }
    void ShowError(const QString& text) override { error = text; }

    QString name;
    QString hours;
    // Differs from an empty text, so a test can tell a cleared error from one that was never
    // written.
    QString error = QStringLiteral("not set");
};

// Shown and typed texts share the same fields. A test that leaves a field alone hands back exactly
// what the controller showed, as an untouched edit would.
class TFakeViewEditOperatingScheduleView : public IViewEditOperatingScheduleView {
public:
    void InitializeToolHeader() override { }
    void SetClientNavigationHeader() override { }
    void ShowSchedule(const QString& shownName, const QString& shownHours) override
    {
        name = shownName;
        hours = shownHours;
    }
    QString ScheduleName() const override { return name; }
    QString HoursPerYear() const override { return hours; }

    QString name;
    QString hours;
};

// Runs the presentation's wait steps (they go through Qt timers) until the
// switch under way has ended.
inline void FinishWaitSwitch(TPresentationController& presentation)
{
    // At most 1000 rounds of at least a millisecond each. If the switch has not ended by then, the
    // loop gives up and the test's next check of the view fails instead of hanging.
    for (int i = 0; i < 1000 && presentation.IsWaitSwitchUnderWay(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

class OperatingScheduleFixture {
public:
    OperatingScheduleFixture() : m_locale(QLocale()), files(context)
    {
        // The C locale makes number texts such as "0.5" read and print alike on every machine. It
        // is set before the controllers are created.
        QLocale::setDefault(QLocale::c());
        auto* manager = context.database.ObjectManager();
        context.application.settings = manager->Save(std::make_unique<TQXSettings>());
        manager->Flush();
        context.application.CheckAnchorObject();
        file = new TIBF_File;
        context.application.anchor->TransferFiles().Add(file);
        context.application.SaveAnchor();
        context.application.currentFile = file;
        // Created here and not as plain members, so that the file is already current and the
        // locale already set.
        list = std::make_unique<TControllerOperatingSchedules>(listView, context.Context(), files);
        create = std::make_unique<TControllerNewOperatingSchedule>(newView, context.Context());
        edit = std::make_unique<TControllerViewEditOperatingSchedule>(editView, context.Context(), files);
        auto& presentation = context.presentation;
        presentation.RegisterViewController(TViewEnum::CaseData, &overview);
        presentation.RegisterViewController(TViewEnum::Home, &overview);
        presentation.RegisterViewController(TViewEnum::OperatingSchedules, list.get());
        presentation.RegisterViewController(TViewEnum::NewOperatingSchedule, create.get());
        presentation.RegisterViewController(TViewEnum::ViewEditOperatingSchedule, edit.get());
    }
    // The default locale belongs to the whole process, so it is restored for the tests that
    // follow.
    ~OperatingScheduleFixture() { QLocale::setDefault(m_locale); }

    TIBF_OperatingSchedule* AddSchedule(const QString& name, std::optional<double> hours,
                                        std::optional<double> peak = std::nullopt)
    {
        auto* schedule = new TIBF_OperatingSchedule;
        schedule->SetName(name);
        schedule->SetHoursPerYear(hours);
        schedule->SetHoursPerYearInPeak(peak);
        schedule->SetFile(file);
        file->Operating_Schedules().Add(schedule);
        // Saves after each schedule, so that the database count matches the file's list at once.
        context.application.SaveAnchor();
        return schedule;
    }
    // An item at these hours in the file's only area.
    TIBF_AreaItem* AddItem(std::optional<double> hours)
    {
        // The first item creates the area and later ones join it.
        if (file->Areas().IsEmpty()) {
            auto* area = new TIBF_Area;
            area->SetFile(file);
            file->Areas().Add(area);
        }
        TIBF_Area* area = file->Areas()[0];
        auto* item = new TIBF_AreaItem;
        item->SetOperating_Schedule(hours);
        // Half the yearly hours, so 2000 gives 1000 and a test can tell the two values apart. An
        // item without hours gets no peak hours either.
        item->SetOperating_ScheduleInPeak(hours ? std::optional<double>(*hours / 2) : std::nullopt);
        item->SetArea(area);
        area->AreaItems().Add(item);
        context.application.SaveAnchor();
        return item;
    }
    // From the file overview to the list.
    void EnterList()
    {
        // The overview comes first, so the list has a screen behind it to return to.
        context.presentation.PresentView(TViewEnum::CaseData);
        context.presentation.PresentView(TViewEnum::OperatingSchedules);
    }
    int SchedulesInDatabase() const
    {
        return int(context.database.ObjectManager()->FindAll<TIBF_OperatingSchedule>().size());
    }

private:
    QLocale m_locale;

public:
    // Members are built in this order and destroyed in reverse: the context exists before the fake
    // application that takes it, and the controllers go before the views, the fake and the context
    // they were given.
    TScreenTestContext context;
    TFakeFileScreenApplication files;
    TStubScreen overview;
    TFakeOperatingSchedulesView listView;
    TFakeNewOperatingScheduleView newView;
    TFakeViewEditOperatingScheduleView editView;
    std::unique_ptr<TControllerOperatingSchedules> list;
    std::unique_ptr<TControllerNewOperatingSchedule> create;
    std::unique_ptr<TControllerViewEditOperatingSchedule> edit;
    TIBF_File* file = nullptr;
};
