#pragma once

// Builds the rows of the existing and combined all-items lists: each file
// item with options (its existing row, then with recommendations each
// option and the option's associated items), then every group of identical
// items that no row stands for yet.

#include "screens/inventory/models/InventoryViewModels.h"

#include <memory>

class TFileItemsAndOptionsForProposal;
class TUniqueFileItems;

class TExistingAndRecommendedBuilder {
public:
    // The rows refer into fileOptionItems, which must outlive them.
    static std::unique_ptr<TExistingAndRecommendedDTOs> Build(TFileItemsAndOptionsForProposal& fileOptionItems,
                                                              const TUniqueFileItems* uniqueFileItems,
                                                              bool withRecommendations);

private:
    void AddItemWithOptions(TFileItemWithOptions& item, bool withRecommendations);
    void AddUniqueItems(const TUniqueFileItems& uniqueFileItems);

    std::unique_ptr<TExistingAndRecommendedDTOs> m_dtos = std::make_unique<TExistingAndRecommendedDTOs>();
};
