/*
 * Turns a control item's links into checkable rows and, on Done, turns the rows back into links.
 * CreateFrame needs both dto pointers set and builds the rows before the view gets this object as
 * its source. The grid then reads and edits entries by row number in the filtered list, so ticks
 * and quantities live in the entries and the links stay untouched until DoDone. m_rows owns the
 * entries, while m_itemLookup holds plain pointers to them in display order.
 */
#include "screens/inventory/itempopups/SubControllerControlledItemsExisting.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "screens/inventory/itempopups/ControlledItemsRows.h"
#include "services/CountUnits.h"
#include "shell/screenkit/PromptService.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

TSubControllerControlledItemsExisting::TSubControllerControlledItemsExisting(TScreenContext context)
    : TPopupHost(TPopupCoverAction::None), m_context(context),
      m_dto(std::make_unique<TSubControllerControlledItemsExistingDTO>())
{
    m_itemLookup.OnItemLookupObjectToString = [](const Entry* entry) { return entry->searchString; };
}

// Defined here because the header only forward-declares the history type that m_aiHistory owns,
// and deleting it needs the full type.
TSubControllerControlledItemsExisting::~TSubControllerControlledItemsExisting() = default;

QWidget* TSubControllerControlledItemsExisting::CreateFrame(QWidget* cover)
{
    TIBF_AreaItem* control = m_dto->currentControlItem;
    if (!m_dto->currentFile || !control)
        throw qern::Exception(QStringLiteral("The controlled items need a file and a control item."));
    // The history is written back on Done as it reads, with the stage of the last stage id made.
    m_aiHistory = qern::model::ReadStageDocument<JSONModel_AreaItemHistoryItems>(
        *control, QStringLiteral("History"), control->History().value_or(QString()));
    m_aiHistory->GetEnsuredStage(m_context.application.GetLastFileStageID());
    BuildRows();

    m_view = new TSubViewControlledItemsExisting(
        cover, {QStringLiteral("Ctl"), QStringLiteral("Qty"), QStringLiteral("Count"), QStringLiteral("[Area] - Name")},
        {40, 64, 64, 359});
    m_view->lblTitle()->setText(kTitle.arg(control->Area() ? control->Area()->Name() : QString(), control->Name()));
    m_view->SetSource(this);
    ConnectButtons(m_view->btnDone(), nullptr);
    return m_view;
}

// A link names its item by ID, not by pointer. The first link with that ID wins, and null means
// the item has no link yet.
TIBF_ControlAreaItem* TSubControllerControlledItemsExisting::MatchingLink(TIBF_AreaItem* control,
                                                                          const TIBF_AreaItem* item)
{
    for (TIBF_ControlAreaItem* link : control->ControlledItems())
        if (link->AreaItemLinkID() == item->ID())
            return link;
    return nullptr;
}

void TSubControllerControlledItemsExisting::BuildRows()
{
    TIBF_AreaItem* control = m_dto->currentControlItem;
    const QStringList controllable = ControllableClasses(control->ClassIdentifier());
    for (TIBF_Area* area : m_dto->currentFile->Areas())
        for (TIBF_AreaItem* item : area->AreaItems()) {
            if (item == control || !IsClassOffered(controllable, item->ClassIdentifier()))
                continue;
            auto entry = std::make_unique<Entry>();
            entry->itemLink = item;
            entry->searchString = QStringLiteral("[%1] - %2").arg(area->Name(), item->Name());
            entry->inControlArea = area == control->Area();
            // A linked item opens checked with its stored count, which is not compared with the
            // item's present units here: a link of 5 on an item now at 3 shows 5 beside 3.
            if (const TIBF_ControlAreaItem* link = MatchingLink(control, item)) {
                entry->isControlled = true;
                entry->controlledQty = link->ControlledCount().value_or(0);
            } else {
                // Checking the row without typing must never store a control of 0 units.
                entry->controlledQty = int(qern::services::ItemUnits(*item));
            }
            m_rows.push_back(std::move(entry));
        }
    std::vector<Entry*> sorted;
    sorted.reserve(m_rows.size());
    for (const auto& entry : m_rows)
        sorted.push_back(entry.get());
    // The order reflects the state at opening: Toggle changes isControlled without sorting again,
    // so a row does not jump away when it is ticked.
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
        return ControlledItemsLess({a->isControlled, a->inControlArea, &a->searchString},
                                   {b->isControlled, b->inControlArea, &b->searchString});
    });
    m_itemLookup.SetItems(sorted, false);
}

// Row numbers count within the filtered list, the same list Row() indexes, so a number is good
// only until the next search.
int TSubControllerControlledItemsExisting::RowCount() const { return int(m_itemLookup.FilterCount()); }

bool TSubControllerControlledItemsExisting::IsChecked(int row) const { return Row(row).isControlled; }

QString TSubControllerControlledItemsExisting::CellText(int row, int column) const
{
    const Entry& entry = Row(row);
    switch (column) {
    case colControlledQty: return QString::number(entry.controlledQty);
    case colItemCount: return QString::number(qern::services::ItemUnits(*entry.itemLink));
    case colName: return entry.searchString;
    default: return {};
    }
}

bool TSubControllerControlledItemsExisting::IsEditable(int column) const { return column == colControlledQty; }

void TSubControllerControlledItemsExisting::Toggle(int row) { Row(row).isControlled = !Row(row).isControlled; }

// Typing a quantity does not tick the row; an unchecked row keeps the number in its entry, and
// DoDone passes over it.
void TSubControllerControlledItemsExisting::SetCellText(int row, int column, const QString& text)
{
    if (column != colControlledQty)
        return;
    Entry& entry = Row(row);
    if (!ParseControlledQuantity(text, int(qern::services::ItemUnits(*entry.itemLink)), entry.controlledQty))
        m_context.prompts.ShowMessage(kNotAWholeNumberText.arg(text).arg(entry.controlledQty));
}

void TSubControllerControlledItemsExisting::SearchChanged(const QString& text) { m_itemLookup.Filter(text); }

// Links are matched to rows by item ID. With links to A and B, and rows A and C checked but B not,
// B's link is removed, A's gets the row's quantity and C gets a new link. A link whose item has no
// row at all counts as unmatched and goes too.
bool TSubControllerControlledItemsExisting::DoDone()
{
    TIBF_AreaItem* control = m_dto->currentControlItem;
    // Collected first and removed afterwards, because removing from ControlledItems while looping
    // over it would upset the iteration.
    std::vector<TIBF_ControlAreaItem*> unmatched;
    for (TIBF_ControlAreaItem* link : control->ControlledItems()) {
        const bool kept = std::any_of(m_rows.begin(), m_rows.end(), [link](const auto& entry) {
            return entry->isControlled && link->AreaItemLinkID() == entry->itemLink->ID();
        });
        if (!kept)
            unmatched.push_back(link);
    }
    auto* manager = m_context.database.ObjectManager();
    for (TIBF_ControlAreaItem* link : unmatched) {
        control->ControlledItems().Remove(link);
        if (manager->IsManaged(link))
            manager->Remove(link);
        else
            delete link; // never saved: nobody else holds it
    }
    // All rows, in list order, whatever the search shows.
    const auto all = m_itemLookup.UnFilteredList();
    for (qsizetype i = 0; i < all.count(); ++i) {
        const Entry& entry = *all[i].object;
        if (!entry.isControlled)
            continue;
        if (TIBF_ControlAreaItem* link = MatchingLink(control, entry.itemLink)) {
            link->SetControlledCount(entry.controlledQty);
            continue;
        }
        auto* link = new TIBF_ControlAreaItem;
        // Both directions are set by hand: the link's control, and below the control's own list,
        // which MatchingLink searches.
        link->SetControl(control);
        link->SetAreaItemLinkID(entry.itemLink->ID());
        link->SetControlledCount(entry.controlledQty);
        control->ControlledItems().Add(link);
    }
    // Set before the save so that the history and the link changes go into the same one.
    control->SetHistory(m_aiHistory->ToString());
    m_context.application.SaveAnchor();
    return true;
}
