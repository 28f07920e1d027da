#pragma once

// The program as app/main.cpp composes it, for a benchmark's fresh process:
// the registrations main runs once, the application object on the documents
// folder given, the main window, the screen kit and every screen (the report
// service on a free port). Not shown yet.

#include "components/controls/ComponentFonts.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "model/DataFolders.h"
#include "proposal/ProposalServices.h"
#include "screens/files/FileScreens.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/proposals/ProposalScreens.h"
#include "screens/sync/SyncScreens.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <memory>

struct TComposedProgram {
    std::unique_ptr<TQXApplication> application;
    std::unique_ptr<TViewMain> window;
    std::unique_ptr<TScreenKit> screens;

    explicit TComposedProgram(const QString& documents)
    {
        SetDocumentsFolder(documents);
        RegisterProposalServices();
        LoadComponentFonts();
        RegisterMultiDetailAppearances();
        application = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        window = std::make_unique<TViewMain>(*application);
        screens = std::make_unique<TScreenKit>(*application, *window);
        RegisterFileScreens(screens->Registration(), *application);
        RegisterSyncScreens(screens->Registration(), *application);
        RegisterInventoryScreens(screens->Registration(), *application);
        RegisterProposalScreens(screens->Registration(), *application, 0);
    }
};
