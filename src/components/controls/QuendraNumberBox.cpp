#include "components/controls/QuendraNumberBox.h"

#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"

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
    if (qern::TryStrToFiniteFloat(cleanText(), typed))
        return typed;
    return value();
}

QValidator::State TQuendraNumberBox::validate(QString& input, int& pos) const
{
    // The C locale's spin box lets ',' through as a group separator, which
    // the number reader refuses.
    if (input.contains(QLatin1Char(',')))
        return QValidator::Invalid;
    return QDoubleSpinBox::validate(input, pos);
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
