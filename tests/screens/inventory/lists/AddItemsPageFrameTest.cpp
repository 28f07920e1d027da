// The inventory frame after its popups close, driven through its own
// buttons: the add-items page follows what the area info popup did (a
// rename, a new area), only areas not deleted are found by name, a pick in
// the search list adds the row tapped after the lists were rebuilt under it,
// an armed Replace survives the checklist, another area's rows start at the
// top, the count dialog moved to another row stays open, its Done changes
// only the row it was opened for, it moves with its row as the list scrolls
// and closes when the row has scrolled away, a More... menu acts only on the
// row it was opened for, and the all-items selection stays on its object
// when the list is rebuilt.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/TextLayout.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/itempopups/SubViewFrmItemInfo.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "screens/inventory/page/FrmItemCount.h"
#include "screens/inventory/page/FrmMoreMenuEntry.h"
#include "screens/inventory/page/InventorySwitch.h"
#include "screens/inventory/page/ListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "screens/inventory/popups/SubControllerLVAreaInfo.h"
#include "screens/inventory/popups/SubViewFrmLVAreaInfo.h"
#include "services/FileStates.h"
#include "shell/screenkit/PopupHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString kAdd = QStringLiteral("ButtonMiddleRight");

// The fake popups, but the application's area info and item info popups.
class TFramePopups : public TFakeInventoryPopupFactory {
public:
    TFramePopups(TScreenContext context, IInventoryScreenApplication& inventory) : m_real(context, &inventory) { }
    TPopupPtr<TPopupHost> CreateAreaInfo(TIBF_Area* area, const QString& areaName) override
    {
        areaInfoArea = area;
        areaInfoName = areaName;
        return m_real.CreateAreaInfo(area, areaName);
    }
    TPopupPtr<TPopupHost> CreateItemInfo(const TSubControllerItemInfoDTO& request) override
    {
        made << QStringLiteral("ItemInfo");
        return m_real.CreateItemInfo(request);
    }

private:
    TInventoryPopups m_real;
};

TInventoryWorkloadSizes PageInventory(int itemsPerArea = 3)
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = 4;
    sizes.itemsPerArea = itemsPerArea;
    sizes.sharedItemsPerArea = 1;
    sizes.collectorMeasures = 1;
    sizes.exchangesPerMeasure = 1;
    sizes.addsPerMeasure = 1;
    sizes.proposals = 0;
    sizes.templates = 1;
    sizes.catalogEntries = 10;
    return sizes;
}

struct PageFrame {
    TScreenTestContext kit;
    TInventoryWorkload made;
    TFramePopups* popups = nullptr;
    std::unique_ptr<TListViewDisplay> frame;

    explicit PageFrame(const TInventoryWorkloadSizes& sizes = PageInventory())
    {
        made = GenerateInventoryWorkload(sizes, kit.application);
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = sizes.fileType;
        kit.application.lastFileStageID = made.lastStageID;
        LoadComponentFonts();
        auto fakeApp = std::make_unique<TFakeInventoryScreenApplication>();
        EXPECT_TRUE(fakeApp->LoadCatalog());
        auto framePopups = std::make_unique<TFramePopups>(kit.Context(), *fakeApp);
        popups = framePopups.get();
        frame = std::make_unique<TListViewDisplay>(kit.Context(), std::move(fakeApp), std::move(framePopups));
        frame->resize(1024, 768);
        frame->show();
        TControllerListViewDisplay& controller = frame->Controller();
        controller.PrepareView();
        controller.BeforeEnterView();
        controller.AfterEnterView();
        LayOut();
    }
    ~PageFrame()
    {
        frame->Controller().BeforeLeaveView();
        frame->Controller().AfterLeaveView();
    }
    TControllerListViewDisplay& Controller() const { return frame->Controller(); }
    void LayOut()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // a closed count dialog goes

        (void)frame->grab();
    }
    // The add-items page on the area of that name, typed as the assessor types it.
    void OpenAddItems(const QString& areaName)
    {
        frame->btnAllItemsAdd->click();
        TypeArea(areaName);
    }
    void TypeArea(const QString& areaName)
    {
        frame->edtAddAdrea->setText(areaName);
        frame->HideAreaSuggestions(); // as a tap into the lists does
        LayOut();
    }
    // Presses the row's button at its centre, as a tap does.
    static void Press(TQXListView* list, int row, const QString& name)
    {
        ASSERT_LT(row, list->Items().Count());
        TQXListItemObject* button = list->Items()[row]->Objects()->ObjectByName(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        const QPointF centre = button->LocalRect.center();
        list->MouseDown(TMouseButton::Left, {}, centre);
        list->MouseUp(TMouseButton::Left, {}, centre);
    }
    // The row is scrolled into view first, as the assessor would.
    void PressRow(TQXListView* list, int row, const QString& name)
    {
        list->ScrollTo(row);
        LayOut();
        Press(list, row, name);
        LayOut();
    }
    static TfrmItemCount* CountDialogOn(TQXListView* list)
    {
        return dynamic_cast<TfrmItemCount*>(list->findChild<QWidget*>(QStringLiteral("frmItemCount")));
    }
    // Done of the count dialog open over the list, with that count; the close's tick runs.
    void CountDone(TQXListView* list, const QString& count)
    {
        TfrmItemCount* dialog = CountDialogOn(list);
        ASSERT_NE(dialog, nullptr);
        dialog->edtCount->setText(count);
        dialog->btnDone->click();
        kit.scheduler.RunAll();
        LayOut();
    }
    static QStringList Texts(TQXListView* list)
    {
        QStringList texts;
        for (int i = 0; i < list->Items().Count(); ++i)
            texts << list->Items()[i]->Text();
        return texts;
    }
    QStringList Suggestions() const
    {
        QStringList names;
        for (int i = 0; i < frame->lbAreas->count(); ++i)
            names << frame->lbAreas->item(i)->text();
        return names;
    }
    TSubControllerLVAreaInfo* AreaInfoPopup() const
    {
        return dynamic_cast<TSubControllerLVAreaInfo*>(Controller().HeldPopup());
    }
    int LiveAreas() const
    {
        int count = 0;
        for (TIBF_Area* area : made.file->Areas())
            count += IsAreaNotDeleted(area) ? 1 : 0;
        return count;
    }
    int Transformations() const
    {
        int count = 0;
        for (const auto& measure : Controller().measureEngine()->GetMeasures()->items)
            count += int(measure->transformations.size());
        return count;
    }
    void Screenshot(const QString& suffix)
    {
        if (const QByteArray prefix = qgetenv("QERN_SCREENSHOT"); !prefix.isEmpty()) {
            LayOut();
            EXPECT_TRUE(frame->grab().save(QString::fromLocal8Bit(prefix) + suffix + QStringLiteral(".png")));
        }
    }
};

void MarkDeleted(TIBF_Area* area)
{
    JSONModel_AreaHistoryItems history;
    history.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    area->SetHistory(history.ToString());
}

} // namespace

TEST(AddItemsPageFrame, TheAreaInfoOfTheHashButtonRenamesTheAreaTheEditAndTheSuggestionsShow)
{
    PageFrame f;
    TIBF_Area* area = f.made.file->Areas()[1];
    f.OpenAddItems(QStringLiteral("Area 1"));
    const int rows = f.frame->lvAddItemsInArea->Items().Count();
    ASSERT_GT(rows, 0);
    const int items = area->AreaItems().Count();

    f.frame->btnAddAreaMore->click();
    TSubControllerLVAreaInfo* popup = f.AreaInfoPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->dto().area, area);
    popup->View()->edtAreaName()->setText(QStringLiteral("Area 1 renamed"));
    popup->View()->btnDone()->click();
    f.kit.scheduler.RunAll();
    f.LayOut();

    EXPECT_EQ(area->Name(), QStringLiteral("Area 1 renamed"));
    EXPECT_EQ(f.frame->edtAddAdrea->text(), QStringLiteral("Area 1 renamed"));
    EXPECT_EQ(f.Controller().addItemModeData().currentArea, area);
    EXPECT_EQ(f.frame->lvAddItemsInArea->Items().Count(), rows);
    EXPECT_EQ(f.Suggestions(), QStringList{QStringLiteral("Area 1 renamed")});
    f.Screenshot(QStringLiteral("-renamed-through-hash"));

    // The next add lands in the renamed area; no area of the old name is made.
    f.PressRow(f.frame->lvAddItemsSearch, 0, kAdd);
    f.CountDone(f.frame->lvAddItemsSearch, QStringLiteral("1"));
    EXPECT_EQ(f.made.file->Areas().Count(), 4);
    EXPECT_EQ(area->AreaItems().Count(), items + 1);
}

TEST(AddItemsPageFrame, TheAreaInfoOfTheHashButtonMakesANewNameThePagesArea)
{
    PageFrame f;
    f.OpenAddItems(QStringLiteral("Porch"));
    EXPECT_EQ(f.Controller().addItemModeData().currentArea, nullptr);
    f.frame->btnAddAreaMore->click();
    TSubControllerLVAreaInfo* popup = f.AreaInfoPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->dto().area, nullptr);
    popup->View()->btnDone()->click();
    f.kit.scheduler.RunAll();

    ASSERT_EQ(f.made.file->Areas().Count(), 5);
    TIBF_Area* porch = f.made.file->Areas()[4];
    EXPECT_EQ(porch->Name(), QStringLiteral("Porch"));
    EXPECT_EQ(f.Controller().addItemModeData().currentArea, porch);
    EXPECT_EQ(f.frame->edtAddAdrea->text(), QStringLiteral("Porch"));

    // Cancel on a new name leaves the edit as typed and makes nothing.
    f.TypeArea(QStringLiteral("Attic"));
    f.frame->btnAddAreaMore->click();
    ASSERT_NE(f.AreaInfoPopup(), nullptr);
    f.AreaInfoPopup()->View()->btnCancel()->click();
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.made.file->Areas().Count(), 5);
    EXPECT_EQ(f.frame->edtAddAdrea->text(), QStringLiteral("Attic"));
}

TEST(AddItemsPageFrame, AreaNamesFindOnlyAreasNotDeleted)
{
    PageFrame f;
    TIBF_Area* deleted = f.made.file->Areas()[2];
    MarkDeleted(deleted);
    f.OpenAddItems(QStringLiteral("Area 2"));
    EXPECT_EQ(f.frame->lvAddItemsInArea->Items().Count(), 0);
    EXPECT_TRUE(f.Suggestions().isEmpty());

    // "#" opens a new area of that name, and its Done makes a live one.
    f.frame->btnAddAreaMore->click();
    ASSERT_NE(f.AreaInfoPopup(), nullptr);
    EXPECT_EQ(f.popups->areaInfoArea, nullptr);
    f.AreaInfoPopup()->View()->btnDone()->click();
    f.kit.scheduler.RunAll();
    EXPECT_TRUE(f.kit.prompts.Texts().isEmpty());
    EXPECT_EQ(f.LiveAreas(), 4);
    TIBF_Area* made = f.Controller().addItemModeData().currentArea;
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, deleted);
    EXPECT_TRUE(IsAreaNotDeleted(made));
    EXPECT_EQ(made->Name(), QStringLiteral("Area 2"));
}

TEST(AddItemsPageFrame, EscapeClosesTheAreaSuggestionsFromTheEditOrTheList)
{
    for (const bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "list" : "edit");
        PageFrame f;
        f.frame->btnAllItemsAdd->click();
        f.Controller().DoAreaNameEnter(); // what the edit's focus reports
        f.frame->edtAddAdrea->setText(QStringLiteral("Area"));
        f.LayOut();
        ASSERT_TRUE(f.frame->lbAreas->isVisible());
        QWidget* target = fromList ? static_cast<QWidget*>(f.frame->lbAreas) : f.frame->edtAddAdrea;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &escape);
        f.kit.scheduler.RunAll();
        f.LayOut();
        EXPECT_FALSE(f.frame->lbAreas->isVisible());
        EXPECT_EQ(f.frame->edtAddAdrea->text(), QStringLiteral("Area")); // the typed name stays
    }
}

TEST(AddItemsPageFrame, AfterTheRecommendedInfoOfAnAddAPickAddsTheRowTapped)
{
    PageFrame f;
    TIBF_Area* area = f.made.file->Areas()[0];
    f.OpenAddItems(area->Name());
    // A recommendation has left its recommended info for the dialog's close.
    const auto& measures = f.Controller().measureEngine()->GetMeasures()->items;
    ASSERT_FALSE(measures.empty());
    ASSERT_FALSE(measures[0]->transformations.empty());
    auto request = std::make_unique<TAutomationDataRecommended>();
    request->measureID = measures[0]->id;
    request->tranformationID = measures[0]->transformations[0]->id;
    request->jsonString = measures[0]->transformations[0]->actionV1->jsonObject;
    f.PressRow(f.frame->lvAddItemsInArea, 0, QStringLiteral("ButtonMiddleLeft"));
    f.Controller().SetAutomationDataRecommended(std::move(request));
    f.CountDone(f.frame->lvAddItemsInArea, f.CountDialogOn(f.frame->lvAddItemsInArea)->edtCount->text());
    TPopupHost* info = f.Controller().HeldPopup();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(f.popups->made.last(), QStringLiteral("RecommendedInfo"));
    info->Cancel();
    f.kit.scheduler.RunAll();
    f.LayOut();

    // Every row the list shows adds what it names.
    const QStringList texts = f.Texts(f.frame->lvAddItemsSearch);
    const int row = int(texts.indexOf(QStringLiteral("Item 0")));
    ASSERT_GE(row, 0) << texts.join(u'|').toStdString();
    const int items = area->AreaItems().Count();
    f.PressRow(f.frame->lvAddItemsSearch, row, kAdd);
    f.CountDone(f.frame->lvAddItemsSearch, QStringLiteral("1"));
    ASSERT_EQ(area->AreaItems().Count(), items + 1);
    EXPECT_TRUE(area->AreaItems()[items]->Name().startsWith(QStringLiteral("Item 0")))
        << area->AreaItems()[items]->Name().toStdString();

    // A row acts on what it shows even with the screen's lookup emptied under it.
    const int again = int(f.Texts(f.frame->lvAddItemsSearch).indexOf(QStringLiteral("Item 0")));
    ASSERT_GE(again, 0);
    f.Controller().vmAddItem()->addItemSearchLookup->Clear();
    f.PressRow(f.frame->lvAddItemsSearch, again, kAdd);
    f.CountDone(f.frame->lvAddItemsSearch, QStringLiteral("1"));
    ASSERT_EQ(area->AreaItems().Count(), items + 2);
    EXPECT_TRUE(area->AreaItems()[items + 1]->Name().startsWith(QStringLiteral("Item 0")))
        << area->AreaItems()[items + 1]->Name().toStdString();
}

TEST(AddItemsPageFrame, AnArmedReplaceSurvivesTheChecklist)
{
    for (const bool checklist : {false, true}) {
        SCOPED_TRACE(checklist ? "after the checklist" : "without the checklist");
        PageFrame f;
        f.OpenAddItems(f.made.file->Areas()[0]->Name());
        ASSERT_EQ(f.Controller().flattenedAreaItemCollection()[0]->kind,
                  TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation);
        TIBF_AreaItem* item = f.Controller().flattenedAreaItemCollection()[0]->itemLink->areaItem;
        f.PressRow(f.frame->lvAddItemsInArea, 0, QStringLiteral("ButtonMiddleRight"));
        ASSERT_EQ(f.Controller().addItemModeData().mode, TAddItemMode::aiModeRecommend);
        if (checklist) {
            f.frame->btnAddItemChecklist->click();
            ASSERT_NE(f.Controller().HeldPopup(), nullptr);
            f.Controller().HeldPopup()->Cancel();
            f.kit.scheduler.RunAll();
            f.LayOut();
        }
        EXPECT_EQ(f.Controller().addItemModeData().mode, TAddItemMode::aiModeRecommend);
        EXPECT_EQ(f.Controller().addItemModeData().areaItemExisting, item);
        const int armed = f.Controller().addItemModeData().lvIndexSelected;
        ASSERT_GE(armed, 0);
        EXPECT_EQ(f.Controller().flattenedAreaItemCollection()[armed]->itemLink->areaItem, item);
        EXPECT_EQ(f.Controller().areaItemRows()[armed].buttonMiddleRight->foregroundGlyph, QStringLiteral("$"));
        EXPECT_EQ(f.frame->edtAddSearchCatalog->placeholderText(), QStringLiteral("Search Measure"));

        const int before = f.Transformations();
        ASSERT_GT(f.frame->lvAddItemsSearch->Items().Count(), 0);
        // The first catalog entry: a new replacement of its own.
        const int catalogRow = int(f.Controller().vmAddItem()->addItemSearchLookup->FilterCount());
        ASSERT_LT(catalogRow, f.frame->lvAddItemsSearch->Items().Count());
        f.PressRow(f.frame->lvAddItemsSearch, catalogRow, kAdd);
        f.CountDone(f.frame->lvAddItemsSearch, QStringLiteral("1"));
        EXPECT_EQ(f.Transformations(), before + 1);
    }
}

TEST(AddItemsPageFrame, AnotherAreasRowsStartAtTheTop)
{
    PageFrame f(PageInventory(12));
    f.OpenAddItems(QStringLiteral("Area 0"));
    TQXListView* list = f.frame->lvAddItemsInArea;
    ASSERT_GT(list->ScrollRange(), 0);
    list->SetScrollViewPos(list->ScrollRange());
    ASSERT_GT(list->ScrollViewPos(), 0);

    // The same area's rows rebuilt keep their place.
    f.Controller().FillAreaItemsList();
    EXPECT_GT(list->ScrollViewPos(), 0);

    f.TypeArea(QStringLiteral("Area 3"));
    EXPECT_EQ(list->ScrollViewPos(), 0);
    EXPECT_GT(list->Items().Count(), 0);
}

TEST(AddItemsPageFrame, TheCountDialogMovedToAnotherRowStaysOpen)
{
    PageFrame f;
    f.frame->swAllShowArea->click();
    f.LayOut();
    TQXListView* list = f.frame->lvAllItems;
    ASSERT_GE(list->Items().Count(), 2);
    f.PressRow(list, 0, QStringLiteral("ButtonLeft"));
    ASSERT_NE(f.CountDialogOn(list), nullptr);
    f.PressRow(list, 1, QStringLiteral("ButtonLeft"));
    f.kit.scheduler.RunAll();
    f.LayOut();

    TfrmItemCount* dialog = f.CountDialogOn(list);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(dialog->y(), int(std::round(list->GetItemRect(1).bottom())));
    f.Screenshot(QStringLiteral("-count-moved"));

    // Its Done still counts the second row's area.
    const QString name = list->Items()[1]->Text();
    QList<Nullable<int>> counts;
    for (TIBF_Area* area : f.made.file->Areas())
        counts << (area->Name() == name ? Nullable<int>(7) : area->AreaCount());
    dialog->edtCount->setText(QStringLiteral("7"));
    dialog->btnDone->click();
    f.kit.scheduler.RunAll();
    f.LayOut();
    for (int i = 0; i < f.made.file->Areas().Count(); ++i)
        EXPECT_EQ(f.made.file->Areas()[i]->AreaCount(), counts[i]) << i;
    EXPECT_EQ(f.CountDialogOn(list), nullptr);

    // The same on the add-items page's area list.
    f.OpenAddItems(QStringLiteral("Area 0"));
    TQXListView* rows = f.frame->lvAddItemsInArea;
    ASSERT_GE(rows->Items().Count(), 2);
    f.PressRow(rows, 0, QStringLiteral("ButtonMiddleLeft"));
    f.PressRow(rows, 1, QStringLiteral("ButtonMiddleLeft"));
    f.kit.scheduler.RunAll();
    f.LayOut();
    ASSERT_NE(f.CountDialogOn(rows), nullptr);
    EXPECT_EQ(f.CountDialogOn(rows)->y(), int(std::round(rows->GetItemRect(1).bottom())));
    f.Screenshot(QStringLiteral("-count-moved-add-items"));
}

TEST(AddItemsPageFrame, DoneInItemInfoKeepsTheSelectionOnTheSameItem)
{
    PageFrame f;
    f.kit.application.hashOnUpdate = true; // Done stamps the item's hash as the application does
    TQXListView* list = f.frame->lvAllItems;
    const QStringList before = f.Texts(list);
    ASSERT_GE(before.size(), 4);
    for (int row = 0; row < int(before.size()); ++row) {
        SCOPED_TRACE(before[row].toStdString());
        f.PressRow(f.frame->lvAllItems, row, QStringLiteral("ButtonMiddleRight"));
        ASSERT_EQ(list->ItemIndex(), row);
        TfrmMoreMenuEntry* itemInfo = nullptr;
        for (QWidget* child : f.frame->layMoreMenuItems->findChildren<QWidget*>())
            if (auto* entry = dynamic_cast<TfrmMoreMenuEntry*>(child);
                entry && entry->lblTitle->text() == QStringLiteral("Item Info"))
                itemInfo = entry;
        ASSERT_NE(itemInfo, nullptr);
        itemInfo->DoBackgroundClick();
        auto* popup = dynamic_cast<TSubControllerItemInfo*>(f.Controller().HeldPopup());
        ASSERT_NE(popup, nullptr);
        popup->View()->btnDone()->click();
        f.kit.scheduler.RunAll();
        f.LayOut();
        ASSERT_GE(list->ItemIndex(), 0);
        EXPECT_EQ(list->Items()[list->ItemIndex()]->Text(), before[row]) << f.Texts(list).join(u'|').toStdString();
    }
}

namespace {

// What a count's Done may change: every area's count, every item's count,
// history and hash, and every area target's count, by a key of its own.
QMap<QString, QString> StoredCounts(const PageFrame& f)
{
    QMap<QString, QString> stored;
    for (TIBF_Area* area : f.made.file->Areas()) {
        stored[QStringLiteral("area %1").arg(area->Name())] = QString::number(area->AreaCount().value_or(0));
        for (TIBF_AreaItem* item : area->AreaItems())
            stored[QStringLiteral("item %1/%2").arg(area->Name(), item->Name())]
                = QStringList{QString::number(item->ItemCount().value_or(-1)), item->History().value_or(QString()),
                              item->AreaItemHashID()}
                      .join(u'|');
    }
    for (const auto& measure : f.Controller().measureEngine()->GetMeasures()->items)
        for (const auto& transformation : measure->transformations)
            if (transformation->actionV1)
                for (const auto& target : transformation->actionV1->targets)
                    stored[QStringLiteral("target %1/%2").arg(transformation->id, target->areaCompareID)]
                        = QString::number(target->count);
    return stored;
}

// The keys of what a row stands for: its item, and the area targets of the
// recommendations of its item (or addition) in its area.
QSet<QString> RowKeys(const TFlattenedAreaItemsAndOptions& row, const TIBF_Area& area)
{
    QSet<QString> keys;
    if (row.itemLink->areaItem)
        keys << QStringLiteral("item %1/%2").arg(area.Name(), row.itemLink->areaItem->Name());
    for (const auto& option : row.itemLink->optionalReplacements) {
        keys << QStringLiteral("target %1/%2").arg(option->transformationID, row.itemLink->areaID);
        for (const auto& association : option->associatedItems)
            keys << QStringLiteral("target %1/%2").arg(association->transformationID, row.itemLink->areaID);
    }
    return keys;
}

QSet<QString> Changed(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QSet<QString> changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    return changed;
}

// A tap on the row away from its buttons (on its name), as the assessor taps.
void TapRowName(PageFrame& f, TQXListView* list, int row)
{
    list->ScrollTo(row);
    f.LayOut();
    const QRectF rect = list->GetItemRect(row);
    const QPointF at(rect.left() + rect.width() * 0.3, rect.center().y());
    list->MouseDown(TMouseButton::Left, {}, at);
    list->MouseUp(TMouseButton::Left, {}, at);
    f.LayOut();
}

void TypeCount(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Comma, Qt::NoModifier,
                      QString(c));
        QApplication::sendEvent(edit, &key);
    }
}

} // namespace

// The count dialog opened on one row, another row tapped, Done: only the row
// it was opened for changes (its item's count and history, the targets that
// follow it), every other stored value stays; also with a refused text
// mended after the tap. A dialog the tap closed changes nothing.
TEST(AddItemsPageFrame, TheCountDialogsDoneChangesOnlyTheRowItWasOpenedFor)
{
    using TKind = TFlattenedAreaItemsAndOptionsType;
    struct Case {
        const char* name;
        std::optional<TKind> kind; // the add-items row opened on; none: an area of the all-items list
        bool refusedFirst;
    };
    const Case cases[] = {
        {"existing row", TKind::isExistingWithRecommendation, false},
        {"existing row, refused text mended", TKind::isExistingWithRecommendation, true},
        {"plain existing row", TKind::isExisting, false},
        {"associated row", TKind::isAssociated, false},
        {"associated row, refused text mended", TKind::isAssociated, true},
        {"added row", TKind::isAdded, false},
        {"area count", std::nullopt, false},
        {"area count, refused text mended", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFrame f;
        TQXListView* list = nullptr;
        int opened = -1;
        int tapped = -1;
        QSet<QString> openedKeys;
        TIBF_Area* area = f.made.file->Areas()[0];
        if (c.kind) {
            f.OpenAddItems(area->Name());
            list = f.frame->lvAddItemsInArea;
            const auto& rows = f.Controller().flattenedAreaItemCollection();
            for (int i = 0; i < int(rows.size()) && opened < 0; ++i)
                if (rows[size_t(i)]->kind == *c.kind)
                    opened = i;
            ASSERT_GE(opened, 0);
            // Another row of another item (an existing one: its count is stored in the item).
            for (int i = 0; i < int(rows.size()) && tapped < 0; ++i)
                if (rows[size_t(i)]->itemLink != rows[size_t(opened)]->itemLink && rows[size_t(i)]->itemLink->areaItem)
                    tapped = i;
            ASSERT_GE(tapped, 0);
            openedKeys = RowKeys(*rows[size_t(opened)], *area);
            f.PressRow(list, opened, QStringLiteral("ButtonMiddleLeft"));
        } else {
            f.frame->swAllShowArea->click();
            f.LayOut();
            list = f.frame->lvAllItems;
            ASSERT_GE(list->Items().Count(), 2);
            opened = 1;
            tapped = 0;
            openedKeys << QStringLiteral("area %1").arg(list->Items()[opened]->Text());
            f.PressRow(list, opened, QStringLiteral("ButtonLeft"));
        }
        TfrmItemCount* dialog = f.CountDialogOn(list);
        ASSERT_NE(dialog, nullptr);
        const QMap<QString, QString> before = StoredCounts(f);
        if (c.refusedFirst) {
            TypeCount(dialog->edtCount, QStringLiteral("1,5"));
            ASSERT_TRUE(TNumberEntry::Of(dialog->edtCount)->HoldsRefused());
        }
        TapRowName(f, list, tapped);
        f.kit.scheduler.RunAll();
        f.LayOut();
        dialog = f.CountDialogOn(list);
        if (!dialog) {
            EXPECT_EQ(Changed(before, StoredCounts(f)), QSet<QString>()) << "a closed dialog changed something";
            continue;
        }
        EXPECT_EQ(list->ItemIndex(), tapped);
        TypeCount(dialog->edtCount, QStringLiteral("7"));
        ASSERT_FALSE(TNumberEntry::Of(dialog->edtCount)->HoldsRefused());
        dialog->btnDone->click();
        f.kit.scheduler.RunAll();
        f.LayOut();
        EXPECT_EQ(f.CountDialogOn(list), nullptr);

        const QMap<QString, QString> after = StoredCounts(f);
        const QSet<QString> changed = Changed(before, after);
        EXPECT_FALSE(changed.isEmpty()) << "the opened row did not change";
        for (const QString& key : changed)
            EXPECT_TRUE(openedKeys.contains(key))
                << key.toStdString() << ": " << before.value(key).left(120).toStdString() << " -> "
                << after.value(key).left(120).toStdString();
        if (!c.kind)
            EXPECT_EQ(after.value(*openedKeys.begin()), QStringLiteral("7"));
    }
}

// A count the box cannot hold (no whole number, or past the largest count an
// item or an area holds) is refused in words beside the box on every count
// dialog; Done stores nothing and the dialog stays open until it is mended.
TEST(AddItemsPageFrame, ACountTheBoxCannotHoldIsRefusedInWordsAndDoneStoresNothing)
{
    using TKind = TFlattenedAreaItemsAndOptionsType;
    struct Dialog {
        const char* name;
        std::optional<TKind> kind; // the add-items row opened on
        bool area; // else: the add of the search list's first row
    };
    const Dialog dialogs[] = {
        {"an item's count", TKind::isExistingWithRecommendation, false},
        {"an associated recommendation's count", TKind::isAssociated, false},
        {"an additional recommendation's count", TKind::isAdded, false},
        {"an area's count", std::nullopt, true},
        {"the add of a catalog row", std::nullopt, false},
    };
    for (const Dialog& d : dialogs)
        for (const QString typed : {QStringLiteral("3000000000"), QStringLiteral("1,5"), QStringLiteral("x")}) {
            SCOPED_TRACE(std::string(d.name) + ", " + typed.toStdString());
            PageFrame f;
            TQXListView* list = nullptr;
            TIBF_Area* area = f.made.file->Areas()[0];
            if (d.area) {
                f.frame->swAllShowArea->click();
                f.LayOut();
                list = f.frame->lvAllItems;
                f.PressRow(list, 0, QStringLiteral("ButtonLeft"));
            } else {
                f.OpenAddItems(area->Name());
                if (d.kind) {
                    list = f.frame->lvAddItemsInArea;
                    const auto& rows = f.Controller().flattenedAreaItemCollection();
                    int opened = -1;
                    for (int i = 0; i < int(rows.size()) && opened < 0; ++i)
                        if (rows[size_t(i)]->kind == *d.kind)
                            opened = i;
                    ASSERT_GE(opened, 0);
                    f.PressRow(list, opened, QStringLiteral("ButtonMiddleLeft"));
                } else {
                    list = f.frame->lvAddItemsSearch;
                    f.PressRow(list, 0, kAdd);
                }
            }
            TfrmItemCount* dialog = f.CountDialogOn(list);
            ASSERT_NE(dialog, nullptr);
            const QMap<QString, QString> before = StoredCounts(f);

            TypeCount(dialog->edtCount, typed);
            dialog->btnDone->click();
            f.kit.scheduler.RunAll();
            f.LayOut();

            ASSERT_EQ(f.CountDialogOn(list), dialog) << "Done closed the dialog";
            EXPECT_EQ(dialog->edtCount->text(), typed) << "the box changed the text";
            const TNumberEntry* entry = TNumberEntry::Of(dialog->edtCount);
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(entry->HoldsRefused());
            EXPECT_FALSE(entry->RefusalText().isEmpty()) << "no words beside the box";
            EXPECT_EQ(Changed(before, StoredCounts(f)), QSet<QString>()) << "Done stored a count";
        }
}

namespace {

TInventoryWorkloadSizes PageInventoryOf(TEnumFileType fileType)
{
    TInventoryWorkloadSizes sizes = PageInventory();
    sizes.fileType = fileType;
    return sizes;
}

// The lines of one list that the other lacks, marked with the list's sign.
QStringList Differences(const QStringList& expected, const QStringList& actual)
{
    QStringList differences;
    for (const QString& line : expected)
        if (!actual.contains(line))
            differences << QStringLiteral("- ") + line.left(160);
    for (const QString& line : actual)
        if (!expected.contains(line))
            differences << QStringLiteral("+ ") + line.left(160);
    return differences;
}

// The lists with a More... menu, and how a test opens the page and the list kind.
struct MenuCase {
    const char* name;
    TEnumFileType fileType;
    // Shows the list and answers it with the row to open the menu on (-1: none such).
    std::function<TQXListView*(PageFrame&, int& row)> open;
    QString moreButton;
};

TQXListView* AllItems(PageFrame& f, bool area, bool existing, bool recommended)
{
    // The switches as the assessor turns them; turning them off first keeps one on.
    if (f.frame->swAllShowArea->isChecked() != area)
        f.frame->swAllShowArea->click();
    if (!area) {
        if (f.frame->swAllShowRecommended->isChecked() != recommended)
            f.frame->swAllShowRecommended->click();
        if (f.frame->swAllShowExisting->isChecked() != existing)
            f.frame->swAllShowExisting->click();
    }
    f.LayOut();
    return f.frame->lvAllItems;
}

// The first row of the combined list that is (or is not) an existing item.
int CombinedRow(PageFrame& f, bool existing)
{
    for (int row = 0; row < f.frame->lvAllItems->Items().Count(); ++row)
        if (f.frame->lvAllItems->Items()[row]->Text().trimmed().startsWith(QStringLiteral("Item")) == existing)
            return row;
    return -1;
}

TQXListView* AreaRows(PageFrame& f, TFlattenedAreaItemsAndOptionsType kind, int& row)
{
    f.OpenAddItems(f.made.file->Areas()[0]->Name());
    const auto& rows = f.Controller().flattenedAreaItemCollection();
    for (row = 0; row < int(rows.size()) && rows[size_t(row)]->kind != kind; ++row) { }
    if (row == int(rows.size()))
        row = -1;
    return f.frame->lvAddItemsInArea;
}

std::vector<MenuCase> MenuCases()
{
    using TKind = TFlattenedAreaItemsAndOptionsType;
    const QString allItemsMore = QStringLiteral("ButtonMiddleRight");
    const QString areaRowMore = QStringLiteral("ButtonRight");
    const auto areaRows = [](TKind kind) { return [kind](PageFrame& f, int& row) { return AreaRows(f, kind, row); }; };
    const TEnumFileType assessment = TEnumFileType::SiteAssessmentData;
    return {
        {"by area", assessment,
         [](PageFrame& f, int& row) {
             row = 1;
             return AllItems(f, true, true, false);
         },
         allItemsMore},
        {"existing", assessment,
         [](PageFrame& f, int& row) {
             row = 1;
             return AllItems(f, false, true, false);
         },
         allItemsMore},
        {"recommended", assessment,
         [](PageFrame& f, int& row) {
             row = 1;
             return AllItems(f, false, false, true);
         },
         allItemsMore},
        {"combined, existing row", assessment,
         [](PageFrame& f, int& row) {
             TQXListView* list = AllItems(f, false, true, true);
             row = CombinedRow(f, true);
             return list;
         },
         allItemsMore},
        {"combined, recommendation row", assessment,
         [](PageFrame& f, int& row) {
             TQXListView* list = AllItems(f, false, true, true);
             row = CombinedRow(f, false);
             return list;
         },
         allItemsMore},
        {"area row, existing with recommendation", assessment, areaRows(TKind::isExistingWithRecommendation),
         areaRowMore},
        {"area row, existing", assessment, areaRows(TKind::isExisting), areaRowMore},
        {"area row, associated", assessment, areaRows(TKind::isAssociated), areaRowMore},
        {"area row, added", assessment, areaRows(TKind::isAdded), areaRowMore},
        // The progress files add the installation time.
        {"area row, existing with recommendation, installation", TEnumFileType::InstallationData,
         areaRows(TKind::isExistingWithRecommendation), areaRowMore},
        {"area row, existing, installation without transformations", TEnumFileType::InstallationDataNoTransformations,
         areaRows(TKind::isExisting), areaRowMore},
    };
}

// Numbers every GUID made while it lives from one, so two fresh screens made
// under it name the same areas, items and recommendations alike and order
// them alike.
struct CountedGuids {
    unsigned next = 0;
    CountedGuids()
    {
        qern::SetGuidGenerator([this] { return QUuid(0x5eed0000u + ++next, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); });
    }
    ~CountedGuids() { qern::SetGuidGenerator({}); }
};

// The entries of the menu the frame shows, headers left out, in order.
std::vector<TfrmMoreMenuEntry*> MenuEntries(const PageFrame& f)
{
    std::vector<TfrmMoreMenuEntry*> entries;
    for (auto* entry : f.frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly))
        if (entry->isVisible() && entry->lblIcon->isVisible())
            entries.push_back(entry);
    return entries;
}

// What an entry did, as the screen and the file show it: the popups made and
// what they were made with, every text the frame and its popups show, the
// questions asked, the confirmation panel, the add-items mode and every
// stored count, history and area target.
QStringList EffectOf(const PageFrame& f)
{
    QStringList effect = f.popups->made;
    if (f.popups->areaInfoArea)
        effect << QStringLiteral("area info ") + f.popups->areaInfoArea->Name();
    if (const TSubControllerItemInfoDTO* info = f.popups->itemInfo.get())
        effect << QStringLiteral("item info %1 %2").arg(info->areaItemHash, info->areaIDs.join(u','));
    if (const TAutomationDataRecommended* info = f.popups->recommendedInfo.get())
        effect << QStringLiteral("recommended info %1 %2").arg(info->measureID, info->tranformationID);
    effect << QStringLiteral("photos %1 %2").arg(f.popups->photosHash, f.popups->photosTitle);
    for (QWidget* widget : f.frame->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            effect << label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            effect << edit->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            effect << button->text();
    }
    effect << f.kit.prompts.Texts();
    effect << QStringLiteral("delete area %1").arg(f.Controller().dialogAreaIDForDelete());
    effect << QStringLiteral("mode %1 row %2")
                  .arg(int(f.Controller().addItemModeData().mode))
                  .arg(f.Controller().addItemModeData().lvIndexSelected);
    const QMap<QString, QString> stored = StoredCounts(f);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        effect << it.key() + QStringLiteral(" = ") + it.value();
    return effect;
}

} // namespace

// A More... menu opened on a row, the keyboard pressed (it must not move the
// selection behind the menu) and the next row tapped as if the tap reached
// the list, an entry chosen: the entry does exactly what it does with
// nothing moved. Every entry of every row kind's menu, as the screen builds it.
TEST(AddItemsPageFrame, AMoreMenuActsOnlyOnTheRowItWasOpenedFor)
{
    for (const MenuCase& c : MenuCases()) {
        SCOPED_TRACE(c.name);
        // Opens a fresh screen's menu on the row (on the row of that text when
        // one is named: two screens may list the same items in another order);
        // the list, the row and the row moved to.
        const auto openMenu = [&c](PageFrame& f, int& row, int& other, const QString& text = {}) -> TQXListView* {
            TQXListView* list = c.open(f, row);
            for (int named = 0; !text.isEmpty() && named < list->Items().Count(); ++named)
                if (list->Items()[named]->Text() == text)
                    row = named;
            if (row < 0 || list->Items().Count() < 2 || (!text.isEmpty() && list->Items()[row]->Text() != text))
                return nullptr;
            other = row + 1 < list->Items().Count() ? row + 1 : row - 1;
            // A press on the row's button gives the list the keyboard, as a click does.
            list->setFocus(Qt::MouseFocusReason);
            f.PressRow(list, row, c.moreButton);
            return f.frame->MoreMenuState() == TMoreMenuState::menu ? list : nullptr;
        };
        size_t entries = 0;
        {
            PageFrame f(PageInventoryOf(c.fileType));
            int row = -1, other = -1;
            ASSERT_NE(openMenu(f, row, other), nullptr);
            entries = MenuEntries(f).size();
            ASSERT_GT(entries, 0u);
        }
        for (size_t entry = 0; entry < entries; ++entry) {
            QStringList expected;
            QString opened;
            for (const bool moved : {false, true}) {
                const CountedGuids guids;
                PageFrame f(PageInventoryOf(c.fileType));
                int row = -1, other = -1;
                TQXListView* list = openMenu(f, row, other, opened);
                ASSERT_NE(list, nullptr);
                opened = list->Items()[row]->Text();
                const std::vector<TfrmMoreMenuEntry*> menu = MenuEntries(f);
                ASSERT_EQ(menu.size(), entries);
                SCOPED_TRACE(menu[entry]->lblTitle->text().toStdString());
                if (moved) {
                    // The keyboard first: the key goes where the keyboard is.
                    QWidget* focused = f.frame->focusWidget();
                    ASSERT_NE(focused, nullptr);
                    QKeyEvent key(QEvent::KeyPress, other > row ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
                    QApplication::sendEvent(focused, &key);
                    f.LayOut();
                    EXPECT_EQ(list->ItemIndex(), row) << "the keyboard moved the selection behind the menu";
                    // Then a tap on the other row, as if it reached the list.
                    TapRowName(f, list, other);
                    ASSERT_EQ(list->ItemIndex(), other);
                }
                const QStringList before = EffectOf(f);
                f.kit.prompts.Script({true});
                menu[entry]->DoBackgroundClick();
                if (f.frame->MoreMenuState() == TMoreMenuState::confirmation)
                    f.frame->btnDialogOk->click();
                f.kit.scheduler.RunAll();
                f.LayOut();
                const QStringList effect = EffectOf(f);
                if (!moved) {
                    EXPECT_NE(effect, before) << "the entry did nothing";
                    expected = effect;
                } else {
                    const QStringList differences = Differences(expected, effect);
                    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
                }
            }
        }
    }
}

namespace {

// The three kinds of count dialog: a list shown and the row button that opens it.
struct CountDialogCase {
    const char* name;
    std::function<TQXListView*(PageFrame&)> open;
    QString button;
};

std::vector<CountDialogCase> CountDialogCases()
{
    return {
        {"area count",
         [](PageFrame& f) {
             f.frame->swAllShowArea->click();
             f.LayOut();
             return f.frame->lvAllItems;
         },
         QStringLiteral("ButtonLeft")},
        {"item count of an area row",
         [](PageFrame& f) {
             f.OpenAddItems(QStringLiteral("Area 0"));
             return f.frame->lvAddItemsInArea;
         },
         QStringLiteral("ButtonMiddleLeft")},
        {"count of an add",
         [](PageFrame& f) {
             f.OpenAddItems(QStringLiteral("Area 0"));
             return f.frame->lvAddItemsSearch;
         },
         kAdd},
    };
}

} // namespace

// The count dialog opened on a row, a count typed and the list wheeled: the
// dialog stays beside its row; scrolled on until its row has left the
// list's view, it closes and nothing is stored.
TEST(AddItemsPageFrame, TheCountDialogMovesWithItsRowAndClosesWhenTheRowScrollsAway)
{
    const std::vector<CountDialogCase> cases = CountDialogCases();
    TInventoryWorkloadSizes sizes = PageInventory(12);
    sizes.areas = 12;
    for (const CountDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageFrame f(sizes);
        TQXListView* list = c.open(f);
        ASSERT_GT(list->ScrollRange(), 0);
        const int row = 2;
        f.PressRow(list, row, c.button);
        TfrmItemCount* dialog = f.CountDialogOn(list);
        ASSERT_NE(dialog, nullptr);
        const int offset = dialog->y() - int(std::round(list->GetItemRect(row).top()));
        TypeCount(dialog->edtCount, QStringLiteral("30"));
        const QMap<QString, QString> before = StoredCounts(f);

        QWheelEvent wheel(QPointF(list->rect().center()), QPointF(list->mapToGlobal(list->rect().center())), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        f.LayOut();
        ASSERT_GT(list->ScrollViewPos(), 0);
        ASSERT_TRUE(list->GetItemRect(row).intersects(QRectF(list->rect())));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->y(), int(std::round(list->GetItemRect(row).top())) + offset);
        f.Screenshot(QStringLiteral("-count-wheeled"));

        list->SetScrollViewPos(list->ScrollRange());
        f.LayOut();
        ASSERT_FALSE(list->GetItemRect(row).intersects(QRectF(list->rect())));
        dialog = f.CountDialogOn(list);
        EXPECT_TRUE(!dialog || dialog->isHidden()) << "the dialog stands beside rows it was not opened for";
        f.kit.scheduler.RunAll();
        f.LayOut();
        EXPECT_EQ(f.CountDialogOn(list), nullptr);
        EXPECT_EQ(Changed(before, StoredCounts(f)), QSet<QString>());
    }
}

namespace {

// Why the count dialog over the list stands beside rows not its own, or
// empty: it shows only while its row is wholly in view, right under or
// right over it.
QString WhereTheCountDialogStands(TQXListView* list, int row)
{
    const TfrmItemCount* dialog = PageFrame::CountDialogOn(list);
    if (!dialog || dialog->isHidden())
        return {};
    const QRectF rect = list->GetItemRect(row);
    if (rect.top() < -0.5 || rect.bottom() > list->height() + 0.5)
        return QStringLiteral("its row shows %1..%2 of a list %3 high")
            .arg(rect.top())
            .arg(rect.bottom())
            .arg(list->height());
    if (dialog->y() != int(std::round(rect.bottom())) && dialog->y() + dialog->height() != int(std::round(rect.top())))
        return QStringLiteral("at %1, its row at %2..%3").arg(dialog->y()).arg(rect.top()).arg(rect.bottom());
    return {};
}

} // namespace

// The count dialog never stands beside another row: opened on a row the
// list shows only in part, the list brings the row wholly into view; the
// list wheeled to its end, or its selection moved down with the keyboard
// after a tap on another row, the dialog follows its row while the row is
// wholly in view and closes, storing nothing, once it is not.
TEST(AddItemsPageFrame, TheCountDialogNeverStandsBesideAnotherRow)
{
    TInventoryWorkloadSizes sizes = PageInventory(12);
    sizes.areas = 12;
    for (const CountDialogCase& c : CountDialogCases()) {
        SCOPED_TRACE(c.name);
        for (const bool byKeyboard : {false, true}) {
            SCOPED_TRACE(byKeyboard ? "keyboard" : "wheel");
            PageFrame f(sizes);
            TQXListView* list = c.open(f);
            ASSERT_GT(list->ScrollRange(), 0);
            const int row = 2;
            // The row's lower part alone in view, its button tapped there.
            list->SetScrollViewPos(0);
            const QRectF whole = list->GetItemRect(row);
            list->SetScrollViewPos(whole.top() + whole.height() * 0.4);
            f.LayOut();
            const QRectF strip = list->GetItemRect(row);
            ASSERT_LT(strip.top(), 0);
            const TQXListItemObject* button = list->Items()[row]->Objects()->ObjectByName(c.button);
            ASSERT_NE(button, nullptr);
            const QPointF at(button->LocalRect.center().x(), button->LocalRect.bottom() - 4);
            ASSERT_GT(at.y(), 0);
            list->MouseDown(TMouseButton::Left, {}, at);
            list->MouseUp(TMouseButton::Left, {}, at);
            f.LayOut();
            ASSERT_NE(f.CountDialogOn(list), nullptr);
            EXPECT_EQ(WhereTheCountDialogStands(list, row), QString());
            EXPECT_GE(list->GetItemRect(row).top(), -0.5) << "the row was not brought into view";
            f.Screenshot(QStringLiteral("-count-opened-on-strip"));
            TypeCount(f.CountDialogOn(list)->edtCount, QStringLiteral("30"));
            const QMap<QString, QString> before = StoredCounts(f);

            if (byKeyboard) {
                // Another row tapped gives the list the keyboard.
                const int other = row + 1;
                TapRowName(f, list, other);
                list->setFocus(Qt::MouseFocusReason);
            }
            for (int step = 0; step < 40 && list->ScrollViewPos() < list->ScrollRange(); ++step) {
                if (byKeyboard) {
                    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                    QApplication::sendEvent(list, &down);
                } else {
                    QWheelEvent wheel(QPointF(list->rect().center()), QPointF(list->mapToGlobal(list->rect().center())),
                                      QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                      false);
                    QApplication::sendEvent(list, &wheel);
                }
                f.LayOut();
                const QString where = WhereTheCountDialogStands(list, row);
                EXPECT_EQ(where, QString()) << "step " << step;
                if (!where.isEmpty()) {
                    f.Screenshot(QStringLiteral("-count-beside-another-row"));
                    break;
                }
            }
            f.kit.scheduler.RunAll();
            f.LayOut();
            EXPECT_EQ(f.CountDialogOn(list), nullptr);
            EXPECT_EQ(Changed(before, StoredCounts(f)), QSet<QString>());
        }
    }
}

// The count dialog takes the keyboard when it opens, its count selected, so
// digits typed at once replace it; no key pressed while it shows (the
// arrows, the page keys, Tab and Shift+Tab first) moves the selection of
// the list behind it, and Done gives the keyboard back to the list.
TEST(AddItemsPageFrame, TheCountDialogTakesTheKeyboardAndTheListBehindItKeepsItsRow)
{
    const std::vector<CountDialogCase> cases = CountDialogCases();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier},         {Qt::Key_PageDown, Qt::NoModifier},
        {Qt::Key_End, Qt::NoModifier},  {Qt::Key_Home, Qt::NoModifier},       {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier},  {Qt::Key_Tab, Qt::NoModifier},        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier},  {Qt::Key_Tab, Qt::NoModifier},        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Up, Qt::NoModifier},
    };
    for (const CountDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageFrame f;
        TQXListView* list = c.open(f);
        ASSERT_GE(list->Items().Count(), 3);
        const int row = 1;
        // A press on the row's button gives the list the keyboard, as a click does.
        list->setFocus(Qt::MouseFocusReason);
        f.PressRow(list, row, c.button);
        TfrmItemCount* dialog = f.CountDialogOn(list);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(f.frame->focusWidget(), dialog->edtCount) << "the count box does not have the keyboard";
        EXPECT_EQ(dialog->edtCount->selectedText(), dialog->edtCount->text());
        const int selected = list->ItemIndex();
        for (const auto& [key, modifiers] : keys) {
            QWidget* focused = f.frame->focusWidget();
            ASSERT_NE(focused, nullptr);
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(focused, &press);
            f.LayOut();
            EXPECT_EQ(list->ItemIndex(), selected) << "key " << key << " moved the selection behind the dialog";
            EXPECT_TRUE(f.frame->focusWidget() && dialog->isAncestorOf(f.frame->focusWidget()))
                << "key " << key << " took the keyboard out of the dialog";
        }
        dialog->edtCount->setFocus(Qt::TabFocusReason);
        dialog->edtCount->selectAll();
        QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QApplication::sendEvent(dialog->edtCount, &seven);
        EXPECT_EQ(dialog->edtCount->text(), QStringLiteral("7"));
        dialog->btnDone->click();
        f.kit.scheduler.RunAll();
        f.LayOut();
        EXPECT_EQ(f.CountDialogOn(list), nullptr);
        // An add opens the item's info over the list: the keyboard is in it
        // until it closes (here as a close of the window answers it).
        for (int popups = 0; popups < 3 && !TPopupHost::Presented().empty(); ++popups) {
            TPopupHost* popup = TPopupHost::Presented().back();
            EXPECT_TRUE(f.frame->focusWidget() && popup->Cover()->isAncestorOf(f.frame->focusWidget()))
                << "the popup over the list does not have the keyboard";
            popup->Cancel();
            f.kit.scheduler.RunAll();
            f.LayOut();
        }
        EXPECT_TRUE(TPopupHost::Presented().empty());
        EXPECT_EQ(f.frame->focusWidget(), list) << "the keyboard did not come back to the list";
    }
}

namespace {

// The row whose button of that name shows that figure, in its foreground or its caption.
const TQXListItemActionButton* ButtonShowing(TQXListView* list, const QString& name, const QString& figure)
{
    for (int i = 0; i < list->Items().Count(); ++i) {
        const auto* button = list->Items()[i]->Objects()->FindObjectT<TQXListItemActionButton>(name);
        if (button && button->InstanceData()
            && (button->InstanceData()->ForegroundGlyph == figure || button->InstanceData()->Text == figure)) {
            list->ScrollTo(i);
            return button;
        }
    }
    return nullptr;
}

// The figure as the button draws it, read without its thousands' spaces and line breaks.
QString ReadFigure(const TQXTextLayout* drawn)
{
    QString read = drawn ? drawn->DisplayText() : QString();
    return read.remove(kFigureGroupSeparator).remove(QLatin1Char('\n'));
}

} // namespace

// The largest count the boxes take, an area's and an item's, reads whole as
// the area's "Nx" and in the count bubble of the item's row, at the
// window's default width too.
TEST(AddItemsPageFrame, TheLargestCountsReadWholeInTheAreaCountAndTheCountBubble)
{
    const QString largest = QString::number(kLargestItemCount);
    for (const int width : {768, 1024}) {
        SCOPED_TRACE(width);
        PageFrame f;
        f.frame->resize(width, 768);
        TIBF_Area* area = f.made.file->Areas()[0];
        area->SetAreaCount(kLargestItemCount);
        area->AreaItems()[0]->SetItemCount(kLargestItemCount);

        f.frame->swAllShowArea->click();
        f.LayOut();
        const TQXListItemActionButton* areaCount
            = ButtonShowing(f.frame->lvAllItems, QStringLiteral("ButtonLeft"), largest + QLatin1Char('x'));
        ASSERT_NE(areaCount, nullptr);
        f.LayOut();
        ASSERT_NE(areaCount->TextLayout(), nullptr);
        EXPECT_EQ(ReadFigure(areaCount->TextLayout()), largest + QLatin1Char('x'));
        EXPECT_LE(areaCount->TextLayout()->TextSize().width(), areaCount->TextLayout()->MaxSize.width() + 1);
        EXPECT_LE(areaCount->TextLayout()->TextSize().height(), areaCount->TextLayout()->MaxSize.height() + 1);
        f.Screenshot(QStringLiteral("-largest-area-count-%1").arg(width));

        f.OpenAddItems(area->Name());
        const TQXListItemActionButton* bubble
            = ButtonShowing(f.frame->lvAddItemsInArea, QStringLiteral("ButtonMiddleLeft"), largest);
        ASSERT_NE(bubble, nullptr);
        f.LayOut();
        ASSERT_NE(bubble->FigureLayout(), nullptr);
        EXPECT_EQ(ReadFigure(bubble->FigureLayout()), largest);
        EXPECT_LE(bubble->FigureLayout()->TextSize().width(), bubble->FigureLayout()->MaxSize.width() + 1);
        EXPECT_LE(bubble->FigureLayout()->TextSize().height(), bubble->FigureLayout()->MaxSize.height() + 1);
        f.Screenshot(QStringLiteral("-largest-item-count-%1").arg(width));
    }
}
