#pragma once

// The inventory screens' operations over the application object: the
// inventory screen's registration and the file screens (whose exit checklist
// opens the item info popup) both hand it to the inventory popups.

#include "screens/inventory/InventoryScreenApplication.h"
#include "shell/app/QXApplication.h"

class TQXInventoryScreenApplication : public IInventoryScreenApplication {
public:
    explicit TQXInventoryScreenApplication(TQXApplication& application) : m_application(application) { }

    TAreaItemLookup& areaItemlookup() override { return *m_application.areaItemlookup(); }
    TListViewStartup currentListViewStartup() const override { return m_application.currentListViewStartup; }
    void ResetListViewStartup() override { m_application.currentListViewStartup.mode = TListViewStartupMode::default_; }
    void RemoveArea(TIBF_File* file, TIBF_Area* area) override { m_application.RemoveArea(file, area); }
    void RemoveAreaItem(TIBF_File* file, TIBF_AreaItem* item) override { m_application.RemoveAreaItem(file, item); }
    void UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem* areaItemObject) override
    {
        m_application.UpdateAreaItemHistoryPropertyChanges(areaItemObject);
    }

private:
    TQXApplication& m_application;
};
