#pragma once

// The add-items page's add mode and the add under way.

class TIBF_Area;
class TIBF_AreaItem;

enum class TAddItemMode {
    aiModeAddExisting,
    aiModeRecommend,
    aiModeRecommendAdditional,
    aiModeAssociatedRecommendation
};

struct TAddItemModeData {
    TAddItemMode mode = TAddItemMode::aiModeAddExisting;
    TIBF_Area* currentArea = nullptr; // not owned
    TIBF_AreaItem* areaItemExisting = nullptr; // the item being replaced; not owned
    int lvIndexSelected = -1;
};
