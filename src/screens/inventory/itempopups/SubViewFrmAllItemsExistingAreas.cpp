/*
 * Builds a titled popup around a single list, fills that list with the rows it is handed, and
 * passes button clicks in it on to a callback that the owner assigns.
 */
#include "screens/inventory/itempopups/SubViewFrmAllItemsExistingAreas.h"

#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"

#include <QLabel>
#include <QVBoxLayout>

TSubViewFrmAllItemsExistingAreas::TSubViewFrmAllItemsExistingAreas(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Areas for"), TPopupButtons::Done)
{
    lblTitle()->setFixedHeight(kTitleHeight + 24); // the title holds two lines
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    m_areas = new TQXListView(Content());
    m_areas->setObjectName(QStringLiteral("lvAreas"));
    TGenericListViewSetup(*m_areas, 0xFFFFFFFF, 0xFFDCECFF,
                          ActionButtonLeft | ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight);
    m_areas->SetItemHeight(kRowHeight);
    m_areas->SetItemEditHeight(kRowHeight);
    layout->addWidget(m_areas);
    // The callback is looked up at each click, not copied here, so it can be assigned or changed
    // after construction. Clicks that come without an item or a control are dropped.
    m_areas->OnButtonClick = [this](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
        if (item && control && OnAreasButtonClick)
            OnAreasButtonClick(item->Index(), control->Name);
    };
}

// Works on a copy because replace changes the string in place: "A\r\nB" is shown as "A\nB".
void TSubViewFrmAllItemsExistingAreas::SetTitle(const QString& text)
{
    // A label breaks lines at LF only.
    lblTitle()->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TSubViewFrmAllItemsExistingAreas::ShowAreas(const std::vector<TPopupListRow>& rows)
{
    ShowPopupListRows(*m_areas, rows);
}
