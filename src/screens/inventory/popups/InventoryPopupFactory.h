#pragma once

// Makes the popups the inventory screen opens. Each kind answers null until
// its popup exists, and the screen then opens nothing; the opener fills the
// data object, sets OnClose and presents what it gets.

#include "screens/inventory/models/InventoryViewModels.h"
#include "shell/screenkit/PopupHost.h"

class TIBF_Area;
struct TSubControllerAllItemsExistingAreasDTO;
struct TSubControllerAllItemsExistingRecommendDTO;

class IInventoryPopupFactory {
public:
    virtual ~IInventoryPopupFactory() = default;

    // The exit checklist of the file.
    virtual TPopupPtr<TPopupHost> CreateExitCheckList() { return nullptr; }
    // Area info for the typed name; area is the file's area of that exact name, or null.
    virtual TPopupPtr<TPopupHost> CreateAreaInfo(TIBF_Area* area, const QString& areaName)
    {
        (void)area;
        (void)areaName;
        return nullptr;
    }
    // Item info after an add that needs attention.
    virtual TPopupPtr<TPopupHost> CreateItemInfo(const TSubControllerItemInfoDTO& request)
    {
        (void)request;
        return nullptr;
    }
    // The recommended info of one item of a transformation.
    virtual TPopupPtr<TPopupHost> CreateRecommendedInfo(const TAutomationDataRecommended& request)
    {
        (void)request;
        return nullptr;
    }
    // The recommendations of an existing item of the all-items lists.
    virtual TPopupPtr<TPopupHost> CreateExistingRecommend(const TSubControllerAllItemsExistingRecommendDTO& request)
    {
        (void)request;
        return nullptr;
    }
    // The areas that hold an existing item; the popup hands the chosen area back in its data object.
    virtual TPopupPtr<TPopupHost> CreateExistingAreas(const TSubControllerAllItemsExistingAreasDTO& request)
    {
        (void)request;
        return nullptr;
    }
    // The photos of the items with this content hash; title names the item.
    virtual TPopupPtr<TPopupHost> CreateAreaItemPhotos(const QString& hash, const QString& title)
    {
        (void)hash;
        (void)title;
        return nullptr;
    }
};
