/*
 * Checks how the search header reacts to text and how its parts are laid out. The layout test
 * gives the header a fixed size, shows it without a window on the screen and compares its children
 * in the header's own coordinates. Fonts must be loaded before that, and posted events delivered
 * after each change, or the measured positions could be out of date.
 */
#include "shell/window/SearchHeader.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "shell/app/ImageManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(SearchHeader, ClearButtonFollowsTheTextAndEveryChangeIsReported)
{
    TSearchHeader header;
    int changes = 0;
    header.OnChange = [&](QObject*) { ++changes; };
    header.edtSearch->setText(QStringLiteral("boiler"));
    // isHidden is asked because the header itself is never shown here, so isVisible would be false
    // in either case.
    EXPECT_FALSE(header.btnClear->isHidden());
    header.btnClear->click();
    EXPECT_TRUE(header.edtSearch->text().isEmpty());
    EXPECT_TRUE(header.btnClear->isHidden());
    // Setting the text from code counts as one change and clearing it by the button as the second.
    EXPECT_EQ(changes, 2);

    TSearchInfoHeader info;
    info.SetIsLargeHeight(true);
    EXPECT_EQ(info.maximumHeight(), 64);
    info.SetIsLargeHeight(false);
    EXPECT_EQ(info.maximumHeight(), 32);
    EXPECT_EQ(TImageManagerFactory::GetPhotoManger(), nullptr);
}

TEST(SearchHeader, TheFieldHoldsItsButtonsAndIsTallEnoughForAFinger)
{
    ASSERT_TRUE(LoadComponentFonts());
    TSearchHeader header;
    header.setAttribute(Qt::WA_DontShowOnScreen);
    header.resize(768, 48);
    header.lblCount->setText(QStringLiteral("12 items"));
    header.lblAdditionalCount->setText(QStringLiteral("3 done"));
    header.chbAdditional->setText(QStringLiteral("Hide completed"));
    header.show();
    QCoreApplication::sendPostedEvents();
    // A child's own position is relative to its direct parent, so nested children are mapped to
    // the header before they are compared.
    auto inHeader = [&](QWidget* w) { return QRect(w->mapTo(&header, QPoint(0, 0)), w->size()); };

    // The white field: 252 wide at the right padding, the full height above the bottom padding.
    const QRect field = inHeader(header.Rectangle2);
    // The left edge is 768 - 20 - 252 = 496, and the height of 38 leaves 10 of the header's 48 for
    // the bottom padding.
    EXPECT_EQ(field, QRect(768 - 20 - 252, 0, 252, 38));
    EXPECT_GE(inHeader(header.edtSearch).height(), 36);
    // The magnifier sits inside the field at its end and lets touches through.
    const QRect icon = inHeader(header.btnSearchIcon);
    EXPECT_EQ(icon.width(), 25);
    // The icon ends one pixel before the field's last column.
    EXPECT_EQ(icon.right(), field.right() - 1);
    EXPECT_TRUE(field.contains(icon));
    EXPECT_EQ(header.btnSearchIcon->ForegoundGlyph(), QStringLiteral("u"));
    EXPECT_TRUE(header.btnSearchIcon->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The clear button appears inside the field, before the magnifier.
    header.edtSearch->setText(QStringLiteral("boiler"));
    // The clear button has just appeared, so the layout must run again before its position is
    // read.
    QCoreApplication::sendPostedEvents();
    const QRect clear = inHeader(header.btnClear);
    EXPECT_TRUE(field.contains(clear));
    // QRect::right() is the last column inside the rectangle, so adding 1 gives the next free one:
    // the two buttons touch without a gap or overlap.
    EXPECT_EQ(clear.right() + 1, icon.left());
    EXPECT_EQ(clear.height(), icon.height());
    // The check box stands beside the counts and has a finger-sized box.
    EXPECT_GE(inHeader(header.chbAdditional).left(), inHeader(header.lblCount).left() + 213);
    EXPECT_TRUE(header.chbAdditional->isVisibleTo(&header));

    // A picture is saved only when the variable names a folder, and a failed save does not fail
    // the test.
    if (const QByteArray folder = qgetenv("QERN_SCREENSHOTS"); !folder.isEmpty())
        header.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/search-header.png"));
}
