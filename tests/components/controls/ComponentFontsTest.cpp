#include "components/controls/ComponentFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <gtest/gtest.h>
#include <set>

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
    for (QChar c : QStringLiteral("CphU%c#Z$qtzDMTOLPoF-AWxwbaskrIBeX[Q&=vNu")) {
        EXPECT_TRUE(metrics.inFontUcs4(c.unicode())) << QString(c).toStdString();
        EXPECT_EQ(metrics.horizontalAdvance(c), 48) << QString(c).toStdString();
    }
    const QRect circle = InkBounds(DrawGlyph(u'C'));
    EXPECT_NEAR(circle.center().x(), 32, 1);
    EXPECT_NEAR(circle.center().y(), 32, 1);
    EXPECT_NEAR(circle.width(), 40, 2); // the icon's design: 20 of 24 units
    EXPECT_TRUE(InkBounds(DrawGlyph(u'U')).isValid());
}

TEST(ComponentFonts, IconFontHasTheDigitsForCounts)
{
    // The font file's own glyphs, without the fallback to other fonts that
    // text drawing does: a missing digit would be glyph 0, the missing-glyph box.
    QFont font(kIconFontFamily);
    font.setPixelSize(48);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    ASSERT_EQ(raw.familyName(), kIconFontFamily);
    const QPainterPath missing = raw.pathForGlyph(0);
    std::set<QByteArray> pictures;
    for (char digit = '0'; digit <= '9'; ++digit) {
        SCOPED_TRACE(std::string(1, digit));
        const QList<quint32> indexes = raw.glyphIndexesForString(QString(QLatin1Char(digit)));
        ASSERT_EQ(indexes.size(), 1);
        EXPECT_NE(indexes[0], 0u);
        const QPainterPath path = raw.pathForGlyph(indexes[0]);
        EXPECT_NE(path, missing);
        // Drawn: a figure of one height on the em's middle, centred in its half-em advance.
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path.translated(0, raw.ascent()), Qt::black);
        painter.end();
        const QRect ink = InkBounds(image);
        ASSERT_TRUE(ink.isValid());
        EXPECT_NEAR(ink.height(), 27, 1); // 288 of the 512 em
        EXPECT_NEAR(ink.center().y(), 24, 1);
        EXPECT_NEAR(ink.center().x(), 12, 1);
        EXPECT_EQ(raw.advancesForGlyphIndexes(indexes)[0].x(), 24);
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 10u); // ten different figures
    // A count as the round buttons draw it: "12" takes the room of one icon.
    EXPECT_EQ(QFontMetricsF(font).horizontalAdvance(QStringLiteral("12")), 48);

    if (const QByteArray folder = qgetenv("QERN_SCREENSHOTS"); !folder.isEmpty()) {
        // Counts on round buttons, as the lists show them (circle 48, figures 28).
        QImage shot(5 * 64, 64, QImage::Format_ARGB32);
        shot.fill(Qt::white);
        QPainter painter(&shot);
        QFont figures(kIconFontFamily);
        figures.setPixelSize(28);
        int x = 0;
        for (const QString& count : {QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("12"),
                                     QStringLiteral("38"), QStringLiteral("456")}) {
            const QRect box(x + 8, 8, 48, 48);
            painter.setFont(font);
            painter.setPen(QColor(0xEE, 0xEE, 0xEE));
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("C"));
            painter.setFont(figures);
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, count);
            x += 64;
        }
        painter.end();
        shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/icon-font-counts.png"));
    }
}

TEST(ComponentFonts, HelveticaIsSubstituted)
{
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Helvetica"))).family(), QStringLiteral("Liberation Sans"));
}
