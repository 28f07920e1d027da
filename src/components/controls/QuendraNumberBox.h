#pragma once

// A number box ('.' as the decimal separator, whatever the locale) whose
// Enter key can be taken over by the screen, and which can read what is
// typed before it is committed. It takes only what the number reader takes:
// no group separators ("1,000" cannot be typed, so it never reads as 0).

#include <QDoubleSpinBox>
#include <functional>

class TQuendraNumberBox : public QDoubleSpinBox {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TQuendraNumberBox(QWidget* owner = nullptr);

    void SetOnEnterPressed(TNotifyEvent handler) { m_onEnterPressed = std::move(handler); }
    const TNotifyEvent& OnEnterPressed() const { return m_onEnterPressed; }

    // The number in the box's text as typed (not the last committed value),
    // as a double; text that is no number gives the committed value.
    double GetRealValue() const;

    QValidator::State validate(QString& input, int& pos) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TNotifyEvent m_onEnterPressed;
};
