#pragma once

// An option button of the drawing callout: a white circle (margins 5 in its
// cell) with a blue ring when marked, and inside it what the option is: a
// black dot of the thickness, a ring of the pen colour, a disc of the fill
// colour, or the smoothness step's number.

#include "drawing_dto/DrawingDTOs.h"

#include <QAbstractButton>

class TDrawingOptionButton : public QAbstractButton {
public:
    enum class TKind { Thickness, Foreground, Background, Smoothness };

    // value: the thickness, or the colour; for a smoothness step its number.
    TDrawingOptionButton(TKind kind, quint32 value, QWidget* parent);

    bool IsMarked() const { return m_marked; }
    void SetMarked(bool marked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TKind m_kind;
    quint32 m_value;
    bool m_marked = false;
};
