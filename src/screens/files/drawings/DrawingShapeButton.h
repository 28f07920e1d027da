#pragma once

// The Rect and Circle buttons of the Drawings screen's tool strip: the shape
// itself, drawn in the tool's stroke and fill, with the caption below it.

#include "screens/files/documents/DocumentToolButton.h"

class TDrawingShapeButton : public TDocumentToolButton {
public:
    enum class TShape { Rectangle, Ellipse };

    TDrawingShapeButton(const QString& caption, TShape shape, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShape m_shape;
};
