#pragma once

// The add-items search state of the inventory screen: the item being
// replaced, the current area and the type-ahead lookup over the search list.
// One lookup shows either the file's existing items or replacement options,
// so its rows are TAddItemSearchRow, which holds one or the other; the
// lookup's text event says which kind it lists.

#include "screens/inventory/models/InventoryViewModels.h"
#include "services/ItemLookup.h"

#include <QString>
#include <memory>
#include <vector>

class TIBF_Area;
class TUniqueAreaItem;

// One row of the add-items search list: an existing item of the file (a
// reference to a group its list owns) or a replacement option (owned).
class TAddItemSearchRow {
public:
    static std::unique_ptr<TAddItemSearchRow> ForExistingItem(TUniqueAreaItem* item);
    static std::unique_ptr<TAddItemSearchRow> ForOption(std::unique_ptr<TViewModelReplacementTableData> option);

    TUniqueAreaItem* existingItem = nullptr; // not owned
    std::unique_ptr<TViewModelReplacementTableData> option;
};

using TAddItemSearchLookup = TItemLookup<TAddItemSearchRow>;

class TViewModelAddItems {
public:
    // Makes the lookup, listing existing items.
    TViewModelAddItems();
    // Frees the lookup with the rows it holds.
    ~TViewModelAddItems();
    TViewModelAddItems(const TViewModelAddItems&) = delete;
    TViewModelAddItems& operator=(const TViewModelAddItems&) = delete;

    // The searchable texts: an existing item searches by the Name of its
    // group's first item; an option by its title, followed by " used",
    // " same" and " match" for the flags that are set, in this order.
    static QString ExistingItemSearchText(const TUniqueAreaItem& item);
    static QString ReplacementOptionSearchText(const TViewModelReplacementTableData& option);

    // The lookup's text events; a row of the other kind gives "".
    static QString DoItemLookupObjectToStringAddItemSearchExisting(const TAddItemSearchRow* row);
    static QString DoItemLookupObjectToStringAddItemSearchRecommendation(const TAddItemSearchRow* row);

    // The lookup owns its rows: each of these switches the text event, hands
    // the new rows over and frees the previous ones.
    void SetExistingItems(const std::vector<TUniqueAreaItem*>& items);
    void SetReplacementOptions(std::vector<std::unique_ptr<TViewModelReplacementTableData>> options);

    QString originalItemHash; // content hash of the existing item being replaced
    TIBF_Area* currentArea = nullptr; // not owned
    std::unique_ptr<TAddItemSearchLookup> addItemSearchLookup;

private:
    void SetRows(std::vector<std::unique_ptr<TAddItemSearchRow>> rows);
};
