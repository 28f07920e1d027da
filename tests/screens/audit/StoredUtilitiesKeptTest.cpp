// A visit with nothing typed keeps every stored utility as it is, whatever
// the screen makes of it: one of a fuel the program hides, one whose fuel is
// spelled in another letter case, one whose provider the program's list no
// longer holds, a file without building information. Building Info, left by its back button, a stop or the
// window's close, leaves the data file byte for byte as it was; every other
// registered screen of a file, left the same three ways, leaves the
// utilities and the file's last change as stored.

#include "model/entities/BuildingFoundation.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/SqliteConnection.h"
#include "screens/ComposedApplication.h"
#include "screens/files/fileinfo/BuildingInfo.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/StopSignals.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <string_view>
#include <unistd.h>

namespace {

const QString kAppID = QStringLiteral("{71111111-2222-3333-4444-555555555555}");

// Oil's providers come from a list without manual entry (a drop-down list).
const QString kOilProviders = QStringLiteral(
    R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Oil","Values":["Heating Oil Inc","Valley Fuel"]}]})");
const QString kWithoutGas = QStringLiteral(
    R"({"useFuelTypeElectricity":true,"useFuelTypeWater":true,"useFuelTypeOil":true,"useFuelTypeGas":false})");

struct TStoredUtility {
    const char* fuelType;
    const char* provider;
    double usage;
    double cost;
    const char* account; // null: none stored
};

// Each rate lies in its fuel's range; nothing here is for the screen to refuse.
const TStoredUtility kHiddenGas{"Gas", "Lakeshore Gas", 2400, 2160, "G-88"};
const TStoredUtility kLowerCaseElectricity{"electricity", "City Power", 10000, 1500, nullptr};
const TStoredUtility kProviderNoLongerListed{"Oil", "Tri-County Oil", 100, 300, "OIL-7"};
const TStoredUtility kPlainElectricity{"Electricity", "City Power", 10000, 1500, "E-1"};

// Signed in, one file of a program that hides Gas and lists Oil's
// providers, with the utilities given and, when asked, a building info.
void StoreDevice(ComposedApplication& a, std::initializer_list<TStoredUtility> utilities, bool withBuildingInfo = true)
{
    a.StoreSignedInSettings(kAppID, QStringLiteral("http://127.0.0.1:9"), true);
    auto* program = new TIBF_Program;
    program->SetTitle(QStringLiteral("Efficiency Plus"));
    program->SetBuildingInfoFlags(kWithoutGas);
    program->SetValueListValues(kOilProviders);
    a.Om().Save(program);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileID(QStringLiteral("F-Harbor"));
    file->SetProgram(program);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Harbor Bakery"));
    file->SetClientInfo(client);
    if (withBuildingInfo)
        file->SetBuildingInfo(new TIBF_BuildingInfo);
    for (const TStoredUtility& stored : utilities) {
        auto* utility = new TIBF_Utility;
        utility->SetFuelType(QString::fromUtf8(stored.fuelType));
        utility->SetName(QString::fromUtf8(stored.provider));
        utility->SetUsage(stored.usage);
        utility->SetCost(stored.cost);
        if (stored.account)
            utility->SetAccountNumber(QString::fromUtf8(stored.account));
        utility->SetFile(file);
        file->Utilities().Add(utility);
    }
    auto* schedule = new TIBF_OperatingSchedule;
    schedule->SetName(QStringLiteral("Bakery hours"));
    schedule->SetHoursPerYear(3000);
    schedule->SetFile(file);
    file->Operating_Schedules().Add(schedule);
    anchor->TransferFiles().Add(file);
    a.Om().Save(anchor);
    a.Om().Flush();
    a.app.Database()->ClearObjectManager();
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The utilities' rows, every column, and the file's last change.
QStringList StoredRows(ComposedApplication& a)
{
    QStringList rows;
    auto utilities = a.Om().Connection().Prepare(QStringLiteral("SELECT * FROM IBF_Utility ORDER BY 1"));
    while (utilities->Step()) {
        QStringList columns;
        for (int c = 0; c < utilities->ColumnCount(); ++c)
            columns << utilities->ColumnText(c);
        rows << columns.join(QLatin1Char('|'));
    }
    auto file = a.Om().Connection().Prepare(QStringLiteral("SELECT LastModifiedDate FROM IBF_File"));
    while (file->Step())
        rows << QStringLiteral("file changed ") + file->ColumnText(0);
    return rows;
}

enum class TEnd { Back, Stop, Close };

const char* EndName(TEnd end)
{
    switch (end) {
    case TEnd::Back: return "back";
    case TEnd::Stop: return "a stop";
    case TEnd::Close: return "the window's close";
    }
    return "";
}

// Home, the file's overview, then the screen.
bool Enter(ComposedApplication& a, TViewEnum view)
{
    a.Start();
    auto* navigation = a.app.presentationController();
    TIBF_File* file = a.Om().FindAll<TIBF_File>().at(0);
    a.app.SetCurrentFile(file);
    a.app.currentOperatingSchedule = file->Operating_Schedules().At(0);
    if (!navigation->PresentView(TViewEnum::CaseData))
        return false;
    a.Om().Flush();
    QApplication::processEvents();
    if (view != TViewEnum::CaseData && !navigation->PresentView(view))
        return false;
    QApplication::processEvents();
    return navigation->CurrentView() == view;
}

// Leaves the screen as the end says; the screen's back is its own when it
// has one (Building Info's back button), else the navigation's.
void Leave(ComposedApplication& a, TEnd end, QStringList& told)
{
    auto* navigation = a.app.presentationController();
    const TViewEnum from = navigation->CurrentView();
    BoxAnswerer boxes;
    if (end == TEnd::Back) {
        if (auto* frame = a.FrameOf<TBuildingInfo>(); frame && from == TViewEnum::BuildingInfo)
            frame->Controller().BackClick();
        else
            navigation->Back();
        QElapsedTimer waited;
        waited.start();
        while (navigation->CurrentView() == from && waited.elapsed() < 10000 && boxes.texts.isEmpty())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
    } else if (end == TEnd::Stop) {
        const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
        QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        EXPECT_EQ(RunTheLoopAtMost(30000), 0);
        EXPECT_FALSE(a.window.isVisible());
    } else {
        EXPECT_TRUE(a.window.close());
        EXPECT_FALSE(a.window.isVisible());
    }
    told = boxes.texts + a.prompts.Texts();
}

} // namespace

TEST(StoredUtilitiesKept, BuildingInfoLeftWithNothingTypedLeavesTheDataFileAsItWas)
{
    struct TCase {
        const char* name;
        TStoredUtility utility;
        bool withBuildingInfo = true;
    };
    const TCase cases[] = {
        {"a utility of a fuel the program hides", kHiddenGas},
        {"a utility whose fuel is spelled in lower case", kLowerCaseElectricity},
        {"a utility whose provider the list no longer holds", kProviderNoLongerListed},
        {"a file without building information", kPlainElectricity, false},
    };
    for (const TCase& c : cases)
        for (const TEnd end : {TEnd::Back, TEnd::Stop, TEnd::Close}) {
            SCOPED_TRACE(std::string(c.name) + ", " + EndName(end));
            ComposedApplication a;
            StoreDevice(a, {c.utility}, c.withBuildingInfo);
            const QString path = a.app.Database()->FileName();
            ASSERT_TRUE(Enter(a, TViewEnum::CaseData));
            const QByteArray before = FileBytes(path);
            ASSERT_FALSE(before.isEmpty());
            ASSERT_TRUE(a.app.presentationController()->PresentView(TViewEnum::BuildingInfo));
            QApplication::processEvents();
            if (std::string_view(c.utility.fuelType) == "Oil") {
                // Shown as stored, not as no provider at all.
                const QComboBox* providers = a.FrameOf<TBuildingInfo>()->Section(TFuel::Oil).cbProvider;
                EXPECT_EQ(providers->currentText(), QString::fromUtf8(c.utility.provider));
            }
            QStringList told;
            Leave(a, end, told);
            EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
            if (end == TEnd::Back)
                EXPECT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::CaseData);
            EXPECT_TRUE(FileBytes(path) == before) << "the data file changed";
        }
}

TEST(StoredUtilitiesKept, EveryScreenOfAFileLeftWithNothingTypedKeepsTheStoredUtilities)
{
    // The screens that show no file, and the overview the walk starts from.
    const QList<TViewEnum> withoutFile{TViewEnum::Welcome,     TViewEnum::Home,         TViewEnum::Account,
                                       TViewEnum::Synchronize, TViewEnum::Registration, TViewEnum::NewFileWithProgram};
    QList<TViewEnum> views;
    {
        ComposedApplication a(ComposedOptions{.inventoryScreens = true, .proposalScreens = true});
        views = a.app.presentationController()->RegisteredViews();
    }
    ASSERT_TRUE(views.contains(TViewEnum::BuildingInfo));
    for (const TViewEnum view : views) {
        if (withoutFile.contains(view))
            continue;
        for (const TEnd end : {TEnd::Back, TEnd::Stop, TEnd::Close}) {
            SCOPED_TRACE("screen " + std::to_string(ViewOrdinal(view)) + ", " + EndName(end));
            ComposedApplication a(ComposedOptions{.inventoryScreens = true, .proposalScreens = true});
            StoreDevice(a, {kHiddenGas, kLowerCaseElectricity, kProviderNoLongerListed});
            bool entered = false;
            try {
                entered = Enter(a, view);
            } catch (const std::exception& e) {
                // Entering is not what is tried here; the leave is.
                ADD_FAILURE() << "could not enter: " << e.what();
            }
            // A screen that needs more than a file to be entered is not left.
            if (!entered) {
                EXPECT_NE(view, TViewEnum::BuildingInfo);
                continue;
            }
            QStringList before = StoredRows(a);
            ASSERT_EQ(before.size(), 4);
            QStringList told;
            Leave(a, end, told);
            a.Om().Flush();
            QStringList after = StoredRows(a);
            // The proposals of a file without any make and store its first
            // one, and so date the file; its utilities stay all the same.
            if (view == TViewEnum::EditProposalNew) {
                before.removeLast();
                after.removeLast();
            }
            EXPECT_EQ(after, before);
        }
    }
}
