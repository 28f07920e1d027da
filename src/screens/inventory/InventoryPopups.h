#pragma once

// The inventory screen's popups as the application opens them: each kind
// that exists is made here on the screen context; the others answer null
// (see IInventoryPopupFactory).

#include "screens/inventory/InventoryPopupFactory.h"
#include "shell/screenkit/ScreenContext.h"

class TAreaItemLookup;

class TInventoryPopups : public IInventoryPopupFactory {
public:
    // catalog: the application's catalog search list; without it the
    // recommendations popup is not made.
    explicit TInventoryPopups(TScreenContext context, TAreaItemLookup* catalog = nullptr)
        : m_context(context), m_catalog(catalog)
    { }

    TPopupPtr<TPopupHost> CreateAreaInfo(TIBF_Area* area, const QString& areaName) override;
    TPopupPtr<TPopupHost> CreateExitCheckList() override;
    TPopupPtr<TPopupHost> CreateRecommendedInfo(const TAutomationDataRecommended& request) override;
    TPopupPtr<TPopupHost> CreateExistingRecommend(const TSubControllerAllItemsExistingRecommendDTO& request) override;
    TPopupPtr<TPopupHost> CreateExistingAreas(const TSubControllerAllItemsExistingAreasDTO& request) override;
    TPopupPtr<TPopupHost> CreateAreaItemPhotos(const QString& hash, const QString& title) override;

private:
    TScreenContext m_context;
    TAreaItemLookup* m_catalog;
};
