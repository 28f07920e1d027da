/*
 * Assembles the inventory screen from its application operations, popups and frame, then hands it
 * to the host.
 */
#include "screens/inventory/InventoryScreens.h"

#include "screens/inventory/QXInventoryScreenApplication.h"
#include "screens/inventory/page/ListViewDisplay.h"
#include "screens/inventory/popups/InventoryPopups.h"

void RegisterInventoryScreens(const TScreenRegistration& screens, TQXApplication& application)
{
    auto inventory = std::make_unique<TQXInventoryScreenApplication>(application);
    // The frame owns both; its popups go before the application operations.
    auto popups = std::make_unique<TInventoryPopups>(screens.context, inventory.get());
    // Moving the unique_ptr leaves the object at its address, so the pointer already given to the
    // popups stays valid.
    auto frame = std::make_unique<TListViewDisplay>(screens.context, std::move(inventory), std::move(popups));
    // Taken before the call below, where the frame pointer is moved away.
    TControllerListViewDisplay& controller = frame->Controller();
    screens.host.AddScreen(TViewEnum::ListViewDisplay, std::move(frame), controller);
}
