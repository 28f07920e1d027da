/*
 * Makes the inventory screen's popups on one stored screen context, puts the opener's request,
 * where there is one, into the popup's data object, and returns the popup unpresented. Which kinds
 * can be made depends on the constructor used: the recommendations of an existing item need the
 * catalog and item info needs the inventory, and each answers null without it. The other kinds
 * need just the context.
 */
#include "screens/inventory/popups/InventoryPopups.h"

#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/checklist/SubControllerExitCheckList.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/itempopups/SubControllerRecommendedInfo.h"
#include "screens/inventory/photos/SubControllerAreaItemPhotos.h"
#include "screens/inventory/popups/SubControllerLVAreaInfo.h"

// A null inventory is accepted and leaves the catalog null too. Otherwise the catalog is the
// inventory's own, so the inventory has to outlive this factory.
TInventoryPopups::TInventoryPopups(TScreenContext context, IInventoryScreenApplication* inventory)
    : m_context(context), m_inventory(inventory), m_catalog(inventory ? &inventory->areaItemlookup() : nullptr)
{ }

TPopupPtr<TPopupHost> TInventoryPopups::CreateAreaInfo(TIBF_Area* area, const QString& areaName)
{
    auto popup = MakePopup<TSubControllerLVAreaInfo>(m_context);
    // The area may be null; the name goes along so that the popup still knows what was typed.
    popup->dto().area = area;
    popup->dto().areaName = areaName;
    return popup;
}

TPopupPtr<TPopupHost> TInventoryPopups::CreateExitCheckList()
{
    // Its item info and recommended info popups come from this factory too.
    return MakePopup<TSubControllerExitCheckList>(m_context, *this);
}

TPopupPtr<TPopupHost> TInventoryPopups::CreateRecommendedInfo(const TAutomationDataRecommended& request)
{
    auto popup = MakePopup<TSubControllerRecommendedInfo>(m_context);
    popup->dto() = request;
    return popup;
}

TPopupPtr<TPopupHost>
TInventoryPopups::CreateExistingRecommend(const TSubControllerAllItemsExistingRecommendDTO& request)
{
    // The popup takes the catalog by reference, so a null one has to be turned away before it is
    // made.
    if (!m_catalog)
        return nullptr;
    auto popup = MakePopup<TSubControllerAllItemsExistingRecommend>(m_context, *m_catalog);
    popup->dto() = request;
    return popup;
}

TPopupPtr<TPopupHost> TInventoryPopups::CreateExistingAreas(const TSubControllerAllItemsExistingAreasDTO& request)
{
    auto popup = MakePopup<TSubControllerAllItemsExistingAreas>(m_context);
    popup->dto() = request;
    return popup;
}

TPopupPtr<TPopupHost> TInventoryPopups::CreateAreaItemPhotos(const QString& hash, const QString& title)
{
    return MakeAreaItemPhotosPopup(m_context, hash, title);
}

TPopupPtr<TPopupHost> TInventoryPopups::CreateItemInfo(const TSubControllerItemInfoDTO& request)
{
    // Null also for a factory made with the catalog alone, even though that one can make the
    // recommendations popup.
    if (!m_inventory)
        return nullptr;
    auto popup = MakePopup<TSubControllerItemInfo>(m_context, *m_inventory);
    popup->dto() = request;
    return popup;
}
