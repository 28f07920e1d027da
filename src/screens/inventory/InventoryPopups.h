#pragma once

// The inventory screen's popups as the application opens them: each kind
// that exists is made here on the screen context; the others answer null
// (see IInventoryPopupFactory).

#include "screens/inventory/InventoryPopupFactory.h"
#include "shell/screenkit/ScreenContext.h"

class IInventoryScreenApplication;

class TInventoryPopups : public IInventoryPopupFactory {
public:
    // inventory (not owned, may be null) gives the item info popup the
    // catalog search and the item histories; without it no item info opens.
    explicit TInventoryPopups(TScreenContext context, IInventoryScreenApplication* inventory = nullptr)
        : m_context(context), m_inventory(inventory)
    { }

    TPopupPtr<TPopupHost> CreateAreaInfo(TIBF_Area* area, const QString& areaName) override;
    TPopupPtr<TPopupHost> CreateExitCheckList() override;
    TPopupPtr<TPopupHost> CreateItemInfo(const TSubControllerItemInfoDTO& request) override;

private:
    TScreenContext m_context;
    IInventoryScreenApplication* m_inventory;
};
