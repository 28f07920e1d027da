#include "components/controls/QuendraNumberBox.h"

#include "components/controls/WheelGuard.h"
#include "platform/TextFormats.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <cmath>
#include <limits>

namespace {

// The spin box's own range and decimals: it never clamps or rounds a value
// (its rounding to this many decimals gives every double back unchanged).
constexpr double kWidest = std::numeric_limits<double>::max();
constexpr int kAllDecimals = std::numeric_limits<double>::max_exponent10 + std::numeric_limits<double>::digits10;

} // namespace

TQuendraNumberBox::TQuendraNumberBox(QWidget* owner) : QDoubleSpinBox(owner)
{
    setLocale(QLocale::c());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(false);
    TWheelGuard::PassAlways(this);
    QDoubleSpinBox::setDecimals(kAllDecimals);
    QDoubleSpinBox::setRange(-kWidest, kWidest);
    m_entry = TNumberEntry::Attach(lineEdit(), Takes(), this);
    // A spin box always holds a number: an empty text is refused, not 0.
    m_entry->SetTakesEmpty(false);
    SyncRule();
}

void TQuendraNumberBox::SetTypedDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
    SyncRule();
    QDoubleSpinBox::setRange(-kWidest, kWidest); // sized anew
}

void TQuendraNumberBox::SetTypedRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = qMax(minimum, maximum);
    SyncRule();
    QDoubleSpinBox::setRange(-kWidest, kWidest); // sized anew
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
    if (m_decimals > 0)
        takes += QLatin1Char('.');
    if (m_minimum < 0)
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
    if (rule.maxDecimals != m_decimals || rule.minimum != m_minimum || rule.maximum != m_maximum)
        m_entry->SetLimits(m_decimals, m_minimum, m_maximum);
}

double TQuendraNumberBox::KeptValue() const
{
    // The text the number is read from reads, or it is the text of the
    // value the box was given (which may be one no one could type here).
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
    if (m_entry && m_entry->HoldsRefused() && value == KeptValue())
        return lineEdit()->displayText();
    // The spin box asks for the texts of its range's ends only to size
    // itself: the box is as wide as the numbers that may be typed.
    if (value == kWidest)
        return FormatValue(m_maximum);
    if (value == -kWidest)
        return FormatValue(m_minimum);
    return FormatValue(value);
}

QString TQuendraNumberBox::FormatValue(double value) const
{
    QString text = qern::ExactFloatText(value);
    if (m_decimals > 0 && std::isfinite(value)) {
        qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point < 0) {
            point = text.size();
            text += QLatin1Char('.');
        }
        const qsizetype decimals = text.size() - point - 1;
        if (decimals < m_decimals)
            text += QString(m_decimals - decimals, QLatin1Char('0'));
    }
    return text;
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

QAbstractSpinBox::StepEnabled TQuendraNumberBox::stepEnabled() const { return StepNone; }

void TQuendraNumberBox::stepBy(int) { }

void TQuendraNumberBox::wheelEvent(QWheelEvent* event) { event->ignore(); }
