#pragma once

// The rows and titles of the all-items popups of one existing item: the
// recommendations popup (new options with "Used" and "Replace", the item's
// options with "Delete") and the areas popup (each area with its
// multiplicity, the item's count and "-> Area").

#include "screens/inventory/models/InventoryViewModels.h"
#include "screens/inventory/popups/PopupListRows.h"

#include <optional>

inline const QString kRecommendationsTitle = QStringLiteral("Recommendations for\r\n%1");
inline const QString kAreasTitle = QStringLiteral("Areas for\r\n%1");
inline const QString kRecommendedInfoTitle = QStringLiteral("Recommended Info for\r\n%1");

// A row of the new options: an option or a catalog entry (isMatch false,
// useCount 0). Matching rows are green (0x9B6CD468, 0xFF6CD468), the others
// white and 0xFFF5F5F5, by the alternation flag, which flips.
TPopupListRow RecommendSearchRow(const QString& title, bool isMatch, qint64 useCount, bool& alternation);
// A row of the item's options: its title and a red "Delete".
TPopupListRow RecommendOptionRow(const TSCRecommendedItem& entry);
// A row of the areas popup; a missing or non-positive multiplicity or count shows 1.
TPopupListRow ExistingAreaRow(const QString& name, const QString& areaID, std::optional<int> areaCount,
                              qint64 usedCount, bool& alternation);
