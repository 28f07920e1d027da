// A stop signal (`kill <pid>`, the end of a desktop session) while the
// proposals screen holds an applied edit: the application as app/main.cpp
// composes it, every screens library registered, on the sample device (its
// program, funding sources and catalog price the proposals as a
// synchronized device's do); SIGTERM is sent to this process, and the edit
// is read back from the database once the window has closed.

#include "SampleDevice.h"
#include "TempDocuments.h"
#include "components/controls/ComponentFonts.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/WorkerThread.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/ComposedApplication.h"
#include "screens/files/FileScreens.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/proposals/ProposalScreens.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalViewNew.h"
#include "screens/sync/SyncScreens.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/StopSignals.h"
#include "shell/window/ViewMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs the event loop until the condition holds, at most 10 s.
template <typename Condition>
bool ProcessEventsUntil(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// The sample device written into the test's documents folder, found there
// as the program finds its own: the database named after the application.
ComposedOptions OnTheSampleDevice()
{
    return ComposedOptions{
        .inventoryScreens = true, .proposalScreens = true, .beforeStart = [](const TempDocuments& docs) {
            WriteSampleDevice(docs.Path());
            SetDocumentsFolder(docs.Path());
            QCoreApplication::setApplicationName(QStringLiteral("QERN"));
        }};
}

// The test executable's own name comes back once the application has gone.
struct KeptApplicationName {
    QString name = QCoreApplication::applicationName();
    ~KeptApplicationName() { QCoreApplication::setApplicationName(name); }
};

struct ProgramWindow : KeptApplicationName, ComposedApplication {
    ProgramWindow() : ComposedApplication(OnTheSampleDevice())
    {
        Start(); // start-up done, splash gone
    }
    ~ProgramWindow() { app.SetCurrentFile(nullptr); }

    // The device's file of that company, as the database holds it now.
    TIBF_File* File(const QString& company)
    {
        for (TIBF_File* file : app.Database()->ObjectManager()->FindAll<TIBF_File>())
            if (file->ClientInfo() && file->ClientInfo()->Company() == company)
                return file;
        return nullptr;
    }

    // Home, then the file's proposals, as the assessor gets there.
    TControllerProposalNew* EnterProposals(TIBF_File* file)
    {
        app.SetCurrentFile(file);
        auto* navigation = app.presentationController();
        if (navigation->CurrentView() != TViewEnum::Home && !navigation->PresentView(TViewEnum::Home))
            return nullptr;
        if (!navigation->PresentView(TViewEnum::EditProposalNew))
            return nullptr;
        auto* frame = window.ScreenPage(TViewEnum::EditProposalNew)->findChild<TProposalViewNew*>();
        return frame ? &frame->Controller() : nullptr;
    }
    QWidget* Page() const { return window.ScreenPage(TViewEnum::EditProposalNew); }
};

// Every proposed row's material and labor price in cents, in row order: a
// price read back from the database may differ from the one computed in its
// last bits.
std::vector<std::pair<qint64, qint64>> Prices(const TControllerProposalNew& controller)
{
    std::vector<std::pair<qint64, qint64>> prices;
    for (const auto& group : controller.ProposalDTOs()->ProposedItemGroups())
        for (const auto& row : group->options)
            prices.emplace_back(qRound64(row->priceMaterial * 100), qRound64(row->priceLabor * 100));
    return prices;
}

} // namespace

TEST(StopSignalEndToEnd, SigtermSavesTheProposalEditAsClosingTheWindowDoes)
{
    ProgramWindow program;
    // As app/main.cpp installs it.
    const TStopSignals stopSignals(program.window);
    const QString company = QStringLiteral("Lakeside Foundry");
    TIBF_File* file = program.File(company);
    ASSERT_NE(file, nullptr);
    TControllerProposalNew* controller = program.EnterProposals(file);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->ProposalDTOs(), nullptr);
    // The rows are built on a later tick of the event loop.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Prices(*controller).empty(); }));
    const auto before = Prices(*controller);

    // Margin 20, Apply, Yes.
    auto* margin = program.Page()->findChild<QLineEdit*>(QStringLiteral("edtMargin"));
    auto* apply = program.Page()->findChild<QAbstractButton*>(QStringLiteral("btnApplyMargin"));
    ASSERT_TRUE(margin && apply);
    margin->setText(QStringLiteral("20"));
    bool answered = false;
    QTimer::singleShot(0, [&answered] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Yes)->click();
            answered = true;
        }
    });
    apply->click();
    ASSERT_TRUE(answered);
    const auto applied = Prices(*controller);
    ASSERT_NE(applied, before);

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !program.window.isVisible(); }));

    // As the next start reads it: the object manager emptied, the file read
    // from the database.
    TQXApplication& app = program.app;
    app.SetCurrentFile(nullptr);
    app.Database()->ClearObjectManager();
    app.ReloadSettings();
    app.CheckAnchorObject();
    file = program.File(company);
    ASSERT_NE(file, nullptr);
    controller = program.EnterProposals(file);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->ProposalDTOs(), nullptr);
    ProcessEventsUntil([&] { return !Prices(*controller).empty(); });
    EXPECT_EQ(Prices(*controller), applied);
}
