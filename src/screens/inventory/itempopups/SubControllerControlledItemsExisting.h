#pragma once

// The controlled items of an existing control item (an occupancy sensor, a
// timer): every item of every area of the file that the control's class may
// control, each with a check and the number of its units controlled. Done
// keeps the choice as link rows under the control item: unchecked links are
// deleted, checked rows (filtered out or not) update or create their link.
// A typed quantity is lowered to the item's count and raised to 1; text that
// is no whole number keeps the row's quantity with a message. There is no
// Cancel, and the cover ignores taps.

#include "screens/inventory/itempopups/SubViewControlledItemsExisting.h"
#include "services/ItemLookup.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>
#include <vector>

class JSONModel_AreaItemHistoryItems;
class TIBF_AreaItem;
class TIBF_ControlAreaItem;
class TIBF_File;

struct TSubControllerControlledItemsExistingDTO {
    TIBF_File* currentFile = nullptr; // not owned
    TIBF_AreaItem* currentControlItem = nullptr; // not owned
};

struct TSubControllerControlledItemsExistingSearchEntry {
    TIBF_AreaItem* itemLink = nullptr;
    bool isControlled = false;
    QString searchString;
    int controlledQty = 0;
    bool inControlArea = false;
};

class TSubControllerControlledItemsExisting : public TPopupHost, private IControlledItemsGridSource {
public:
    using Entry = TSubControllerControlledItemsExistingSearchEntry;
    enum Column { colCheck, colControlledQty, colItemCount, colName };
    static inline const QString kTitle = QStringLiteral("Controlled Items of [%1] - %2");
    static inline const QString kNotAWholeNumberText
        = QStringLiteral("The value %1 is not a valid whole number. The quantity stays %2.");

    explicit TSubControllerControlledItemsExisting(TScreenContext context);
    ~TSubControllerControlledItemsExisting() override;

    TSubControllerControlledItemsExistingDTO& dto() { return *m_dto; }
    TSubViewControlledItemsExisting* View() const { return m_view; }
    // The rows of the grid, as the search leaves them.
    const TItemLookup<Entry>& itemLookup() const { return m_itemLookup; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    bool DoDone() override;

private:
    void BuildRows();
    static TIBF_ControlAreaItem* MatchingLink(TIBF_AreaItem* control, const TIBF_AreaItem* item);
    Entry& Row(int row) const { return *m_itemLookup.FilteredList()[row].object; }

    // IControlledItemsGridSource
    int RowCount() const override;
    bool IsChecked(int row) const override;
    QString CellText(int row, int column) const override;
    bool IsEditable(int column) const override;
    void Toggle(int row) override;
    void SetCellText(int row, int column, const QString& text) override;
    void SearchChanged(const QString& text) override;

    TScreenContext m_context;
    std::unique_ptr<TSubControllerControlledItemsExistingDTO> m_dto;
    TSubViewControlledItemsExisting* m_view = nullptr;
    std::unique_ptr<JSONModel_AreaItemHistoryItems> m_aiHistory;
    std::vector<std::unique_ptr<Entry>> m_rows;
    TItemLookup<Entry> m_itemLookup;
};
