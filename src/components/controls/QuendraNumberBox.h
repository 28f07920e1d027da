#pragma once

// A number box ('.' as the decimal separator, whatever the locale) whose
// Enter key can be taken over by the screen, and which can read what is
// typed before it is committed. It takes only what the number reader takes:
// no group separators ("1,000" cannot be typed, so it never reads as 0). A
// refused comma is said under the box: "12,5" typed by a comma-decimal habit
// must not pass unnoticed as 125.

#include <QDoubleSpinBox>
#include <QPointer>
#include <functional>

class QLabel;
class QTimer;

// What the box says when it refuses a comma.
QString NumberBoxSeparatorText();

class TQuendraNumberBox : public QDoubleSpinBox {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TQuendraNumberBox(QWidget* owner = nullptr);
    ~TQuendraNumberBox() override;

    void SetOnEnterPressed(TNotifyEvent handler) { m_onEnterPressed = std::move(handler); }
    const TNotifyEvent& OnEnterPressed() const { return m_onEnterPressed; }

    // The number in the box's text as typed (not the last committed value),
    // as a double; text that is no number gives the committed value.
    double GetRealValue() const;

    QValidator::State validate(QString& input, int& pos) const override;

    // The refusal the box shows now, empty when it shows none.
    QString RefusalText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowRefusal(const QString& text);
    void HideRefusal();

    TNotifyEvent m_onEnterPressed;
    // On the box's window, so that it may stand below the box over its
    // neighbours; it goes with the box.
    QPointer<QLabel> m_refusal;
    QTimer* m_refusalTimer = nullptr;
};
