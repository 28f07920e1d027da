/*
 * Builds the three tabs once in the constructor and leaves their lists and description labels
 * empty. Each Show method then replaces the whole content of its list, so it can be called again
 * after every check. Rows of the two tree lists carry real widgets in their cells, and their
 * button handlers capture the row's position in the vector passed in. A caller must therefore keep
 * its own data in the order it last showed, or a click will reach the wrong entry.
 */
#include "screens/inventory/checklist/SubViewFrmExitChecklist.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Gives the colour as "#AARRGGBB", the form Qt style sheets accept with alpha: 0xFFEEEEEE becomes
// "#ffeeeeee".
QString Fill(QRgb colour) { return QColor::fromRgba(colour).name(QColor::HexArgb); }

QLabel* Description(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setMargin(10);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: %1;").arg(Fill(TSubViewFrmExitChecklist::kDescriptionFill)));
    return label;
}

// Shared base of the two tree lists, used flat: without root decoration no space is kept for
// expand arrows. The caller sets the resize mode of each column afterwards.
QTreeWidget* RowList(QWidget* parent, const QString& name, int columns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(columns);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setStyleSheet(QStringLiteral("QTreeWidget { background: white; }"
                                       "QTreeWidget::item { border-bottom: 1px solid %1; }"
                                       "QTreeWidget::item:selected { background: %2; color: black; }")
                            .arg(Fill(TSubViewFrmExitChecklist::kRowBorder), Fill(0xFFFFFABD)));
    // A stretched last section would override the resize mode set on it, and the button column
    // could not shrink to its contents.
    list->header()->setStretchLastSection(false);
    return list;
}

// The explicit colours keep the button looking the same on a selected row. Once passed to
// setItemWidget the button belongs to the tree, which disposes of it along with its row.
QPushButton* RowButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setMinimumSize(90, 36);
    button->setStyleSheet(QStringLiteral("background-color: %1; color: black;").arg(Fill(0xFFEEEEEE)));
    return button;
}

// Each page gets a vertical layout without margins, which the constructor reaches through
// layout(); the order of its addWidget calls is the order from top to bottom.
QWidget* Page(QTabWidget* tabs, const QString& title)
{
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs->addTab(page, title);
    return page;
}

} // namespace

// Everything goes under Content(), the area the shared popup frame leaves for its user. Widgets
// are owned by their Qt parents, so the member pointers need no cleanup.
TSubViewFrmExitChecklist::TSubViewFrmExitChecklist(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Check List"), TPopupButtons::Done)
{
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    m_tabs = new QTabWidget(Content());
    m_tabs->setObjectName(QStringLiteral("tcExitChecklist"));
    layout->addWidget(m_tabs);

    QWidget* objects = Page(m_tabs, QStringLiteral("Missing Building Objects"));
    m_buildingObjectsDescription = Description(objects, QStringLiteral("lblMissingBuildingObjectsDescription"), {});
    m_buildingObjects = new QTableWidget(0, 1, objects);
    m_buildingObjects->setObjectName(QStringLiteral("sgMissingBuildingObjects"));
    m_buildingObjects->setHorizontalHeaderLabels({QStringLiteral("Class")});
    m_buildingObjects->horizontalHeader()->setStretchLastSection(true);
    m_buildingObjects->verticalHeader()->hide();
    m_buildingObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    objects->layout()->addWidget(m_buildingObjectsDescription);
    objects->layout()->addWidget(m_buildingObjects);

    QWidget* detail = Page(m_tabs, QStringLiteral("Missing Detail Data"));
    m_detailDataDescription = Description(detail, QStringLiteral("lblMissingDetailDataDescription"), {});
    m_detailData = RowList(detail, QStringLiteral("lvMissingDetailData"), 3);
    // The name takes whatever width is left, while the count and the button columns stay as wide
    // as their contents.
    m_detailData->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_detailData->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_detailData->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    detail->layout()->addWidget(m_detailDataDescription);
    detail->layout()->addWidget(m_detailData);

    QWidget* qualification = Page(m_tabs, QStringLiteral("Qualification Details"));
    auto* searchHeader = new QWidget(qualification);
    searchHeader->setObjectName(QStringLiteral("rectSearchHeader"));
    searchHeader->setAutoFillBackground(true);
    searchHeader->setStyleSheet(QStringLiteral("#rectSearchHeader { background-color: white; }"));
    auto* searchLine = new QHBoxLayout(searchHeader);
    m_search = new QLineEdit(searchHeader);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setMinimumHeight(34);
    m_qualifiedOnly = new QCheckBox(QStringLiteral("Show only qualified Measures"), searchHeader);
    m_qualifiedOnly->setObjectName(QStringLiteral("chbApplicableMeasuresOnly"));
    searchLine->addWidget(m_search, 1);
    searchLine->addWidget(m_qualifiedOnly);
    m_searchInfo = Description(qualification, QStringLiteral("SearchInfoHeader1"), {});
    m_qualification = RowList(qualification, QStringLiteral("lvQualificationDetails"), 3);
    // Here the middle column stretches, because it holds the title and detail lines between the
    // status glyph and the button.
    m_qualification->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_qualification->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_qualification->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    qualification->layout()->addWidget(searchHeader);
    qualification->layout()->addWidget(m_searchInfo);
    qualification->layout()->addWidget(m_qualification);
}

// Setting the row count first drops surplus rows from an earlier, longer list. The table owns the
// new items and deletes those they replace; an empty list leaves just the header.
void TSubViewFrmExitChecklist::ShowMissingBuildingObjects(const QStringList& identifiers)
{
    m_buildingObjects->setRowCount(int(identifiers.size()));
    for (int row = 0; row < identifiers.size(); ++row)
        m_buildingObjects->setItem(row, 0, new QTableWidgetItem(identifiers[row]));
}

// Clearing removes the old items and their cell widgets but keeps the columns and their resize
// modes, so only rows have to be rebuilt.
void TSubViewFrmExitChecklist::ShowMissingDetailData(const std::vector<TMissingDetailDataView>& rows)
{
    m_detailData->clear();
    for (int index = 0; index < int(rows.size()); ++index) {
        auto* item = new QTreeWidgetItem(m_detailData, {rows[size_t(index)].name});
        item->setSizeHint(0, QSize(0, 50));
        // Odd indexes get the grey fill: of four rows, 1 and 3 are shaded while 0 and 2 stay
        // white.
        if (index % 2)
            for (int column = 0; column < 3; ++column)
                item->setBackground(column, QColor::fromRgba(kAlternateRowFill));
        auto* count = RowButton(QStringLiteral("Items: %1").arg(rows[size_t(index)].totalCount), m_detailData);
        count->setObjectName(QStringLiteral("ButtonMiddleLeft"));
        // Flat and without a click handler here, this button serves as a label for the count.
        count->setFlat(true);
        m_detailData->setItemWidget(item, 1, count);
        auto* info = RowButton(QStringLiteral("Item Info..."), m_detailData);
        info->setObjectName(QStringLiteral("ButtonMiddleRight"));
        m_detailData->setItemWidget(item, 2, info);
        // The row is selected before the callback runs. The order matters: a callback that refills
        // this list deletes the item, and the captured pointer must not be used after that. An
        // unset callback is skipped, as calling an empty std::function throws.
        QObject::connect(info, &QPushButton::clicked, this, [this, index, item] {
            m_detailData->setCurrentItem(item);
            if (OnItemInfoClick)
                OnItemInfoClick(index);
        });
    }
}

// Same scheme as the detail data list, but all three cells hold widgets, so the tree item itself
// has no text.
void TSubViewFrmExitChecklist::ShowQualificationDetails(const std::vector<TQualificationDetailRow>& rows)
{
    // Holds back repainting while the rows are built. Any exit added before updates are switched
    // on again would leave the list frozen.
    m_qualification->setUpdatesEnabled(false);
    m_qualification->clear();
    for (int index = 0; index < int(rows.size()); ++index) {
        const TQualificationDetailRow& row = rows[size_t(index)];
        auto* item = new QTreeWidgetItem(m_qualification);
        // The letter is the same on every row; only the colour taken from the row tells the
        // qualification states apart.
        auto* status = new QLabel(QStringLiteral("N"), m_qualification);
        status->setObjectName(QStringLiteral("ButtonLeft"));
        status->setAlignment(Qt::AlignCenter);
        status->setFixedSize(40, 40);
        status->setStyleSheet(QStringLiteral("background-color: %1; color: %2; font-weight: bold; font-size: 18pt;")
                                  .arg(Fill(0xFFEEEEEE), Fill(row.statusColour)));
        m_qualification->setItemWidget(item, 0, status);
        auto* text = new QLabel(m_qualification);
        text->setTextFormat(Qt::RichText);
        // The texts are escaped because the label renders HTML: a title such as "Lamp < 40 W"
        // would otherwise be read as markup. Passing all three to one arg call also matters, since
        // a "%2" inside a title is then left alone, whereas chained calls would replace it.
        text->setText(QStringLiteral("<b>%1</b><br><small>%2<br>%3</small>")
                          .arg(row.title.toHtmlEscaped(), row.det1.toHtmlEscaped(), row.det2.toHtmlEscaped()));
        text->setContentsMargins(6, 4, 6, 4);
        m_qualification->setItemWidget(item, 1, text);
        auto* details = RowButton(QStringLiteral("Details"), m_qualification);
        details->setObjectName(QStringLiteral("ButtonRight"));
        m_qualification->setItemWidget(item, 2, details);
        // Unlike the item info button, this one reports its index without selecting the row.
        QObject::connect(details, &QPushButton::clicked, this, [this, index] {
            if (OnDetailsClick)
                OnDetailsClick(index);
        });
    }
    m_qualification->setUpdatesEnabled(true);
}
