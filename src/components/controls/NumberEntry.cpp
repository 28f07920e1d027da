#include "components/controls/NumberEntry.h"

#include "components/controls/QuendraExpander.h"
#include "platform/TextFormats.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <charconv>
#include <cmath>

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

const char* const kScopeProperty = "qernActionScope";

// The section a widget is the hidden content of; null when it is none.
TQuendraExpander* CollapsedSectionOf(const QWidget* widget)
{
    auto* section = dynamic_cast<TQuendraExpander*>(widget->parentWidget());
    return section && section->Content() == widget && !section->IsExpanded() ? section : nullptr;
}

// The stack a widget is a page of, not shown now; null when it is none. A
// page marked as a scope is a screen of its own, no page to show.
QStackedWidget* PageStackOf(const QWidget* widget)
{
    if (widget->property(kScopeProperty).toBool())
        return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
    return stack && stack->indexOf(widget) >= 0 && stack->currentWidget() != widget ? stack : nullptr;
}

// Hidden under root only by what a user opens (a collapsed section, a tab or
// page not shown), or not hidden at all.
bool ShownOnceOpened(const QWidget* box, const QWidget* root)
{
    for (const QWidget* w = box; w && w != root; w = w->parentWidget())
        if (w->isHidden() && !CollapsedSectionOf(w) && !PageStackOf(w))
            return false;
    return true;
}

// Where a box's message stands: the scroll content that holds it, so that
// the message scrolls with the box, else its screen or popup.
QWidget* RefusalHostOf(QWidget* box)
{
    QWidget* scope = TNumberEntry::ScopeOf(box);
    for (QWidget* w = box->parentWidget(); w && w != scope; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            area && area->widget() == w)
            return w;
    return scope ? scope : box->window();
}

// The words under the last box of a scroll area stand below what it shows
// until it scrolls: the box and its words are brought into view.
void ScrollIntoView(QWidget* box, QLabel* words)
{
    QWidget* host = words->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(host->parentWidget() ? host->parentWidget()->parentWidget() : nullptr);
    if (!area || area->widget() != host)
        return;
    const QRect both = QRect(box->mapTo(host, QPoint()), box->size()).united(words->geometry());
    area->ensureVisible(both.center().x(), both.center().y(), both.width() / 2 + 8, both.height() / 2 + 8);
}

// A message beside a box is no narrower: narrower, its words stand one to a line.
const int kNarrowestRefusal = 160;

// What the message must leave in sight: every input, and every text (a
// caption, a title, a unit) but another box's message.
bool MustStayInSight(const QWidget* w)
{
    if (qobject_cast<const QScrollArea*>(w))
        return false; // a page's frame, no input of its own
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->objectName() != QLatin1String("NumberBoxRefusal")
            && (!label->text().isEmpty() || !label->pixmap().isNull());
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSlider*>(w)
        || qobject_cast<const QTabBar*>(w);
}

// Where the inputs and texts under host show, in host's coordinates, each
// cut to what its ancestors show of it: all but the box itself and what
// holds it.
QList<QRect> ShownUnder(QWidget* host, const QWidget* box)
{
    QList<QRect> shown;
    for (const QWidget* w : host->findChildren<QWidget*>()) {
        if (w->isWindow() || !MustStayInSight(w) || w == box || box->isAncestorOf(w) || w->isAncestorOf(box)
            || !w->isVisibleTo(host))
            continue;
        QRect rect(w->mapTo(host, QPoint()), w->size());
        for (const QWidget* p = w->parentWidget(); p && p != host; p = p->parentWidget())
            rect &= QRect(p->mapTo(host, QPoint()), p->size());
        if (!rect.isEmpty())
            shown << rect;
    }
    return shown;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsSign(QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QChar(0x2212); }

QString Example(const TNumberRule& rule) { return rule.decimals ? QStringLiteral("12.5") : QStringLiteral("12"); }

// What the box takes, said when the text is no number at all.
QString NoNumberText(const TNumberRule& rule)
{
    return rule.decimals ? QStringLiteral("Not a number: use the digits 0-9 and \".\" as the decimal mark (12.5).")
                         : QStringLiteral("Not a whole number: use the digits 0-9 only (12).");
}

QString NoSignText(const TNumberRule& rule)
{
    return QStringLiteral("No sign: the box takes 0 and more (%1).").arg(Example(rule));
}

QString DecimalsText(int decimals)
{
    return decimals == 1
        ? QStringLiteral("At most 1 decimal (12.5).")
        : QStringLiteral("At most %1 decimals (12.%2).").arg(decimals).arg(QString(decimals, QLatin1Char('5')));
}

QString RangeText(const TNumberRule& rule)
{
    if (std::isinf(rule.minimum) && std::isinf(rule.maximum))
        return QStringLiteral("The number is too large.");
    if (std::isinf(rule.minimum))
        return QStringLiteral("Numbers up to %1 only.").arg(qern::FloatToStr(rule.maximum));
    if (std::isinf(rule.maximum))
        return QStringLiteral("Numbers from %1 up only.").arg(qern::FloatToStr(rule.minimum));
    return QStringLiteral("Numbers from %1 to %2 only.")
        .arg(qern::FloatToStr(rule.minimum), qern::FloatToStr(rule.maximum));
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

TNumberReading ReadNumberText(const QString& text, const TNumberRule& rule)
{
    TNumberReading reading;
    const auto refuse = [&reading](QString why) {
        reading.refusal = std::move(why);
        return reading;
    };
    if (text.isEmpty()) {
        if (rule.takesEmpty) {
            reading.taken = true;
            return reading;
        }
        return refuse(QStringLiteral("Enter a number (%1).").arg(Example(rule)));
    }
    // A separator first: "1,000" and "1 000" are the common slips.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(',') || c.isSpace(); }))
        return refuse(rule.decimals ? NumberBoxSeparatorText() : WholeNumberBoxText());
    qsizetype i = 0;
    const bool signed_ = IsSign(text[0]);
    if (signed_) {
        if (!rule.sign)
            return refuse(NoSignText(rule));
        if (text[0] == QChar(0x2212))
            return refuse(NoNumberText(rule)); // a typographic minus: the stored form knows only '-'
        ++i;
    }
    qsizetype whole = 0, fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            ++(point ? fraction : whole);
        } else if (c == QLatin1Char('.') && !point) {
            if (!rule.decimals)
                return refuse(WholeNumberBoxText());
            point = true;
        } else {
            return refuse(NoNumberText(rule));
        }
    }
    if (whole + fraction == 0)
        return refuse(NoNumberText(rule));
    if (rule.maxDecimals >= 0 && fraction > rule.maxDecimals)
        return refuse(rule.maxDecimals == 0 ? WholeNumberBoxText() : DecimalsText(rule.maxDecimals));
    const QByteArray latin = text.mid(signed_ && text[0] == QLatin1Char('+') ? 1 : 0).toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (error != std::errc() || end != latin.constData() + latin.size() || !std::isfinite(value))
        return refuse(RangeText(rule));
    if (value < rule.minimum || value > rule.maximum)
        return refuse(RangeText(rule));
    reading.taken = true;
    reading.value = value == 0 ? 0.0 : value; // "-0" is 0
    return reading;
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
    : QObject(edit), m_edit(edit), m_box(box), m_takes(takes), m_shown(edit->text()), m_editStart(edit->text()),
      m_lastSeen(edit->text()), m_unmarkedText(edit->palette().color(QPalette::Text))
{
    Registry().append(this);
    edit->installEventFilter(this);
    if (box != edit)
        box->installEventFilter(this);
    // Typed text is refused only by this entry: an edit's own validator
    // would drop the key silently.
    if (!qobject_cast<QAbstractSpinBox*>(box))
        edit->setValidator(nullptr);
    SetTakes(takes);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        m_lastSeen = m_edit->text();
        m_typed = m_lastSeen;
        m_hasTyped = true;
        if (HoldsRefused())
            ShowRefusal();
    });
    connect(edit, &QLineEdit::textChanged, this, [this] {
        // textEdited comes first: a text other than the one just typed was
        // set by the program.
        NoteProgramText();
        Mark(HoldsRefused());
        if (!m_marked)
            HideRefusal();
    });
}

TNumberEntry::~TNumberEntry()
{
    Registry().removeAll(this);
    m_room.Forget();
    delete m_refusal.data();
}

void TNumberEntry::SetTakes(const QString& takes)
{
    m_takes = takes;
    m_rule.decimals = takes.contains(QLatin1Char('.'));
    m_rule.sign = takes.contains(QLatin1Char('-'));
    Mark(HoldsRefused());
}

void TNumberEntry::SetLimits(int maxDecimals, double minimum, double maximum)
{
    m_rule.maxDecimals = maxDecimals;
    m_rule.minimum = minimum;
    m_rule.maximum = maximum;
    Mark(HoldsRefused());
}

void TNumberEntry::SetTakesEmpty(bool takesEmpty)
{
    m_rule.takesEmpty = takesEmpty;
    Mark(HoldsRefused());
}

bool TNumberEntry::ShowsTyped() const { return m_hasTyped && m_edit->text() == m_typed; }

bool TNumberEntry::HoldsRefused() const
{
    // The program's text stands as it is, and so does the same text typed again.
    return ShowsTyped() && m_edit->text() != m_shown && !ReadNumberText(m_edit->text(), m_rule).taken;
}

QString TNumberEntry::NumberText() const { return HoldsRefused() ? m_editStart : m_edit->text(); }

void TNumberEntry::ShowNumber(std::optional<double> number)
{
    m_edit->setText(number ? qern::ExactFloatText(*number) : QString());
    NoteProgramText(); // also when the caller blocks the edit's signals
    Mark(HoldsRefused());
}

QString TNumberEntry::RefusalText() const
{
    return m_refusal && m_refusal->isVisible() ? m_refusal->text() : QString();
}

void TNumberEntry::NoteProgramText()
{
    const QString text = m_edit->text();
    if (text == m_lastSeen)
        return;
    // Set since the user last typed (by the program, or the box mended on
    // leaving): it starts a new edit.
    m_shown = text;
    m_editStart = text;
    m_lastSeen = text;
    m_hasTyped = false;
}

void TNumberEntry::BeginEdit() { NoteProgramText(); }

bool TNumberEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit && watched != m_box) {
        // An ancestor of the box: the message follows the box.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_refusal && m_refusal->isVisible())
            PlaceRefusal();
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        NoteProgramText();
        if (!HoldsRefused())
            m_editStart = m_edit->text();
        break;
    case QEvent::KeyPress: BeginEdit(); break;
    case QEvent::FocusOut: {
        // A list or a window opened over the screen takes the focus for a
        // while: the user has not left the box, and its words stay.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            HideRefusal();
        break;
    }
    case QEvent::Hide: HideRefusal(); break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_refusal && m_refusal->isVisible())
            PlaceRefusal();
        break;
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
    QWidget* host = RefusalHostOf(m_box);
    if (m_refusal && m_refusal->parentWidget() != host)
        delete m_refusal.data();
    if (!m_refusal) {
        m_refusal = new QLabel(host);
        m_refusal->setObjectName(QStringLiteral("NumberBoxRefusal"));
        m_refusal->setWordWrap(true);
        m_refusal->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_refusal->setStyleSheet(QStringLiteral("QLabel { background-color: #FFF3C4; color: #5C1A1A; "
                                                "border: 1px solid #BF4343; border-radius: 3px; padding: 4px; }"));
        // Its border and padding count from now: measured without them, the
        // words would wrap again when shown, and their first and last lines
        // would stand outside the label.
        m_refusal->ensurePolished();
    }
    const QString why = ReadNumberText(m_edit->text(), m_rule).refusal;
    m_refusal->setText(why.isEmpty() ? (m_rule.decimals ? NumberBoxSeparatorText() : WholeNumberBoxText()) : why);
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    for (QWidget* w = m_box->parentWidget(); w && w != host; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
    PlaceRefusal();
    m_refusal->raise();
    m_refusal->show();
    ScrollIntoView(m_box, m_refusal);
}

void TNumberEntry::PlaceRefusal()
{
    if (m_placing)
        return;
    const QScopedValueRollback placing(m_placing, true);
    // Measured where the form stands now: a room closed or a row changed
    // since moves the rows only at the next layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* host = m_refusal->parentWidget();
    const int wide = qMin(qMax(m_box->width(), 260), qMax(host->width(), 1));
    const auto sized = [this](int width) {
        // The width first: the label measures its words no narrower than its minimum.
        m_refusal->setFixedWidth(width);
        m_refusal->resize(width, m_refusal->heightForWidth(width));
        return m_refusal->size();
    };
    const QSize full = sized(wide);
    // Room under the box holds the words and a gap to the row below.
    const int roomNeeded = full.height() + 8;
    if (m_room.IsOpen() && m_room.Height() != roomNeeded) {
        m_room.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // Below the box, else above, else beside it: the first place inside the
    // host that covers no other input or text (one the user could no longer
    // see or tap). Where every place would, room is made under the box; where no
    // layout gives room, below while the host has room, else above.
    QList<QRect> places;
    QList<QRect> inputs;
    const auto measure = [&] {
        const QRect box(m_box->mapTo(host, QPoint()), m_box->size());
        inputs = ShownUnder(host, m_box);
        const auto across
            = [&](int y) { return QRect(QPoint(qBound(0, box.x(), qMax(0, host->width() - wide)), y), full); };
        places = {across(box.bottom() + 3), across(box.top() - full.height() - 2)};
        const int rightX = box.right() + 7;
        if (const int room = qMin(wide, host->width() - rightX); room >= kNarrowestRefusal)
            places << QRect(QPoint(rightX, box.y()), sized(room));
        if (const int room = qMin(wide, box.x() - 6); room >= kNarrowestRefusal)
            places << QRect(QPoint(box.x() - 6 - room, box.y()), sized(room));
    };
    const auto free = [&](const QRect& place) {
        return host->rect().contains(place)
            && std::none_of(inputs.begin(), inputs.end(), [&place](const QRect& r) { return r.intersects(place); });
    };
    measure();
    auto found = std::find_if(places.begin(), places.end(), free);
    if (found == places.end() && !m_room.IsOpen() && m_room.Open(m_box, host, roomNeeded)) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        measure();
        found = std::find_if(places.begin(), places.end(), free);
    }
    const QRect inside = host->rect();
    QRect at = found != places.end()                                   ? *found
        : places[0].bottom() <= inside.bottom() || places[1].top() < 0 ? places[0]
                                                                       : places[1];
    sized(at.width());
    m_refusal->move(at.topLeft());
}

QWidget* TNumberEntry::ScopeOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kScopeProperty).toBool())
            return const_cast<QWidget*>(w);
        // A drop-down's list, a calendar or a menu is a window of its own
        // that belongs to the box or button it drops from.
        if (w->isWindow() && !(w->windowType() == Qt::Popup && w->parentWidget()))
            return const_cast<QWidget*>(w);
    }
    return nullptr;
}

void TNumberEntry::MarkScope(QWidget* root)
{
    if (root)
        root->setProperty(kScopeProperty, true);
}

namespace {

bool RefusedUnder(const TNumberEntry& entry, const QWidget* root)
{
    const QWidget* box = entry.Box();
    return (box == root || root->isAncestorOf(box)) && ShownOnceOpened(box, root) && entry.HoldsRefused();
}

} // namespace

TNumberEntry* TNumberEntry::RefusedIn(const QWidget* root)
{
    if (!root)
        return nullptr;
    for (TNumberEntry* entry : Registry())
        if (RefusedUnder(*entry, root))
            return entry;
    return nullptr;
}

QList<TNumberEntry*> TNumberEntry::AllRefusedIn(const QWidget* root)
{
    QList<TNumberEntry*> refused;
    if (root)
        for (TNumberEntry* entry : Registry())
            if (RefusedUnder(*entry, root))
                refused << entry;
    return refused;
}

bool TNumberEntry::RefuseIfAnyIn(const QWidget* root)
{
    TNumberEntry* entry = RefusedIn(root);
    if (!entry)
        return false;
    entry->Reveal();
    entry->m_edit->setFocus(Qt::OtherFocusReason);
    entry->ShowRefusal();
    return true;
}

void TNumberEntry::Reveal()
{
    // Outermost first: a section inside a tab opens once the tab shows.
    QList<QWidget*> chain;
    for (QWidget* w = m_box; w && !w->isWindow(); w = w->parentWidget())
        chain.prepend(w);
    bool opened = false;
    for (QWidget* w : std::as_const(chain)) {
        if (!w->isHidden())
            continue;
        if (TQuendraExpander* section = CollapsedSectionOf(w)) {
            section->SetIsExpanded(true);
            opened = true;
        } else if (QStackedWidget* stack = PageStackOf(w)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
            else
                stack->setCurrentWidget(w);
            opened = true;
        }
    }
    // The box has its place once the layouts opened above have run.
    if (opened)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* w = m_box->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isAncestorOf(m_box))
            area->ensureWidgetVisible(m_box, 8, 60);
}

void TNumberEntry::HideRefusal()
{
    if (m_refusal)
        m_refusal->hide();
    m_room.Close();
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
}

QString NumberTextOf(const QLineEdit* edit)
{
    if (!edit)
        return QString();
    const TNumberEntry* entry = TNumberEntry::Of(edit);
    return entry ? entry->NumberText() : edit->text();
}
