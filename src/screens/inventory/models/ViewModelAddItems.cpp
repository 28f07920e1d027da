/*
 * Fills the one search lookup of the add-items page with rows of either kind and switches the
 * function that gives a row its searchable text to match. SetExistingItems and
 * SetReplacementOptions wrap their input in rows and pass them to SetRows, which hands ownership
 * to the lookup. Each call replaces the whole list, so pointers to earlier rows or their options
 * end with it.
 */
#include "screens/inventory/models/ViewModelAddItems.h"

#include "model/entities/BuildingFoundation.h"
#include "services/UniqueAreas.h"

// The group must outlive the row: its owner may be replaced after the lookup has let go of the
// row, not before.
std::unique_ptr<TAddItemSearchRow> TAddItemSearchRow::ForExistingItem(TUniqueAreaItem* item)
{
    auto row = std::make_unique<TAddItemSearchRow>();
    row->existingItem = item;
    return row;
}

std::unique_ptr<TAddItemSearchRow> TAddItemSearchRow::ForOption(std::unique_ptr<TViewModelReplacementTableData> option)
{
    auto row = std::make_unique<TAddItemSearchRow>();
    row->option = std::move(option);
    return row;
}

TViewModelAddItems::TViewModelAddItems() : addItemSearchLookup(std::make_unique<TAddItemSearchLookup>())
{
    addItemSearchLookup->OnItemLookupObjectToString = &DoItemLookupObjectToStringAddItemSearchExisting;
}

TViewModelAddItems::~TViewModelAddItems() { addItemSearchLookup->SetItems({}, true); }

QString TViewModelAddItems::ExistingItemSearchText(const TUniqueAreaItem& item)
{
    // A group always holds at least one item; an empty one searches as "".
    if (item.areaItems.isEmpty() || !item.areaItems.first())
        return QString();
    return item.areaItems.first()->Name();
}

// The flag words become part of the text searched: a title "LED lamp" that is used and a match
// gives "LED lamp used match".
QString TViewModelAddItems::ReplacementOptionSearchText(const TViewModelReplacementTableData& option)
{
    QString text = option.title;
    if (option.isUsed)
        text += QStringLiteral(" used");
    if (option.isSame)
        text += QStringLiteral(" same");
    if (option.isMatch)
        text += QStringLiteral(" match");
    return text;
}

QString TViewModelAddItems::DoItemLookupObjectToStringAddItemSearchExisting(const TAddItemSearchRow* row)
{
    return row && row->existingItem ? ExistingItemSearchText(*row->existingItem) : QString();
}

QString TViewModelAddItems::DoItemLookupObjectToStringAddItemSearchRecommendation(const TAddItemSearchRow* row)
{
    return row && row->option ? ReplacementOptionSearchText(*row->option) : QString();
}

void TViewModelAddItems::SetExistingItems(const std::vector<TUniqueAreaItem*>& items)
{
    // Switched before the rows change, because the text function of the other kind would give ""
    // for each of the new rows.
    addItemSearchLookup->OnItemLookupObjectToString = &DoItemLookupObjectToStringAddItemSearchExisting;
    std::vector<std::unique_ptr<TAddItemSearchRow>> rows;
    rows.reserve(items.size());
    for (TUniqueAreaItem* item : items)
        rows.push_back(TAddItemSearchRow::ForExistingItem(item));
    SetRows(std::move(rows));
}

void TViewModelAddItems::SetReplacementOptions(std::vector<std::unique_ptr<TViewModelReplacementTableData>> options)
{
    addItemSearchLookup->OnItemLookupObjectToString = &DoItemLookupObjectToStringAddItemSearchRecommendation;
    std::vector<std::unique_ptr<TAddItemSearchRow>> rows;
    rows.reserve(options.size());
    // Each option moves into its row, so the row's end is also the option's end.
    for (auto& option : options)
        rows.push_back(TAddItemSearchRow::ForOption(std::move(option)));
    SetRows(std::move(rows));
}

void TViewModelAddItems::SetRows(std::vector<std::unique_ptr<TAddItemSearchRow>> rows)
{
    // Ownership crosses over as raw pointers: release() gives each row up and the true below makes
    // the lookup free it later. The space is reserved beforehand, so push_back does not allocate
    // between the releases and cannot throw and lose a row.
    std::vector<TAddItemSearchRow*> handed;
    handed.reserve(rows.size());
    for (auto& row : rows)
        handed.push_back(row.release());
    addItemSearchLookup->SetItems(handed, true);
}
