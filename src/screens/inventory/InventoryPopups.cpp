/*
 * Makes the inventory popups on one shared screen context and returns each to the caller.
 */
#include "screens/inventory/InventoryPopups.h"

#include "screens/inventory/SubControllerAreaItemPhotos.h"
#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"

TPopupPtr<TPopupHost> TInventoryPopups::CreateAreaInfo(TIBF_Area* area, const QString& areaName)
{
    // The popup is made first and then given its input through its dto, so both fields are set
    // before the caller receives it.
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

TPopupPtr<TPopupHost> TInventoryPopups::CreateAreaItemPhotos(const QString& hash, const QString& title)
{
    return MakeAreaItemPhotosPopup(m_context, hash, title);
}
