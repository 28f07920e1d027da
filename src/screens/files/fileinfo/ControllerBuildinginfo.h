#pragma once

// Building Info: the open file's utility accounts, one per fuel, in the
// "Utility Bill Info" group, and the building information in editors
// generated from the building-info class mapping. The program's flags choose
// the fuels shown, its value lists the providers. The accounts are filled on
// entering and written on leaving, once their numbers passed the checks; the
// generated editors write straight into the building information.

#include "screens/files/fileinfo/BuildingInfoView.h"
#include "screens/files/fileinfo/GeneratedDetailView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <map>

class TIBF_File;
class TIBF_Utility;

inline const QString kBuildingInfoTitle = QStringLiteral("Building Info");

class TControllerBuildinginfo : public TViewControllerBaseImpl {
public:
    TControllerBuildinginfo(IBuildingInfoView& view, TScreenContext context, TDetailViewControllerFactory factory = {});

    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // User actions, forwarded by the frame.
    void BackClick();

    TViewControllerBase* GeneratedViewController() const { return generatedView.Controller(); }
    const TFuelSection& Section(TFuel fuel) const { return m_sections.at(fuel); }

private:
    TIBF_File* CurrentFile() const;
    void LoadUtilities();
    void SaveUtilities();
    // The file's utility of the fuel (letter case aside); a new one is added
    // and saved when there is none.
    TIBF_Utility* GetOrCreateUtility(const QString& fuel);
    void RemoveUtility(const QString& fuel);
    void EnsureBuildingInfo();
    void CreateGeneratedView();

    IBuildingInfoView& view;
    TScreenContext m_context;
    TGeneratedDetailView generatedView;
    std::map<TFuel, TFuelSection> m_sections;
};
