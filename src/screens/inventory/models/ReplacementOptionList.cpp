/*
 * Keeps the rows and the title index in step: a new row goes into both, and handing the rows over
 * empties both.
 */
#include "screens/inventory/models/ReplacementOptionList.h"

TViewModelReplacementTableData* TReplacementOptionList::AddOption(const QString& title, bool isUsed, bool isSame,
                                                                  bool isMatch, qint64 count)
{
    if (TViewModelReplacementTableData* existing = FindByTitle(title)) {
        existing->useCount += count;
        return nullptr;
    }
    auto row = std::make_unique<TViewModelReplacementTableData>();
    row->title = title;
    row->isUsed = isUsed;
    row->isSame = isSame;
    row->isMatch = isMatch;
    row->useCount = count;
    // Taken before the move empties row. It stays valid while the vector grows, because the row
    // itself sits on the heap and just its owner moves.
    TViewModelReplacementTableData* added = row.get();
    m_rows.push_back(std::move(row));
    m_byTitle.insert(title, added);
    return added;
}

TReplacementOptionList::Rows TReplacementOptionList::TakeRows()
{
    // The index goes along with the rows, or a later FindByTitle would return a row that now
    // belongs to the caller.
    m_byTitle.clear();
    return std::exchange(m_rows, Rows());
}
