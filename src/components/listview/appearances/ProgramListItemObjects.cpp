/*
 * Draws the program's own row objects, which are tags, action buttons and row backgrounds, and
 * creates them from their object appearances. CreateObject names the drawable, gives it the
 * appearance data and then passes on the row's value; TakeDataObject is where a drawable takes
 * ownership of its instance data. CalculateLocalRect settles LocalRect, on which Render bases its
 * drawing, and Render draws nothing until both kinds of data are there. FitFigure and PlaceTags
 * keep the arithmetic for text sizes and chip positions apart from the painting.
 */
#include "components/listview/appearances/ProgramListItemObjects.h"

#include "components/controls/ComponentFonts.h"
#include "components/listview/ComponentExceptions.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/TextLayout.h"
#include "components/listview/appearances/ItemAppearances.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The value is read as alpha, red, green, blue from the top byte down. fromRgba keeps the alpha,
// which the QColor constructor taking a QRgb would ignore.
QColor ToColor(TAlphaColor color) { return QColor::fromRgba(QRgb(color)); }

// The whole pixel size, at most size, at which text fits room on one line.
int WholeTextSize(const QFont& font, const QString& text, double size, double room)
{
    // Clamped before rounding, so a size of 0 or less becomes 1 and a huge one 512; 11.5 becomes
    // 12.
    int pixels = std::max(1, static_cast<int>(std::lround(std::clamp(size, 1.0, 512.0))));
    // In no room at all nothing could fit, so the size asked for comes back instead of 1.
    // FitFigure then treats the text as fitting and leaves it whole.
    if (room <= 0)
        return pixels;
    QFont probe = font;
    // Steps down a pixel at a time. Size 1 is the floor and is returned without a measurement,
    // even if the text is still too wide.
    for (; pixels > 1; --pixels) {
        probe.setPixelSize(pixels);
        if (QFontMetricsF(probe).horizontalAdvance(text) <= room)
            break;
    }
    return pixels;
}

// Digits, with an "x" after them where the figure counts an area ("12x").
bool IsFigure(const QString& text)
{
    // "12x" has two characters to check. An empty text and a lone "x" have none and are refused
    // below.
    const qsizetype digits = text.endsWith(QLatin1Char('x')) ? text.size() - 1 : text.size();
    if (digits <= 0)
        return false;
    for (qsizetype i = 0; i < digits; ++i)
        if (!text[i].isDigit())
            return false;
    return true;
}

} // namespace

// Tries one line first, and splits a figure over several lines only if that line had to shrink.
// The text comes back unchanged unless a split version can be drawn strictly larger; a split one
// holds line breaks, by which Render recognises it.
TQXFittedFigure FitFigure(const QFont& font, const QString& figure, double size, const QSizeF& room)
{
    TQXFittedFigure best{figure, WholeTextSize(font, figure, size, room.width())};
    // Rounded just as in WholeTextSize, so that the comparison below means "did not have to
    // shrink".
    const int asked = std::max(1, static_cast<int>(std::lround(std::clamp(size, 1.0, 512.0))));
    if (best.pixelSize >= asked)
        return best;
    // Words before the figure ("more than 9,007,199,254,740,991") keep a
    // line of their own above it.
    const qsizetype lastSpace = figure.lastIndexOf(QLatin1Char(' '));
    // "Make Default" gives the lead "Make" and the number "Default", which is no figure, so such a
    // caption stays on one line at its reduced size.
    const QString lead = lastSpace > 0 ? figure.left(lastSpace) : QString();
    QString number = lastSpace > 0 ? figure.mid(lastSpace + 1) : figure;
    // Separators are dropped only behind leading words: "more than 9,007" gives the number "9007".
    // A bare "9,007" keeps its comma, is not taken for a figure and stays on one line.
    if (!lead.isEmpty())
        number.remove(QLatin1Char(','));
    if (!IsFigure(number))
        return best;
    // Too wide at its size: grouped by thousands on two or three lines,
    // whichever is drawn largest.
    const bool area = number.endsWith(QLatin1Char('x'));
    const QString digits = area ? number.chopped(1) : number;
    QStringList groups;
    // Cut from the right so that the short group comes first: "1234567" gives "1", "234", "567".
    // The lower bound of 0 keeps that first group from reaching before the text.
    for (qsizetype end = digits.size(); end > 0; end -= 3)
        groups.prepend(digits.mid(std::max<qsizetype>(0, end - 3), end - std::max<qsizetype>(0, end - 3)));
    // The mark goes back on the last group, giving "567x", so it cannot land on a line of its own.
    if (area)
        groups.last() += QLatin1Char('x');
    QFont probe = font;
    // One line was already tried above, so a bare number starts at two; with a lead, one number
    // line already makes two in all. The count never exceeds the groups, so "12", a single group,
    // is not split.
    for (qsizetype lines = lead.isEmpty() ? 2 : 1; lines <= std::min<qsizetype>(3, groups.size()); ++lines) {
        QStringList shown;
        if (!lead.isEmpty())
            shown << lead;
        for (qsizetype line = 0, from = 0; line < lines; ++line) {
            // The later lines take the groups left over.
            const qsizetype count = groups.size() / lines + (line >= lines - groups.size() % lines ? 1 : 0);
            shown << groups.mid(from, count).join(kFigureGroupSeparator);
            from += count;
        }
        // Stops above the best size so far, so a further split wins only by being larger, and on a
        // tie the version with fewer lines stays.
        for (int pixels = asked; pixels > best.pixelSize; --pixels) {
            probe.setPixelSize(pixels);
            const QFontMetricsF metrics(probe);
            // The height counts all lines, the lead included, while the width is checked line by
            // line.
            bool fits = metrics.lineSpacing() * double(shown.size()) <= room.height();
            for (const QString& line : shown)
                fits = fits && metrics.horizontalAdvance(line) <= room.width();
            if (fits) {
                best = {shown.join(QLatin1Char('\n')), pixels};
                break;
            }
        }
    }
    return best;
}

namespace {

// The owning row appearance must be one of the program's own.
IQXProgramRowAppearance* ProgramOwner(TQXItemAppearanceObjects* owner, bool tag)
{
    // A null owner also fails the assertion, since the cast of a null pointer gives null. Tags ask
    // in addition that the row appearance accepts them.
    auto* program = dynamic_cast<IQXProgramRowAppearance*>(owner);
    QXAssert(program != nullptr && (!tag || program->AcceptsTags()),
             "Invalid class typecast: the object appearance belongs to a row appearance of another class");
    return program;
}

// Gives the row's value under the object's name to the drawable, unless the row appearance takes it.
void PassValue(TQXItemAppearanceObjects* owner, TQXListViewItem& item, TQXListItemObject& object)
{
    QVariant value = item.Data(object.Name);
    bool handled = false;
    if (owner)
        owner->HandleItemData(item, object.Name, value, handled);
    if (!handled && value.isValid())
        object.SetData(value);
}

// The edit-mode shift and cut-offs that tags and action buttons share.
void PlaceShifted(TQXListItemObject& object, const QRectF& destRect, double sceneScale,
                  TQXListItemDrawStates drawStates, QRectF& localRect)
{
    // Without a controller there is no edit shift and no cut-off, and the plain rectangle stands.
    IQXListViewController* controller = object.Controller();
    QRectF dest = destRect;
    // Only the left edge moves, so the object loses room rather than sliding out on the right. An
    // offset of 40 halfway through the transition, at 0.5, moves it by 20.
    if (controller && drawStates.testFlag(TQXListItemDrawState::EditMode))
        dest.setLeft(dest.left()
                     + controller->GetItemEditOffset(object.Owner()) * controller->GetEditModeTransitionAlpha());
    // Named in full because the objects call this function from their own CalculateLocalRect; a
    // virtual call would recurse. It must precede the cut-offs, which trim the LocalRect that it
    // fills and that callers pass in as localRect.
    object.TQXListItemObject::CalculateLocalRect(dest, sceneScale, drawStates);
    if (controller && drawStates.testFlag(TQXListItemDrawState::EditMode))
        localRect.setRight(std::min(localRect.right(), controller->GetClientRect().right()));
    // The minimum can only narrow the object: a right edge of 300 with a cut-off at 250 becomes
    // 250, while one at 200 stays.
    if (controller && drawStates.testFlag(TQXListItemDrawState::Deleting))
        localRect.setRight(std::min(localRect.right(), controller->GetItemDeleteCutoff(object.Owner())));
}

// Takes an instance-data object of type T out of value: none clears, the one
// held already changes nothing, another type is left alone.
template <typename T>
void TakeOver(std::unique_ptr<T>& held, std::unique_ptr<QObject>& value)
{
    if (!value) {
        held.reset();
        return;
    }
    auto* data = dynamic_cast<T*>(value.get());
    // Data of another type remains the property of value. Resetting held to the pointer it already
    // has would delete the object and leave held dangling, hence the early return.
    if (!data || data == held.get())
        return;
    // Ownership leaves value before held takes it, so there are never two owners. The reset
    // deletes the data held before.
    value.release();
    held.reset(data);
}

} // namespace

// ---- tags

std::vector<TQXTagPlacement> PlaceTags(double left, double right, const std::vector<TTextAlign>& aligns,
                                       const std::function<TQXTagExtent(std::size_t, double)>& measure, double gap,
                                       double radius)
{
    // The result matches aligns by index. A tag that is neither leading nor trailing, or that
    // finds no room, keeps its default placement and is not measured.
    std::vector<TQXTagPlacement> placements(aligns.size());
    // The 6 makes up for the margin that Render draws around a text chip, so the first chip's
    // painted edge falls on left itself.
    double x = left + 6;
    for (std::size_t i = 0; i < aligns.size(); ++i) {
        if (aligns[i] != TTextAlign::Leading)
            continue;
        // The floor of 1 stands for "no room", so a tag is left out when x has come within 1 of
        // the right edge or passed it.
        const double room = std::max(right - x, 1.0);
        if (room <= 1)
            continue;
        const TQXTagExtent extent = measure(i, room);
        TQXTagPlacement& p = placements[i];
        p.Drawn = true;
        if (extent.Picture) {
            // A picture is its own chip: it gets no padding by the radius, and its left edge
            // serves as the text position too.
            p.ChipLeft = p.TextX = x;
            p.ChipRight = x + extent.Width;
            x = p.ChipRight + gap;
        } else {
            // With x at 6, a radius of 4, a gap of 5 and a text 30 wide, the text starts at 10,
            // the chip spans 6 to 44, and the next tag starts at 49.
            p.TextX = x + radius;
            p.ChipLeft = x;
            p.ChipRight = x + extent.Width + 2 * radius;
            x += extent.Width + gap + 2 * radius;
        }
    }
    x = right;
    for (std::size_t i = 0; i < aligns.size(); ++i) {
        if (aligns[i] != TTextAlign::Trailing)
            continue;
        // This run works from the right edge inwards, so the first trailing tag in the list ends
        // up outermost. Its room is counted back to left, not to the end of the leading run.
        const double room = std::max(x - left, 1.0);
        if (room <= 1)
            continue;
        const TQXTagExtent extent = measure(i, room);
        TQXTagPlacement& p = placements[i];
        p.Drawn = true;
        if (extent.Picture) {
            p.ChipRight = x;
            p.ChipLeft = p.TextX = x - extent.Width;
            x = p.ChipLeft - gap;
        } else {
            // The mirror of the leading case: with x at 200, a radius of 4, a gap of 5 and a text
            // 30 wide, the text starts at 166, the chip spans 162 to 200, and the next one ends at
            // 157.
            p.TextX = x - (extent.Width + radius);
            p.ChipLeft = x - (extent.Width + 2 * radius);
            p.ChipRight = x;
            x -= extent.Width + gap + 2 * radius;
        }
    }
    return placements;
}

TQXListItemTag::~TQXListItemTag() = default;

void TQXListItemTag::TakeDataObject(std::unique_ptr<QObject>& value)
{
    TakeOver(m_instanceData, value);
    Invalidate();
}

void TQXListItemTag::CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates)
{
    PlaceShifted(*this, destRect, sceneScale, drawStates, LocalRect);
    if (Controller())
        LocalRect.setRight(Width());
    LocalRect.setBottom(LocalRect.bottom() - 3);
}

void TQXListItemTag::Render(QPainter& canvas, int, TQXListItemDrawStates, int subPassNo)
{
    // The first sub-pass does all the drawing.
    if (subPassNo != 0 || !m_appearanceData || !m_instanceData)
        return;
    if (!m_textLayout)
        m_textLayout = std::make_unique<TQXTextLayout>();
    TQXTextLayout& layout = *m_textLayout;
    const double opacity = GetAbsoluteOpacity();
    const double radius = m_appearanceData->EdgeRadius;
    const auto& tags = m_instanceData->Items;

    std::vector<TTextAlign> aligns;
    // An empty entry is given the alignment that PlaceTags passes over, so neither the measuring
    // nor the painting below meets a null tag.
    for (const auto& tag : tags)
        aligns.push_back(tag ? tag->align : TTextAlign::Center);
    // These three are filled by measure while PlaceTags runs, and the painting loop reads them
    // afterwards under the same index.
    std::vector<double> textHeights(tags.size(), 0);
    std::vector<double> rooms(tags.size(), 0);
    std::vector<QRectF> pictureBoxes(tags.size());
    const auto measure = [&](std::size_t i, double room) -> TQXTagExtent {
        if (auto* picture = dynamic_cast<TQXTagInstanceDataImage*>(tags[i].get())) {
            // A picture is scaled in proportion into the rectangle less 4 at top and bottom. In a
            // 200 by 28 rectangle the box is 200 by 20, so a 40 by 40 picture gets the smaller
            // factor, 0.5, and is drawn 20 by 20.
            const QRectF box = LocalRect.adjusted(0, 4, 0, -4);
            const QSizeF size = picture->Bitmap.size();
            const double sx = size.width() > 0 ? box.width() / size.width() : 1;
            const double sy = size.height() > 0 ? box.height() / size.height() : 1;
            const double s = std::min(sx, sy);
            pictureBoxes[i] = QRectF(0, box.top(), size.width() * s, size.height() * s);
            return {pictureBoxes[i].width(), true};
        }
        // Anything that is not a picture is taken for a text tag without a check, so a third kind
        // of tag needs a branch of its own before this line.
        auto* tag = static_cast<TQXTagInstanceDataTag*>(tags[i].get());
        // Kept so that the painting loop can set up the shared layout again with the same room,
        // and so with the same wrapping and trimming.
        rooms[i] = room;
        layout.BeginUpdate();
        layout.HorizontalAlign = m_appearanceData->TextAlign;
        layout.VerticalAlign = TTextAlign::Leading;
        layout.Font = tag->FontOverride ? *tag->FontOverride : m_appearanceData->Font;
        layout.FontSize = 10;
        layout.Color = tag->TextColor;
        layout.MaxSize = QSizeF(room, LocalRect.height());
        layout.Text = tag->Text;
        layout.Trimming = m_appearanceData->Trimming;
        layout.WordWrap = m_appearanceData->WordWrap;
        layout.Opacity = opacity;
        layout.EndUpdate();
        // Read after EndUpdate, once the new settings are complete.
        textHeights[i] = layout.TextSize().height();
        return {layout.TextSize().width(), false};
    };
    const auto placements
        = PlaceTags(LocalRect.left(), LocalRect.right(), aligns, measure, m_appearanceData->Gap, radius);

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const TQXTagPlacement& p = placements[i];
        if (!p.Drawn)
            continue;
        if (auto* picture = dynamic_cast<TQXTagInstanceDataImage*>(tags[i].get())) {
            QRectF target = pictureBoxes[i];
            // The box was measured at x 0, as its place is known only after all tags before it
            // have been measured.
            target.moveLeft(p.ChipLeft);
            canvas.setOpacity(opacity);
            canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
            canvas.drawImage(target, picture->Bitmap);
            continue;
        }
        auto* tag = static_cast<TQXTagInstanceDataTag*>(tags[i].get());
        // The adjustment widens the chip by 6 on each side and gives back the top inset. A text 16
        // high in a rectangle starting at 0 first spans 4 to 12, and its chip is painted from 0 to
        // 18.
        const QRectF chip = QRectF(QPointF(p.ChipLeft, LocalRect.top() + 4),
                                   QPointF(p.ChipRight, LocalRect.top() + textHeights[i] - 4))
                                .adjusted(-6, -4, 6, 6);
        canvas.setOpacity(opacity);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(ToColor(tag->BackgroundColor));
        canvas.drawRoundedRect(chip, radius, radius);
        // The layout holds the last tag measured: this tag's caption again.
        measure(i, rooms[i]);
        layout.RenderLayout(canvas, QPointF(p.TextX, LocalRect.top()), opacity);
    }
    canvas.restore();
}

// ---- action buttons

TQXListItemActionButton::~TQXListItemActionButton() = default;

void TQXListItemActionButton::TakeDataObject(std::unique_ptr<QObject>& value)
{
    TakeOver(m_instanceData, value);
    Invalidate();
}

// Follows the same instance data as Render, so a button hidden there cannot be pressed either.
bool TQXListItemActionButton::CanPress() const { return m_instanceData && m_instanceData->Visible; }

void TQXListItemActionButton::CalculateLocalRect(const QRectF& destRect, double sceneScale,
                                                 TQXListItemDrawStates drawStates)
{
    PlaceShifted(*this, destRect, sceneScale, drawStates, LocalRect);
    LocalRect.setBottom(LocalRect.bottom() - 3);
}

QRectF TQXListItemActionButton::GlyphRect() const
{
    const QMarginsF m = m_appearanceData ? m_appearanceData->GlyphMargins : QMarginsF();
    // Each margin is added to its edge as a coordinate: a positive right or bottom margin widens the rect.
    return QRectF(QPointF(LocalRect.left() + m.left(), LocalRect.top() + m.top()),
                  QPointF(LocalRect.right() + m.right(), LocalRect.bottom() + m.bottom()));
}

QRectF TQXListItemActionButton::CaptionRect() const
{
    // The caption lies outside LocalRect, directly below or beside it. A button 65 by 40 at the
    // origin with a caption height of 20 has its caption at y 40, 65 wide. Any other text position
    // uses the button's own rectangle.
    if (m_appearanceData && m_appearanceData->TextPosition == TQXActionButtonTextPosition::bottom)
        return QRectF(LocalRect.left(), LocalRect.bottom(), LocalRect.width(), m_appearanceData->CTextHeightBottom);
    if (m_appearanceData && m_appearanceData->TextPosition == TQXActionButtonTextPosition::right)
        return QRectF(LocalRect.right(), LocalRect.top(), m_appearanceData->CTextWidthRight, LocalRect.height());
    return LocalRect;
}

void TQXListItemActionButton::Render(QPainter& canvas, int, TQXListItemDrawStates, int subPassNo)
{
    // What follows is painted from back to front: the shape, the background glyph, the foreground
    // glyph or figure, then the caption.
    if (subPassNo != 0 || !m_appearanceData || !m_instanceData || !m_instanceData->Visible)
        return;
    if (!m_textLayout)
        m_textLayout = std::make_unique<TQXTextLayout>();
    TQXTextLayout& layout = *m_textLayout;
    const TQXActionButtonAppearanceData& look = *m_appearanceData;
    const TQXActionButtonInstanceData& data = *m_instanceData;
    const double opacity = GetAbsoluteOpacity();
    QFont bold = look.Font;
    bold.setBold(true);

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setOpacity(opacity);
    if (look.ShowBackground) {
        QPen pen(Qt::NoPen);
        if (look.showBorder) {
            pen = QPen(ToColor(look.borderColor));
            static const Qt::PenStyle dashes[]
                = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
            // The enum's value is the index, so this table must keep the enum's order and have an
            // entry for each of its values.
            pen.setStyle(dashes[int(look.borderStrokeDash)]);
        }
        canvas.setPen(pen);
        canvas.setBrush(ToColor(look.BackgroundColor));
        if (look.Shape == TQXActionButtonShape::Round)
            canvas.drawEllipse(LocalRect);
        else
            canvas.drawRect(LocalRect);
    }
    const QRectF glyphs = GlyphRect();
    // All calls share one layout, which still holds the previous text's settings. Each property is
    // therefore set anew, and the text is drawn before the next call can change it.
    const auto drawText = [&](const QFont& font, double size, TAlphaColor color, const QString& text, const QRectF& box,
                              TTextAlign h, TTextAlign v, TTextTrimming trimming, bool wrap) {
        layout.BeginUpdate();
        layout.HorizontalAlign = h;
        layout.VerticalAlign = v;
        layout.Font = font;
        layout.FontSize = size;
        layout.Color = color;
        layout.MaxSize = box.size();
        layout.Text = text;
        layout.Trimming = trimming;
        layout.WordWrap = wrap;
        layout.Opacity = opacity;
        layout.EndUpdate();
        layout.RenderLayout(canvas, box.topLeft(), opacity);
    };
    const QFont glyphFont(kIconFontFamily);
    if (!data.BackgroundGlyph.isEmpty())
        drawText(glyphFont, look.BackGroundGlyphSize, data.BackgroundGlyphColor, data.BackgroundGlyph, glyphs,
                 TTextAlign::Center, TTextAlign::Center, TTextTrimming::None, false);
    // A size of 0 or less in the row's data means no override, and the appearance's size applies.
    const double foregroundSize
        = data.OverrideForegroundGlyphSize > 0 ? data.OverrideForegroundGlyphSize : look.ForeGroundGlyphSize;
    if (!data.ForegroundGlyph.isEmpty() && look.useStandardFontForForegroundGlyph) {
        // A text in the disc (the count bubble's figure) is drawn whole.
        const TQXFittedFigure fitted = FitFigure(bold, data.ForegroundGlyph, foregroundSize, glyphs.size());
        // The figure has a layout apart from the shared one, so the caption drawn later does not
        // overwrite it.
        if (!m_figureLayout)
            m_figureLayout = std::make_unique<TQXTextLayout>();
        TQXTextLayout& figure = *m_figureLayout;
        figure.BeginUpdate();
        figure.HorizontalAlign = TTextAlign::Center;
        figure.VerticalAlign = TTextAlign::Center;
        figure.Font = bold;
        figure.FontSize = fitted.pixelSize;
        figure.Color = data.ForegroundGlyphColor;
        figure.MaxSize = glyphs.size();
        figure.Text = fitted.text;
        figure.Trimming = TTextTrimming::None;
        // Wrapping is on only for a figure that FitFigure split; a single line was already made to
        // fit.
        figure.WordWrap = fitted.text.contains(QLatin1Char('\n'));
        figure.Opacity = opacity;
        figure.EndUpdate();
        figure.RenderLayout(canvas, glyphs.topLeft(), opacity);
    } else {
        // Without a figure to show, its layout is dropped, so an old figure does not linger after
        // the content changes.
        m_figureLayout.reset();
        if (!data.ForegroundGlyph.isEmpty())
            drawText(glyphFont, foregroundSize, data.ForegroundGlyphColor, data.ForegroundGlyph, glyphs,
                     TTextAlign::Center, TTextAlign::Center, TTextTrimming::None, false);
    }
    if (look.ShowText && !data.Text.isEmpty()) {
        // A QFont set in points reports a pixel size of -1, in which case the point size is taken.
        const double size = look.Font.pixelSize() > 0 ? look.Font.pixelSize() : look.Font.pointSizeF();
        const TAlphaColor color = data.IsOverrideTextColor ? data.TextColor : look.TextColor;
        // A wrapping caption is left to the layout, and without a positive size there is nothing
        // to scale down from.
        if (look.WordWrap || size <= 0) {
            drawText(look.Font, size, color, data.Text, CaptionRect(), look.TextAlign, look.TextVertAlign,
                     look.Trimming, look.WordWrap);
        } else {
            // A caption wider than its button ("Make Default" under a 65-wide
            // button, an area's "2147483647x") is drawn smaller rather than cut.
            const TQXFittedFigure fitted = FitFigure(look.Font, data.Text, size, CaptionRect().size());
            const bool lines = fitted.text.contains(QLatin1Char('\n'));
            if (lines) {
                // A figure on lines of its own stands on a light backing,
                // clear of the glyph it is drawn over.
                QFont probe = look.Font;
                // The backing is measured at the fitted size, the same one the caption is drawn
                // with below; the font's own size would give a box that does not match the text.
                probe.setPixelSize(fitted.pixelSize);
                const QRectF text = QFontMetricsF(probe).boundingRect(CaptionRect(), Qt::AlignCenter, fitted.text);
                canvas.setPen(Qt::NoPen);
                canvas.setBrush(QColor(255, 255, 255, 230));
                canvas.drawRoundedRect(text.adjusted(-2, 0, 2, 0), 3, 3);
            }
            // A split figure is centred vertically, as its backing is, and not trimmed. A single
            // line keeps the appearance's own settings.
            drawText(look.Font, fitted.pixelSize, color, fitted.text, CaptionRect(), look.TextAlign,
                     lines ? TTextAlign::Center : look.TextVertAlign, lines ? TTextTrimming::None : look.Trimming,
                     lines);
        }
    }
    canvas.restore();
}

// ---- backgrounds

TQXListItemBackground::~TQXListItemBackground() = default;

void TQXListItemBackground::TakeDataObject(std::unique_ptr<QObject>& value)
{
    TakeOver(m_instanceData, value);
    Invalidate();
}

void TQXListItemBackground::CalculateLocalRect(const QRectF& destRect, double sceneScale,
                                               TQXListItemDrawStates drawStates)
{
    TQXListItemObject::CalculateLocalRect(destRect, sceneScale, drawStates);
    if (IQXListViewController* controller = Controller()) {
        // The background spans the list's whole width.
        LocalRect.setLeft(0);
        LocalRect.setRight(controller->GetClientRect().right());
    }
}

// Gives the fill and the border for a selection strength s: the plain pair at 0 or below, the
// selected pair from 1 up, and a blend between, halfway at 0.5. It uses the instance data without
// a test, so callers check that first, as Render does.
std::pair<TAlphaColor, TAlphaColor> TQXListItemBackground::Colors(double s) const
{
    const TQXBackgroundInstanceData& d = *m_instanceData;
    if (s >= 1)
        return {d.SelectedColor, d.borderSelectedColor};
    if (s > 0)
        return {InterpolateColor(d.Color, d.SelectedColor, s),
                InterpolateColor(d.borderColor, d.borderSelectedColor, s)};
    return {d.Color, d.borderColor};
}

void TQXListItemBackground::Render(QPainter& canvas, int, TQXListItemDrawStates drawStates, int subPassNo)
{
    if (subPassNo != 0 || !m_appearanceData || !m_instanceData)
        return;
    // A row that is not marked as selected counts as 0, whatever its selection alpha may be.
    const double s = drawStates.testFlag(TQXListItemDrawState::Selected) ? GetRowSelectionAlpha(Owner()) : 0;
    const auto [fill, border] = Colors(s);
    canvas.save();
    canvas.setOpacity(GetAbsoluteOpacity());
    canvas.fillRect(LocalRect, ToColor(fill));
    const TSides sides = m_instanceData->borderSides;
    if (sides != 0) {
        canvas.setPen(QPen(ToColor(border), 1));
        // A pen 1 wide is centred on its line, so the half-unit inset keeps the border inside: a
        // line at 0.5 covers 0 to 1.
        const QRectF r = LocalRect.adjusted(0.5, 0.5, -0.5, -0.5);
        // The sides are bits of one mask, so each is tested separately and they can be combined
        // freely.
        if (sides & sideTop)
            canvas.drawLine(r.topLeft(), r.topRight());
        if (sides & sideLeft)
            canvas.drawLine(r.topLeft(), r.bottomLeft());
        if (sides & sideBottom)
            canvas.drawLine(r.bottomLeft(), r.bottomRight());
        if (sides & sideRight)
            canvas.drawLine(r.topRight(), r.bottomRight());
    }
    canvas.restore();
}

// ---- object appearances

TQXTagObjectAppearance::TQXTagObjectAppearance() { m_data->Font = Font(); }

std::unique_ptr<TQXObjectAppearance> TQXTagObjectAppearance::CreateDefaultValues() const
{
    // The defaults are those of a newly built appearance, so a value changed in the constructor
    // changes the default along with it.
    return std::make_unique<TQXTagObjectAppearance>();
}

void TQXTagObjectAppearance::CreateObject(TQXListViewItem& item)
{
    auto* tag = new TQXListItemTag(&item);
    tag->BeginUpdate();
    // The name has to be set before PassValue, which uses it to look up the row's value.
    tag->Name = Name;
    tag->SetAppearanceData(m_data.get());
    if (item.HasData(Name)) {
        // Called for its assertion alone. Tags check the row appearance only when the row has a
        // value for them; buttons and backgrounds check it each time.
        ProgramOwner(Owner(), true);
        PassValue(Owner(), item, *tag);
    }
    ApplyTo(*tag);
    tag->EndUpdate();
}

TQXActionButtonObjectAppearance::TQXActionButtonObjectAppearance() { m_data->Font = Font(); }

std::unique_ptr<TQXObjectAppearance> TQXActionButtonObjectAppearance::CreateDefaultValues() const
{
    return std::make_unique<TQXActionButtonObjectAppearance>();
}

void TQXActionButtonObjectAppearance::CreateObject(TQXListViewItem& item)
{
    auto* button = new TQXListItemActionButton(&item);
    button->BeginUpdate();
    button->Name = Name;
    button->SetAppearanceData(m_data.get());
    // The handler is looked up at the moment of the click, so one assigned to the appearance after
    // this button was created still works. The appearance must outlive the button's clicks, as the
    // function holds a plain pointer to it.
    button->OnClick = [this](TQXListItemObject* sender) {
        if (OnClick)
            OnClick(sender);
    };
    ProgramOwner(Owner(), false);
    PassValue(Owner(), item, *button);
    ApplyTo(*button);
    button->EndUpdate();
}

std::unique_ptr<TQXObjectAppearance> TQXBackgroundObjectAppearance::CreateDefaultValues() const
{
    return std::make_unique<TQXBackgroundObjectAppearance>();
}

void TQXBackgroundObjectAppearance::CreateObject(TQXListViewItem& item)
{
    auto* background = new TQXListItemBackground(&item);
    background->BeginUpdate();
    background->Name = Name;
    background->SetAppearanceData(m_data.get());
    ProgramOwner(Owner(), false);
    PassValue(Owner(), item, *background);
    // Comes after the row's value and still inside the batch, so EndUpdate closes over the name,
    // the data and the appearance's settings together.
    ApplyTo(*background);
    background->EndUpdate();
}
