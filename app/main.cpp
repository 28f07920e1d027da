#include "components/controls/ComponentFonts.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "model/DataFolders.h"
#include "model/ModelReflection.h"
#include "model/WorkerThread.h"
#include "platform/Exception.h"
#include "platform/LargeBlocks.h"
#include "platform/Log.h"
#include "proposal/ProposalServices.h"
#include "screens/files/FileScreens.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/proposals/ProposalScreens.h"
#include "screens/sync/SyncScreens.h"
#include "shell/app/QXApplication.h"
#include "shell/app/QernApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/app/SingleInstanceLock.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/EndWithTheWindow.h"
#include "shell/window/StepTimer.h"
#include "shell/window/StopSignals.h"
#include "shell/window/ViewMain.h"

#include <QMessageBox>
#include <memory>

int main(int argc, char* argv[])
{
    qern::KeepLargeBlocksInTheHeap();
    // The log says why a failure happened (SQLite's own text, a server's
    // reply), which the words on the screen leave out; the progress lines
    // only where QT_LOGGING_RULES turns them on ("qern.debug=true").
    qern::SetLogSink(qern::StandardErrorLogSink(), qern::TLogLines::Program);
    // The report page's embedded browser shares the application's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TQernApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QERN"));
    // Held until the program ends: a second copy leaves before it opens the database.
    std::unique_ptr<TSingleInstanceLock> instance;
    std::unique_ptr<TQXApplication> application;
    std::unique_ptr<TViewMain> window;
    std::unique_ptr<TScreenKit> screens;
    try {
        instance = std::make_unique<TSingleInstanceLock>(GetDataFolder());
        if (instance->TryLock() == TSingleInstanceLock::TResult::AlreadyRunning) {
            // The terminal shows why the program ends whatever the logging rules say.
            const QString text = instance->AlreadyRunningMessage();
            qern::WriteToTerminal(text);
            QMessageBox::information(nullptr, QStringLiteral("QERN"), text);
            return 1;
        }
        RegisterModelClasses();
        RegisterProposalServices();
        LoadComponentFonts();
        RegisterMultiDetailAppearances();
        application = std::make_unique<TQXApplication>();
        window = std::make_unique<TViewMain>(*application);
        screens = std::make_unique<TScreenKit>(*application, *window);
        // Each screens library registers its screens here, in order, with
        // screens->Registration(); a view without one keeps its placeholder.
        RegisterFileScreens(screens->Registration(), *application);
        RegisterSyncScreens(screens->Registration(), *application);
        RegisterInventoryScreens(screens->Registration(), *application);
        RegisterProposalScreens(screens->Registration(), *application);
    } catch (const std::exception& e) {
        // Without a database there is nothing to work on: say why and leave.
        const QString text = qern::ExceptionMessage(e);
        qern::WriteToTerminal(text);
        QMessageBox::critical(nullptr, QStringLiteral("QERN"), text);
        return 1;
    }
    // kill, Ctrl+C and the end of the session close the window, which saves.
    const TStopSignals stopSignals(*window, TStopSignals::TAfterClose::EndLoop);
    // The program ends with the window, once its boxes are answered.
    const TEndWithTheWindow endWithTheWindow(*window);
    window->show();
    const int result = app.exec();
    window.reset();
    screens.reset();
    application.reset();
    // Worker threads end before the application object does.
    TWorkerThreads::FinishAll();
    return result;
}
