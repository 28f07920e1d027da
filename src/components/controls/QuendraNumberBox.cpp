#include "components/controls/QuendraNumberBox.h"

#include <QKeyEvent>
#include <QLineEdit>

TQuendraNumberBox::TQuendraNumberBox(QWidget* owner) : QDoubleSpinBox(owner)
{
    setLocale(QLocale::c());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(false);
    setRange(0, 100);
    m_entry = TNumberEntry::Attach(lineEdit(), Takes(), this);
    // A spin box always holds a number: an empty text is refused, not 0.
    m_entry->SetTakesEmpty(false);
    SyncRule();
}

QString TQuendraNumberBox::RefusalText() const { return m_entry->RefusalText(); }

QString TQuendraNumberBox::NumberText() const { return m_entry->NumberText(); }

double TQuendraNumberBox::GetRealValue() const
{
    SyncRule();
    const TNumberReading typed = ReadNumberText(NumberText(), m_entry->Rule());
    return typed.taken ? typed.value : value();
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

void TQuendraNumberBox::SyncRule() const
{
    if (!m_entry)
        return;
    const QString takes = Takes();
    if (takes != m_entry->Takes())
        m_entry->SetTakes(takes);
    const TNumberRule& rule = m_entry->Rule();
    if (rule.maxDecimals != decimals() || rule.minimum != minimum() || rule.maximum != maximum())
        m_entry->SetLimits(decimals(), minimum(), maximum());
}

double TQuendraNumberBox::KeptValue() const
{
    const TNumberReading kept = m_entry ? ReadNumberText(m_entry->NumberText(), m_entry->Rule()) : TNumberReading();
    return kept.taken ? kept.value : value();
}

QValidator::State TQuendraNumberBox::validate(QString&, int&) const
{
    SyncRule();
    return QValidator::Acceptable;
}

void TQuendraNumberBox::fixup(QString&) const { }

double TQuendraNumberBox::valueFromText(const QString& text) const
{
    SyncRule();
    if (!m_entry)
        return value();
    const TNumberReading typed = ReadNumberText(text, m_entry->Rule());
    return typed.taken ? typed.value : KeptValue();
}

QString TQuendraNumberBox::textFromValue(double value) const
{
    // The box shows the value it kept under a refused text the user typed:
    // the text stays as typed. A value set by the program shows as itself.
    if (m_entry && m_entry->ShowsTyped() && m_entry->HoldsRefused() && value == KeptValue())
        return lineEdit()->displayText();
    return FormatValue(value);
}

QString TQuendraNumberBox::FormatValue(double value) const { return QDoubleSpinBox::textFromValue(value); }

void TQuendraNumberBox::keyPressEvent(QKeyEvent* event)
{
    if (m_onEnterPressed && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        m_onEnterPressed(this);
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}
