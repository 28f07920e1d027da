/*
 * Shows the additional materials from a file's configuration, each with a tick and a lost quantity
 * and reason. ReadDocuments parses the configuration, the history and the file's local state;
 * FillGrid joins them by material name into rows and notes in m_shownRows what it showed. DoDone
 * reads the grid back into the parsed documents, compares it with m_shownRows by row number, and
 * sends ticks to the local state and losses to the file's history. The rows must therefore keep
 * their order between FillGrid and DoDone.
 */
#include "screens/inventory/popups/SubControllerMaterialList.h"

#include "model/ApplicationContext.h"
#include "model/documents/InstallationJSONClasses.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"
#include "screens/inventory/popups/SubViewMaterialList.h"
#include "services/FileStates.h"
#include "shell/screenkit/PromptService.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

TSubControllerMaterialList::TSubControllerMaterialList(TScreenContext context)
    : TPopupHost(TPopupCoverAction::None), m_context(context), m_dto(std::make_unique<TSubControllerMaterialListDTO>())
{ }

TSubControllerMaterialList::~TSubControllerMaterialList() = default;

// The single null check for the file: CreateFrame, ReadDocuments and DoDone get it from here, so a
// popup opened without a file raises before it builds a frame.
TIBF_File& TSubControllerMaterialList::File() const
{
    if (!m_dto->currentFile)
        throw qern::Exception(QStringLiteral("The material list needs a file."));
    return *m_dto->currentFile;
}

QWidget* TSubControllerMaterialList::CreateFrame(QWidget* cover)
{
    // A document that does not read raises here, before anything is shown.
    ReadDocuments();
    m_view = new TSubViewMaterialList(cover);
    TIBF_ClientInfo* client = File().ClientInfo();
    m_view->lblTitle()->setText(kTitle.arg(client ? client->Company() : QString()));
    FillGrid();
    if (m_view->sgItems()->rowCount() == 0)
        m_view->ShowEmptyMessage(kNoMaterialsText);
    ConnectButtons(m_view->btnDone(), nullptr);
    return m_view;
}

void TSubControllerMaterialList::AfterPresent() { m_view->SetColumnWidths(); }

void TSubControllerMaterialList::ReadDocuments()
{
    TIBF_File& file = File();
    // The file's own last stage: the popup may be given another file than the open one.
    m_stageID = GetFileLastStageID(&file);
    m_fileHistoryItems = qern::model::ReadStageDocument<JSONModel_FileHistoryItems>(file, QStringLiteral("History"),
                                                                                    file.History().value_or(QString()));
    JSONModel_FileHistoryItem* historyStage = m_fileHistoryItems->GetEnsuredStage(m_stageID);
    // Guarantees that m_lostMaterials is not null, as FillGrid and DoDone use it unchecked. The
    // history stage owns the object, so the pointer is good just as long as m_fileHistoryItems is
    // kept.
    if (!historyStage->LostMaterial)
        historyStage->LostMaterial = std::make_unique<JSONModel_LostMaterials>();
    m_lostMaterials = historyStage->LostMaterial.get();

    m_fileConfigItems = qern::model::ReadStageDocument<JSONModel_FileConfigItems>(
        file, QStringLiteral("Configuration"), file.Configuration().value_or(QString()));
    m_fileConfigItems->GetEnsuredStage(m_fileConfigItems->GetLastStageID());

    // Made before the local state is looked up, so a file without one starts from an empty set.
    // The missing state is not created here; that waits until DoDone has changed ticks to keep.
    m_checkStates = std::make_unique<TMaterialCheckStates>();
    if (TQXFileState* fso = FindFileState(&file)) {
        try {
            qern::model::ReadStoredDocument(
                *fso, QStringLiteral("InstallationCheckListState"),
                fso->InstallationCheckListState().value_or(QString()),
                [&](const QString& text) { qern::json::DocumentFromString(*m_checkStates, text); });
        } catch (const qern::model::EUnreadableDocument& e) {
            // A failed read may have filled the object in part, so a fresh one replaces it. The
            // error is told rather than passed on, so unreadable ticks do not stop the list from
            // opening as an unreadable history or configuration does.
            m_checkStates = std::make_unique<TMaterialCheckStates>();
            qern::model::TellUnreadableDocument(
                e, QStringLiteral("the list starts with nothing ticked, and Done keeps the ticks set here"));
        }
    }
}

void TSubControllerMaterialList::FillGrid()
{
    const JSONModel_FileConfigItem* configItem
        = m_fileConfigItems->GetEnsuredStage(m_fileConfigItems->GetLastStageID());
    // With no materials in the stage the grid stays empty, and CreateFrame shows its message
    // instead.
    if (!configItem->AdditionalMaterials)
        return;
    for (const auto& material : configItem->AdditionalMaterials->Items) {
        // The name is the key for the tick here and for the loss below, and DoDone uses the same
        // key from the grid's name column.
        const bool checked = m_checkStates->GetOrAddState(material->Name);
        const QStringList fields{qern::FloatToStr(material->Quantity),
                                 material->Unit,
                                 material->Name,
                                 material->BinLocation,
                                 material->Sku,
                                 material->Location};
        QString lostQty, lostReason;
        // Null when no loss is recorded; both cells then stay empty, which DoDone in turn reads as
        // no loss.
        if (const JSONModel_LostMaterial* lost = m_lostMaterials->GetLostMaterial(material->Name)) {
            lostQty = qern::FloatToStr(lost->Quantity);
            lostReason = lost->Reason;
        }
        m_view->AddRow(checked, fields, lostQty, lostReason);
        // Keeps the texts as shown, not the numbers, so DoDone compares text with text: a lost
        // quantity shown as 2 and retyped as 2.0 counts as a change.
        m_shownRows.push_back({checked, lostQty, lostReason});
    }
}

bool TSubControllerMaterialList::DoDone()
{
    TIBF_File& file = File();
    // Only what differs from the rows as shown is stored: an untouched Done writes nothing.
    bool ticksChanged = false;
    bool lostChanged = false;
    for (int row = 0; row < m_view->sgItems()->rowCount(); ++row) {
        const QString name = m_view->CellText(row, TSubViewMaterialList::scName);
        const bool checked = m_view->IsChecked(row);
        m_checkStates->SetOrAddState(name, checked);
        const QString lostQty = m_view->CellText(row, TSubViewMaterialList::scLostQty);
        const QString lostReason = m_view->CellText(row, TSubViewMaterialList::scLostReason);
        // A row beyond those recorded counts as changed. Testing this first in the conditions
        // below also stops m_shownRows from being read past its end.
        const bool shown = row < int(m_shownRows.size());
        ticksChanged = ticksChanged || !shown || checked != m_shownRows[row].checked;
        lostChanged
            = lostChanged || !shown || lostQty != m_shownRows[row].lostQty || lostReason != m_shownRows[row].lostReason;
        // Emptying both cells is how a loss is removed. Once either holds text, the quantity has
        // to read as a number.
        if (lostQty.isEmpty() && lostReason.isEmpty()) {
            m_lostMaterials->DeleteMaterial(name);
            continue;
        }
        double quantity = 0;
        // Returning here leaves the rows before this one applied to the parsed documents, but
        // neither the local state nor the history text has been set yet. The next Done goes
        // through the rows again and still compares them with the texts from the opening.
        if (!qern::TryStrToFiniteFloat(lostQty, quantity)) {
            m_context.prompts.ShowMessage(kNotANumberText + name);
            return false;
        }
        m_lostMaterials->SetOrAddMaterial(name, quantity, lostReason);
    }
    if (!ticksChanged && !lostChanged)
        return true;
    // A file without a local state gets one here (saved with the settings), so the ticks are kept.
    if (ticksChanged)
        if (TQXFileState* fso = GetOrCreateFileState(&file))
            fso->SetInstallationCheckListState(qern::json::DocumentToString(*m_checkStates));
    // Writes the whole history document, including a loss list that ReadDocuments may have added;
    // a change of ticks alone does not touch the history.
    if (lostChanged)
        file.SetHistory(m_fileHistoryItems->ToString());
    // One save follows whichever of the two was set.
    m_context.application.SaveAnchor();
    return true;
}
