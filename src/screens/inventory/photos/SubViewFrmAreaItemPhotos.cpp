/*
 * Builds the widgets of the photos popup from top to bottom in one vertical layout: caption, notes
 * grid, photo row and preview. The constructor makes them once, as children of Content(), which
 * therefore owns them, and keeps plain pointers to the parts the popup fills and wires. The grid
 * has a fixed height and the preview is the one entry with a stretch factor, so the preview takes
 * the height that is left. DeleteSign paints its icon without needing a frame.
 */
#include "screens/inventory/photos/SubViewFrmAreaItemPhotos.h"

#include "screens/inventory/photos/PhotoPreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // A size in pixels stays within the fixed height of 28 on every screen; a size in points would
    // grow with the screen's resolution setting.
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setFixedHeight(28);
    return label;
}

} // namespace

QIcon TSubViewFrmAreaItemPhotos::DeleteSign()
{
    constexpr int kSize = 28;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFFBF4343));
    // Inset by 2 on each side, the disc is 24 across. The bar below runs from x 8 to 20 at height
    // 14, and its round caps add 1.5 at either end.
    painter.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, kSize / 2.0), QPointF(kSize - 8, kSize / 2.0));
    return QIcon(pixmap);
}

TSubViewFrmAreaItemPhotos::TSubViewFrmAreaItemPhotos(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Photos for ..."))
{
    // The title carries the item's name: shown as typed.
    lblTitle()->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(4);
    layout->addWidget(Caption(Content(), QStringLiteral("Photos")));

    m_grid = new QTableWidget(0, 4, Content());
    m_grid->setObjectName(QStringLiteral("sgNotes"));
    m_grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Note"), QStringLiteral("Updated"), QStringLiteral("Read Only")});
    m_grid->verticalHeader()->hide();
    // Fixed stops the user from dragging rows to another height, which the grid's height below
    // counts on. Rows added later take the default of 50.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The first three columns start at 40, 423 and 110, together 573 pixels; the last one
    // stretches over whatever the grid has beyond that.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The note column edits on a tap or on typing; the others are read only
    // through their item flags.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The same size as the pixmap of DeleteSign, so the sign is drawn without scaling.
    m_grid->setIconSize(QSize(28, 28));
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background: white; alternate-background-color: #F2F2F2; }"
                                         "QTableWidget::item:selected { background: #DCECFF; color: black; }"));
    m_grid->setColumnWidth(GlyphColumn1, kGlyphColumnWidth);
    m_grid->setColumnWidth(stringColumn0, kNoteColumnWidth);
    m_grid->setColumnWidth(DateColumn, kDateColumnWidth);
    m_grid->setColumnWidth(ReadOnlyColumn, kReadOnlyColumnWidth);
    // Room for the header and three rows: 3 * 50 + 4 gives 154 pixels on top of the header's
    // height. Further rows are reached by scrolling.
    m_grid->setFixedHeight(m_grid->horizontalHeader()->sizeHint().height() + 3 * kRowHeight + 4);
    layout->addWidget(m_grid);

    auto* photoRow = new QHBoxLayout;
    photoRow->setSpacing(8);
    photoRow->addWidget(Caption(Content(), QStringLiteral("Photo")));
    m_takePhoto = new QPushButton(QStringLiteral("Take Photo"), Content());
    m_takePhoto->setObjectName(QStringLiteral("btnTakePhoto"));
    m_takePhoto->setMinimumSize(160, 36);
    photoRow->addWidget(m_takePhoto);
    photoRow->addSpacing(16);
    photoRow->addWidget(new QLabel(QStringLiteral("Camera"), Content()));
    m_camera = new QComboBox(Content());
    m_camera->setObjectName(QStringLiteral("cbCamera"));
    m_camera->setMinimumSize(220, 36);
    photoRow->addWidget(m_camera);
    photoRow->addStretch(1);
    layout->addLayout(photoRow);

    m_preview = new TPhotoPreview(Content());
    m_preview->setObjectName(QStringLiteral("imgPhoto"));
    layout->addWidget(m_preview, 1);
}
