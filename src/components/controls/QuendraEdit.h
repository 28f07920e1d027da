#pragma once

// A one-line edit whose Enter key can be taken over by the screen.

#include <QLineEdit>
#include <functional>

class TQuendraEdit : public QLineEdit {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TQuendraEdit(QWidget* owner = nullptr);

    // With a handler, Enter runs it and the edit does not see the key;
    // without one, Enter works as in any edit.
    void SetOnEnterPressed(TNotifyEvent handler) { m_onEnterPressed = std::move(handler); }
    const TNotifyEvent& OnEnterPressed() const { return m_onEnterPressed; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TNotifyEvent m_onEnterPressed;
};
