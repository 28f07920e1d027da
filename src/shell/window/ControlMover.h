#pragma once

// Keeps the focused input control visible above the on-screen keyboard: when
// the keyboard comes up the focused control's container is moved up (or its
// scroll area scrolled), and when the keyboard goes away or the screen changes
// everything is put back as it was.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;

// The distances of a move, in layout units (screen distances divided by the
// layout scale).
namespace ControlMoverGeometry {
// How far above the keyboard the focused control ends up.
double Margin(double layoutScale);
// A plain container: how far it moves up so that a control at top..top+height
// clears a keyboard of the given height at the bottom of the form; 0 when it
// is clear already. scrollViewportY: the viewport offset of the control's
// scroll area, when it sits in one.
double Overlap(double top, double height, double formHeight, double keyboardHeight, double layoutScale,
               double scrollViewportY);
struct TScrollMove {
    double pageY; // the page's new vertical position (0 or less)
    double viewportY; // the scroll area's new viewport offset (0 or more)
};
// A scroll area: the page slides up by what the keyboard would cover and the
// viewport scrolls to keep the control in sight.
TScrollMove ScrollAreaMove(double controlAbsoluteY, double pageY, double viewportY, double areaTopInPage,
                           double contentHeight, double areaHeight, double keyboardHeight, double layoutScale);
} // namespace ControlMoverGeometry

class TControlMover : public QObject {
    Q_OBJECT
public:
    // Which container moves for a focused control.
    using TGetMoveControl = std::function<QWidget*(QWidget* focused)>;

    // form: whose client coordinates the keyboard bounds are turned into.
    explicit TControlMover(QWidget* form, QObject* parent = nullptr);

    TGetMoveControl OnGetMoveControl;
    // Moves run as 100 ms animations; tests switch that off.
    bool animated = true;

    bool KeyboardVisible() const { return m_visible; }
    // The keyboard came up over screenBounds (screen coordinates) with focused
    // having the focus.
    void KeyboardShown(const QRectF& screenBounds, QWidget* focused);
    void KeyboardHidden();
    // Puts every moved container back, last first; slide animates the return.
    void Reset(bool slide);
    // Follows the platform's input method (keyboard shown, hidden, moved).
    void FollowInputMethod();

    // The containers changed so far, in the order first changed.
    int SavedCount() const { return int(m_saved.size()); }
    QWidget* SavedControl(int index) const { return m_saved[size_t(index)].control; }
    int SavedY(int index) const { return m_saved[size_t(index)].y; }

private:
    struct TSaveProperties {
        QPointer<QWidget> control;
        int y = 0;
        int viewportY = 0;
        bool firstCall = true;
        bool isScrollArea = false;
    };
    int FindSaved(const QWidget* control) const;
    // The control's top in the form's coordinates, as drawn.
    double AbsoluteTop(const QWidget* control) const;
    void SlideControl(QWidget* focused);
    void MoveTo(QWidget* control, int y, bool slide);

    QWidget* m_form;
    std::vector<TSaveProperties> m_saved;
    int m_current = -1;
    QRectF m_keyboard;
    bool m_visible = false;
    QPointer<QWidget> m_lastFocused;
};
