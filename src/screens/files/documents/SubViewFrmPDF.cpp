/*
 * Builds the widgets of the PDF popup in the constructor and paints the panel behind them. Title,
 * navigation strip and bottom strip have fixed heights, and the scroll box between them takes the
 * rest. The page view sits inside the scroll box with no size at first, so no page shows until
 * another class gives it one. The buttons are only created here, not connected.
 */
#include "screens/files/documents/SubViewFrmPDF.h"

#include "components/controls/QuendraButton.h"
#include "screens/files/documents/PdfPageView.h"
#include "screens/files/documents/PdfScrollBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr TAlphaColor kButtonGrey = 0xFFD3D3D3;

// Makes a fixed size button with a grey fill and no border. The parent owns it.
TQuendraButton* GreyButton(QWidget* parent, const QString& name, const QString& text, QSize size)
{
    auto* button = new TQuendraButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(size);
    button->SetBackgroundColor(kButtonGrey);
    button->SetShowFill(true);
    button->SetShowBorder(false);
    return button;
}

// Plain text is forced because a label otherwise guesses the format: a document name that looks
// like markup would be rendered instead of shown as written.
QLabel* SizedLabel(QWidget* parent, const QString& name, const QString& text, int pixelSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    return label;
}

} // namespace

TSubViewFrmPDF::TSubViewFrmPDF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SubViewFrmPDF"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // inside the stroke
    layout->setSpacing(0);

    // Top strip: the document's name.
    m_title = SizedLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Document"), 18);
    m_title->setFixedHeight(50);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(m_title);

    // Navigation strip: page label and page buttons at the right.
    auto* navigation = new QWidget(this);
    navigation->setObjectName(QStringLiteral("Layout2"));
    // 73 is the 53 of a page button plus the margins of 10 above and below.
    navigation->setFixedHeight(73);
    auto* navigationRow = new QHBoxLayout(navigation);
    navigationRow->setContentsMargins(10, 10, 10, 10);
    navigationRow->setSpacing(8);
    // Placed before the label and buttons, the stretch pushes them all to the right.
    navigationRow->addStretch(1);
    m_pageNumber = SizedLabel(navigation, QStringLiteral("lblPageNumber"), QStringLiteral("Page xx of yy"), 16);
    // A fixed size keeps the label in place when its text changes, say from page 9 to page 10.
    m_pageNumber->setFixedSize(82, 53);
    m_pageNumber->setAlignment(Qt::AlignCenter);
    navigationRow->addWidget(m_pageNumber);
    const QSize square(53, 53);
    m_first = GreyButton(navigation, QStringLiteral("btnFirst"), QStringLiteral("|<"), square);
    m_previous = GreyButton(navigation, QStringLiteral("btnPrevious"), QStringLiteral("<"), square);
    m_next = GreyButton(navigation, QStringLiteral("btnNext"), QStringLiteral(">"), square);
    m_last = GreyButton(navigation, QStringLiteral("btnLast"), QStringLiteral(">|"), square);
    for (auto* button : {m_first, m_previous, m_next, m_last})
        navigationRow->addWidget(button);
    layout->addWidget(navigation);

    // The page, centred while it is smaller than the box.
    m_scrollBox = new TPdfScrollBox(this);
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    // The palette colour set below shows only where the viewport fills its own background.
    m_scrollBox->viewport()->setAutoFillBackground(true);
    QPalette box = m_scrollBox->viewport()->palette();
    box.setColor(QPalette::Window, QColor(0xE6, 0xE6, 0xE6));
    m_scrollBox->viewport()->setPalette(box);
    // Created without a parent because setWidget below puts it into the scroll box.
    m_pageView = new TPdfPageView;
    m_pageView->resize(0, 0);
    m_scrollBox->setWidget(m_pageView);
    // This wrapper only gives the scroll box its side margins of 10. The outer layout can't, as
    // its margins would also narrow the strips.
    auto* middle = new QWidget(this);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(10, 0, 10, 0);
    middleLayout->addWidget(m_scrollBox);
    layout->addWidget(middle, 1);

    // Bottom strip: Done at the right.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Layout1"));
    bottom->setFixedHeight(60);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(10, 10, 10, 10);
    row->addStretch(1);
    m_done = GreyButton(bottom, QStringLiteral("btnDone"), QStringLiteral("Done"), QSize(80, 40));
    row->addWidget(m_done);
    layout->addWidget(bottom);
}

// Paints the fill, then the stroke over its edge. The rectangle is one pixel smaller each way
// because the pen draws on its far edge too; without that the right and bottom lines would fall
// outside the widget.
void TSubViewFrmPDF::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kPanelFill));
    painter.setPen(QPen(QColor::fromRgba(kPanelStroke), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
