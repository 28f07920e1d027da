#include "screens/proposals/popups/SubViewFrmProposalFilter.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TSubViewFrmProposalFilter::TSubViewFrmProposalFilter(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Select Class Type Filter"))
{
    QWidget* content = Content();
    m_hint = new QLabel(QStringLiteral("Unselect all to stop filtering."), content);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    QFont font = m_hint->font();
    font.setPixelSize(15);
    m_hint->setFont(font);
    m_classTypes = new QListWidget(content);
    m_classTypes->setObjectName(QStringLiteral("lbClassTypes"));
    m_classTypes->setAlternatingRowColors(true);
    m_classTypes->setSelectionMode(QAbstractItemView::NoSelection);
    m_classTypes->setUniformItemSizes(true);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(30, 12, 30, 12);
    layout->setSpacing(10);
    layout->addWidget(m_hint);
    layout->addWidget(m_classTypes, 1);

    // A tap anywhere on a row toggles its check box, as on a touch screen.
    connect(m_classTypes, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void TSubViewFrmProposalFilter::SetEntries(const QStringList& entries, const QList<bool>& ticked)
{
    m_classTypes->clear();
    for (int i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(entries[i], m_classTypes);
        // Not user-checkable: the row's click toggles it, and a second toggle by
        // the check box itself would undo a tap on the square.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(ticked.value(i) ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize(0, kItemHeight));
    }
}

QStringList TSubViewFrmProposalFilter::TickedEntries() const
{
    QStringList ticked;
    for (int i = 0; i < m_classTypes->count(); ++i)
        if (m_classTypes->item(i)->checkState() == Qt::Checked)
            ticked << m_classTypes->item(i)->text();
    return ticked;
}
