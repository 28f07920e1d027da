/*
 * Runs the energy-reduction override pop-over. Entering builds an editor over the current file's
 * transformation groups and hands its rows to the view; Update turns the view's texts back into
 * the stored document; leaving drops the editor. The editor is therefore the state shared between
 * these steps, and Update writes only while it exists and holds a group.
 */
#include "screens/files/popovers/ControllerPopOverrideControlEnergyReduction.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/files/FileScreenApplication.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"

TControllerPopOverrideControlEnergyReduction::TControllerPopOverrideControlEnergyReduction(
    IPopOverrideControlEnergyReductionView& view, TScreenContext context, IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files)
{ }

TControllerPopOverrideControlEnergyReduction::~TControllerPopOverrideControlEnergyReduction() = default;

TPopOverInfo TControllerPopOverrideControlEnergyReduction::CalloutInfo()
{
    TPopOverInfo info;
    info.size = QSize(600, 680);
    info.hideCallout = true;
    info.findBestPosition = false;
    return info;
}

void TControllerPopOverrideControlEnergyReduction::BeforeEnterView()
{
    m_files.CenterPopOver(CalloutInfo());
    // The old editor and rows go before the file is looked up, so the early return below leaves an
    // empty view with Update disabled instead of rows from an earlier showing.
    m_energyReductionEditor.reset();
    m_view.ShowEnergyReductionRows({});
    m_view.SetUpdateEnabled(false);
    TIBF_File* file = m_context.selection.CurrentFile();
    if (!file)
        return;
    // Nothing in the program computes the per-tag energy aggregates yet: the
    // stored overrides are shown with calculated values of 0.
    m_energyReductionEditor
        = std::make_unique<TEnergyReductionEditorHelper>(*file, m_context.selection.CurrentProposalIndex());
    m_view.ShowEnergyReductionRows(m_energyReductionEditor->Rows());
    m_view.SetUpdateEnabled(m_energyReductionEditor->HasGroup());
}

void TControllerPopOverrideControlEnergyReduction::AfterLeaveView() { m_energyReductionEditor.reset(); }

void TControllerPopOverrideControlEnergyReduction::Update()
{
    TIBF_File* file = m_context.selection.CurrentFile();
    // Without a file, an editor or a group nothing is written, yet the pop-over is still left
    // through the call below.
    if (file && m_energyReductionEditor && m_energyReductionEditor->HasGroup()) {
        // The new document is set before the hash update and the save, which would otherwise run
        // on the old groups.
        file->SetTransformationGroups(m_energyReductionEditor->EnergyReductionJSON(m_view.CustomValueTexts()));
        m_context.application.UpdateHash(file, false, true);
        m_context.application.SaveAnchor();
    }
    m_context.presentation.BackWithWaitMessage(kStandardWaitText);
}

void TControllerPopOverrideControlEnergyReduction::Cancel()
{
    m_context.presentation.CancelWithWaitMessage(kStandardWaitText);
}
