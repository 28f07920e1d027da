// The area list's row buttons on the inventory frame, pressed as a tap
// delivers them: Replace arms the row (a red "$" button) and disarms it, and
// More... on an item's row shows the item's menu from the bottom. The menu
// and the count dialog keep the keyboard while they show, and Escape closes
// them taking nothing; the menu of a row no longer listed closes.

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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Drives the inventory frame through synthetic taps and keys on a small generated file, then reads
// the outcome from the controller, the row's button data and the menu widgets. The fixture
// generates the file, hands it to the context, enters the view and types the first area's name, so
// the list has rows before a test begins. Press sends the mouse events straight to the list and
// lays the frame out again; PressKey sends a key to whatever holds the focus. Where a popup or
// dialog closes, the tests run the kit's scheduler before they read the state.
struct RowActionsFrame {
    TScreenTestContext kit;
    TInventoryWorkload made;
    // Does not own the fake: the object is moved into the frame's constructor, so this pointer
    // must not be used after the frame is gone.
    TFakeInventoryScreenApplication* app = nullptr;
    // Declared last so that it is destroyed first, while the context and the generated file it was
    // built on still exist.
    std::unique_ptr<TListViewDisplay> frame;

    explicit RowActionsFrame(TEnumFileType fileType = TEnumFileType::SiteAssessmentData)
    {
        TInventoryWorkloadSizes sizes;
        sizes.fileType = fileType;
        // Two areas are needed because one test switches the list from Areas()[0] to Areas()[1].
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
        // The selection and the application must name the same generated file, and do so before
        // the frame is built and its view entered.
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = sizes.fileType;
        kit.application.lastFileStageID = made.lastStageID;
        LoadComponentFonts();
        auto fakeApp = std::make_unique<TFakeInventoryScreenApplication>();
        // Taken before std::move below, which leaves fakeApp empty.
        app = fakeApp.get();
        // EXPECT rather than ASSERT, because a failing ASSERT returns from the function, which
        // googletest does not allow in a constructor.
        EXPECT_TRUE(app->LoadCatalog());
        frame = std::make_unique<TListViewDisplay>(kit.Context(), std::move(fakeApp),
                                                   std::make_unique<TFakeInventoryPopupFactory>());
        frame->resize(1024, 768);
        frame->show();
        TControllerListViewDisplay& controller = frame->Controller();
        // The view is entered in this order, before the area's name is typed; the destructor runs
        // the matching leave steps.
        controller.PrepareView();
        controller.BeforeEnterView();
        controller.AfterEnterView();
        controller.DoAllItemsAddClick();
        frame->edtAddAdrea->setText(made.file->Areas()[0]->Name());
        LayOut();
        frame->HideAreaSuggestions(); // as a tap into the list does
        LayOut();
    }
    // The body runs before any member is destroyed, so the leave steps still find a live frame,
    // file and context.
    ~RowActionsFrame()
    {
        frame->Controller().BeforeLeaveView();
        frame->Controller().AfterLeaveView();
    }
    // Delivers the queued events, then renders the frame into a pixmap that is thrown away. The
    // rendering makes layout and painting happen now instead of whenever the window system asks,
    // so positions can be read straight afterwards.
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
        // In this helper a failed ASSERT leaves only Press; the calling test goes on to its next
        // line.
        ASSERT_NE(button, nullptr) << name.toStdString();
        // The rectangle's centre is passed to the list unchanged, so LocalRect has to be in the
        // list's own coordinates. Down and up share the point, which makes it a tap and not a
        // drag.
        const QPointF centre = button->LocalRect.center();
        frame->lvAddItemsInArea->MouseDown(TMouseButton::Left, {}, centre);
        frame->lvAddItemsInArea->MouseUp(TMouseButton::Left, {}, centre);
        LayOut();
    }
    // Gives null both when the row has no object of that name and when the object is not an action
    // button, as dynamic_cast of null is null. Ask again after each Press instead of keeping the
    // pointer, since a press can change the row's buttons.
    const TQXActionButtonInstanceData* Button(int row, const QString& name) const
    {
        const auto* button = dynamic_cast<const TQXListItemActionButton*>(
            frame->lvAddItemsInArea->Items()[row]->Objects()->ObjectByName(name));
        return button ? button->InstanceData() : nullptr;
    }
    // Writes nothing unless the environment variable is set. A prefix of "out/run" with the suffix
    // "-armed" gives "out/run-armed.png".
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
    // The glyphs expected below belong to a row with a recommendation, so the test stops here if
    // the generated data puts another kind first.
    ASSERT_EQ(controller.flattenedAreaItemCollection()[row]->kind,
              TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation);
    f.Press(row, QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(f.frame->lvAddItemsInArea->ItemIndex(), row);
    EXPECT_EQ(controller.addItemModeData().mode, TAddItemMode::aiModeRecommend);
    const TQXActionButtonInstanceData* armed = f.Button(row, QStringLiteral("ButtonMiddleRight"));
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->ForegroundGlyph, QStringLiteral("$"));
    // Read as alpha, red, green, blue: FF is opaque, and BF against 43 and 43 is 191 red to 67
    // green and 67 blue.
    EXPECT_EQ(armed->BackgroundGlyphColor, 0xFFBF4343u);
    EXPECT_EQ(armed->ForegroundGlyphColor, 0xFFFFFFFFu);
    EXPECT_GT(f.frame->lvAddItemsSearch->Items().Count(), 0); // the replacement options
    f.Screenshot(QStringLiteral("-armed"));

    f.Press(row, QStringLiteral("ButtonMiddleRight"));
    // The second press on the same button undoes the first: the mode returns to adding and the
    // glyph goes from "$" back to "Z".
    EXPECT_EQ(controller.addItemModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(f.Button(row, QStringLiteral("ButtonMiddleRight"))->ForegroundGlyph, QStringLiteral("Z"));
}

TEST(AddItemsRowActionsFrame, MoreOnAnItemsRowShowsTheItemsMenuFromTheBottom)
{
    RowActionsFrame f;
    TControllerListViewDisplay& controller = f.frame->Controller();
    // Stays -1 when no plain existing row is found, and the ASSERT below then stops the test
    // before the value is used as an index.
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
    // findChildren returns entries in child order, which need not be their order on screen, so
    // they are sorted by y before the titles are compared. Only direct children count.
    auto entries = f.frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    QStringList titles;
    for (const TfrmMoreMenuEntry* entry : entries)
        titles << entry->lblTitle->text();
    const QString name = controller.flattenedAreaItemCollection()[row]->name;
    EXPECT_EQ(titles, (QStringList{name, "Change Operating Schedule", "Item Info", "Remove", "Photos..."}));
    EXPECT_EQ(f.frame->layMoreMenuItems->height(), 250);
    // QRect::bottom() is top + height - 1, so with a frame 768 high both sides are 767 and a menu
    // of 250 starts at 518. geometry() is relative to the parent, so the comparison also relies on
    // the parent starting at the frame's top.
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
    // Must be an ASSERT, since entries[5] is read next. An installation file's menu has one entry
    // more than the five of the assessment file above.
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[5]->lblTitle->text(), QStringLiteral("Change Installation Time"));
    entries[5]->DoBackgroundClick();
    f.LayOut();
    TPopupHost* popup = f.frame->Controller().HeldPopup();
    ASSERT_NE(popup, nullptr);
    // The popup's cover is a child of the menu's own panel, so the popup lies over the menu and
    // does not replace it.
    EXPECT_EQ(popup->Cover()->parentWidget(), f.frame->layMoreMenuItems);
    f.Screenshot(QStringLiteral("-installationtime"));
    popup->Cancel();
    // Runs the work left with the kit's scheduler, so the state below is the one after the
    // cancelled popup has been dealt with.
    f.kit.scheduler.RunAll();
    EXPECT_EQ(f.frame->MoreMenuState(), TMoreMenuState::menu);
}

namespace {

// A key pressed where the keyboard is (the window itself when nowhere).
void PressKey(QWidget* window, Qt::Key key)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers at once, so an event on the stack is enough. Qt offers a key that the
    // target does not accept to its parents in turn, which is how Escape can reach a handler
    // further up.
    QApplication::sendEvent(target, &press);
}

bool HasFocusIn(const QWidget* window, const QWidget* scope)
{
    // Asks the window for its focus widget, which Qt remembers even while the window is not the
    // active one. The scope is compared separately because isAncestorOf is false for the widget
    // itself.
    const QWidget* focus = window->focusWidget();
    return focus && (focus == scope || scope->isAncestorOf(focus));
}

} // namespace

// A popup over the menu closes with Done and the menu stays: the keyboard
// is back in the menu, Tab goes round its entries and never reaches the
// area's name behind it, and Escape closes the menu as a tap beside it does.
TEST(AddItemsRowActionsFrame, AfterAPopupOverTheMenuTheKeyboardStaysInTheMenuAndEscapeClosesIt)
{
    RowActionsFrame f(TEnumFileType::InstallationDataNoTransformations);
    ASSERT_GT(f.frame->lvAddItemsInArea->Items().Count(), 0);
    // Noted before the menu opens, as the last check expects the focus to return to exactly this
    // widget.
    const QWidget* focusBefore = f.frame->focusWidget();
    f.Press(0, QStringLiteral("ButtonRight"));
    auto entries = f.frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    ASSERT_EQ(entries.size(), 6);
    entries[5]->DoBackgroundClick(); // Change Installation Time
    f.LayOut();
    TPopupHost* popup = f.frame->Controller().HeldPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(HasFocusIn(f.frame.get(), popup->Cover()));
    // The assessor taps into the popup's date, then Done.
    QWidget* date = nullptr;
    // The !date condition keeps the first visible child with strong focus; later matches are
    // passed over.
    for (QWidget* w : popup->Frame()->findChildren<QWidget*>())
        if (!date && w->isVisible() && w->focusPolicy() == Qt::StrongFocus)
            date = w;
    ASSERT_NE(date, nullptr);
    date->setFocus(Qt::MouseFocusReason);
    popup->Done();
    f.kit.scheduler.RunAll();
    f.LayOut();
    ASSERT_EQ(f.frame->MoreMenuState(), TMoreMenuState::menu);

    // Eight steps are more than the six entries, so the focus has to wrap round at least once if
    // each entry is one stop.
    for (int step = 0; step < 8; ++step) {
        PressKey(f.frame.get(), Qt::Key_Tab);
        ASSERT_TRUE(HasFocusIn(f.frame.get(), f.frame->rectMoreMenu))
            << "Tab " << step + 1 << " reached "
            << (f.frame->focusWidget() ? f.frame->focusWidget()->objectName().toStdString() : "nothing");
    }
    EXPECT_TRUE(f.frame->lbAreas->isHidden()) << "the area's suggestions opened behind the menu";

    PressKey(f.frame.get(), Qt::Key_Escape);
    EXPECT_EQ(f.frame->MoreMenuState(), TMoreMenuState::hidden);
    EXPECT_EQ(f.frame->focusWidget(), focusBefore) << "the keyboard went elsewhere than where it was";
}

// The confirmation over the menu takes Escape as its Cancel.
TEST(AddItemsRowActionsFrame, EscapeIsTheConfirmationsCancel)
{
    RowActionsFrame f;
    QStringList answers;
    f.Press(0, QStringLiteral("ButtonRight"));
    // The panel is opened directly, not through a menu entry. Both callbacks write to the same
    // list, so the comparison below fails on the wrong answer and also on a second one.
    f.frame->ShowConfirmationPanel(
        QStringLiteral("Delete Area"), QStringLiteral("Do you want to delete this Area and all its content?"),
        [&] { answers << QStringLiteral("ok"); }, [&] { answers << QStringLiteral("cancel"); });
    f.LayOut();
    PressKey(f.frame.get(), Qt::Key_Escape);
    EXPECT_EQ(answers, QStringList{QStringLiteral("cancel")});
}

// The area's name changed under an open menu (another area's rows, or
// none): the menu of a row no longer listed closes.
TEST(AddItemsRowActionsFrame, TheMenuClosesWhenItsRowLeavesTheList)
{
    for (const bool otherArea : {true, false}) {
        SCOPED_TRACE(otherArea ? "another area" : "no area");
        RowActionsFrame f;
        f.Press(0, QStringLiteral("ButtonRight"));
        ASSERT_EQ(f.frame->MoreMenuState(), TMoreMenuState::menu);
        // The text changes but still names the same area, so the menu has to survive a refresh
        // that leaves its row listed.
        f.frame->edtAddAdrea->setText(f.frame->edtAddAdrea->text().toUpper()); // the same rows again
        f.LayOut();
        EXPECT_EQ(f.frame->MoreMenuState(), TMoreMenuState::menu);
        f.frame->edtAddAdrea->setText(otherArea ? f.made.file->Areas()[1]->Name() : QString());
        f.LayOut();
        EXPECT_EQ(f.frame->MoreMenuState(), TMoreMenuState::hidden);
    }
}

// Escape in the count dialog closes it: the typed count is not taken.
TEST(AddItemsRowActionsFrame, EscapeClosesTheCountDialogTakingNothing)
{
    RowActionsFrame f;
    TControllerListViewDisplay& controller = f.frame->Controller();
    int row = -1;
    for (int i = 0; i < int(controller.flattenedAreaItemCollection().size()) && row < 0; ++i)
        if (controller.flattenedAreaItemCollection()[i]->kind == TFlattenedAreaItemsAndOptionsType::isExisting)
            row = i;
    ASSERT_GE(row, 0);
    // The item belongs to the file and not to the dialog, so it can be read again after the dialog
    // is gone. The stored count is an optional copy, and an item without a count compares
    // correctly too.
    TIBF_AreaItem* item = controller.flattenedAreaItemCollection()[row]->itemLink->areaItem;
    const std::optional<int> stored = item->ItemCount();
    f.Press(row, QStringLiteral("ButtonMiddleLeft"));
    auto* dialog = f.frame->findChild<QWidget*>(QStringLiteral("frmItemCount"));
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtCount"));
    ASSERT_TRUE(HasFocusIn(f.frame.get(), dialog));
    edit->setText(QStringLiteral("7"));
    for (int step = 0; step < 8; ++step) {
        PressKey(f.frame.get(), Qt::Key_Tab);
        ASSERT_TRUE(HasFocusIn(f.frame.get(), dialog)) << "Tab " << step + 1;
    }
    PressKey(f.frame.get(), Qt::Key_Escape);
    // The dialog's closing is completed here; only then can the lookup by object name be expected
    // to find nothing.
    f.kit.scheduler.RunAll();
    f.LayOut();
    EXPECT_EQ(f.frame->findChild<QWidget*>(QStringLiteral("frmItemCount")), nullptr);
    EXPECT_EQ(controller.CountDialog(), nullptr);
    EXPECT_EQ(item->ItemCount(), stored);
}
