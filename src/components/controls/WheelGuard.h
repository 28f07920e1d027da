#pragma once

// A combo box, spin box (number, date and time boxes) or slider takes the
// mouse wheel only while it has the focus; otherwise the wheel scrolls the
// page under it, as if the box were not there. Qt's own way lets a box that
// comes under the pointer while the page scrolls take the wheel, and focus,
// and change a value nobody aimed at. A number box never takes it, focused
// or not (`PassAlways`), nor does a date or time box: their keys still step
// them. One filter over the whole application,
// so every box of every screen and popup is covered, a later one too. Scroll
// bars keep the wheel.
//
// It also takes away Qt's focus on the wheel (Qt::WheelFocus) as each such box
// is first shown.

#include <QObject>

class QWidget;

class TWheelGuard : public QObject {
public:
    // Installs the one guard on the running application; again is a no-op.
    // Boxes made before it keep Qt's focus on the wheel.
    static void Install();
    static bool IsInstalled();
    // The box never takes the wheel, focused or not: the page scrolls (a box
    // whose value changes only by typing).
    static void PassAlways(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
