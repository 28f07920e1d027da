/*
 * Turns pinch and Ctrl + wheel input into callbacks and leaves other events to QScrollArea, so
 * this class changes no zoom itself.
 */
#include "screens/files/documents/PdfScrollBox.h"

#include <QGestureEvent>
#include <QPinchGesture>
#include <QWheelEvent>
#include <cmath>

TPdfScrollBox::TPdfScrollBox(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ScrollBox"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    viewport()->grabGesture(Qt::PinchGesture);
}

bool TPdfScrollBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            if (OnZoomGesture && (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged))
                OnZoomGesture(pinch->state(), pinch->scaleFactor());
            gestures->accept(pinch);
            // The pinch counts as handled even when its scale did not change or no callback is
            // set.
            return true;
        }
    }
    return QScrollArea::viewportEvent(event);
}

void TPdfScrollBox::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y();
        // Steps multiply: 120 gives 1.25, -120 gives 0.8, and a fine 60 from a touchpad about
        // 1.118, so opposite turns cancel out.
        if (steps != 0 && OnWheelZoom)
            OnWheelZoom(std::pow(kWheelStepFactor, steps / 120.0));
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}
