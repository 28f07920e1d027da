// A close or a stop over a screen that refuses to be left, each entered over
// a stored value its own rule refuses (a utility without a provider, a rate
// out of range, schedule hours that do not read): the screen's leave work
// does not run, so the data file is byte for byte as it was, and the window
// closes (after a stop the event loop ends with 0). A screen whose close
// steps back anyway (New Operating Schedule's close cancels) stores nothing.
// The window's close (the user's own) asks once, with the screen's reason,
// whether to close without the screen's changes; going back keeps the window
// and the screen with its edits. A number typed that the box cannot take
// refuses the window's close the same way: the close asks, naming the text,
// and its Yes stores nothing of the screen. A stop cannot ask: it stores the
// screen's other edits, the box keeping its stored number, and the log names
// the text not kept. An open popup is answered as its Cancel would be before
// the screen is left.

#include "LogCapture.h"
#include "TypeOver.h"
#include "components/controls/NumberEntry.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/SqliteConnection.h"
#include "screens/ComposedApplication.h"
#include "screens/files/notes/SubControllerTextNote.h"
#include "shell/app/OwedSyncEnd.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/StopSignals.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kAppID = QStringLiteral("{61111111-2222-3333-4444-555555555555}");

struct TUtilityRow {
    QString provider;
    double usage;
    double cost;
};

// Signed in, one file of a program without value lists (the provider is a
// plain edit) with one Electricity utility and one schedule.
void StoreDevice(ComposedApplication& a, const TUtilityRow& electricity, const char* hoursSql)
{
    a.StoreSignedInSettings(kAppID, QStringLiteral("http://127.0.0.1:9"), true);
    auto* program = new TIBF_Program;
    program->SetTitle(QStringLiteral("Efficiency Plus"));
    a.Om().Save(program);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileID(QStringLiteral("F-Mill"));
    file->SetProgram(program);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Mill Pond Press"));
    file->SetClientInfo(client);
    auto* utility = new TIBF_Utility;
    utility->SetFuelType(QStringLiteral("Electricity"));
    utility->SetName(electricity.provider);
    utility->SetUsage(electricity.usage);
    utility->SetCost(electricity.cost);
    utility->SetAccountNumber(QStringLiteral("A-1"));
    utility->SetFile(file);
    file->Utilities().Add(utility);
    auto* schedule = new TIBF_OperatingSchedule;
    schedule->SetName(QStringLiteral("Office hours"));
    schedule->SetHoursPerYear(2600);
    schedule->SetFile(file);
    file->Operating_Schedules().Add(schedule);
    anchor->TransferFiles().Add(file);
    a.Om().Save(anchor);
    a.Om().Flush();
    // A value no box writes, as another program or a server may leave it.
    if (hoursSql)
        a.Om().Connection().Execute(
            QStringLiteral("UPDATE IBF_OperatingSchedule SET HoursPerYear = %1").arg(QString::fromLatin1(hoursSql)));
    a.app.Database()->ClearObjectManager();
}

struct TRefusalCase {
    const char* name;
    TUtilityRow electricity;
    const char* hoursSql; // stored as SQL writes it; null: 2600
    QList<TViewEnum> path; // entered in order from the file's overview
    bool refuses; // the close's step back is refused
};

const TRefusalCase kCases[] = {
    {"Building Info, a utility stored without a provider",
     {QString(), 1000, 100},
     nullptr,
     {TViewEnum::BuildingInfo},
     true},
    {"Building Info, a rate out of range",
     {QStringLiteral("City Power"), 40300, 1},
     nullptr,
     {TViewEnum::BuildingInfo},
     true},
    {"Operating Schedule, hours that do not read",
     {QStringLiteral("City Power"), 1000, 100},
     "9e999",
     {TViewEnum::OperatingSchedules, TViewEnum::ViewEditOperatingSchedule},
     true},
    {"New Operating Schedule, hours empty",
     {QStringLiteral("City Power"), 1000, 100},
     nullptr,
     {TViewEnum::OperatingSchedules, TViewEnum::NewOperatingSchedule},
     false},
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class TEnd { Stop, Close };

// The case's device stored, the program started and the case's screens
// entered from the file's overview.
void Enter(ComposedApplication& a, const TRefusalCase& c)
{
    StoreDevice(a, c.electricity, c.hoursSql);
    a.Start();
    auto* navigation = a.app.presentationController();
    ASSERT_EQ(navigation->CurrentView(), TViewEnum::Home);
    TIBF_File* file = a.Om().FindAll<TIBF_File>().at(0);
    a.app.SetCurrentFile(file);
    a.app.currentOperatingSchedule = file->Operating_Schedules().At(0);
    ASSERT_TRUE(navigation->PresentView(TViewEnum::CaseData));
    for (const TViewEnum view : c.path)
        ASSERT_TRUE(navigation->PresentView(view));
    QApplication::processEvents();
}

} // namespace

TEST(RefusedLeaveAtClose, NeitherAStopNorTheWindowsCloseRunsTheLeaveWorkOfAScreenThatRefuses)
{
    for (const TRefusalCase& c : kCases)
        for (const TEnd end : {TEnd::Stop, TEnd::Close}) {
            SCOPED_TRACE(std::string(c.name) + (end == TEnd::Stop ? ", a stop" : ", the window's close"));
            ComposedApplication a;
            Enter(a, c);
            if (HasFatalFailure())
                return;
            auto* navigation = a.app.presentationController();
            const TViewEnum entered = c.path.last();
            ASSERT_EQ(navigation->CurrentView(), entered);
            // What the rule refuses is what the device holds, not an edit.
            a.Om().Flush();
            const QString path = a.app.Database()->FileName();
            const QByteArray before = FileBytes(path);
            ASSERT_FALSE(before.isEmpty());

            if (end == TEnd::Stop) {
                const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
                QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
                EXPECT_EQ(RunTheLoopAtMost(30000), 0);
            } else {
                BoxAnswerer boxes;
                // Asked whether to close without the screen's changes: yes.
                if (c.refuses)
                    a.prompts.Script({true});
                EXPECT_TRUE(a.window.close());
                // In a box of its own or through the application's messages.
                if (c.refuses)
                    EXPECT_FALSE(boxes.texts.isEmpty() && a.prompts.Texts().isEmpty())
                        << "the screen said why it stays";
                EXPECT_EQ(a.prompts.UnusedAnswers(), 0) << "the close asked";
            }
            if (end == TEnd::Stop)
                for (const TRecordedPrompt& prompt : a.prompts.Prompts())
                    EXPECT_NE(prompt.kind, TPromptKind::YesNo) << "a stop asks nothing: " << prompt.text.toStdString();
            EXPECT_FALSE(a.window.isVisible());
            EXPECT_EQ(navigation->CurrentView() == entered, c.refuses);
            EXPECT_TRUE(FileBytes(path) == before) << "the data file changed";
        }
}

TEST(RefusedLeaveAtClose, TheWindowsCloseAsksOnceAndGoingBackKeepsTheScreenAndItsEdits)
{
    const TRefusalCase& c = kCases[0]; // Building Info, a utility stored without a provider
    ComposedApplication a;
    Enter(a, c);
    if (HasFatalFailure())
        return;
    auto* navigation = a.app.presentationController();
    a.Om().Flush();
    const QString path = a.app.Database()->FileName();
    const QByteArray before = FileBytes(path);
    // An edit no rule refuses, beside the one the rule refuses.
    QLineEdit* account = nullptr;
    for (QLineEdit* edit : a.window.Page(TViewEnum::BuildingInfo)->findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->text() == QStringLiteral("A-1"))
            account = edit;
    ASSERT_NE(account, nullptr);
    account->setText(QStringLiteral("A-2"));

    // Go back.
    a.prompts.Script({false});
    BoxAnswerer boxes;
    EXPECT_FALSE(a.window.close());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(a.prompts.UnusedAnswers(), 0);
    const TRecordedPrompt asked = a.prompts.Prompts().back();
    EXPECT_EQ(asked.kind, TPromptKind::YesNo);
    EXPECT_TRUE(asked.text.contains(CloseWithoutChangesQuestion(QStringLiteral("Building Info"))))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("Electricity"))) << "with the screen's own reason";
    EXPECT_TRUE(boxes.texts.isEmpty()) << "asked once: " << boxes.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(a.window.isVisible());
    EXPECT_EQ(navigation->CurrentView(), TViewEnum::BuildingInfo);
    EXPECT_EQ(account->text(), QStringLiteral("A-2"));
    EXPECT_TRUE(FileBytes(path) == before) << "the data file changed";

    // Close without the changes.
    a.prompts.Script({true});
    EXPECT_TRUE(a.window.close());
    EXPECT_EQ(a.prompts.UnusedAnswers(), 0);
    EXPECT_FALSE(a.window.isVisible());
    EXPECT_TRUE(FileBytes(path) == before) << "the data file changed";
}

namespace {

QLineEdit* EditShowing(QWidget* page, const QString& text)
{
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->text() == text)
            return edit;
    return nullptr;
}

const TRefusalCase kScheduleEdit = {"Operating Schedule, hours typed that do not read",
                                    {QStringLiteral("City Power"), 1000, 100},
                                    nullptr,
                                    {TViewEnum::OperatingSchedules, TViewEnum::ViewEditOperatingSchedule},
                                    true};

// A column of the only row of the table, as stored.
std::string StoredColumn(ComposedApplication& a, const char* table, const char* column)
{
    auto st = a.Om().Connection().Prepare(
        QStringLiteral("SELECT quote(%1) FROM %2").arg(QLatin1String(column), QLatin1String(table)));
    return st->Step() ? st->ColumnText(0).toStdString() : "<no row>";
}

} // namespace

// The schedule's edit screen with a new name and hours typed that do not
// read: the window's close asks once, naming the text; going back keeps the
// screen with everything typed; closing without the changes stores nothing
// of the screen (not the name without the hours).
TEST(RefusedLeaveAtClose, TheCloseOverARefusedNumberAsksAndStoresNothingOfTheScreen)
{
    const TRefusalCase& c = kScheduleEdit;
    ComposedApplication a;
    Enter(a, c);
    if (HasFatalFailure())
        return;
    auto* navigation = a.app.presentationController();
    a.Om().Flush();
    const QString path = a.app.Database()->FileName();
    const QByteArray before = FileBytes(path);
    QWidget* page = a.window.Page(TViewEnum::ViewEditOperatingSchedule);
    QLineEdit* name = EditShowing(page, QStringLiteral("Office hours"));
    QLineEdit* hours = EditShowing(page, QStringLiteral("2600"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(hours, nullptr);
    name->setText(QStringLiteral("Office hours X"));
    TypeOver(hours, QStringLiteral("2,600"));
    ASSERT_TRUE(TNumberEntry::Of(hours)->HoldsRefused());

    // Go back.
    a.prompts.Script({false});
    BoxAnswerer boxes;
    EXPECT_FALSE(a.window.close());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(a.prompts.UnusedAnswers(), 0) << "the close asked nothing";
    const TRecordedPrompt asked = a.prompts.Prompts().back();
    EXPECT_EQ(asked.kind, TPromptKind::YesNo);
    EXPECT_TRUE(asked.text.contains(CloseWithoutChangesQuestion(QStringLiteral("View/Edit an Operating Schedule"))))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("\"2,600\""))) << "the question names the text";
    EXPECT_TRUE(boxes.texts.isEmpty()) << "asked once: " << boxes.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(a.window.isVisible());
    EXPECT_EQ(navigation->CurrentView(), TViewEnum::ViewEditOperatingSchedule);
    EXPECT_EQ(name->text(), QStringLiteral("Office hours X"));
    EXPECT_EQ(hours->text(), QStringLiteral("2,600"));
    EXPECT_TRUE(TNumberEntry::Of(hours)->HoldsRefused());
    EXPECT_FALSE(TNumberEntry::Of(hours)->RefusalText().isEmpty()) << "the box says why again";
    EXPECT_TRUE(FileBytes(path) == before) << "the data file changed";

    // Close without the changes.
    a.prompts.Script({true});
    EXPECT_TRUE(a.window.close());
    EXPECT_EQ(a.prompts.UnusedAnswers(), 0);
    EXPECT_FALSE(a.window.isVisible());
    EXPECT_TRUE(FileBytes(path) == before) << "the data file changed";
}

// A synchronization's end owed (the data file was held at its end) and the
// close's Yes over Building Info, whose account was edited beside a utility
// its rule refuses: the close stores the end, LastSync and LastSyncLog of
// the settings row, and nothing else; not an edit already written into the
// screen's objects, which the Yes refused.
TEST(RefusedLeaveAtClose, YesWithASynchronizationEndOwedStoresOnlyTheEnd)
{
    const TRefusalCase& c = kCases[0]; // Building Info, a utility stored without a provider
    ComposedApplication a;
    Enter(a, c);
    if (HasFatalFailure())
        return;
    a.Om().Flush();
    const QStringList endColumns{QStringLiteral("QXSettings.LastSync"), QStringLiteral("QXSettings.LastSyncLog")};
    const auto before = StoredRows(a.Om().Connection(), endColumns);
    QLineEdit* account = EditShowing(a.window.Page(TViewEnum::BuildingInfo), QStringLiteral("A-1"));
    ASSERT_NE(account, nullptr);
    account->setText(QStringLiteral("A-2"));
    // An edit in the screen's objects as an editor that writes as typed
    // leaves it (Item Info's), which the Yes refuses as well.
    a.app.CurrentFile()->ClientInfo()->SetCompany(QStringLiteral("Mill Pond Press, typed"));
    const TDateTime end{46009.5};
    a.app.OwedSyncEnd().Owe(end, QStringLiteral("Connected\r\nDone\r\n"));

    a.prompts.Script({true});
    EXPECT_TRUE(a.window.close());
    EXPECT_EQ(a.prompts.UnusedAnswers(), 0) << "the close asked";
    EXPECT_FALSE(a.app.OwedSyncEnd().IsOwed());
    const auto after = StoredRows(a.Om().Connection(), endColumns);
    for (const auto& [table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
    EXPECT_EQ(StoredColumn(a, "QXSettings", "LastSync"), "46009.5");
    EXPECT_EQ(StoredColumn(a, "QXSettings", "LastSyncLog"), "'Connected\r\nDone\r\n'");
    EXPECT_EQ(StoredColumn(a, "IBF_Utility", "AccountNumber"), "'A-1'");
}

// A stop over Building Info and over the schedule's edit screen, each with a
// text edited and a number typed that its box cannot take: the text is
// stored, the box's number stays as stored, nothing is asked, and the log
// names the text not kept.
TEST(RefusedLeaveAtClose, AStopOverARefusedNumberStoresTheOtherEditsAndKeepsTheStoredNumber)
{
    const struct {
        TRefusalCase screen;
        const char* title;
        QString textShown, textTyped, numberShown, numberTyped;
        const char *table, *textColumn, *numberColumn;
        const char* textStored;
    } cases[] = {
        {{"Building Info", {QStringLiteral("City Power"), 1000, 100}, nullptr, {TViewEnum::BuildingInfo}, false},
         "Building Info",
         QStringLiteral("A-1"),
         QStringLiteral("A-2"),
         QStringLiteral("1000"),
         QStringLiteral("1,5"),
         "IBF_Utility",
         "AccountNumber",
         "Usage",
         "'A-2'"},
        {kScheduleEdit, "View/Edit an Operating Schedule", QStringLiteral("Office hours"),
         QStringLiteral("Office hours X"), QStringLiteral("2600"), QStringLiteral("2,600"), "IBF_OperatingSchedule",
         "Name", "HoursPerYear", "'Office hours X'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ComposedApplication a;
        Enter(a, c.screen);
        if (HasFatalFailure())
            return;
        const std::string numberBefore = StoredColumn(a, c.table, c.numberColumn);
        QWidget* page = a.window.Page(c.screen.path.last());
        QLineEdit* text = EditShowing(page, c.textShown);
        QLineEdit* number = EditShowing(page, c.numberShown);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(number, nullptr);
        text->setText(c.textTyped);
        TypeOver(number, c.numberTyped);
        ASSERT_TRUE(TNumberEntry::Of(number)->HoldsRefused());

        LogCapture log;
        {
            const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
            EXPECT_EQ(RunTheLoopAtMost(30000), 0);
        }
        for (const TRecordedPrompt& prompt : a.prompts.Prompts())
            EXPECT_NE(prompt.kind, TPromptKind::YesNo) << "a stop asks nothing: " << prompt.text.toStdString();
        EXPECT_FALSE(a.window.isVisible());
        EXPECT_EQ(StoredColumn(a, c.table, c.textColumn), c.textStored);
        EXPECT_EQ(StoredColumn(a, c.table, c.numberColumn), numberBefore);
        const QString named
            = QStringLiteral("\"%1\" typed on the %2 screen was not kept").arg(c.numberTyped, QLatin1String(c.title));
        EXPECT_TRUE(log.Lines().join(QLatin1Char('\n')).contains(named))
            << log.Lines().join(QLatin1Char('\n')).toStdString();
    }
}

// In the composed application: the window's close answers an open popup
// before the screen is left.
TEST(PopupAtClose, TheWindowsCloseAnswersAnOpenPopupAsItsCancel)
{
    ComposedApplication a;
    a.Start();
    auto popup = MakePopup<TSubControllerTextNote>(a.screens.Context());
    popup->dto().text = QStringLiteral("Ballasts hum in the north row");
    popup->dto().jsonID = QStringLiteral("t1");
    int closed = 0;
    popup->OnClose = [&closed](TPopupHost*) { ++closed; };
    popup->Present(a.window.Page(a.app.presentationController()->CurrentView()));
    ASSERT_TRUE(popup->IsPresented());
    EXPECT_TRUE(a.window.close());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_FALSE(popup->dto().isChanged);
}
