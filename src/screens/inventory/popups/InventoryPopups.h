#pragma once

// The inventory screen's popups as the application opens them: each kind
// that exists is made here on the screen context; the others answer null
// (see IInventoryPopupFactory).

#include "screens/inventory/popups/InventoryPopupFactory.h"
#include "shell/screenkit/ScreenContext.h"

class IInventoryScreenApplication;
class TAreaItemLookup;

class TInventoryPopups : public IInventoryPopupFactory {
public:
    explicit TInventoryPopups(TScreenContext context) : m_context(context) { }
    // inventory (not owned) gives the item info popup the item histories and
    // every popup the catalog search list.
    TInventoryPopups(TScreenContext context, IInventoryScreenApplication* inventory);
    // catalog: the catalog search list alone; the item info popup is not made.
    TInventoryPopups(TScreenContext context, TAreaItemLookup* catalog) : m_context(context), m_catalog(catalog) { }

    TPopupPtr<TPopupHost> CreateAreaInfo(TIBF_Area* area, const QString& areaName) override;
    TPopupPtr<TPopupHost> CreateExitCheckList() override;
    TPopupPtr<TPopupHost> CreateRecommendedInfo(const TAutomationDataRecommended& request) override;
    TPopupPtr<TPopupHost> CreateExistingRecommend(const TSubControllerAllItemsExistingRecommendDTO& request) override;
    TPopupPtr<TPopupHost> CreateExistingAreas(const TSubControllerAllItemsExistingAreasDTO& request) override;
    TPopupPtr<TPopupHost> CreateAreaItemPhotos(const QString& hash, const QString& title) override;
    TPopupPtr<TPopupHost> CreateItemInfo(const TSubControllerItemInfoDTO& request) override;

private:
    TScreenContext m_context;
    IInventoryScreenApplication* m_inventory = nullptr;
    TAreaItemLookup* m_catalog = nullptr;
};
