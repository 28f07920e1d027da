/*
 * Takes one date-time from the data object through two edits into the current file's
 * configuration. CreateFrame fills the edits and reads them straight back as a baseline; DoDone
 * compares the edits with that baseline before it touches the file. A changed value goes into a
 * freshly read configuration document, then as text into the file, and the anchor is saved last.
 * CreateFrame has to run before DoDone, which reads the edits through m_view.
 */
#include "screens/inventory/popups/SubControllerAssessmentDateTime.h"

#include "model/ApplicationContext.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "screens/inventory/popups/PopupDateTime.h"
#include "screens/inventory/popups/SubViewFrmFileAssessmentDateTime.h"

#include <QPushButton>

TSubControllerAssessmentDateTime::TSubControllerAssessmentDateTime(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel, QSizeF(0.5, 0.5)), m_context(context),
      m_dto(std::make_unique<TSubControllerAssessmentDateTimeDTO>())
{ }

TSubControllerAssessmentDateTime::~TSubControllerAssessmentDateTime() = default;

QWidget* TSubControllerAssessmentDateTime::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmFileAssessmentDateTime(cover);
    ShowDateTimeInEdits(m_dto->assessmentDateTime.value, m_view->DateEdit1(), m_view->TimeEdit1());
    // Read back from the edits rather than copied from the data object, so anything the edits drop
    // or round in showing the value does not look like a change by the user.
    m_shown = DateTimeFromEdits(m_view->DateEdit1(), m_view->TimeEdit1());
    ConnectButtons(m_view->btnDone(), nullptr);
    return m_view;
}

bool TSubControllerAssessmentDateTime::DoDone()
{
    // The date as shown when the popup opened is no change: nothing is written or marked.
    const double chosen = DateTimeFromEdits(m_view->DateEdit1(), m_view->TimeEdit1());
    // Comparing doubles exactly works here because both sides come from the same conversion of the
    // same edits.
    if (chosen == m_shown)
        return true;
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        throw qern::Exception(QStringLiteral("No file is open; nothing was saved."));
    auto configuration = qern::model::ReadStageDocument<JSONModel_FileConfigItems>(
        *file, QStringLiteral("Configuration"), file->Configuration().value_or(QString()));
    // Taken before GetEnsuredStage, so a stage added by that call also counts as a difference.
    const QString before = configuration->ToString();
    JSONModel_FileConfigItem* stage = configuration->GetEnsuredStage(configuration->GetLastStageID());
    stage->AssessmentDateTime.value = chosen;
    if (configuration->ToString() == before)
        return true;
    m_context.application.MarkCurrentFileAsChanged();
    // Not saved, the file gets back what it held (the Done's put back), so
    // the next Done finds the date to store.
    file->SetConfiguration(configuration->ToString());
    m_context.application.SaveAnchor();
    return true;
}
