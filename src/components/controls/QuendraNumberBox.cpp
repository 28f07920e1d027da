#include "components/controls/QuendraNumberBox.h"

#include "platform/DelphiText.h"

#include <QKeyEvent>
#include <QLineEdit>

TQuendraNumberBox::TQuendraNumberBox(QWidget* owner) : QDoubleSpinBox(owner)
{
    setLocale(QLocale::c());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(false);
    setRange(0, 100);
}

double TQuendraNumberBox::GetRealValue() const
{
    double typed = 0;
    if (qern::TryStrToFloat(cleanText(), typed))
        return typed;
    return value();
}

void TQuendraNumberBox::keyPressEvent(QKeyEvent* event)
{
    if (m_onEnterPressed && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        m_onEnterPressed(this);
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}
