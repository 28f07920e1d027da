/*
 * Builds a header and a content widget from child widgets and places them by hand, without a Qt
 * layout. Changes to the header's parts end in LayoutHeader(), and paintEvent() fits the title
 * between the positions it left, so placing has to come before painting. Expanding and collapsing
 * resize the widget itself through ApplyExpanded(); that resize comes back into resizeEvent(), and
 * the two share m_oldHeight, the height to return to.
 */
#include "components/controls/QuendraExpander.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kHeaderGap = 5;
// The 12px corner radius in BadgeStyle() is half of this and gives the badges round ends; change
// the two together.
constexpr int kBadgeHeight = 24;
constexpr TAlphaColor kHeaderColor = TQuendraExpander::kHeaderFill;
constexpr TAlphaColor kHeaderLine = 0xFFB3B3B3;

QString BadgeStyle(TAlphaColor color)
{
    // HexArgb keeps the alpha, so 0xFF287D25 becomes #ff287d25; the default name format would drop
    // it.
    return QStringLiteral("QLabel { background: %1; color: white; border-radius: 12px; padding: 0 8px; }")
        .arg(QColor::fromRgba(QRgb(color)).name(QColor::HexArgb));
}

} // namespace

// The children have this widget as their parent, so Qt deletes them with it.
TQuendraExpander::TQuendraExpander(QWidget* owner)
    : QWidget(owner), m_content(new QWidget(this)), m_button(new QToolButton(this)), m_check(new QCheckBox(this)),
      m_image(new QLabel(this)), m_validationBadge(new QLabel(this)), m_listBadge(new QLabel(this))
{
    m_expandedPolicy = sizePolicy();
    m_content->move(0, kContentTop);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFixedSize(kButtonSize, kButtonSize);
    QObject::connect(m_button, &QToolButton::clicked, m_button, [this] { SetIsExpanded(!m_isExpanded); });
    m_check->setChecked(m_isChecked);
    m_check->setVisible(m_showCheck);
    // Connected after the initial setChecked(), which would otherwise already run
    // CheckBoxChanged().
    QObject::connect(m_check, &QCheckBox::toggled, m_check, [this](bool checked) { CheckBoxChanged(checked); });
    m_image->setScaledContents(false);
    m_image->setAlignment(Qt::AlignCenter);
    for (QLabel* badge : {m_validationBadge, m_listBadge}) {
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedHeight(kBadgeHeight);
    }
    m_validationBadge->setText(QString::number(m_validationCount));
    UpdateBadges();
    resize(200, 200);
    // A widget that is not shown yet gets its resize event only when it is shown, so the content
    // is placed here: 200 by 140, below the header.
    PlaceContent();
}

void TQuendraExpander::PlaceContent()
{
    if (m_isExpanded)
        m_content->setGeometry(0, kContentTop, width(), qMax(0, height() - kContentTop));
}

TQuendraExpander::~TQuendraExpander() = default;

void TQuendraExpander::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

// Content without a layout reports a height of -1, which would give 59; the maximum keeps room for
// the whole header. Collapsed, the hint is 10 + 40 = 50.
QSize TQuendraExpander::sizeHint() const
{
    if (!m_isExpanded)
        return QSize(200, kButtonTop + kButtonSize);
    return QSize(200, qMax(kContentTop, m_content->sizeHint().height() + kContentTop));
}

// The flag changes first because ApplyExpanded() and resizeEvent() both read it. The hook runs
// last and so sees the new height and arrow.
void TQuendraExpander::SetIsExpanded(bool value)
{
    if (value == m_isExpanded)
        return;
    m_isExpanded = value;
    ApplyExpanded();
    m_button->setArrowType(m_isExpanded ? Qt::DownArrow : Qt::RightArrow);
    AfterExpandedChange();
}

// Skips the equality test of SetIsExpanded(), and runs no AfterExpandedChange().
void TQuendraExpander::RestoreExpanded() { ApplyExpanded(); }

int TQuendraExpander::CollapsedHeight() const { return m_button->height() + kButtonTop; }

// A group 200 high stores 200 when it collapses and shrinks to 50; expanding resizes it to 200 and
// clears the stored height to 0.
void TQuendraExpander::ApplyExpanded()
{
    if (m_isExpanded) {
        m_content->show();
        setSizePolicy(m_expandedPolicy);
        // The height from before the collapse, or the one set while collapsed;
        // once restored, the height set from then on is the group's own.
        if (m_oldHeight != 0)
            resize(width(), m_oldHeight);
        m_oldHeight = 0;
        // Called directly because resize() sends no event for an unchanged size and delays it
        // while the widget is hidden.
        PlaceContent();
    } else {
        // Collapsed already (applied again): the remembered height stays.
        if (height() != CollapsedHeight())
            m_oldHeight = height();
        m_content->hide();
        // Only the header's button row stays; layouts keep it at that height.
        if (sizePolicy().verticalPolicy() != QSizePolicy::Fixed)
            m_expandedPolicy = sizePolicy();
        // Only the vertical policy is replaced. One that is already Fixed is not saved above,
        // since on a repeated collapse it would be this collapsed policy, and expanding could no
        // longer restore the real one.
        QSizePolicy collapsed = m_expandedPolicy;
        collapsed.setVerticalPolicy(QSizePolicy::Fixed);
        setSizePolicy(collapsed);
        // resizeEvent() recognises this height as the collapsed one and leaves m_oldHeight alone.
        resize(width(), CollapsedHeight());
    }
    updateGeometry();
    update();
}

// The handler is not called here: setChecked() emits toggled, and CheckBoxChanged() then calls it,
// after the AfterCheckedChange() hook. Calling it here as well would report the change twice.
void TQuendraExpander::SetIsChecked(bool value)
{
    if (value == m_isChecked)
        return;
    m_isChecked = value;
    m_content->setEnabled(m_isChecked);
    AfterCheckedChange();
    m_check->setChecked(m_isChecked); // its change handler reports the change
}

// Reached by the user's click as well as from SetIsChecked(); a click does not run
// AfterCheckedChange().
void TQuendraExpander::CheckBoxChanged(bool checked)
{
    m_isChecked = checked;
    m_content->setEnabled(m_isChecked);
    if (m_onCheckChange)
        m_onCheckChange(this);
}

void TQuendraExpander::SetShowCheck(bool value)
{
    if (value == m_showCheck)
        return;
    m_showCheck = value;
    m_check->setVisible(m_showCheck);
    LayoutHeader();
}

void TQuendraExpander::SetShowValidation(bool value)
{
    if (value == m_showValidation)
        return;
    m_showValidation = value;
    UpdateBadges();
}

void TQuendraExpander::SetValidationColor(TAlphaColor value)
{
    if (value == m_validationColor)
        return;
    m_validationColor = value;
    UpdateBadges();
}

// A longer number can widen the badge, so the header is laid out again. Visibility depends on
// SetShowValidation() alone: a count of 0 does not hide the badge.
void TQuendraExpander::SetValidationCount(int value)
{
    if (value == m_validationCount)
        return;
    m_validationCount = value;
    m_validationBadge->setText(QString::number(m_validationCount));
    LayoutHeader();
}

void TQuendraExpander::SetShowListCount(bool value)
{
    if (value == m_showListCount)
        return;
    m_showListCount = value;
    UpdateBadges();
}

void TQuendraExpander::SetListCountColor(TAlphaColor value)
{
    if (value == m_listCountColor)
        return;
    m_listCountColor = value;
    UpdateBadges();
}

void TQuendraExpander::SetListBadgeText(const QString& value)
{
    if (value == m_listBadgeText)
        return;
    m_listBadgeText = value;
    m_listBadge->setText(m_listBadgeText);
    LayoutHeader();
}

void TQuendraExpander::SetBitmap(const QImage& bitmap)
{
    // A deep copy, so later changes to the caller's pixels, or the release of a buffer the image
    // merely wraps, do not reach this one.
    m_bitmap = bitmap.copy();
    UpdatePicture();
}

// Visibility and style come before the layout, which skips hidden badges and measures the others
// with their padding.
void TQuendraExpander::UpdateBadges()
{
    m_validationBadge->setVisible(m_showValidation);
    m_validationBadge->setStyleSheet(BadgeStyle(m_validationColor));
    m_listBadge->setVisible(m_showListCount);
    m_listBadge->setStyleSheet(BadgeStyle(m_listCountColor));
    LayoutHeader();
}

// Scales from the kept full-size bitmap, so 80 by 20 shows as 40 by 10, centred by the label's
// alignment. A null bitmap hides the label, and LayoutHeader() then gives its space to the title.
void TQuendraExpander::UpdatePicture()
{
    if (m_bitmap.isNull()) {
        m_image->clear();
        m_image->hide();
    } else {
        // Fitted into the picture's place, keeping its aspect ratio.
        m_image->setPixmap(QPixmap::fromImage(
            m_bitmap.scaled(kButtonSize, kButtonSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_image->show();
    }
    LayoutHeader();
}

void TQuendraExpander::LayoutHeader()
{
    // x is the left edge of the next part: the button takes 5 to 45, so the check box, or the
    // picture without one, starts at 50.
    int x = kHeaderGap;
    m_button->move(x, kButtonTop);
    x += m_button->width() + kHeaderGap;
    if (m_showCheck) {
        m_check->setGeometry(x, kButtonTop, m_check->sizeHint().width(), kButtonSize);
        x += m_check->width() + kHeaderGap;
    }
    if (!m_bitmap.isNull()) {
        m_image->setGeometry(x, kButtonTop, kButtonSize, kButtonSize);
        x += kButtonSize + kHeaderGap;
    }
    // Badges at the right end, the list badge outermost.
    int right = width() - kHeaderGap;
    const int badgeTop = kButtonTop + (kButtonSize - kBadgeHeight) / 2;
    for (QLabel* badge : {m_listBadge, m_validationBadge}) {
        // isVisibleTo() also holds while the expander itself is not shown, where isVisible() would
        // be false and the badge would stay unplaced.
        if (!badge->isVisibleTo(this))
            continue;
        // At least as wide as high, so a single digit gets a circle. In a header 200 wide such a
        // badge takes 171 to 195, and the next one ends at 166.
        const int w = qMax(kBadgeHeight, badge->sizeHint().width());
        right -= w;
        badge->setGeometry(right, badgeTop, w, kBadgeHeight);
        right -= kHeaderGap;
    }
    update();
}

void TQuendraExpander::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_isExpanded && height() != CollapsedHeight()) {
        // A height given while collapsed is the height to expand to.
        m_oldHeight = height();
        // Brings its own event with the collapsed height, which passes the test above and lays out
        // the header.
        resize(width(), CollapsedHeight());
        return;
    }
    PlaceContent();
    LayoutHeader();
}

void TQuendraExpander::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect header(0, 0, width(), qMin(height(), kContentTop));
    painter.fillRect(header, QColor::fromRgba(kHeaderColor));
    painter.setPen(QColor::fromRgba(kHeaderLine));
    painter.drawLine(header.bottomLeft(), header.bottomRight());
    // Each visible part lies further right than the one before, so the last assignment wins.
    // QRect::right() is x + width - 1, so after the button alone the title starts at 44 + 5 = 49.
    int left = m_button->geometry().right() + kHeaderGap;
    if (m_showCheck)
        left = m_check->geometry().right() + kHeaderGap;
    if (!m_bitmap.isNull())
        left = m_image->geometry().right() + kHeaderGap;
    // The leftmost visible badge sets the limit: with one at 171 the title ends at 166, leaving
    // 117 pixels from 49. If the badges reach past the left limit, the width is held at 0.
    int right = width() - kHeaderGap;
    for (QLabel* badge : {m_validationBadge, m_listBadge})
        if (badge->isVisibleTo(this))
            right = qMin(right, badge->geometry().left() - kHeaderGap);
    painter.setPen(palette().color(QPalette::WindowText));
    QFont f = font();
    f.setBold(true);
    painter.setFont(f);
    painter.drawText(QRect(left, kButtonTop, qMax(0, right - left), kButtonSize),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, qMax(0, right - left)));
}

// The button handles its own mouse events, so a click on it does not arrive here and toggle the
// group a second time.
void TQuendraExpander::mouseReleaseEvent(QMouseEvent* event)
{
    // The header's free areas toggle the group, as its button does.
    if (event->button() == Qt::LeftButton && event->position().y() < kButtonTop + kButtonSize)
        SetIsExpanded(!m_isExpanded);
    QWidget::mouseReleaseEvent(event);
}
