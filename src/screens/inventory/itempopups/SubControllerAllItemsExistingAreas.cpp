/*
 * Shows the areas that hold an item and hands back the one picked. The opener fills the DTO before
 * the popup is presented; AfterPresent then builds title and rows from it. A click on "-> Area"
 * notes the id and calls Done, and DoDone moves the id into the DTO for the opener to read.
 */
#include "screens/inventory/itempopups/SubControllerAllItemsExistingAreas.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/inventory/itempopups/RecommendationPopupRows.h"
#include "screens/inventory/itempopups/SubViewFrmAllItemsExistingAreas.h"
#include "services/CaseHelpers.h"

#include <QPushButton>

TSubControllerAllItemsExistingAreas::TSubControllerAllItemsExistingAreas(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Done), m_context(context),
      m_dto(std::make_unique<TSubControllerAllItemsExistingAreasDTO>())
{ }

TSubControllerAllItemsExistingAreas::~TSubControllerAllItemsExistingAreas() = default;

QWidget* TSubControllerAllItemsExistingAreas::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmAllItemsExistingAreas(cover);
    return m_view;
}

void TSubControllerAllItemsExistingAreas::AfterPresent()
{
    m_view->OnAreasButtonClick = [this](int row, const QString& name) { AreasListButtonClick(row, name); };
    m_title = kAreasTitle.arg(m_dto->title);
    m_view->SetTitle(m_title);
    FillAreasList();
    ConnectButtons(m_view->btnDone(), nullptr);
}

void TSubControllerAllItemsExistingAreas::FillAreasList()
{
    m_rows.clear();
    TIBF_File* file = m_context.application.CurrentFile();
    bool alternation = true;
    for (qsizetype i = 0; i < m_dto->areaIDs.size(); ++i) {
        const QString& areaID = m_dto->areaIDs[i];
        const TIBF_Area* area = file ? FindAreaByCompareID(file, areaID) : nullptr;
        if (!area)
            continue;
        // An id no longer found in the file gives no row, so a row's position can differ from i.
        // That is why the click takes the id from the row and not from areaIDs.
        m_rows.push_back(
            ExistingAreaRow(area->Name(), areaID, area->AreaCount(), m_dto->areaCounts.value(i, 0), alternation));
    }
    m_view->ShowAreas(m_rows);
}

void TSubControllerAllItemsExistingAreas::AreasListButtonClick(int row, const QString& buttonName)
{
    if (buttonName != kToAreaButton || row < 0 || row >= int(m_rows.size()))
        return;
    // Must be set before Done(), because DoDone copies it into the result.
    m_chosenAreaID = m_rows[size_t(row)].detail;
    Done();
}

bool TSubControllerAllItemsExistingAreas::DoDone()
{
    // Done and the cover choose no area; "-> Area" set one just before.
    m_dto->returnAreaID = m_chosenAreaID;
    m_chosenAreaID.clear();
    return true;
}
