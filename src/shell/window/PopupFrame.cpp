/*
 * Stacks a title band, an empty content area and a button band in one vertical layout, and paints
 * the panel behind them. The constructor creates every child once. The buttons are not connected
 * to anything here: whoever opens the popup reaches them, and the content widget, through the
 * accessors.
 */
#include "shell/window/PopupFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// QColor::name() writes #RRGGBB and drops the alpha, so 0xFFD3D3D3 reaches the style sheet as
// #d3d3d3 and the button is opaque whatever alpha the constant has.
QPushButton* BandButton(QWidget* parent, const QString& name, const QString& text, QRgb textColour)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(TPopupFrame::kButtonWidth, TPopupFrame::kButtonHeight);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 3px; }"
                       "QPushButton:pressed { background: #BDBDBD; }"
                       "QPushButton:disabled { color: #9E9E9E; }")
            .arg(QColor::fromRgba(TPopupFrame::kButtonFill).name(), QColor::fromRgba(textColour).name()));
    return button;
}

} // namespace

TPopupFrame::TPopupFrame(QWidget* parent, const QString& title, TPopupButtons buttons) : QWidget(parent)
{
    setObjectName(QStringLiteral("rectPopup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // inside the stroke
    layout->setSpacing(0);

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    // A long title (an item or company name in it) wraps and the band grows
    // with it, so no part of the name is cut off.
    m_title->setWordWrap(true);
    m_title->setMinimumHeight(kTitleHeight);
    m_title->setContentsMargins(0, kTitleWrapPadding, 0, kTitleWrapPadding);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(18);
    m_title->setFont(titleFont);
    layout->addWidget(m_title);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("layoutContent"));
    // The only stretch in the column: extra height goes to the content, not to the title.
    layout->addWidget(m_content, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("layoutBottom"));
    bottom->setFixedHeight(kBottomHeight);
    auto* row = new QHBoxLayout(bottom);
    // The band's 60 less 10 above and 10 below leaves 40, exactly kButtonHeight; change these
    // numbers together.
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // The leading stretch pushes the buttons right. Cancel is added before Done, so Done keeps the
    // corner with or without it.
    row->addStretch(1);
    if (buttons == TPopupButtons::DoneAndCancel) {
        m_cancel = BandButton(bottom, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), kCancelText);
        row->addWidget(m_cancel);
    }
    m_done = BandButton(bottom, QStringLiteral("btnDone"), QStringLiteral("Done"), 0xFF000000);
    row->addWidget(m_done);
    layout->addWidget(bottom);
}

void TPopupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kPanelFill));
    painter.setPen(QPen(QColor::fromRgba(kPanelStroke), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-wide pen covers one pixel more than the rectangle's size. On a 300-wide panel the width
    // of 299 strokes columns 0 to 299; the full rect() would put the right and bottom lines
    // outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
