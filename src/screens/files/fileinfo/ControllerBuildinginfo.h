#pragma once

// Building Info: the open file's utility accounts, one per fuel, in the
// "Utility Bill Info" group, and the building information in editors
// generated from the building-info class mapping. The program's flags choose
// the fuels shown, its value lists the providers. The accounts are filled on
// entering and written on leaving, once their numbers passed the checks; the
// generated editors write straight into the building information. A fuel the
// program hides, or a section left as it was shown, keeps its utility as
// stored; a file without building information gets one only when something
// was typed into it.

#include "screens/files/fileinfo/BuildingInfoView.h"
#include "screens/files/fileinfo/GeneratedDetailView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <map>
#include <memory>

class TIBF_BuildingInfo;
class TIBF_File;
class TIBF_Utility;

inline const QString kBuildingInfoTitle = QStringLiteral("Building Info");

class TControllerBuildinginfo : public TViewControllerBaseImpl {
public:
    TControllerBuildinginfo(IBuildingInfoView& view, TScreenContext context, TDetailViewControllerFactory factory = {});
    ~TControllerBuildinginfo() override;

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
    void CreateGeneratedView();
    // The new building information goes to the file when it was edited.
    void KeepEditedBuildingInfo();

    IBuildingInfoView& view;
    TScreenContext m_context;
    // The building information the editors show for a file that has none,
    // and its text as shown; it outlives the editors that write into it.
    std::unique_ptr<TIBF_BuildingInfo> m_newBuildingInfo;
    QString m_newBuildingInfoAsShown;
    TGeneratedDetailView generatedView;
    std::map<TFuel, TFuelSection> m_sections;
    // What each section showed on entering, to tell what the assessor changed.
    std::map<TFuel, TUtilityTexts> m_shownTexts;
};
