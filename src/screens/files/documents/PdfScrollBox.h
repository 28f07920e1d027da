#pragma once

// The scroll box of the PDF popup: it pans the page and reports the zoom
// wishes of a pinch (the scale since the last gesture event) and of
// Ctrl + wheel (a factor per wheel step) to whoever zooms.

#include <QScrollArea>
#include <functional>

class TPdfScrollBox : public QScrollArea {
public:
    // The factor one wheel step (120 eighths of a degree) zooms by.
    static constexpr double kWheelStepFactor = 1.25;

    explicit TPdfScrollBox(QWidget* parent = nullptr);

    std::function<void(Qt::GestureState state, double scaleFactor)> OnZoomGesture;
    std::function<void(double factor)> OnWheelZoom;

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
