#pragma once

// The energy-reduction override pop-over, centred on the main window: for the
// current proposal's transformation group, the reduction that controls bring
// per tag with an optional custom value each. Update writes the file's
// TransformationGroups and saves; Cancel writes nothing.

#include "screens/files/popovers/EnergyReductionEditorHelper.h"
#include "screens/files/popovers/PopOverrideControlEnergyReductionView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "shell/window/PopOverPlacement.h"

#include <memory>

class IFileScreenApplication;

class TControllerPopOverrideControlEnergyReduction : public TViewControllerBaseImpl {
public:
    TControllerPopOverrideControlEnergyReduction(IPopOverrideControlEnergyReductionView& view, TScreenContext context,
                                                 IFileScreenApplication& files);
    ~TControllerPopOverrideControlEnergyReduction() override;

    void BeforeEnterView() override;
    void AfterLeaveView() override;

    // User actions, forwarded by the frame.
    void Update();
    void Cancel();

    // The placement of the pop-over: 600 x 680, no callout.
    static TPopOverInfo CalloutInfo();
    // The editor while the pop-over is shown.
    const TEnergyReductionEditorHelper* EnergyReductionEditor() const { return m_energyReductionEditor.get(); }

private:
    IPopOverrideControlEnergyReductionView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    std::unique_ptr<TEnergyReductionEditorHelper> m_energyReductionEditor;
};
