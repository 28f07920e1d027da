#include "components/controls/QuendraNumberBox.h"

#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// Long enough to be read after the key was let go.
constexpr int kRefusalShownMs = 6000;

} // namespace

QString NumberBoxSeparatorText()
{
    return QStringLiteral("Use \".\" as the decimal mark (12.5). Thousands separators are not taken.");
}

TQuendraNumberBox::TQuendraNumberBox(QWidget* owner) : QDoubleSpinBox(owner)
{
    setLocale(QLocale::c());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(false);
    setRange(0, 100);
}

TQuendraNumberBox::~TQuendraNumberBox()
{
    if (m_refusal && m_refusal->parent() != this)
        delete m_refusal;
}

QString TQuendraNumberBox::RefusalText() const
{
    return m_refusal && m_refusal->isVisible() ? m_refusal->text() : QString();
}

void TQuendraNumberBox::ShowRefusal(const QString& text)
{
    QWidget* host = window() != this ? window() : this;
    if (!m_refusal) {
        m_refusal = new QLabel(host);
        m_refusal->setObjectName(QStringLiteral("NumberBoxRefusal"));
        m_refusal->setWordWrap(true);
        m_refusal->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_refusal->setStyleSheet(QStringLiteral("QLabel { background-color: #FFF3C4; color: #5C1A1A; "
                                                "border: 1px solid #BF4343; border-radius: 3px; padding: 4px; }"));
        m_refusalTimer = new QTimer(this);
        m_refusalTimer->setSingleShot(true);
        connect(m_refusalTimer, &QTimer::timeout, this, &TQuendraNumberBox::HideRefusal);
    }
    m_refusal->setText(text);
    // At least as wide as the box and wide enough to read; below it while
    // the window has room, else above.
    const int width = qMin(qMax(this->width(), 260), qMax(host->width(), 1));
    m_refusal->setFixedWidth(width);
    m_refusal->adjustSize();
    const QPoint below = mapTo(host, QPoint(0, height() + 2));
    const QPoint above = mapTo(host, QPoint(0, -m_refusal->height() - 2));
    QPoint at = below.y() + m_refusal->height() <= host->height() || above.y() < 0 ? below : above;
    at.setX(qBound(0, at.x(), qMax(0, host->width() - width)));
    m_refusal->move(at);
    m_refusal->raise();
    m_refusal->show();
    m_refusalTimer->start(kRefusalShownMs);
}

void TQuendraNumberBox::HideRefusal()
{
    if (m_refusal)
        m_refusal->hide();
    if (m_refusalTimer)
        m_refusalTimer->stop();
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
    if (event->text().contains(QLatin1Char(','))) {
        // Refused as before, but not without a word.
        event->accept();
        ShowRefusal(NumberBoxSeparatorText());
        return;
    }
    if (m_onEnterPressed && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        m_onEnterPressed(this);
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void TQuendraNumberBox::focusOutEvent(QFocusEvent* event)
{
    HideRefusal();
    QDoubleSpinBox::focusOutEvent(event);
}

void TQuendraNumberBox::hideEvent(QHideEvent* event)
{
    HideRefusal();
    QDoubleSpinBox::hideEvent(event);
}
