/*
 * Looks up a file's areas by name and collects names to suggest, passing over deleted areas and
 * treating a null file as one without areas.
 */
#include "screens/inventory/models/AreaNames.h"

#include "model/entities/BuildingFoundation.h"
#include "services/FileStates.h"

#include <algorithm>

TIBF_Area* FindAreaByName(TIBF_File* file, const QString& name)
{
    if (!file)
        return nullptr;
    // Only remembered while the search goes on, because an exact match further down wins: with
    // areas "KITCHEN" and then "Kitchen", the name "Kitchen" opens the second.
    TIBF_Area* otherCase = nullptr;
    for (TIBF_Area* area : file->Areas()) {
        if (!IsAreaNotDeleted(area))
            continue;
        const QString& areaName = area->Name();
        if (areaName == name)
            return area;
        if (!otherCase && areaName.compare(name, Qt::CaseInsensitive) == 0)
            otherCase = area;
    }
    return otherCase;
}

TIBF_Area* FindAreaByExactName(TIBF_File* file, const QString& name)
{
    if (!file)
        return nullptr;
    for (TIBF_Area* area : file->Areas())
        if (IsAreaNotDeleted(area) && area->Name() == name)
            return area;
    return nullptr;
}

QStringList AreaSuggestions(TIBF_File* file, const QString& text)
{
    QStringList names;
    if (!file)
        return names;
    for (TIBF_Area* area : file->Areas())
        if (IsAreaNotDeleted(area) && (text.isEmpty() || area->Name().contains(text, Qt::CaseInsensitive)))
            names << area->Name();
    // The stable sort keeps names that differ only in letter case in the file's order.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// For example, 3 names give 120 and 8 names give 200.
int AreaSuggestionsHeight(int names) { return std::min(names, kAreaSuggestionRowsShown) * kAreaSuggestionRowHeight; }
