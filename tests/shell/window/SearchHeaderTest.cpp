#include "shell/window/SearchHeader.h"
#include "components/controls/QuendraButton.h"
#include "shell/app/ImageManager.h"

#include <QLineEdit>
#include <gtest/gtest.h>

TEST(SearchHeader, ClearButtonFollowsTheTextAndEveryChangeIsReported)
{
    TSearchHeader header;
    int changes = 0;
    header.OnChange = [&](QObject*) { ++changes; };
    header.edtSearch->setText(QStringLiteral("boiler"));
    EXPECT_FALSE(header.btnClear->isHidden());
    header.btnClear->click();
    EXPECT_TRUE(header.edtSearch->text().isEmpty());
    EXPECT_TRUE(header.btnClear->isHidden());
    EXPECT_EQ(changes, 2);

    TSearchInfoHeader info;
    info.SetIsLargeHeight(true);
    EXPECT_EQ(info.maximumHeight(), 64);
    info.SetIsLargeHeight(false);
    EXPECT_EQ(info.maximumHeight(), 32);
    EXPECT_EQ(TImageManagerFactory::GetPhotoManger(), nullptr);
}
