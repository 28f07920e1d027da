#include "components/controls/ComponentFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The components draw with the icon font: it is loaded before any test runs,
// as the application loads it at start-up.
class ComponentFontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(LoadComponentFonts()); }
};
const auto* const kFonts = ::testing::AddGlobalTestEnvironment(new ComponentFontsEnvironment);

// Pixels of a glyph drawn in black on white, at 48 pixels, centred in a 64 square.
QImage DrawGlyph(QChar glyph)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(kIconFontFamily);
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(glyph));
    return image;
}

QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(ComponentFonts, IconFontHasOneSquareBoxForEveryGlyph)
{
    EXPECT_TRUE(QFontDatabase::families().contains(kIconFontFamily));
    QFont font(kIconFontFamily);
    font.setPixelSize(48);
    const QFontMetricsF metrics(font);
    // Every letter the program uses is there and has the same advance, so
    // stacked glyphs line up; the round background is centred.
    for (QChar c : QStringLiteral("CphU%c#Z$qtzDMTOLPoF-AWxwbaskrIBeX[Q&=0vNu")) {
        EXPECT_TRUE(metrics.inFontUcs4(c.unicode())) << QString(c).toStdString();
        EXPECT_EQ(metrics.horizontalAdvance(c), 48) << QString(c).toStdString();
    }
    const QRect circle = InkBounds(DrawGlyph(u'C'));
    EXPECT_NEAR(circle.center().x(), 32, 1);
    EXPECT_NEAR(circle.center().y(), 32, 1);
    EXPECT_NEAR(circle.width(), 40, 2); // the icon's design: 20 of 24 units
    EXPECT_TRUE(InkBounds(DrawGlyph(u'U')).isValid());
}

TEST(ComponentFonts, HelveticaIsSubstituted)
{
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Helvetica"))).family(), QStringLiteral("Liberation Sans"));
}
