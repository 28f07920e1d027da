/*
 * Takes a picture of a window, walks its child widgets and gathers a finding wherever a text is
 * cut, too faint, overlapped or never shown. AuditShownWidgets drives the pass: TextOf picks the
 * text of a widget, FitProblem compares its size with the room the style leaves, and ShownContrast
 * reads colours from the picture. The picture must come first, because painting also lays out the
 * row texts that AuditListRows reads later. Measuring may scroll an area for a moment, and the
 * position is put back before the next widget is looked at. UnexcusedFindings then turns what no
 * exception covers into lines for a test to print.
 */
#include "LayoutAudit.h"

#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraExpander.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/TextLayout.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "components/listview/items/ListItemText.h"
#include "components/listview/items/ListItemTextButton.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The comparison is a strict less-than, so a ratio of exactly 4.5 passes. On white, #767676 gives
// about 4.54 and passes, while #777777 gives about 4.48 and is reported.
constexpr double kMinimumContrast = 4.5;
// Rounding of the text engine and the style's own pixel or two.
constexpr int kSlack = 2;

// Turns an 8-bit channel into linear light from 0 to 1. Values up to 10 take the straight branch
// (10 / 255 is 0.0392); 119 takes the power branch: 0.467 becomes about 0.184.
double Channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1. Alpha is ignored, so callers must
// pass opaque colours.
double Luminance(QRgb c)
{
    return 0.2126 * Channel(qRed(c)) + 0.7152 * Channel(qGreen(c)) + 0.0722 * Channel(qBlue(c));
}

// A label named lblTitle reads "QLabel#lblTitle", an unnamed one just "QLabel". Exceptions are
// matched against this text, so changing its form can stop them from matching.
QString Describe(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    return name;
}

QString PlainText(const QLabel* label)
{
    const QString text = label->text();
    // Follows the label's own rule for automatic format: only text that looks like rich text is
    // parsed.
    if (label->textFormat() == Qt::PlainText || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    // Tags must not count towards the width: "<b>Total</b>" is measured as "Total".
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

bool ElidedOnPurpose(const QString& text, const QWidget* w)
{
    // Both signs are needed: the single ellipsis character (three full stops do not count) and a
    // tooltip that is not empty.
    return text.contains(QChar(0x2026)) && !w->toolTip().isEmpty();
}

// The widget's rectangle in top's coordinates, cut to what its ancestors show.
QRect ShownRect(const QWidget* w, const QWidget* top)
{
    // mapTo needs top to be an ancestor of w, which holds for widgets found through top's
    // children.
    QRect shown(w->mapTo(top, QPoint(0, 0)), w->size());
    // A child is clipped by each parent in turn, so the rectangle can only shrink on the way up.
    // It ends empty when the widget is scrolled wholly out of view.
    for (const QWidget* a = w->parentWidget(); a && a != top; a = a->parentWidget())
        shown &= QRect(a->mapTo(top, QPoint(0, 0)), a->size());
    return shown & top->rect();
}

// True when a visible widget stacked above w (or above one of its
// ancestors) lies over part of it: what shows there is not w.
bool Covered(const QWidget* w, const QWidget* top, const QRect& shown)
{
    // Climbs towards top because a widget laid over a parent hides the child too, though it is no
    // sibling of the child itself.
    for (const QWidget* node = w; node && node != top; node = node->parentWidget()) {
        const QWidget* parent = node->parentWidget();
        if (!parent)
            break;
        const QObjectList& siblings = parent->children();
        // Qt paints children in list order, so only those after this node can lie above it.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(node)) + 1; i < siblings.size(); ++i) {
            const auto* s = qobject_cast<const QWidget*>(siblings[i]);
            // Windows have a surface of their own, and overlays that let the mouse through are not
            // counted as covers.
            if (!s || !s->isVisible() || s->isWindow() || s->testAttribute(Qt::WA_TransparentForMouseEvents))
                continue;
            if (QRect(s->mapTo(top, QPoint(0, 0)), s->size()).intersects(shown))
                return true;
        }
    }
    return false;
}

// The nearest scroll area around w when its view shows only part of w.
QScrollArea* PartlyScrolledOut(const QWidget* w)
{
    for (QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(a);
        // The area's own scroll bars and viewport are its children as well. Only what lies inside
        // the scrolled content widget can be brought into view.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(w))
            continue;
        const QRect inView(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        // The search ends at the first area that scrolls w, even if another one surrounds it. Null
        // means that nothing needs scrolling.
        return area->viewport()->rect().contains(inView) ? nullptr : area;
    }
    return nullptr;
}

// Contrast is wanted unless TextOf clears the flag, so pass a fresh object for each widget.
struct TTextWidget {
    QString text;
    bool needsContrast = true;
};

// The text a reader is meant to read in w, if w is of a kind this looks at.
bool TextOf(const QWidget* w, TTextWidget& out)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return false;
        out.text = PlainText(label);
        // Glyphs of the icon font are still checked for fit, but not for text contrast.
        out.needsContrast = label->font().family() != kIconFontFamily;
        return !out.text.trimmed().isEmpty();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        out.text = button->text();
        // The ampersand marks the shortcut letter and is not drawn: "&Save" is measured as "Save".
        out.text.remove(QLatin1Char('&'));
        return !out.text.trimmed().isEmpty();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // The display text is what is painted, which for a password box is the mask characters and
        // not the value.
        out.text = edit->displayText();
        if (out.text.isEmpty()) {
            out.text = edit->placeholderText();
            out.needsContrast = false; // a hint, not content
        }
        return !out.text.isEmpty();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        if (combo->isEditable())
            return false; // its line edit is looked at
        out.text = combo->currentText();
        return !out.text.isEmpty();
    }
    return false;
}

int LongestLine(const QFontMetrics& fm, const QString& text)
{
    // A font's advance takes no account of line breaks, so lines are measured one by one: lines of
    // 40 and 70 pixels give 70. Empty text gives 0.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// Why the text does not fit, or empty when it does.
QString FitProblem(const QWidget* w, const QString& text)
{
    // Labels and image buttons are judged in width and height and return from their own branch.
    // The other kinds only set room and needed, and share the width check at the end.
    const QFontMetrics fm(w->font());
    if (ElidedOnPurpose(text, w))
        return {};
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QRect room
            = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            // The width is fixed and the height left practically open, so wrapped text grows
            // downwards and its true height comes back. A single word wider than the room shows up
            // as excess width. The minimum of 1 keeps the rectangle valid for a label with no room
            // at all.
            const QRect needed = fm.boundingRect(QRect(0, 0, qMax(1, room.width()), 100000), Qt::TextWordWrap, text);
            if (needed.width() > room.width() + kSlack || needed.height() > room.height() + kSlack)
                return QStringLiteral("needs %1x%2, has %3x%4")
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(room.width())
                    .arg(room.height());
            return {};
        }
        const int width = LongestLine(fm, text);
        // Without word wrap only explicit line breaks add lines: two breaks at a font height of 16
        // need 48 pixels.
        const int height = fm.height() * int(text.count(QLatin1Char('\n')) + 1);
        if (width > room.width() + kSlack || height > room.height() + 2 * kSlack)
            return QStringLiteral("needs %1x%2, has %3x%4").arg(width).arg(height).arg(room.width()).arg(room.height());
        return {};
    }
    if (const auto* image = dynamic_cast<const TQuendraImageButton*>(w)) {
        // The caption is word-wrapped into three lines along the bottom edge.
        const int lines = 3 * QFontInfo(image->font()).pixelSize();
        // The height allowed is three times the font's pixel size: at 12 pixels that is 36, or 38
        // with the slack.
        const QRect needed = fm.boundingRect(QRect(0, 0, image->width(), 100000), Qt::TextWordWrap, text);
        if (needed.width() > image->width() + kSlack || needed.height() > lines + kSlack)
            return QStringLiteral("caption needs %1x%2, has %3x%4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(image->width())
                .arg(lines);
        return {};
    }
    // The starting values suit a plain button: its full width against the bare text. The branches
    // below replace them where a style takes room for frames, icons or arrows.
    int room = w->width();
    int needed = fm.horizontalAdvance(text);
    if (const auto* push = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = text;
        // The style says how much is left inside the bevel and padding, so a style sheet's padding
        // lowers the room.
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        if (!push->icon().isNull())
            needed += push->iconSize().width() + 4;
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        // The minimum size hint covers the indicator and its gap as well as the text, so it is
        // compared with the whole width.
        needed = w->minimumSizeHint().width();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QMargins margins = edit->textMargins();
        // The frame counts on both sides: a box 100 wide with a frame of 1 and no text margins
        // leaves 94.
        room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        // The combo box's own method for filling this option is protected, so the fields the style
        // needs are set by hand. The edit field it returns leaves out the arrow.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = text;
        room
            = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        if (!combo->itemIcon(combo->currentIndex()).isNull())
            needed += combo->iconSize().width() + 4;
    }
    if (needed > room + kSlack)
        return QStringLiteral("needs %1, has %2").arg(needed).arg(room);
    return {};
}

// The colours of the shown rectangle: the most common one is the ground,
// the one that differs most from it (seen at least twice) the text.
double MeasuredContrast(const QImage& shot, const QRect& area, QRgb* ground, QRgb* ink)
{
    QHash<QRgb, int> counts;
    // Cutting to the picture keeps the scan line reads below within bounds.
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // Reading a line as QRgb needs 32 bits per pixel, which Picture guarantees.
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    // With no pixels there is nothing to judge: the highest ratio is returned so that it passes,
    // and ground and ink are left unset.
    if (counts.isEmpty())
        return 21;
    QRgb background = counts.begin().key();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    // A single flat colour ends with a ratio of 1 and ink equal to ground, so text drawn in its
    // own background colour is reported.
    double best = 1;
    QRgb text = background;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it.value() < 2)
            continue;
        // Smoothed glyph edges give shades between ground and text, so the farthest colour stands
        // for the strokes. With 900 white pixels, 60 of #777777 and 40 of #AAAAAA, the ratio is
        // that of #777777, about 4.48.
        const double ratio = ContrastRatio(background, it.key());
        if (ratio > best) {
            best = ratio;
            text = it.key();
        }
    }
    *ground = background;
    *ink = text;
    return best;
}

// The fixed format matters: MeasuredContrast reads these pixels directly as 32-bit values.
QImage Picture(QWidget* top) { return top->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The contrast of w's text as shown (rectangle in top's coordinates, shot
// the picture of top), or nothing when a sibling lies over it.
std::optional<double> ShownContrast(QWidget* w, QWidget* top, const QImage& shot, QRect shown, QRgb* ground, QRgb* ink)
{
    // The strip of a widget at the edge of a scroll area's view may hold
    // none of its text: it is measured as shown once scrolled to.
    QScrollArea* scroll = PartlyScrolledOut(w);
    // Must be read before the scrolling below, which changes both values.
    const QPoint scrolledFrom
        = scroll ? QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value()) : QPoint();
    QImage scrolledShot;
    if (scroll) {
        scroll->ensureWidgetVisible(w, 0, 0);
        // The caller's picture still shows the old position, so the picture and the rectangle have
        // to be renewed together.
        scrolledShot = Picture(top);
        shown = ShownRect(w, top);
    }
    std::optional<double> contrast;
    // Tested after scrolling, since the move can bring the widget under a sibling or out from
    // under it.
    if (!Covered(w, top, shown)) {
        QRect area = shown;
        // A dark frame line would otherwise be taken for the text colour and hide faint text.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            area.adjust(3, 3, -3, -3); // inside the frame
        // The picture is in device pixels and the rectangle is not: at a ratio of 2, 100x30 at
        // 10,20 becomes 200x60 at 20,40.
        const double ratio = shot.devicePixelRatio();
        const QRect pixels(QPointF(area.topLeft()).toPoint() * ratio, area.size() * ratio);
        contrast = MeasuredContrast(scroll ? scrolledShot : shot, pixels, ground, ink);
    }
    // Done for covered widgets too: the caller goes on with its first picture and needs the layout
    // that picture shows.
    if (scroll) {
        scroll->horizontalScrollBar()->setValue(scrolledFrom.x());
        scroll->verticalScrollBar()->setValue(scrolledFrom.y());
    }
    return contrast;
}

// Drops alpha and pads to six digits: 0xFF0A0B0C becomes "#0A0B0C".
QString Hex(QRgb c) { return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(); }

void AuditHeader(const QHeaderView* header, const QString& scene, QList<TLayoutFinding>& findings)
{
    if (!header->model() || !header->isVisible())
        return;
    const QFontMetrics fm(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int visual = 0; visual < header->count(); ++visual) {
        // Sections can be moved by the user, so the visual place is turned into the logical index
        // that sizes and model texts go by.
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int position = header->sectionViewportPosition(logical);
        const int size = header->sectionSize(logical);
        // Skips sections scrolled wholly out. One partly in view is judged by its full size, not
        // by the part that shows.
        if (position + size <= 0 || position >= header->viewport()->width())
            continue;
        const QString text = header->model()->headerData(logical, header->orientation()).toString();
        if (text.isEmpty())
            continue;
        // The style's margin applies at both ends: a text of 60 with a margin of 4 needs 68, so a
        // section of 66 passes within the slack and 65 is reported.
        const int needed = LongestLine(fm, text) + 2 * margin;
        if (needed > size + kSlack)
            findings.append({scene, Describe(header), text, QStringLiteral("cut"),
                             QStringLiteral("section needs %1, has %2").arg(needed).arg(size)});
    }
}

// Why the drawn text does not show the whole text within its room, or empty.
// A row text may be shortened when the list shows the whole on hover; a
// button's caption must be whole.
QString RowTextProblem(TQXCustomListView& list, const TQXTextLayout& drawn, const QString& text, const QRectF& at,
                       bool mayShorten)
{
    // Size comes first: even a text drawn whole is a problem when it spills out of its room by
    // more than a pixel.
    if (drawn.TextSize().width() > drawn.MaxSize.width() + 1 || drawn.TextSize().height() > drawn.MaxSize.height() + 1)
        return QStringLiteral("drawn %1x%2 in %3x%4")
            .arg(drawn.TextSize().width())
            .arg(drawn.TextSize().height())
            .arg(drawn.MaxSize.width())
            .arg(drawn.MaxSize.height());
    // A figure drawn grouped by thousands on lines of its own reads the same,
    // the words before it ("more than") on a line of their own too.
    const auto figureRead = [](QString figure) {
        // Both sides are stripped the same way, so "1,234" equals "1234" but a lost digit or word
        // still differs.
        return figure.remove(kFigureGroupSeparator)
            .remove(QLatin1Char('\n'))
            .remove(QLatin1Char(' '))
            .remove(QLatin1Char(','));
    };
    if (drawn.DisplayText() == text || figureRead(drawn.DisplayText()) == figureRead(text))
        return {};
    if (!mayShorten)
        return QStringLiteral("drawn as \"%1\"").arg(drawn.DisplayText());
    // A shortened row text has to pass two tests: it ends in an ellipsis, and the list gives back
    // the whole text at the centre of the object.
    if (!drawn.DisplayText().endsWith(QChar(0x2026)) || list.ShortenedTextAt(at.center()) != text)
        return QStringLiteral("drawn as \"%1\" without the whole text on hover").arg(drawn.DisplayText());
    return {};
}

// The texts drawn in the rows in view: row texts, text buttons and the
// captions of action buttons. The caller has just painted the list.
void AuditListRows(TQXCustomListView& list, const QString& scene, QList<TLayoutFinding>& findings)
{
    const QRectF view = list.rect();
    for (int i = 0; i < list.ItemCount(); ++i) {
        TQXListViewItem* row = list.ItemAt(i);
        // Rows without objects or outside the view are passed over, as the painting gives no
        // reason to expect a current layout there.
        if (!row || !row->HasObjects() || !list.GetItemRect(i).intersects(view))
            continue;
        for (TQXListItemObject* object : row->ItemList()) {
            if (!object->Visible() || !object->LocalRect.intersects(view))
                continue;
            // Shortening is off by default, so a new kind of text is held to being whole unless it
            // is allowed otherwise.
            struct TDrawnText {
                const TQXTextLayout* drawn = nullptr;
                QString text;
                bool mayShorten = false;
            };
            std::vector<TDrawnText> texts;
            if (const auto* t = dynamic_cast<const TQXListItemText*>(object)) {
                // A row's figures line (Home's counts) is never shortened, only its names.
                texts.push_back({t->TextLayout(), t->Text(), t->Name != QLatin1String("TextBottom")});
            } else if (const auto* b = dynamic_cast<const TQXListItemTextButton*>(object)) {
                texts.push_back({b->TextLayout(), b->Text()});
            } else if (const auto* a = dynamic_cast<const TQXListItemActionButton*>(object)) {
                // Both records are read below, so a button lacking either one is skipped, as is
                // one marked invisible.
                if (!a->InstanceData() || !a->InstanceData()->Visible || !a->AppearanceData())
                    continue;
                // One action button can add two texts, its caption and its figure, and each is
                // judged against its own layout.
                if (a->AppearanceData()->ShowText)
                    texts.push_back({a->TextLayout(), a->InstanceData()->Text});
                // The figure in the disc (a count) is never shortened.
                if (a->AppearanceData()->useStandardFontForForegroundGlyph)
                    texts.push_back({a->FigureLayout(), a->InstanceData()->ForegroundGlyph});
            }
            for (const TDrawnText& shown : texts) {
                // A missing layout means there is no drawn text to compare, so it gives no
                // finding.
                if (!shown.drawn || shown.text.trimmed().isEmpty())
                    continue;
                if (const QString problem
                    = RowTextProblem(list, *shown.drawn, shown.text, object->LocalRect, shown.mayShorten);
                    !problem.isEmpty())
                    findings.append({scene, Describe(&list) + QStringLiteral(" row %1").arg(i), shown.text,
                                     QStringLiteral("cut"), problem});
            }
        }
    }
}

} // namespace

double ContrastRatio(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The order of the colours does not matter. White and black give 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QString TLayoutFinding::ToString() const
{
    // Gives a line such as: Home 768x800: QLabel#lblTitle "Total": cut (needs 80, has 60). All
    // five values go in with one call, so a "%1" inside a widget's text is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2 \"%3\": %4 (%5)").arg(scene, widget, text, problem, detail);
}

QList<TLayoutFinding> AuditShownWidgets(QWidget* top, const QString& scene)
{
    QList<TLayoutFinding> findings;
    const QImage shot = Picture(top);
    // The search goes through all levels but leaves out top itself.
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    QList<QWidget*> shown;
    for (QWidget* w : all) {
        TTextWidget t;
        // Asked before the visibility test, because the next check is about hidden widgets that
        // have text.
        const bool hasText = TextOf(w, t);
        // Made on a parent that was already shown, and never shown itself.
        if (hasText && !w->isVisible() && w->parentWidget() && w->parentWidget()->isVisible()
            && !w->testAttribute(Qt::WA_WState_ExplicitShowHide) && !w->isWindow())
            findings.append({scene, Describe(w), t.text, QStringLiteral("never shown"), QString()});
        if (!w->isVisible() || w->isWindow())
            continue;
        // A header holds many texts, one per section, so it is audited as a whole and takes no
        // part in the contrast and overlap checks.
        if (auto* header = qobject_cast<QHeaderView*>(w)) {
            AuditHeader(header, scene, findings);
            continue;
        }
        if (!hasText)
            continue;
        const QRect rect = ShownRect(w, top);
        if (rect.isEmpty())
            continue; // scrolled out of view
        // Only widgets with text in view enter this list, which limits the overlap check at the
        // end to them.
        shown << w;
        if (const QString problem = FitProblem(w, t.text); !problem.isEmpty())
            findings.append({scene, Describe(w), t.text, QStringLiteral("cut"), problem});
        // Disabled widgets are drawn faint by design, so they are checked for fit but not for
        // contrast.
        if (!t.needsContrast || !w->isEnabled())
            continue;
        QRgb ground = 0, ink = 0;
        const std::optional<double> contrast = ShownContrast(w, top, shot, rect, &ground, &ink);
        // No value means that something covers the widget, which is not a contrast problem. The
        // two colours are only used when a ratio was measured.
        if (contrast && *contrast < kMinimumContrast)
            findings.append({scene, Describe(w), t.text, QStringLiteral("contrast"),
                             QStringLiteral("%1 on %2 is %3:1").arg(Hex(ink), Hex(ground)).arg(*contrast, 0, 'f', 1)});
    }
    // Texts drawn inside list rows (the picture above has laid them out).
    for (QWidget* w : all)
        if (auto* list = dynamic_cast<TQXCustomListView*>(w);
            list && list->isVisible() && !ShownRect(list, top).isEmpty())
            AuditListRows(*list, scene, findings);
    // Custom painted group headers: the text colour on the header's fill.
    for (QWidget* w : all) {
        const auto* expander = dynamic_cast<const TQuendraExpander*>(w);
        if (!expander || !expander->isVisible() || expander->Text().isEmpty() || ShownRect(expander, top).isEmpty())
            continue;
        // Compares the palette's text colour with the fill constant instead of reading pixels, so
        // neither scrolling nor covering affects the result.
        const QRgb text = expander->palette().color(QPalette::WindowText).rgb();
        const QRgb fill = TQuendraExpander::kHeaderFill;
        if (ContrastRatio(text, fill) < kMinimumContrast)
            findings.append({scene, Describe(expander), expander->Text(), QStringLiteral("contrast"),
                             QStringLiteral("%1 on %2 is %3:1")
                                 .arg(Hex(text), Hex(fill))
                                 .arg(ContrastRatio(text, fill), 0, 'f', 1)});
    }
    // Siblings over each other.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            // Geometry is relative to the parent, so the two rectangles can only be compared when
            // the parent is the same.
            if (a->parentWidget() != b->parentWidget())
                continue;
            const QRect both = a->geometry() & b->geometry();
            // An overlap one pixel wide or high is let pass; it takes two in both directions.
            if (both.width() >= 2 && both.height() >= 2) {
                TTextWidget ta, tb;
                TextOf(a, ta);
                TextOf(b, tb);
                findings.append({scene, Describe(a) + QStringLiteral(" / ") + Describe(b),
                                 ta.text + QStringLiteral(" / ") + tb.text, QStringLiteral("overlap"),
                                 QStringLiteral("%1x%2 at %3,%4")
                                     .arg(both.width())
                                     .arg(both.height())
                                     .arg(both.x())
                                     .arg(both.y())});
            }
        }
    return findings;
}

QStringList UnexcusedFindings(const QList<TLayoutFinding>& findings, const QList<TLayoutException>& exceptions)
{
    QStringList lines;
    for (const TLayoutFinding& finding : findings) {
        // One matching exception is enough, but its scene, widget and problem must all match. The
        // description and the text are joined by a space, so an exception may name the class, the
        // object or the words shown. The problem must be equal, so excusing a "cut" leaves
        // "contrast" reported.
        bool excused = false;
        for (const TLayoutException& e : exceptions)
            if (finding.scene.startsWith(QLatin1String(e.scenePrefix))
                && (finding.widget + QLatin1Char(' ') + finding.text).contains(QLatin1String(e.widgetContains))
                && finding.problem == QLatin1String(e.problem))
                excused = true;
        if (!excused)
            lines << finding.ToString();
    }
    return lines;
}

void SaveAuditScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("QERN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Creates missing parent folders too, and does nothing harmful if the folder exists.
    QDir().mkpath(folder);
    QString file = name;
    // Each run of other characters becomes one hyphen, so "Home 768x800: top" is saved as
    // "Home-768x800-top.png". Names that differ only in such characters share one file.
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("-"));
    widget->grab().save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
}
