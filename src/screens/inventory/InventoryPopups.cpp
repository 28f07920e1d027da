#include "screens/inventory/InventoryPopups.h"

#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"

TPopupPtr<TPopupHost> TInventoryPopups::CreateAreaInfo(TIBF_Area* area, const QString& areaName)
{
    auto popup = MakePopup<TSubControllerLVAreaInfo>(m_context);
    popup->dto().area = area;
    popup->dto().areaName = areaName;
    return popup;
}

TPopupPtr<TPopupHost> TInventoryPopups::CreateExitCheckList()
{
    // Its item info and recommended info popups come from this factory too.
    return MakePopup<TSubControllerExitCheckList>(m_context, *this);
}

TPopupPtr<TPopupHost> TInventoryPopups::CreateItemInfo(const TSubControllerItemInfoDTO& request)
{
    if (!m_inventory)
        return nullptr;
    auto popup = MakePopup<TSubControllerItemInfo>(m_context, *m_inventory);
    popup->dto() = request;
    return popup;
}
