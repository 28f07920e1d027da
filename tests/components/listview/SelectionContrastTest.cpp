/*
 * Paints a list view off screen and measures, pixel by pixel, whether a row's text stays readable
 * once the row is selected or checked. Each case builds a fresh list, paints it once, marks row 1,
 * advances the fake clock and paints again. Both rows are then measured in that second image, so
 * the unmarked row 2 serves as the reference for the marked one. The first paint and the clock
 * steps must keep their order, because the measurement needs finished drawables and settled
 * colours.
 */
#include "FakeTimerService.h"

#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "components/listview/items/ListItemObject.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        // Small channel values take the linear branch: 10 / 255 is about 0.0392 and stays linear,
        // while 11 already takes the power curve.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // Dividing the lighter by the darker makes the argument order irrelevant and the result at
    // least 1. Black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage Paint(TQXCustomListView& list)
{
    QImage image(list.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before anything is measured in it.
    image.fill(Qt::white);
    QPainter painter(&image);
    list.PaintTo(painter);
    return image;
}

// The row's own colour (sampled beside its text) and the best contrast any pixel
// of the row's main text reaches against it: the glyphs' cores carry the text colour.
struct TRowContrast {
    QRgb Row = 0;
    double Text = 0;
};

TRowContrast MeasureRow(const QImage& image, TQXCustomListView& list, int index)
{
    const QRect row = list.GetItemRect(index).toAlignedRect();
    TQXListItemObject* text = list.Items()[index]->Objects()->FindObject(QStringLiteral("T"));
    // EXPECT and not ASSERT, since ASSERT can't return from a function with a result. On null the
    // whole row is scanned instead.
    EXPECT_NE(text, nullptr);
    TRowContrast result;
    result.Row = image.pixel(row.right() - 40, row.top() + 4);
    // Clipping to the row and the image keeps every pixel() call in range. An empty intersection
    // skips the loops and leaves Text at 0, which fails the 4.5 checks.
    const QRect area = (text ? text->LocalRect.toAlignedRect() : row) & row & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            result.Text = std::max(result.Text, Contrast(image.pixel(x, y), result.Row));
    return result;
}

std::unique_ptr<TQXListView> MakeList()
{
    auto list = std::make_unique<TQXListView>();
    list->resize(400, 400);
    for (int i = 0; i < 4; ++i)
        list->Items().Add()->SetText(QStringLiteral("Kitchen %1").arg(i));
    return list;
}

// The program's rows: a white background that turns pale yellow when selected.
void ProgramBackgrounds(TQXCustomListView& list)
{
    for (int i = 0; i < list.ItemCount(); ++i) {
        auto background = std::make_unique<TQXBackgroundInstanceData>();
        background->Color = 0xFFFFFFFF;
        // White text on this yellow would reach a contrast of only about 1.07, so the row needs
        // dark text when selected.
        background->SelectedColor = 0xFFFFFABD;
        background->borderColor = background->borderSelectedColor = 0xFFB3B3B3;
        background->borderSides = sideBottom;
        list.Items()[i]->SetDataObject(QStringLiteral("Background"), std::move(background));
    }
}

} // namespace

TEST(SelectionContrast, SelectedAndCheckedRowsStayReadable)
{
    FakeTimerService clock;
    struct TCase {
        const char* Name;
        bool ProgramRows;
        bool Checked; // edit mode with a checked row instead of a selection
    };
    for (const TCase& c : {TCase{"plain row selected", false, false}, TCase{"program row selected", true, false},
                           TCase{"plain row checked", false, true}}) {
        SCOPED_TRACE(c.Name);
        auto list = MakeList();
        if (c.ProgramRows) {
            TGenericListViewSetup setup(*list, 0xFFB3B3B3, 0xFF287D25, {});
            ProgramBackgrounds(*list);
        }
        Paint(*list); // builds the rows' drawables
        if (c.Checked) {
            // Edit mode is switched on and given a clock step before the row is checked.
            list->SetEditMode(true);
            clock.Advance(1);
            list->Items()[1]->SetChecked(true);
        } else {
            list->SetItemIndex(1);
        }
        clock.Advance(1); // fades and transitions end
        const QImage image = Paint(*list);
        const TRowContrast plain = MeasureRow(image, *list, 2);
        const TRowContrast marked = MeasureRow(image, *list, 1);
        EXPECT_NE(marked.Row, plain.Row) << "the marked row is highlighted";
        // 4.5 is the guidelines' minimum for text of normal size.
        EXPECT_GE(plain.Text, 4.5);
        EXPECT_GE(marked.Text, 4.5) << "row colour " << std::hex << marked.Row;
        const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
        // Images are written only when the variable names a folder. The replace touches the file
        // name alone, giving for example selection-plain-row-selected.png.
        if (!folder.isEmpty())
            image.save(QString::fromLocal8Bit(folder)
                       + QStringLiteral("/selection-%1.png").arg(c.Name).replace(' ', '-'));
    }
}
