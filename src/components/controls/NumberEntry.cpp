#include "components/controls/NumberEntry.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

// Readable on white and on the light grey of disabled rows.
const QColor kRefusedText(0xBF, 0x43, 0x43);

QList<TNumberEntry*>& Registry()
{
    static QList<TNumberEntry*> entries;
    return entries;
}

// The spin box or combo box an edit belongs to, else the edit.
QWidget* BoxOf(QLineEdit* edit)
{
    QWidget* parent = edit->parentWidget();
    if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent))
        return parent;
    return edit;
}

} // namespace

QString NumberBoxSeparatorText()
{
    return QStringLiteral("Use \".\" as the decimal mark (12.5). Thousands separators are not taken.");
}

QString WholeNumberBoxText()
{
    return QStringLiteral("Whole numbers only (12). Decimal marks and thousands separators are not taken.");
}

TNumberEntry* TNumberEntry::Attach(QLineEdit* edit, const QString& takes, QWidget* box)
{
    if (TNumberEntry* entry = Of(edit)) {
        entry->SetTakes(takes);
        return entry;
    }
    return new TNumberEntry(edit, takes, box ? box : BoxOf(edit));
}

TNumberEntry* TNumberEntry::Of(const QObject* editOrBox)
{
    if (!editOrBox)
        return nullptr;
    for (TNumberEntry* entry : Registry())
        if (entry->m_edit == editOrBox || entry->m_box == editOrBox)
            return entry;
    return nullptr;
}

QList<TNumberEntry*> TNumberEntry::All() { return Registry(); }

TNumberEntry::TNumberEntry(QLineEdit* edit, const QString& takes, QWidget* box)
    : QObject(edit), m_edit(edit), m_box(box), m_takes(takes), m_editStart(edit->text()), m_lastSeen(edit->text()),
      m_unmarkedText(edit->palette().color(QPalette::Text))
{
    Registry().append(this);
    edit->installEventFilter(this);
    if (box != edit)
        box->installEventFilter(this);
    // Typed text is refused only by this entry: an edit's own validator
    // would drop the key silently.
    if (!qobject_cast<QAbstractSpinBox*>(box))
        edit->setValidator(nullptr);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        m_lastSeen = m_edit->text();
        if (HoldsRefused())
            ShowRefusal();
    });
    connect(edit, &QLineEdit::textChanged, this, [this] {
        Mark(HoldsRefused());
        if (!m_marked)
            HideRefusal();
    });
}

TNumberEntry::~TNumberEntry()
{
    Registry().removeAll(this);
    delete m_refusal.data();
}

void TNumberEntry::SetTakes(const QString& takes)
{
    m_takes = takes;
    Mark(HoldsRefused());
}

bool TNumberEntry::HoldsRefused() const
{
    const QString text = m_edit->text();
    return std::any_of(text.begin(), text.end(), [this](QChar c) { return !m_takes.contains(c); });
}

QString TNumberEntry::NumberText() const { return HoldsRefused() ? m_editStart : m_edit->text(); }

QString TNumberEntry::RefusalText() const
{
    return m_refusal && m_refusal->isVisible() ? m_refusal->text() : QString();
}

void TNumberEntry::BeginEdit()
{
    // A text set since the user last typed (by the program, or the box
    // mended on leaving) starts a new edit.
    const QString text = m_edit->text();
    if (text != m_lastSeen && !HoldsRefused())
        m_editStart = text;
    m_lastSeen = text;
}

bool TNumberEntry::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!HoldsRefused())
            m_editStart = m_edit->text();
        m_lastSeen = m_edit->text();
        break;
    case QEvent::KeyPress: BeginEdit(); break;
    case QEvent::FocusOut:
    case QEvent::Hide: HideRefusal(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void TNumberEntry::Mark(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    QPalette palette = m_edit->palette();
    if (marked)
        m_unmarkedText = palette.color(QPalette::Text);
    palette.setColor(QPalette::Text, marked ? kRefusedText : m_unmarkedText);
    m_edit->setPalette(palette);
}

void TNumberEntry::ShowRefusal()
{
    QWidget* host = m_box->window();
    if (!m_refusal) {
        m_refusal = new QLabel(host);
        m_refusal->setObjectName(QStringLiteral("NumberBoxRefusal"));
        m_refusal->setWordWrap(true);
        m_refusal->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_refusal->setStyleSheet(QStringLiteral("QLabel { background-color: #FFF3C4; color: #5C1A1A; "
                                                "border: 1px solid #BF4343; border-radius: 3px; padding: 4px; }"));
    }
    m_refusal->setText(m_takes.contains(QLatin1Char('.')) ? NumberBoxSeparatorText() : WholeNumberBoxText());
    // At least as wide as the box and wide enough to read; below it while
    // the window has room, else above.
    const int width = qMin(qMax(m_box->width(), 260), qMax(host->width(), 1));
    m_refusal->setFixedWidth(width);
    m_refusal->adjustSize();
    const QPoint below = m_box->mapTo(host, QPoint(0, m_box->height() + 2));
    const QPoint above = m_box->mapTo(host, QPoint(0, -m_refusal->height() - 2));
    QPoint at = below.y() + m_refusal->height() <= host->height() || above.y() < 0 ? below : above;
    at.setX(qBound(0, at.x(), qMax(0, host->width() - width)));
    m_refusal->move(at);
    m_refusal->raise();
    m_refusal->show();
}

void TNumberEntry::HideRefusal()
{
    if (m_refusal)
        m_refusal->hide();
}

QString NumberTextOf(const QLineEdit* edit)
{
    if (!edit)
        return QString();
    const TNumberEntry* entry = TNumberEntry::Of(edit);
    return entry ? entry->NumberText() : edit->text();
}
