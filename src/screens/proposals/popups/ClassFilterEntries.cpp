/*
 * Gathers the distinct class identifiers of a file's area items into a sorted list, and tests
 * whether a list of names holds a given one. A null file gives an empty list.
 */
#include "screens/proposals/popups/ClassFilterEntries.h"

#include "model/entities/BuildingFoundation.h"

#include <QSet>
#include <algorithm>

QStringList ClassFilterEntries(const TIBF_File* file)
{
    QStringList entries;
    if (!file)
        return entries;
    QSet<QString> seen; // case-folded
    for (TIBF_Area* area : file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems()) {
            const QString identifier = item->ClassIdentifier();
            if (identifier.isEmpty())
                continue;
            // The folded key serves just the duplicate test, so "Pump" followed by "PUMP" leaves
            // the one entry "Pump".
            const QString key = identifier.toCaseFolded();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            entries << identifier;
        }
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

bool FilterNamesEntry(const QStringList& filterItems, const QString& entry)
{
    return filterItems.contains(entry, Qt::CaseInsensitive);
}
