/*
 * Renders the case sidebar without a visible window and judges the grabbed pixels. A corner pixel
 * supplies the bar colour, against which each listed button's background and caption are then
 * measured. The two helpers turn a pixel pair into a contrast ratio from 1 to 21.
 */
#include "shell/window/Sidebars.h"

#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"

#include <QCoreApplication>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

double Luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so argument order does not matter; 0.05 keeps black from
    // dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(Sidebars, EveryCaptionOfTheCaseBarIsReadableOnTheBar)
{
    ASSERT_TRUE(LoadComponentFonts()); // the glyphs as the program draws them
    TSideBarCaseData bar;
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.resize(132, 900);
    bar.show();
    // Delivers pending layout events so that the buttons have their final places before the grab.
    QCoreApplication::sendPostedEvents();
    const QImage picture = bar.grab().toImage();
    const QRgb barColor = picture.pixel(3, 3);
    EXPECT_EQ(barColor, qRgb(0x66, 0x66, 0x66));
    for (TQuendraImageButton* button : {bar.btnCaseComplete, bar.btnCreateProposal, bar.btnCreateMeasure,
                                        bar.btnMaterialList, bar.btnPhotoNotes, bar.btnOrphanChecklist}) {
        SCOPED_TRACE(button->text().toStdString());
        // Button position in the bar's coordinates, which match image pixels at a device pixel
        // ratio of 1.
        const QRect r(button->mapTo(&bar, QPoint(0, 0)), button->size());
        // The button shows no block of its own: the bar's colour around the glyphs.
        EXPECT_EQ(picture.pixel(r.left() + 4, r.top() + 4), barColor);
        // The caption (the lowest fifth of the button) reaches a readable contrast on the bar.
        double best = 0;
        for (int y = r.bottom() - r.height() / 5; y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                best = std::max(best, Contrast(picture.pixel(x, y), barColor));
        // On the 0x66 grey (luminance about 0.133) white gives about 5.7 and black only 3.7, so
        // only light glyphs can pass.
        EXPECT_GE(best, 4.5);
    }
    EXPECT_EQ(bar.btnMaterialList->ForegoundGlyph(), QStringLiteral("W"));
    EXPECT_EQ(bar.btnMaterialList->height(), 100);
    if (const QByteArray folder = qgetenv("QERN_SCREENSHOTS"); !folder.isEmpty())
        picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/sidebar-case-data.png"));
}
