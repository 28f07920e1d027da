#pragma once

// A number box ('.' as the decimal separator, whatever the locale) whose
// Enter key can be taken over by the screen, and which can read what is
// typed before it is committed. It takes what every number box takes
// (NumberEntry.h) and never changes the typed text by itself: the spin
// box's own fix-up (which took "," for a thousands separator and made
// "12,5" 125), its refusal of keys by position, range and decimals (which
// made "1.2.5" 1.25 and "12.345" 12.34) and its return to the last value on
// leaving are all off. A text the box cannot hold stays as typed, marked,
// with the message under the box, and the box keeps the value it held.
//
// The box holds a number, not a text: the value it is given is the value it
// gives back, exactly, until the user types a number that reads. Its typed
// decimals and range say what may be typed, never what it may hold: the
// spin box would round the value to its decimals (2.6565 to 2.66) and clamp
// it to its range (a stored -3 to 0), so its own are the widest there are.
//
// A number changes only by typing: the box never steps (no arrow key, page
// key or wheel changes it; a step is no typed text, so the box could not
// refuse one past its rule), and the wheel over it scrolls the page.
//
// It shows a value exactly, with at least its decimals ("1240.00", "2.6565");
// its typed decimals and range are SetTypedDecimals and SetTypedRange
// (TypedMinimum, TypedMaximum), and no Qt member is hidden.

#include "components/controls/NumberEntry.h"

#include <QDoubleSpinBox>
#include <functional>

class TQuendraNumberBox : public QDoubleSpinBox {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TQuendraNumberBox(QWidget* owner = nullptr);

    void SetOnEnterPressed(TNotifyEvent handler) { m_onEnterPressed = std::move(handler); }
    const TNotifyEvent& OnEnterPressed() const { return m_onEnterPressed; }

    // The decimals and range a typed number must keep to. The spin box's
    // own stay the widest, so that no value given is changed.
    void SetTypedDecimals(int decimals);
    int TypedDecimals() const { return m_decimals; }
    void SetTypedRange(double minimum, double maximum);
    double TypedMinimum() const { return m_minimum; }
    double TypedMaximum() const { return m_maximum; }

    // No step: neither a key nor the wheel changes the number.
    void stepBy(int steps) override;

    // The number in the box's text as typed (not the last committed value),
    // as a double; a text the box cannot hold gives the number the box held
    // when this edit began.
    double GetRealValue() const;
    // The text the number is read from (TNumberEntry::NumberText).
    QString NumberText() const;

    // Every text is kept as typed: the number entry marks and explains one
    // the box cannot hold, and the box reads it as the value it kept.
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const final;

    // The refusal the box shows now, empty when it shows none.
    QString RefusalText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    StepEnabled stepEnabled() const override;
    // Left to the page, which scrolls.
    void wheelEvent(QWheelEvent* event) override;
    // The text of a value the box holds: the exact number, with at least the
    // box's decimals ("1240.00", "2.6565").
    virtual QString FormatValue(double value) const;

private:
    TNotifyEvent m_onEnterPressed;
    QString Takes() const;
    // The entry's rule follows the box's decimals and range.
    void SyncRule() const;
    // What the box reads while its text is refused.
    double KeptValue() const;

    TNumberEntry* m_entry = nullptr;
    int m_decimals = 2;
    double m_minimum = 0;
    double m_maximum = 100;
};
