/*
 * Stacks two lists with a search box between them and passes what the user does on to callbacks.
 * Both lists are built and wired by the same two helpers, so they look and report alike and differ
 * only in name, rows and callback. Typing does not filter anything here: the text goes out through
 * OnSearchChange, and the lists change only when rows are handed in through ShowItems or
 * ShowOptions.
 */
#include "screens/inventory/itempopups/SubViewFrmAllItemsExistingRecommend.h"

#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "screens/inventory/popups/PopupFormRows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The parent owns the list; the caller still has to add it to a layout.
TQXListView* PopupList(QWidget* parent, const QString& name)
{
    auto* list = new TQXListView(parent);
    list->setObjectName(name);
    TGenericListViewSetup(*list, 0xFFFFFFFF, 0xFFDCECFF,
                          ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight);
    list->SetItemHeight(TSubViewFrmAllItemsExistingRecommend::kRowHeight);
    list->SetItemEditHeight(TSubViewFrmAllItemsExistingRecommend::kRowHeight);
    return list;
}

// Takes the address of the callback, since it is still empty when the constructor runs and a copy
// made then would stay empty. The pointed-to function must therefore stay in place for as long as
// the list can report clicks; here it is a member of the frame that holds the list.
void ForwardButtons(TQXListView* list, const std::function<void(int, const QString&)>* handler)
{
    list->OnButtonClick = [handler](TQXCustomListView*, TQXListViewItem* item, TQXListItemSimpleControl* control) {
        if (item && control && *handler)
            (*handler)(item->Index(), control->Name);
    };
}

} // namespace

TSubViewFrmAllItemsExistingRecommend::TSubViewFrmAllItemsExistingRecommend(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Recommendation for"), TPopupButtons::Done)
{
    lblTitle()->setFixedHeight(kTitleHeight + 24); // the title holds two lines
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(6);

    m_options = PopupList(Content(), QStringLiteral("lvOptions"));
    // The stretch factors 2 here and 3 for the lower list share the height left over: of 500
    // pixels, about 200 go to the options and 300 to the items.
    layout->addWidget(m_options, 2);

    auto* searchBand = new QFrame(Content());
    searchBand->setObjectName(QStringLiteral("searchBand"));
    searchBand->setStyleSheet(
        QStringLiteral("#searchBand { border-top: 1px solid #A0A0A0; border-bottom: 1px solid #A0A0A0; }"));
    auto* searchLayout = new QHBoxLayout(searchBand);
    searchLayout->setContentsMargins(0, 6, 0, 6);
    m_search = new QLineEdit(searchBand);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    QFont searchFont = m_search->font();
    searchFont.setPointSize(14);
    m_search->setFont(searchFont);
    SetTouchHeight({m_search});
    searchLayout->addWidget(m_search);
    layout->addWidget(searchBand);

    m_items = PopupList(Content(), QStringLiteral("lvItems"));
    layout->addWidget(m_items, 3);

    // Fires on each change of the text, including the clear button and text set by code, and not
    // only on typing.
    QObject::connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (OnSearchChange)
            OnSearchChange(text);
    });
    ForwardButtons(m_items, &OnItemsButtonClick);
    ForwardButtons(m_options, &OnOptionsButtonClick);
}

// Works on a copy, as replace changes the string in place; the title label has room for two lines.
void TSubViewFrmAllItemsExistingRecommend::SetTitle(const QString& text)
{
    // A label breaks lines at LF only.
    lblTitle()->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TSubViewFrmAllItemsExistingRecommend::ShowItems(const std::vector<TPopupListRow>& rows)
{
    ShowPopupListRows(*m_items, rows);
}

void TSubViewFrmAllItemsExistingRecommend::ShowOptions(const std::vector<TPopupListRow>& rows)
{
    ShowPopupListRows(*m_options, rows);
}
