/*
 * Builds the frame of the file notes popup: a grid with four columns above a memo of fixed height.
 * The note column is the flexible one, and its width is worked out again on each resize. The
 * grid's two pictures are drawn in code and shared by all callers of Picture.
 */
#include "screens/files/notes/SubViewFrmAreaItemNotes.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setFixedHeight(28);
    return label;
}

// Paints on a square of 28 pixels, the icon size set on the grid, so the picture is not scaled
// there. Index 0 gives the minus in a circle, any other value the plus.
QPixmap DrawPicture(int index)
{
    constexpr int kSize = 28;
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content; without this fill the area around the shape would show
    // it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (index == 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFFBF4343));
        painter.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // The bar runs from x = 8 to 20 at y = 14, inside the circle, which spans 2 to 26.
        painter.drawLine(QPointF(8, kSize / 2.0), QPointF(kSize - 8, kSize / 2.0));
    } else {
        painter.setPen(QPen(QColor::fromRgba(0xFF287D25), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(kSize / 2.0, 5), QPointF(kSize / 2.0, kSize - 5));
        painter.drawLine(QPointF(5, kSize / 2.0), QPointF(kSize - 5, kSize / 2.0));
    }
    return pixmap;
}

} // namespace

QIcon TSubViewFrmAreaItemNotes::Picture(int index)
{
    // Drawn on the first call and kept until the program ends. A QPixmap needs the GUI
    // application, so the first call must come after that exists.
    static const QIcon pictures[2] = {QIcon(DrawPicture(0)), QIcon(DrawPicture(1))};
    return pictures[index == 0 ? 0 : 1];
}

TSubViewFrmAreaItemNotes::TSubViewFrmAreaItemNotes(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Notes for ..."))
{
    // The title carries the client's name: shown as typed.
    lblTitle()->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(4);
    layout->addWidget(Caption(Content(), QStringLiteral("Notes")));

    m_grid = new QTableWidget(0, 4, Content());
    m_grid->setObjectName(QStringLiteral("sgNotes"));
    m_grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Note"), QStringLiteral("Updated"), QStringLiteral("Read Only")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Fixed stops the user from dragging the columns, while setColumnWidth still works, which
    // SizeColumns relies on.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into; note texts change through the memo.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setIconSize(QSize(28, 28));
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideRight);
    // The selected row stays visible when the memo has the focus.
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background: white; alternate-background-color: #F2F2F2; }"
                                         "QTableWidget::item:selected { background: #DCECFF; color: black; }"));
    // The stretch gives the grid the height that the captions and the memo leave.
    layout->addWidget(m_grid, 1);

    layout->addWidget(Caption(Content(), QStringLiteral("Note")));
    m_memo = new QPlainTextEdit(Content());
    m_memo->setObjectName(QStringLiteral("Memo1"));
    QFont font = m_memo->font();
    font.setPixelSize(16);
    m_memo->setFont(font);
    m_memo->setFixedHeight(110);
    layout->addWidget(m_memo);
}

void TSubViewFrmAreaItemNotes::SizeColumns()
{
    m_grid->setColumnWidth(0, kGlyphColumnWidth);
    m_grid->setColumnWidth(2, kDateColumnWidth);
    m_grid->setColumnWidth(3, kReadOnlyColumnWidth);
    // A grid 600 wide leaves 600 - 40 - 90 - 110 - 10 = 350 for the note column. At 300 wide only
    // 50 would remain, so the minimum of 60 applies and the columns together become wider than the
    // space meant for them.
    const int rest = m_grid->width() - kGlyphColumnWidth - kReadOnlyColumnWidth - kDateColumnWidth - 10;
    m_grid->setColumnWidth(1, std::max(rest, 60));
}

void TSubViewFrmAreaItemNotes::resizeEvent(QResizeEvent* event)
{
    TPopupFrame::resizeEvent(event);
    SizeColumns();
}
