/*
 * Covers its parent with a translucent fill, keeps a frame centred on it and reports taps beside
 * the frame. A resize of the parent reaches the cover through the event filter; FillParent then
 * changes the cover's own size, and resizeEvent places the frame again. The parent must not be
 * null, as the constructor installs the filter on it.
 */
#include "shell/window/PopupCover.h"

#include "components/controls/KeyboardScope.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TPopupCover::TPopupCover(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rectCover"));
    parent->installEventFilter(this);
    FillParent();
}

void TPopupCover::SetFrame(QWidget* frame, std::function<QSize(QSize)> frameSize)
{
    m_frame = frame;
    m_frameSize = std::move(frameSize);
    PlaceFrame();
}

bool TPopupCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FillParent();
    return QWidget::eventFilter(watched, event);
}

bool TPopupCover::focusNextPrevChild(bool next) { return TKeyboardScope::FocusNextPrevChildWithin(this, next); }

void TPopupCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // fromRgba keeps the alpha; building a QColor straight from the QRgb would drop it and paint
    // the cover opaque.
    painter.fillRect(rect(), QColor::fromRgba(kFill));
}

void TPopupCover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceFrame();
}

void TPopupCover::mousePressEvent(QMouseEvent* event)
{
    // Presses a child of the frame ignored bubble up here: those are no taps.
    m_pressed = OnCoverItself(event->position().toPoint());
    // Accepting the press keeps it from travelling on to the parent beneath the cover.
    event->accept();
}

void TPopupCover::mouseReleaseEvent(QMouseEvent* event)
{
    // Both ends must be on the cover: a press on the frame released outside it, or the reverse, is
    // no tap. m_pressed is cleared before OnTap runs.
    const bool tap = m_pressed && OnCoverItself(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap && OnTap)
        OnTap();
}

void TPopupCover::FillParent()
{
    if (QWidget* parent = parentWidget())
        setGeometry(parent->rect());
}

void TPopupCover::PlaceFrame()
{
    // The cover may be resized before SetFrame has been called.
    if (!m_frame || !m_frameSize)
        return;
    const QSize size = m_frameSize(this->size());
    m_frame->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

// childAt sees only visible children, so the area of a hidden frame counts as cover.
bool TPopupCover::OnCoverItself(const QPoint& pos) const { return rect().contains(pos) && !childAt(pos); }
