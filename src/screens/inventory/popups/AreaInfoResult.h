#pragma once

// What an area info popup hands back to its opener when it closes: the area
// it edited, or the area Done made for a new name (null after a Cancel on a
// new name). The popup implements this beside TPopupHost; an opener that
// follows a rename or a new area reads it from OnClose's sender.

class TIBF_Area;

class IAreaInfoResult {
public:
    virtual ~IAreaInfoResult() = default;
    virtual TIBF_Area* AreaInfoResultArea() const = 0;
};
