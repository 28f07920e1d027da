/*
 * Builds the Synchronize frame over its application adapter and adds it to the screen host.
 */
#include "screens/sync/SyncScreens.h"

#include "screens/sync/Synchronize.h"

void RegisterSyncScreens(const TScreenRegistration& screens, TQXApplication& application)
{
    auto frame
        = std::make_unique<TSynchronize>(screens.context, std::make_unique<TQXSyncScreenApplication>(application));
    // Taken before the move empties the pointer; the frame still owns the controller.
    TControllerSynchronize& controller = frame->Controller();
    screens.host.AddScreen(TViewEnum::Synchronize, std::move(frame), controller);
}
