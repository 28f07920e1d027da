#pragma once

// The add-items page's area names: which area a typed name opens and which
// names the suggestion box under the edit offers. Deleted areas take part in
// neither.

#include <QString>
#include <QStringList>

class TIBF_Area;
class TIBF_File;

// The suggestion box: rows 40 high, at most five shown without scrolling.
constexpr int kAreaSuggestionRowHeight = 40;
constexpr int kAreaSuggestionRowsShown = 5;

// The area a name opens: among the areas not deleted, the first of equal
// name, else the first equal in another letter case; null when none.
TIBF_Area* FindAreaByName(TIBF_File* file, const QString& name);

// The first area not deleted whose name is exactly that; null when none.
TIBF_Area* FindAreaByExactName(TIBF_File* file, const QString& name);

// The names of the areas not deleted that contain text in any letter case
// (all of them for an empty text), sorted without regard to letter case.
QStringList AreaSuggestions(TIBF_File* file, const QString& text);

// The box's height for that many names.
int AreaSuggestionsHeight(int names);
