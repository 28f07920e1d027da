#include "screens/inventory/InventoryPopups.h"

#include "screens/inventory/SubControllerLVAreaInfo.h"

TPopupPtr<TPopupHost> TInventoryPopups::CreateAreaInfo(TIBF_Area* area, const QString& areaName)
{
    auto popup = MakePopup<TSubControllerLVAreaInfo>(m_context);
    popup->dto().area = area;
    popup->dto().areaName = areaName;
    return popup;
}
