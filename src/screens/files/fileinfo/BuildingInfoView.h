#pragma once

// What the Building Info screen's controller says to its frame: one section
// per fuel in the "Utility Bill Info" group, then the generated editors.

#include "screens/files/fileinfo/GeneratedDetailView.h"
#include "screens/files/fileinfo/UtilityBillInfo.h"

#include <QString>

class IBuildingInfoView : public IGeneratedContentView {
public:
    // The header shows the client (title "Client", subtitle the company),
    // then this title.
    virtual void ShowClientHeader(const QString& title) = 0;
    // Shows or hides the fuel's section, shows only its provider control,
    // fills both drop-downs with the choices and empties every edit.
    virtual void ShowFuelSection(TFuel fuel, const TFuelSection& section) = 0;
    // Fills the section: the drop-down list selects the provider when it is
    // one of its items (else nothing), the other provider controls take it
    // as text.
    virtual void ShowUtility(TFuel fuel, const TUtilityTexts& texts) = 0;
    // What the section holds now.
    virtual TUtilityTexts UtilityTexts(TFuel fuel) const = 0;
    // The height of the visible sections together; the group adds its header.
    virtual void SetUtilitySectionsHeight(int height) = 0;
};
