#pragma once

// The on/off switch of the inventory screen's list choices: a rounded track,
// green when on, with a white knob. Its toggled signal fires only on a change.

#include <QAbstractButton>

class TInventorySwitch : public QAbstractButton {
public:
    explicit TInventorySwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
