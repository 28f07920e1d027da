/*
 * Edits the time records held in an area item's history document. ReadDocuments parses the file's
 * configuration and the item's history and keeps raw pointers into both, so the two document
 * objects must outlive every use of those pointers. CreateFrame adds missing records to the parsed
 * stage and shows the records as grid rows in vector order, and DoDone relies on that order to
 * match a row to its record. The code here changes just the parsed copy until DoDone writes the
 * whole history back to the item as text.
 */
#include "screens/inventory/popups/SubControllerInstallerTimes.h"

#include "model/ApplicationContext.h"
#include "model/documents/InstallationJSONClasses.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"
#include "screens/inventory/popups/SubViewInstallerTimes.h"
#include "shell/screenkit/PromptService.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

TSubControllerInstallerTimes::TSubControllerInstallerTimes(TScreenContext context)
    : TPopupHost(TPopupCoverAction::None, QSizeF(0.6, 0.4)), m_context(context),
      m_dto(std::make_unique<TSubControllerInstallerTimesDTO>())
{ }

TSubControllerInstallerTimes::~TSubControllerInstallerTimes() = default;

QWidget* TSubControllerInstallerTimes::CreateFrame(QWidget* cover)
{
    if (!m_dto->currentFile || !m_dto->currentAreaItem)
        throw qern::Exception(QStringLiteral("The installer times need a file and an item."));
    // A document that does not read raises here, before anything is shown.
    ReadDocuments();
    m_view = new TSubViewInstallerTimes(cover);
    TIBF_ClientInfo* client = m_dto->currentFile->ClientInfo();
    const QString& title = m_isCallbackFileNoTransformations ? kCallbackTitle : kTitle;
    m_view->lblTitle()->setText(title.arg(m_dto->currentAreaItem->Name(), client ? client->Company() : QString()));
    if (IsInstallerMode()) {
        // The signed-in user only on a first opening; installers configured since on every one.
        if (m_aiStage->TimeRecords.empty()) {
            // Without settings or a user id the record is made under an empty id, so the grid
            // still gets a row to type into.
            const TQXSettings* settings = m_context.application.Settings();
            EnsureRecordFor(settings ? settings->UserID().value_or(QString()) : QString());
        }
        // Comes after the signed-in user's record, which puts that user in the top row on a first
        // opening. A signed-in user who is also a configured installer still gets one row, because
        // an id already recorded is skipped.
        if (m_installerIDs)
            for (const auto& installer : m_installerIDs->Items)
                EnsureRecordFor(installer->ID);
        // Lists the stage's records, including those of users who are no longer configured. Hours
        // are shown with two decimals and minutes with none, so 1.5 hours reads 1.50 and 30
        // minutes reads 30.
        for (const auto& record : m_aiStage->TimeRecords)
            m_view->AddRow(InstallerName(*record), QString::number(record->Duration, 'f', 2),
                           QString::number(record->DurationMinutes, 'f', 0));
    }
    ConnectButtons(m_view->btnDone(), nullptr);
    return m_view;
}

void TSubControllerInstallerTimes::AfterPresent() { m_view->SetColumnWidths(); }

// Sets the file type flags and the document pointers together. It must run before IsInstallerMode,
// EnsureRecordFor and InstallerName, which depend on them and do not load anything themselves.
void TSubControllerInstallerTimes::ReadDocuments()
{
    const TEnumFileType type = m_dto->currentFile->FileType();
    m_isCallbackFileNoTransformations = type == TEnumFileType::CallbackNoTransformations;
    m_isTransformationFile = type == TEnumFileType::SiteAssessmentData || type == TEnumFileType::ProposalData
        || type == TEnumFileType::InstallationData || type == TEnumFileType::VerificationData;

    m_fileConfigItems = qern::model::ReadStageDocument<JSONModel_FileConfigItems>(
        *m_dto->currentFile, QStringLiteral("Configuration"), m_dto->currentFile->Configuration().value_or(QString()));
    const JSONModel_FileConfigItem* configItem
        = m_fileConfigItems->GetEnsuredStage(m_fileConfigItems->GetLastStageID());
    m_isForceInstallerMode = configItem->IsForceInstallerMode;
    // May be null when the stage has no installer list; CreateFrame and InstallerName test it
    // before looping.
    m_installerIDs = configItem->InstallerIDs.get();

    m_aiHistory = qern::model::ReadStageDocument<JSONModel_AreaItemHistoryItems>(
        *m_dto->currentAreaItem, QStringLiteral("History"), m_dto->currentAreaItem->History().value_or(QString()));
    // The history stage is chosen by the application's last file stage id, while the configuration
    // stage above is chosen by that document's own last id. The stage is made when absent, which
    // is why m_aiStage is used without a null check.
    m_aiStage = m_aiHistory->GetEnsuredStage(m_context.application.GetLastFileStageID());
}

// Decides whether the popup lists rows. CallbackNoTransformations gives true even with the force
// flag off, ProposalData gives false even with it on, and a type in neither group follows the
// flag.
bool TSubControllerInstallerTimes::IsInstallerMode() const
{
    const TEnumFileType type = m_dto->currentFile->FileType();
    if (type == TEnumFileType::InstallationDataNoTransformations || type == TEnumFileType::CallbackNoTransformations)
        return true;
    // Transformation files list no rows here, even when the configuration forces installer mode.
    return !m_isTransformationFile && m_isForceInstallerMode;
}

// Adds a record unless one with this user id exists, so durations already entered are kept. New
// records go to the end, which leaves the earlier rows in their places.
void TSubControllerInstallerTimes::EnsureRecordFor(const QString& userID)
{
    for (const auto& record : m_aiStage->TimeRecords)
        if (record->UserID == userID)
            return;
    auto record = std::make_unique<JSONModel_TimeRecord>();
    record->ID = qern::NewGuid().toString(QUuid::WithoutBraces);
    record->UserID = userID;
    m_aiStage->TimeRecords.push_back(std::move(record));
}

// Tries the signed-in user first, so the names in the settings win over a configured installer
// entry with the same id. With a full name the result reads "full name (user name)"; without one
// the user name stands alone.
QString TSubControllerInstallerTimes::InstallerName(const JSONModel_TimeRecord& record) const
{
    if (const TQXSettings* settings = m_context.application.Settings();
        settings && record.UserID == settings->UserID().value_or(QString())) {
        const QString fullName = settings->FullName().value_or(QString());
        return fullName.isEmpty() ? settings->Username()
                                  : QStringLiteral("%1 (%2)").arg(fullName, settings->Username());
    }
    if (m_installerIDs)
        for (const auto& installer : m_installerIDs->Items)
            if (installer->ID == record.UserID)
                return installer->FullName.isEmpty()
                    ? installer->Name
                    : QStringLiteral("%1 (%2)").arg(installer->FullName, installer->Name);
    return kUnknownInstaller;
}

bool TSubControllerInstallerTimes::ReadCell(int row, int column, const QString& failureText, double& value,
                                            JSONModel_TimeRecord& record)
{
    const QString text = m_view->CellText(row, column);
    double number = 0;
    if (!qern::TryStrToFiniteFloat(text, number)) {
        m_context.prompts.ShowMessage(failureText.arg(text));
        return false;
    }
    // Must come before the assignment below: value refers to the record's own field, so once it is
    // overwritten the old number is gone and a change could no longer be noticed.
    if (number != value)
        record.Date = TDateTime{qern::Now()};
    value = number;
    return true;
}

bool TSubControllerInstallerTimes::DoDone()
{
    // The grid lists the records in order, or none at all outside installer mode.
    const int rows = std::min<int>(m_view->sgItems()->rowCount(), int(m_aiStage->TimeRecords.size()));
    for (int row = 0; row < rows; ++row) {
        // Each good cell goes into its record at once, so a bad cell in the third row leaves the
        // first two rows updated in memory. The item's history text is written after the loop, and
        // the next Done reads all the cells again.
        JSONModel_TimeRecord& record = *m_aiStage->TimeRecords[row];
        if (!ReadCell(row, TSubViewInstallerTimes::scDuration, kInvalidTimeText, record.Duration, record))
            return false;
        if (!ReadCell(row, TSubViewInstallerTimes::scDurationMinutes, kInvalidMinutesText, record.DurationMinutes,
                      record))
            return false;
    }
    m_dto->currentAreaItem->SetHistory(m_aiHistory->ToString());
    m_context.application.SaveAnchor();
    return true;
}
