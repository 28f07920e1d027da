#pragma once

// The inventory screen's popups as the application opens them: each kind
// that exists is made here on the screen context; the others answer null
// (see IInventoryPopupFactory).

#include "screens/inventory/InventoryPopupFactory.h"
#include "shell/screenkit/ScreenContext.h"

class TInventoryPopups : public IInventoryPopupFactory {
public:
    explicit TInventoryPopups(TScreenContext context) : m_context(context) { }

    TPopupPtr<TPopupHost> CreateAreaInfo(TIBF_Area* area, const QString& areaName) override;
    TPopupPtr<TPopupHost> CreateExitCheckList() override;
    TPopupPtr<TPopupHost> CreateAreaItemPhotos(const QString& hash, const QString& title) override;

private:
    TScreenContext m_context;
};
