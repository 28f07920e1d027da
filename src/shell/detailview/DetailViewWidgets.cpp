/*
 * Stacks the groups and lines of a detail view without a QLayout, and implements the marker,
 * editor cell and line they are made of. SetAlign stores the alignment and margins as dynamic
 * properties on a widget, and StackTopAligned reads them to place a container's children.
 * KeepTopAligned installs an event filter that repeats the stacking when something changes. Inside
 * a line, TDetailLine places marker, name cell and editor cell by hand and forwards clicks to the
 * marker.
 */
#include "shell/detailview/DetailViewWidgets.h"

#include "shell/detailview/ConditionalAppearanceEngine.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>
#include <cmath>

namespace {

const char* const kAlignProperty = "qernAlign";
const char* const kMarginsProperty = "qernAlignMargins";
const char* const kStackName = "qernTopAlignStack";

// Watches a container and its direct children and restacks them on change. It is a QObject child
// of the container, so it is deleted with it, and its object name is how KeepTopAligned recognises
// an earlier installation.
class TTopAlignStack : public QObject {
public:
    explicit TTopAlignStack(QWidget* container) : QObject(container), m_container(container)
    {
        setObjectName(QLatin1String(kStackName));
        container->installEventFilter(this);
        for (QObject* child : container->children())
            if (child->isWidgetType())
                child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // The filter also sits on the children, so their own ChildAdded events arrive here;
            // without this test grandchildren would be watched too.
            if (watched == m_container) {
                QObject* child = static_cast<QChildEvent*>(event)->child();
                if (child->isWidgetType())
                    child->installEventFilter(this);
            }
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ChildRemoved:
            // Stacking sets the children's geometry, which sends resize events back into this
            // filter. The flag stops that recursion.
            if (!m_busy) {
                m_busy = true;
                StackTopAligned(m_container);
                m_busy = false;
            }
            break;
        default: break;
        }
        // The event is only observed; the widget still handles it itself.
        return false;
    }

private:
    QWidget* m_container;
    bool m_busy = false;
};

} // namespace

// Only records the values. A change takes visible effect at the next stacking, so call
// StackTopAligned when nothing else triggers one.
void SetAlign(QWidget* widget, TAlignLayout align, const QMargins& margins)
{
    widget->setProperty(kAlignProperty, int(align));
    widget->setProperty(kMarginsProperty, QVariant::fromValue(margins));
}

TAlignLayout AlignOf(const QWidget* widget)
{
    const QVariant value = widget->property(kAlignProperty);
    return value.isValid() ? TAlignLayout(value.toInt()) : TAlignLayout::None;
}

// A widget that never had SetAlign yields zero margins, as the missing property converts to a
// default QMargins.
QMargins AlignMarginsOf(const QWidget* widget) { return widget->property(kMarginsProperty).value<QMargins>(); }

void StackTopAligned(QWidget* container)
{
    if (!container)
        return;
    const QMargins padding = container->contentsMargins();
    int y = padding.top();
    // The order of children() is the display order. QWidget::raise() and lower() move a widget
    // within that list and so would change its place in the stack.
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // isHidden() rather than !isVisible(): children of a container that is not on screen yet
        // are still placed.
        if (!widget || widget->isHidden())
            continue;
        const QMargins m = AlignMarginsOf(widget);
        switch (AlignOf(widget)) {
        // With no padding, margins of 5 above and 3 below, and heights 50 and 60, the first child
        // stands at y 5 and the second at 63 (5 + 50 + 3 + 5).
        case TAlignLayout::Top: {
            const int width = container->width() - padding.left() - padding.right() - m.left() - m.right();
            y += m.top();
            widget->setGeometry(padding.left() + m.left(), y, qMax(0, width), widget->height());
            // The height is read again because setGeometry may have been limited by the widget's
            // size constraints.
            y += widget->height() + m.bottom();
            break;
        }
        case TAlignLayout::Contents: widget->setGeometry(container->rect()); break;
        case TAlignLayout::None: break;
        }
    }
}

void KeepTopAligned(QWidget* container)
{
    // Only direct children are searched, so the stack of a nested container does not count as this
    // one's. No stacking happens here; the first one follows with the next watched event.
    if (container && !container->findChild<QObject*>(QLatin1String(kStackName), Qt::FindDirectChildrenOnly))
        new TTopAlignStack(container);
}

// ---- Validation marker

TValidationMarker::TValidationMarker(QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(kValidationMarkerName));
    setAttribute(Qt::WA_TransparentForMouseEvents, true); // until it becomes hit-testable
    hide();
}

void TValidationMarker::Click()
{
    if (onClick)
        onClick(this);
}

void TValidationMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kFillColor));
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void TValidationMarker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

TValidationMarker* MarkerAmong(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (QObject* child : widget->children())
        if (auto* marker = dynamic_cast<TValidationMarker*>(child))
            return marker;
    return nullptr;
}

// ---- Editor cell

TEditorCell::TEditorCell(QWidget* parent) : QWidget(parent) { setProperty("Tag", kTag); }

// Does not reparent the editor. Its geometry is set in cell coordinates, so it must already be a
// child of this cell.
void TEditorCell::SetEditor(QWidget* editor, bool fill)
{
    m_editor = editor;
    m_fill = fill;
    Arrange();
}

void TEditorCell::Arrange()
{
    if (!m_editor)
        return;
    // The editor keeps its own height. In a cell of 300 x 50 a filling editor 24 high gets x 5, y
    // 13 and width 275; one taller than the cell gets a negative y and sticks out evenly.
    const int height = m_editor->height();
    const int width = m_fill ? qMax(0, this->width() - 5 - 20) : m_editor->width();
    m_editor->setGeometry(5, (this->height() - height) / 2, width, height);
}

void TEditorCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

// ---- Line

TDetailLine::TDetailLine(QWidget* parent)
    : QWidget(parent), m_marker(new TValidationMarker(this)), m_nameCell(new QWidget(this)),
      m_editorCell(new TEditorCell(this))
{
    SetAlign(this, TAlignLayout::Top);
    // Clicks on the caption reach the marker behind it.
    m_nameCell->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    resize(parent ? parent->width() : 200, int(std::ceil(m_lineHeight)));
    // Called directly because Qt holds back the resize event of a widget that is not shown yet.
    Arrange();
}

QLabel* TDetailLine::CreateCellText(QWidget* cell, const QString& text)
{
    auto* label = new QLabel(text, cell);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setBold(false);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // Holds until the line arranges itself; TDetailLine::Arrange then gives every label directly
    // in its cells the same margins again.
    label->setGeometry(10, 5, qMax(0, cell->width() - 20), qMax(0, cell->height() - 10));
    // A child made after its parent is shown stays hidden until shown itself.
    label->show();
    return label;
}

void TDetailLine::SetLineHeight(double height)
{
    m_lineHeight = height;
    // The tiny subtraction absorbs floating point noise: 1.1 * 50 is 55.00000000000001 as a double
    // and would otherwise round up to 56.
    resize(width(), int(std::ceil(height - 1e-9)) + m_roomBelow);
    Arrange();
}

void TDetailLine::SetRoomBelow(int height)
{
    m_roomBelow = height;
    resize(width(), int(std::ceil(m_lineHeight - 1e-9)) + m_roomBelow);
    Arrange();
}

void TDetailLine::Arrange()
{
    const int w = width();
    // The room below is taken off first, so a widget 75 high with 20 below keeps cells of 55 and a
    // marker of 45.
    const int h = qMax(0, height() - m_roomBelow);
    m_marker->setGeometry(TValidationMarker::kMargin, TValidationMarker::kMargin,
                          qMax(0, w - 2 * TValidationMarker::kMargin), qMax(0, h - 2 * TValidationMarker::kMargin));
    m_nameCell->setGeometry(0, 0, kNameWidth, h);
    m_editorCell->setGeometry(kNameWidth, 0, qMax(0, w - kNameWidth), h);
    for (QWidget* cell : {m_nameCell, static_cast<QWidget*>(m_editorCell)})
        for (QObject* child : cell->children())
            if (auto* label = qobject_cast<QLabel*>(child))
                label->setGeometry(10, 5, qMax(0, cell->width() - 20), qMax(0, h - 10));
    // Must stay last: an editor that is itself a QLabel was just stretched by the loop above and
    // gets its proper place back here.
    m_editorCell->Arrange();
}

void TDetailLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TDetailLine::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the release of a click on the line's free parts comes here.
    event->accept();
}

void TDetailLine::mouseReleaseEvent(QMouseEvent* event)
{
    // The editor cell covers the marker; a click on its free part is the marker's.
    if (event->button() == Qt::LeftButton && m_marker->isVisibleTo(this)
        && !m_marker->testAttribute(Qt::WA_TransparentForMouseEvents)
        && m_marker->geometry().contains(event->position().toPoint()))
        m_marker->Click();
}
