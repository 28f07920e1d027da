#include "screens/inventory/InventoryScreens.h"

#include "screens/inventory/InventoryPopups.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/ListViewDisplay.h"
#include "shell/app/QXApplication.h"

namespace {

// The inventory screens' operations over the application object.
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

} // namespace

void RegisterInventoryScreens(const TScreenRegistration& screens, TQXApplication& application)
{
    auto inventory = std::make_unique<TQXInventoryScreenApplication>(application);
    // The frame owns both; its popups go before the application operations.
    auto popups = std::make_unique<TInventoryPopups>(screens.context, inventory.get());
    auto frame = std::make_unique<TListViewDisplay>(screens.context, std::move(inventory), std::move(popups));
    TControllerListViewDisplay& controller = frame->Controller();
    screens.host.AddScreen(TViewEnum::ListViewDisplay, std::move(frame), controller);
}
