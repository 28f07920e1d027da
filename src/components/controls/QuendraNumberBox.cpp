#include "components/controls/QuendraNumberBox.h"

#include "platform/TypedNumbers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

TQuendraNumberBox::TQuendraNumberBox(QWidget* owner) : QDoubleSpinBox(owner)
{
    setLocale(QLocale::c());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(false);
    setRange(0, 100);
    m_entry = TNumberEntry::Attach(lineEdit(), Takes(), this);
}

QString TQuendraNumberBox::RefusalText() const { return m_entry->RefusalText(); }

QString TQuendraNumberBox::NumberText() const { return m_entry->NumberText().trimmed(); }

double TQuendraNumberBox::GetRealValue() const
{
    double typed = 0;
    if (qern::TryStrToFiniteFloat(NumberText(), typed))
        return typed;
    return value();
}

// What the box takes follows its decimals and its range.
QString TQuendraNumberBox::Takes() const
{
    QString takes = kWholeNumberCharacters;
    if (decimals() > 0)
        takes += QLatin1Char('.');
    if (minimum() < 0)
        takes += QStringLiteral("-+");
    return takes;
}

QValidator::State TQuendraNumberBox::validate(QString& input, int& pos) const
{
    const QString takes = Takes();
    if (m_entry && takes != m_entry->Takes())
        m_entry->SetTakes(takes);
    // Kept as typed, and read as no number, rather than refused: a dropped
    // comma would join "12" and "5" (and the C locale's spin box would take
    // it as a group separator).
    if (std::any_of(input.begin(), input.end(), [&takes](QChar c) { return !takes.contains(c); }))
        return QValidator::Intermediate;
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
