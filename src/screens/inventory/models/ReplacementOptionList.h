#pragma once

// A replacement-option list under construction. Every builder of such a list
// (the add-items search lists, the recommendations popup, the item info
// popup) adds its options through AddOption, so rows stay unique by title:
// the first option of a title fixes the row's origin, flags and costs, and
// later options of that title only add their units to its useCount.

#include "screens/inventory/models/InventoryViewModels.h"

#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TReplacementOptionList {
public:
    using Rows = std::vector<std::unique_ptr<TViewModelReplacementTableData>>;

    // With a row of an equal title (exact, case-sensitive) adds count to its
    // useCount and returns null. Otherwise appends a row with the title, the
    // three flags and useCount = count and returns it, for the caller to fill
    // its origin fields (itemType, ids, costs, hash).
    TViewModelReplacementTableData* AddOption(const QString& title, bool isUsed, bool isSame, bool isMatch,
                                              qint64 count);

    TViewModelReplacementTableData* FindByTitle(const QString& title) const { return m_byTitle.value(title, nullptr); }
    const Rows& Items() const { return m_rows; }
    int Count() const { return int(m_rows.size()); }
    // Hands the rows over in the order they were added and leaves the list empty.
    Rows TakeRows();

private:
    Rows m_rows;
    QHash<QString, TViewModelReplacementTableData*> m_byTitle;
};
