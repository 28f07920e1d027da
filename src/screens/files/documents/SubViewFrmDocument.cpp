/*
 * Builds the widgets of the document popup in the constructor and paints the panel behind them.
 * Three rows are stacked from top to bottom: a title 50 pixels high, a middle part that takes all
 * the spare height, and a bottom strip of 60. The constructor sets the pointers that the header's
 * getters hand out, and the widgets belong to their Qt parents, so nothing here deletes them. No
 * button is connected here, and texts such as the page label are placeholders until someone fills
 * them.
 */
#include "screens/files/documents/SubViewFrmDocument.h"

#include "components/controls/QuendraButton.h"
#include "components/drawing/ImagePaintBox.h"
#include "screens/files/documents/DocumentToolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Alpha comes first: FF is opaque, then D3 each for red, green and blue.
constexpr TAlphaColor kButtonGrey = 0xFFD3D3D3;

// The parent owns the button, so callers keep a plain pointer. Text is opaque black unless a
// colour is passed, as Cancel does with its dark red.
TQuendraButton* GreyButton(QWidget* parent, const QString& name, const QString& text, QSize size,
                           TAlphaColor textColor = 0xFF000000)
{
    auto* button = new TQuendraButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(size);
    button->SetBackgroundColor(kButtonGrey);
    button->SetShowFill(true);
    button->SetShowBorder(false);
    button->SetFontColor(textColor);
    return button;
}

// The font is copied, changed and set back, because a widget's own font can't be edited in place.
// A size in pixels, not points, keeps the text in step with the fixed strip heights.
QLabel* SizedLabel(QWidget* parent, const QString& name, const QString& text, int pixelSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    return label;
}

} // namespace

TSubViewFrmDocument::TSubViewFrmDocument(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Rectangle1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // inside the stroke
    layout->setSpacing(0);

    // Top strip: the document's name.
    m_title = SizedLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Document"), 18);
    m_title->setFixedHeight(50);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(m_title);

    // Middle: tool strip above the page area.
    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("layoutInfo"));
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(10, 0, 10, 0);
    infoLayout->setSpacing(0);

    auto* tools = new QWidget(info);
    tools->setObjectName(QStringLiteral("Layout4"));
    // The 73 pixels are the 65 of a tool button plus the margins of 4 above and below.
    tools->setFixedHeight(73);
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 4, 0, 4);
    toolRow->setSpacing(8);
    m_pen = new TDocumentToolButton(QStringLiteral("Pen"), QString(), 32, tools);
    m_pen->setObjectName(QStringLiteral("pPen"));
    m_pen->setFixedSize(50, 65);
    m_move = new TDocumentToolButton(QStringLiteral("Move"), QStringLiteral("X"), 36, tools);
    m_move->setObjectName(QStringLiteral("pMove"));
    m_move->setFixedSize(50, 65);
    toolRow->addWidget(m_pen);
    toolRow->addWidget(m_move);
    // The stretch takes the spare width, which keeps the tools at the left and pushes the page
    // label and page buttons to the right.
    toolRow->addStretch(1);
    m_pageNumber = SizedLabel(tools, QStringLiteral("lblPageNumber"), QStringLiteral("Page xx of yy"), 16);
    m_pageNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    toolRow->addWidget(m_pageNumber);
    const QSize navigation(53, 53);
    m_first = GreyButton(tools, QStringLiteral("btnFirst"), QStringLiteral("|<"), navigation);
    m_previous = GreyButton(tools, QStringLiteral("btnPrevious"), QStringLiteral("<"), navigation);
    m_next = GreyButton(tools, QStringLiteral("btnNext"), QStringLiteral(">"), navigation);
    m_last = GreyButton(tools, QStringLiteral("btnLast"), QStringLiteral(">|"), navigation);
    // The order in this list is the order on screen, from left to right.
    for (auto* button : {m_first, m_previous, m_next, m_last})
        toolRow->addWidget(button);
    infoLayout->addWidget(tools);

    auto* pageArea = new QWidget(info);
    pageArea->setObjectName(QStringLiteral("Layout3"));
    auto* pageLayout = new QVBoxLayout(pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_paintBox = new TImagePaintBox(pageArea);
    m_paintBox->setObjectName(QStringLiteral("ImagePaintBox1"));
    pageLayout->addWidget(m_paintBox);
    // Only the page area has a stretch factor, so it grows with the popup while the tool strip
    // keeps its height.
    infoLayout->addWidget(pageArea, 1);
    layout->addWidget(info, 1);

    // Bottom strip: the notice, then Overwrite, Cancel and Done from the right edge inwards.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Layout1"));
    bottom->setFixedHeight(60);
    auto* row = new QHBoxLayout(bottom);
    // Margins of 10 leave 40 of the strip's 60 pixels, the height of the buttons below.
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    m_documentExists
        = SizedLabel(bottom, QStringLiteral("lblDocumentExists"),
                     QStringLiteral("The document already exists. You could overwrite it or make a copy of it."), 16);
    m_documentExists->setWordWrap(true);
    m_documentExists->setStyleSheet(QStringLiteral("color: #FF0000;"));
    // The notice takes the width the buttons leave and wraps inside it.
    row->addWidget(m_documentExists, 1);
    const QSize band(80, 40);
    m_overwrite = GreyButton(bottom, QStringLiteral("btnOverwrite"), QStringLiteral("Overwrite"), band);
    m_cancel = GreyButton(bottom, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), band, 0xFFB00000);
    m_done = GreyButton(bottom, QStringLiteral("btnDone"), QStringLiteral("Done"), band);
    // The row fills from left to right, so Done, added last, sits at the right edge.
    row->addWidget(m_overwrite);
    row->addWidget(m_cancel);
    row->addWidget(m_done);
    layout->addWidget(bottom);
}

// The fill goes first, as it would cover the stroke. A one pixel outline reaches one pixel past
// its rectangle's width and height, hence the adjustment: in a 400 by 300 frame a 399 by 299
// rectangle puts the line on columns 0 and 399. The layout's margin of 1 keeps the children off
// it.
void TSubViewFrmDocument::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kPanelFill));
    painter.setPen(QPen(QColor::fromRgba(kPanelStroke), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
