// The area list's row buttons on the inventory frame, pressed as a tap
// delivers them: Replace arms the row (a red "$" button) and disarms it, and
// More... on an item's row shows the item's menu from the bottom.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "screens/inventory/page/FrmMoreMenuEntry.h"
#include "screens/inventory/page/ListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct RowActionsFrame {
    TScreenTestContext kit;
    TInventoryWorkload made;
    TFakeInventoryScreenApplication* app = nullptr;
    std::unique_ptr<TListViewDisplay> frame;

    explicit RowActionsFrame(TEnumFileType fileType = TEnumFileType::SiteAssessmentData)
    {
        TInventoryWorkloadSizes sizes;
        sizes.fileType = fileType;
        sizes.areas = 2;
        sizes.itemsPerArea = 3;
        sizes.sharedItemsPerArea = 1;
        sizes.collectorMeasures = 1;
        sizes.exchangesPerMeasure = 1;
        sizes.addsPerMeasure = 1;
        sizes.proposals = 0;
        sizes.templates = 1;
        sizes.catalogEntries = 10;
        made = GenerateInventoryWorkload(sizes, kit.application);
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = sizes.fileType;
        kit.application.lastFileStageID = made.lastStageID;
        LoadComponentFonts();
        auto fakeApp = std::make_unique<TFakeInventoryScreenApplication>();
        app = fakeApp.get();
        EXPECT_TRUE(app->LoadCatalog());
        frame = std::make_unique<TListViewDisplay>(kit.Context(), std::move(fakeApp),
                                                   std::make_unique<TFakeInventoryPopupFactory>());
        frame->resize(1024, 768);
        frame->show();
        TControllerListViewDisplay& controller = frame->Controller();
        controller.PrepareView();
        controller.BeforeEnterView();
        controller.AfterEnterView();
        controller.DoAllItemsAddClick();
        frame->edtAddAdrea->setText(made.file->Areas()[0]->Name());
        LayOut();
        frame->HideAreaSuggestions(); // as a tap into the list does
        LayOut();
    }
    ~RowActionsFrame()
    {
        frame->Controller().BeforeLeaveView();
        frame->Controller().AfterLeaveView();
    }
    void LayOut()
    {
        QApplication::processEvents();
        (void)frame->grab();
    }
    // Presses the row's button at its centre, as a tap does.
    void Press(int row, const QString& name)
    {
        TQXListViewItem* item = frame->lvAddItemsInArea->Items()[row];
        TQXListItemObject* button = item->Objects()->ObjectByName(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        const QPointF centre = button->LocalRect.center();
        frame->lvAddItemsInArea->MouseDown(TMouseButton::Left, {}, centre);
        frame->lvAddItemsInArea->MouseUp(TMouseButton::Left, {}, centre);
        LayOut();
    }
    const TQXActionButtonInstanceData* Button(int row, const QString& name) const
    {
        const auto* button = dynamic_cast<const TQXListItemActionButton*>(
            frame->lvAddItemsInArea->Items()[row]->Objects()->ObjectByName(name));
        return button ? button->InstanceData() : nullptr;
    }
    void Screenshot(const QString& suffix)
    {
        if (const QByteArray prefix = qgetenv("QERN_SCREENSHOT"); !prefix.isEmpty())
            EXPECT_TRUE(frame->grab().save(QString::fromLocal8Bit(prefix) + suffix + QStringLiteral(".png")));
    }
};

} // namespace

TEST(AddItemsRowActionsFrame, ReplaceArmsTheRowWithARedButtonAndDisarmsIt)
{
    RowActionsFrame f;
    TControllerListViewDisplay& controller = f.frame->Controller();
    ASSERT_GE(f.frame->lvAddItemsInArea->Items().Count(), 3);
    const int row = 0;
    ASSERT_EQ(controller.flattenedAreaItemCollection()[row]->kind,
              TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation);
    f.Press(row, QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(f.frame->lvAddItemsInArea->ItemIndex(), row);
    EXPECT_EQ(controller.addItemModeData().mode, TAddItemMode::aiModeRecommend);
    const TQXActionButtonInstanceData* armed = f.Button(row, QStringLiteral("ButtonMiddleRight"));
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->ForegroundGlyph, QStringLiteral("$"));
    EXPECT_EQ(armed->BackgroundGlyphColor, 0xFFBF4343u);
    EXPECT_EQ(armed->ForegroundGlyphColor, 0xFFFFFFFFu);
    EXPECT_GT(f.frame->lvAddItemsSearch->Items().Count(), 0); // the replacement options
    f.Screenshot(QStringLiteral("-armed"));

    f.Press(row, QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(controller.addItemModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(f.Button(row, QStringLiteral("ButtonMiddleRight"))->ForegroundGlyph, QStringLiteral("Z"));
}

TEST(AddItemsRowActionsFrame, MoreOnAnItemsRowShowsTheItemsMenuFromTheBottom)
{
    RowActionsFrame f;
    TControllerListViewDisplay& controller = f.frame->Controller();
    int row = -1;
    for (int i = 0; i < int(controller.flattenedAreaItemCollection().size()); ++i)
        if (controller.flattenedAreaItemCollection()[i]->kind == TFlattenedAreaItemsAndOptionsType::isExisting) {
            row = i;
            break;
        }
    ASSERT_GE(row, 0);
    f.Press(row, QStringLiteral("ButtonRight"));
    EXPECT_EQ(f.frame->lvAddItemsInArea->ItemIndex(), row);
    EXPECT_EQ(f.frame->MoreMenuState(), TMoreMenuState::menu);
    auto entries = f.frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    QStringList titles;
    for (const TfrmMoreMenuEntry* entry : entries)
        titles << entry->lblTitle->text();
    const QString name = controller.flattenedAreaItemCollection()[row]->name;
    EXPECT_EQ(titles, (QStringList{name, "Change Operating Schedule", "Item Info", "Remove", "Photos..."}));
    EXPECT_EQ(f.frame->layMoreMenuItems->height(), 250);
    EXPECT_EQ(f.frame->layMoreMenuItems->geometry().bottom(), f.frame->rect().bottom());
    f.Screenshot(QStringLiteral("-itemmenu"));
}

TEST(AddItemsRowActionsFrame, TheInstallationTimeOpensOverTheMenu)
{
    RowActionsFrame f(TEnumFileType::InstallationDataNoTransformations);
    ASSERT_GT(f.frame->lvAddItemsInArea->Items().Count(), 0);
    f.Press(0, QStringLiteral("ButtonRight"));
    auto entries = f.frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[5]->lblTitle->text(), QStringLiteral("Change Installation Time"));
    entries[5]->DoBackgroundClick();
    f.LayOut();
    TPopupHost* popup = f.frame->Controller().HeldPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Cover()->parentWidget(), f.frame->layMoreMenuItems);
    f.Screenshot(QStringLiteral("-installationtime"));
    popup->Cancel();
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.frame->MoreMenuState(), TMoreMenuState::menu);
}
