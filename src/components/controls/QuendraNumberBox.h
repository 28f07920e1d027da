#pragma once

// A number box ('.' as the decimal separator, whatever the locale) whose
// Enter key can be taken over by the screen, and which can read what is
// typed before it is committed. It takes what every number box takes
// (NumberEntry.h): a comma or another character it does not take stays in
// the text, shown as no number with a word under the box, and the box reads
// as before until the text is mended.

#include "components/controls/NumberEntry.h"

#include <QDoubleSpinBox>
#include <functional>

class TQuendraNumberBox : public QDoubleSpinBox {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TQuendraNumberBox(QWidget* owner = nullptr);

    void SetOnEnterPressed(TNotifyEvent handler) { m_onEnterPressed = std::move(handler); }
    const TNotifyEvent& OnEnterPressed() const { return m_onEnterPressed; }

    // The number in the box's text as typed (not the last committed value),
    // as a double; text that is no number gives the committed value, and
    // text holding a character the box does not take, the number the box
    // held when this edit began.
    double GetRealValue() const;
    // The text the number is read from (TNumberEntry::NumberText).
    QString NumberText() const;

    QValidator::State validate(QString& input, int& pos) const override;

    // The refusal the box shows now, empty when it shows none.
    QString RefusalText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TNotifyEvent m_onEnterPressed;
    QString Takes() const;

    TNumberEntry* m_entry = nullptr;
};
