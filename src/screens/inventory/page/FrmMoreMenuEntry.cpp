/*
 * Builds one row of the More... menu: a painted band that takes the mouse, with the icon and title
 * labels laid on it, inside an outer widget that takes the keyboard. A release on the band and
 * Space or Return on the outer widget both end in DoBackgroundClick, which darkens an action's
 * band, starts the restore timer and then runs the handler. SetEntry decides between header and
 * action, and the later code reads that choice from the icon label's hidden flag. The fill colour
 * is kept twice, in the entry and in the band, and SetFill writes both.
 */
#include "screens/inventory/page/FrmMoreMenuEntry.h"

#include "components/controls/ComponentFonts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kIconWidth = 50;
constexpr int kTitleWidth = 270;
constexpr int kHeaderMargin = 20;
constexpr QRgb kStroke = 0xFF808080;
constexpr QRgb kFocusStroke = 0xFF1A1A1A;
constexpr int kFocusWidth = 3;

// The band: its fill with a grey line along the bottom, and a dark frame
// while its entry has the keyboard; presses on it are its own.
class TMoreMenuEntryBackground : public QWidget {
public:
    TMoreMenuEntryBackground(QWidget* parent, std::function<void()> onClick)
        : QWidget(parent), m_onClick(std::move(onClick))
    { }
    quint32 fill = TfrmMoreMenuEntry::kHeaderFill;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(fill));
        painter.setPen(QColor::fromRgba(kStroke));
        painter.drawLine(0, height() - 1, width(), height() - 1);
        // The focus belongs to the entry, the band's parent, so the band asks its parent here and
        // the entry's focus handlers repaint the band.
        if (parentWidget() && parentWidget()->hasFocus()) {
            QPen pen(QColor::fromRgba(kFocusStroke), kFocusWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A pen is centred on the line it draws: an inset of 1.5 for a width of 3 keeps the
            // whole frame inside the band.
            const double inset = kFocusWidth / 2.0;
            painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        }
    }
    // Accepting the press brings the release here too, and keeps it from passing up to the menu
    // overlay, which would close the menu.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // A press that is dragged off the band before the release chooses nothing.
        if (rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

TfrmMoreMenuEntry::TfrmMoreMenuEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMoreMenuEntry"));
    resize(kDesignWidth, kDesignHeight);
    setFixedHeight(kDesignHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rectBackground = new TMoreMenuEntryBackground(this, [this] { DoBackgroundClick(); });
    rectBackground->setObjectName(QStringLiteral("rectBackground"));
    layout->addWidget(rectBackground);

    auto* row = new QHBoxLayout(rectBackground);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lblIcon = new QLabel(rectBackground);
    lblIcon->setObjectName(QStringLiteral("lblIcon"));
    lblIcon->setFixedWidth(kIconWidth);
    lblIcon->setAlignment(Qt::AlignCenter);
    // The labels let the mouse through, so a tap on the glyph or the title lands on the band below
    // them.
    lblIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblTitle = new QLabel(rectBackground);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setMinimumWidth(kTitleWidth);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(lblIcon);
    row->addWidget(lblTitle, 1);

    TimerRestore = new QTimer(this);
    TimerRestore->setSingleShot(true);
    TimerRestore->setInterval(kRestoreMs);
    connect(TimerRestore, &QTimer::timeout, this, [this] { TimerRestoreTimer(); });
}

void TfrmMoreMenuEntry::SetEntry(const TMoreMenuEntry& entry)
{
    lblTitle->setText(entry.title);
    QFont title = lblTitle->font();
    // An action takes the keyboard by Tab, not by a tap, which acts at once.
    setFocusPolicy(entry.isTitle ? Qt::NoFocus : Qt::TabFocus);
    if (entry.isTitle) {
        lblIcon->hide();
        title.setBold(true);
        title.setPointSizeF(18);
        lblTitle->setContentsMargins(kHeaderMargin, 0, 0, 0);
        SetFill(kHeaderFill);
    } else {
        // show() clears the label's own hidden flag even while the menu is not on the screen yet;
        // the press, key and timer handlers go by that flag.
        lblIcon->show();
        lblIcon->setText(entry.icon);
        QFont icon(kIconFontFamily);
        icon.setPointSizeF(24);
        lblIcon->setFont(icon);
        title.setBold(false);
        title.setPointSizeF(14);
        lblTitle->setContentsMargins(0, 0, 0, 0);
        SetFill(kEntryFill);
    }
    lblTitle->setFont(title);
    SetOnClick(entry.clickEvent);
}

void TfrmMoreMenuEntry::DoBackgroundClick()
{
    // Only actions show the press; the header has no icon.
    if (!lblIcon->isHidden()) {
        SetFill(kPressedFill);
        // A press while the timer runs starts it over, so the colour comes back 1000 ms after the
        // last press.
        TimerRestore->start();
    }
    // The handler may replace the menu and free this entry: it runs last, from a copy.
    if (const std::function<void()> onClick = m_onClick)
        onClick();
}

void TfrmMoreMenuEntry::keyPressEvent(QKeyEvent* event)
{
    // Space and Return choose the entry that has the keyboard, as in every menu.
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !lblIcon->isHidden()) {
        event->accept();
        // The repeats of a held key are accepted but choose nothing, so one long press runs the
        // handler once.
        if (!event->isAutoRepeat())
            DoBackgroundClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmMoreMenuEntry::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    rectBackground->update();
}

void TfrmMoreMenuEntry::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    rectBackground->update();
}

void TfrmMoreMenuEntry::TimerRestoreTimer()
{
    TimerRestore->stop();
    // An entry turned into a header while the timer ran keeps the header's fill.
    if (!lblIcon->isHidden())
        SetFill(kEntryFill);
}

void TfrmMoreMenuEntry::SetFill(quint32 fill)
{
    m_fill = fill;
    // The cast rests on the constructor, which puts a TMoreMenuEntryBackground into
    // rectBackground.
    static_cast<TMoreMenuEntryBackground*>(rectBackground)->fill = fill;
    rectBackground->update();
}
