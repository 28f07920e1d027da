// The inventory screen's frame, composed through the library's registration
// into the main window as app/main.cpp does, on a generated inventory: the
// pages, the controls of the file's kind and the Add Measure toggle as the
// assessor sees them.

#include "screens/inventory/page/ListViewDisplay.h"
#include "screens/ComposedApplication.h"

#include "FakeApplicationContext.h"
#include "HeldDataFile.h"
#include "InventoryWorkload.h"
#include "RecordingPromptService.h"
#include "TempDocuments.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/inventory/page/FrmItemCount.h"
#include "screens/inventory/page/InventorySwitch.h"
#include "services/AreaItemLookup.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/SearchHeader.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A whole application with a generated file open in it, ready for a test to present the inventory
// screen. The constructor's order matters: workload first, then start-up, then the catalog, and
// the file last.
struct InventoryComposition : ComposedApplication {
    // Declared here and filled in the constructor's inner block, so it outlives the fake context
    // it was generated under.
    TInventoryWorkload made;

    explicit InventoryComposition(TEnumFileType fileType = TEnumFileType::SiteAssessmentData)
        : ComposedApplication(ComposedOptions{.inventoryScreens = true})
    {
        TInventoryWorkloadSizes sizes;
        sizes.fileType = fileType;
        // The suggestion test counts these eight: typing "Area" must offer all of them. Change
        // this number and that test's count changes with it.
        sizes.areas = 8;
        sizes.itemsPerArea = 5;
        sizes.sharedItemsPerArea = 2;
        sizes.collectorMeasures = 2;
        sizes.proposals = 1;
        sizes.templates = 2;
        // More entries than fit in the window, because the scrolling test needs a search list that
        // really scrolls.
        sizes.catalogEntries = 60;
        {
            // The workload is made under the fake context; the application's comes back after.
            FakeApplicationContext fake;
            made = GenerateInventoryWorkload(sizes, fake);
        }
        Start(); // start-up done: controllers prepared, catalog loading
        // Waiting here means that a test which searches or adds from the catalog does not race
        // with its loading.
        WaitForCatalog();
        app.SetCurrentFile(made.file);
    }
    // This body runs before made is destroyed and before the base goes with the application in it,
    // so the application holds no pointer to the file during either.
    ~InventoryComposition() { app.SetCurrentFile(nullptr); }

    TListViewDisplay* Frame() const
    {
        // Null when the page holds no such frame. The frame belongs to the window, so the pointer
        // is good only as long as the composition lives.
        return window.ScreenPage(TViewEnum::ListViewDisplay)->findChild<TListViewDisplay*>();
    }
    // Saved when QERN_SCREENSHOT names a file prefix ("<prefix>-all.png", ...).
    void Screenshot(const QString& suffix)
    {
        const QByteArray prefix = qgetenv("QERN_SCREENSHOT");
        // An ordinary run ends here, so the pictures cost nothing unless they are asked for. With
        // the prefix "out" and the suffix "-all" the file is out-all.png.
        if (prefix.isEmpty())
            return;
        // Pending layout and paint events run first, so that the picture shows the state the test
        // has just reached.
        QApplication::processEvents();
        // The widget paints itself into the image, which works on any platform. On xcb the picture
        // is then taken from the screen instead.
        QImage image = window.grab().toImage();
        if (QScreen* screen = QGuiApplication::primaryScreen();
            screen && QGuiApplication::platformName() == QStringLiteral("xcb")) {
            // A screen grab takes whatever is on top, so the window has to be in front of the
            // others.
            window.raise();
            QApplication::processEvents();
            image = screen->grabWindow(window.winId()).toImage();
        }
        // A picture that cannot be written fails the test but does not stop it.
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(prefix) + suffix + QStringLiteral(".png")));
    }
};

} // namespace

// One long walk through the screen. Each step starts from the state the step before it left, so a
// switch or text that is changed is put back before the walk goes on.
TEST(ListViewDisplay, RegisteredInTheMainWindowItShowsBothPagesAndTheAddMeasureToggle)
{
    InventoryComposition c;
    // The filter typed further down goes to this catalog, so the walk stops here if it did not
    // load.
    ASSERT_TRUE(c.app.areaItemlookup()->IsListAvailable());
    TListViewDisplay* frame = c.Frame();
    ASSERT_NE(frame, nullptr);
    c.window.resize(1280, 800);
    // A widget reports itself visible only when its ancestors are shown too, so the isVisible
    // checks below need the window up.
    c.window.show();
    TPresentationController& presentation = *c.app.presentationController();
    ASSERT_TRUE(presentation.PresentView(TViewEnum::ListViewDisplay));
    // Compared by address: the current controller must be the frame's own, not merely one of the
    // same class.
    EXPECT_EQ(presentation.CurrentController(), &frame->Controller());
    EXPECT_TRUE(frame->isVisible());

    // The all-items page of a file whose program uses recommendations.
    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Items"));
    EXPECT_EQ(frame->tcMode->currentWidget(), frame->taAllItems);
    EXPECT_EQ(frame->SearchHeader1->edtSearch->placeholderText(), QStringLiteral("Filter Items"));
    EXPECT_FALSE(frame->SearchInfoHeader1->isVisible());
    EXPECT_TRUE(frame->swAllShowArea->isVisible());
    EXPECT_TRUE(frame->swAllShowExisting->isVisible());
    EXPECT_TRUE(frame->swAllShowRecommended->isVisible());
    // An assessment file starts with existing items alone. The inspection test below expects both
    // switches on.
    EXPECT_TRUE(frame->swAllShowExisting->isChecked());
    EXPECT_FALSE(frame->swAllShowRecommended->isChecked());
    EXPECT_FALSE(frame->lblInstallationProgress->isVisible());
    EXPECT_FALSE(frame->chbAdditional->isVisible());
    EXPECT_TRUE(frame->btnAllItemsAdd->isVisible());
    EXPECT_EQ(frame->btnAllItemsAdd->size(), QSize(84, 84));
    EXPECT_FALSE(frame->rectMoreMenu->isVisible());
    EXPECT_EQ(frame->lvAllItems->ItemHeight(), 90); // the filled list's set-up gives its rows 90
    EXPECT_EQ(frame->lvAddItemsSearch->ItemHeight(), 80);
    c.Screenshot(QStringLiteral("-all"));

    // Listing by area turns the other two switches off.
    frame->swAllShowArea->click();
    // Asked of the controller and not of the switch, which shows that the click got through to it.
    EXPECT_TRUE(frame->Controller().SwitchChecked(TAllItemsSwitch::swAllShowArea));
    EXPECT_FALSE(frame->swAllShowExisting->isEnabled());
    // The second click restores the first state, as the rest of the walk expects the plain list.
    frame->swAllShowArea->click();
    EXPECT_TRUE(frame->swAllShowExisting->isEnabled());

    // The add-items page.
    frame->btnAllItemsAdd->click();
    EXPECT_EQ(frame->tcMode->currentWidget(), frame->taAddItems);
    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Area and Item"));
    EXPECT_EQ(frame->edtAddAdrea->placeholderText(), QStringLiteral("Area"));
    // The existing-items list names what it searches; without an area name nothing can be added.
    EXPECT_EQ(frame->edtAddSearchCatalog->placeholderText(), QStringLiteral("Search Existing Item"));
    // 280 is the area list's normal height, to which the Up button returns it in a later test.
    EXPECT_EQ(frame->layAddItemsAreaItems->height(), 280);
    EXPECT_TRUE(frame->lblNoArea->isVisible());
    EXPECT_FALSE(frame->btnAddAdditionalItem->isEnabled());
    EXPECT_TRUE(frame->btnAddAdditionalItem->isVisible());
    EXPECT_TRUE(frame->btnAddItemsBack->isVisible());
    frame->edtAddSearchCatalog->setText(QStringLiteral("Pumps")); // typing filters the catalog
    // The lookup keeps its filter in lower case, so "Pumps" arrives as "pumps".
    EXPECT_EQ(c.app.areaItemlookup()->currentFilter(), QStringLiteral("pumps"));
    // Emptied again so that the steps after this one work on the unfiltered catalog.
    frame->edtAddSearchCatalog->clear();
    c.Screenshot(QStringLiteral("-add"));

    // setText sends textChanged but not textEdited, so this stands for typing only as long as the
    // frame listens to the first of them.
    frame->edtAddAdrea->setText(QStringLiteral("area 1")); // any letter case names the area
    EXPECT_FALSE(frame->lblNoArea->isVisible());
    EXPECT_TRUE(frame->btnAddAdditionalItem->isEnabled());
    // The widget list and the controller's flattened rows must match one for one, since row
    // indexes are used for both.
    EXPECT_EQ(frame->lvAddItemsInArea->Items().Count(), int(frame->Controller().flattenedAreaItemCollection().size()));
    EXPECT_GT(frame->lvAddItemsInArea->Items().Count(), 0);
    // The button is a toggle. While a measure is being added, the area name, the area's menu and
    // both ways back are closed, which leaves Cancel as the way out; the second click opens them
    // all again.
    frame->btnAddAdditionalItem->click();
    EXPECT_EQ(frame->btnAddAdditionalItem->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(frame->edtAddAdrea->isEnabled());
    EXPECT_FALSE(frame->btnAddAreaMore->isEnabled());
    EXPECT_FALSE(frame->NavigationHeader1->btnLeft->isEnabled());
    EXPECT_FALSE(frame->btnAddItemsBack->isVisible());
    frame->btnAddAdditionalItem->click();
    EXPECT_EQ(frame->btnAddAdditionalItem->text(), QStringLiteral("Add Measure"));
    EXPECT_TRUE(frame->edtAddAdrea->isEnabled());
    EXPECT_TRUE(frame->NavigationHeader1->btnLeft->isEnabled());
    EXPECT_TRUE(frame->btnAddItemsBack->isVisible());

    frame->btnAddItemsBack->click();
    EXPECT_EQ(frame->tcMode->currentWidget(), frame->taAllItems);
    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Items"));

    // Leaving writes the engine back and frees the visit.
    presentation.PresentView(TViewEnum::Home);
    EXPECT_EQ(frame->Controller().measureEngine(), nullptr);
}

// A file left for Home keeps none of its documents in memory: they go back
// to not read at the file's end (and after Home's counts read them), and the
// file entered again reads them, shows the same items and saves the same
// documents.
TEST(ListViewDisplay, AFileLeftForHomeKeepsNoDocumentAndEnteredAgainShowsAndSavesTheSame)
{
    InventoryComposition c;
    TListViewDisplay* frame = c.Frame();
    ASSERT_NE(frame, nullptr);
    TPresentationController& presentation = *c.app.presentationController();
    TIBF_File* file = c.made.file;
    // True when either document is in memory, so a false answer means that both have been let go.
    const auto documentsRead
        = [file] { return file->FileMeasuresHolder().IsLoaded() || file->FileProposalsHolder().IsLoaded(); };
    // Joined into one value, so a change in either document makes the comparison fail.
    const auto fingerprints
        = [file] { return file->FileMeasuresHolder().Fingerprint() + file->FileProposalsHolder().Fingerprint(); };

    ASSERT_TRUE(presentation.PresentView(TViewEnum::ListViewDisplay));
    // The window is not shown in this test; the rows are counted from the list's items and need no
    // painting.
    const int rows = frame->lvAllItems->Items().Count();
    EXPECT_GT(rows, 0);
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    // Leaving also closes the file, which is why it has to be set again before the second visit.
    EXPECT_EQ(c.app.CurrentFile(), nullptr);
    // Checked before the fingerprints and the text are asked for, so that those reads can have no
    // part in the answer.
    EXPECT_FALSE(documentsRead());
    // Taken after the first leave and not before it, so that one saved state is compared with the
    // next. Differences between the generated file and its first save do not matter here.
    const QByteArray saved = fingerprints();
    const QString measures = file->FileMeasures().value_or(QString());
    // Rules out that the last comparison succeeds because both texts are empty.
    EXPECT_FALSE(measures.isEmpty());

    c.app.SetCurrentFile(file);
    ASSERT_TRUE(presentation.PresentView(TViewEnum::ListViewDisplay));
    EXPECT_EQ(frame->lvAllItems->Items().Count(), rows);
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    EXPECT_FALSE(documentsRead());
    EXPECT_EQ(fingerprints(), saved);
    // An optional is compared with a plain string, so a missing value counts as a difference too.
    EXPECT_EQ(file->FileMeasures(), measures);
}

// A leave whose save another program's lock refuses keeps the screen with
// its documents: an edit made after the failure goes into them, and the
// next leave stores the edits of before and after it.
TEST(ListViewDisplay, ALeaveRefusedByALockKeepsTheDocumentsAndTheNextLeaveStoresEveryEdit)
{
    InventoryComposition c;
    TListViewDisplay* frame = c.Frame();
    ASSERT_NE(frame, nullptr);
    TPresentationController& presentation = *c.app.presentationController();
    ASSERT_TRUE(presentation.PresentView(TViewEnum::ListViewDisplay));
    TMeasuresEngine* engine = frame->Controller().measureEngine();
    // Two measures are needed, one to edit before the failed leave and one after it. The null
    // checks stand first because the later parts follow those pointers.
    ASSERT_TRUE(engine && engine->GetMeasures() && engine->GetMeasures()->items.size() >= 2);
    // Changed in memory only; it is the leave that has to store it.
    engine->GetMeasures()->items[0]->userRemark = QStringLiteral("edited before the failure");

    {
        // The lock lasts as long as this named object, so the braces set its reach: the leave
        // inside them fails, and the one after them finds the database free. An unnamed object
        // would let go at once.
        const THeldDataFile hold(*c.app.Database());
        EXPECT_ANY_THROW(presentation.PresentView(TViewEnum::Home));
    }
    // The failed leave must not end half way, with Home current and the edits behind it.
    EXPECT_EQ(presentation.CurrentView(), TViewEnum::ListViewDisplay);
    // Fetched again rather than reusing the old pointer, since the test is about which engine the
    // controller has after the failure.
    engine = frame->Controller().measureEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->FileRef(), c.made.file);
    // Stops the test before items[1] is edited below, should the list have come back shorter.
    ASSERT_GE(engine->GetMeasures()->items.size(), 2u);
    EXPECT_EQ(engine->GetMeasures()->items[0]->userRemark, QStringLiteral("edited before the failure"));
    engine->GetMeasures()->items[1]->userRemark = QStringLiteral("edited after the failure");

    ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    TIBF_File* file = c.made.file;
    EXPECT_FALSE(file->FileMeasuresHolder().IsLoaded()); // read again below, as stored
    const QString stored = file->FileMeasures().value_or(QString());
    // Both remarks are looked for in the stored text, so neither the failed save nor the second
    // one may drop an edit.
    EXPECT_TRUE(stored.contains(QStringLiteral("edited before the failure")));
    EXPECT_TRUE(stored.contains(QStringLiteral("edited after the failure")));
}

// Another kind of file on the same frame: it brings the progress label and the check box that the
// assessment file keeps hidden.
TEST(ListViewDisplay, AnInspectionFileShowsItsProgressAndTheHideInspectedCheckBox)
{
    InventoryComposition c(TEnumFileType::VerificationData);
    TListViewDisplay* frame = c.Frame();
    c.window.resize(1280, 800);
    c.window.show();
    ASSERT_TRUE(c.app.presentationController()->PresentView(TViewEnum::ListViewDisplay));
    EXPECT_TRUE(frame->chbAdditional->isVisible());
    EXPECT_EQ(frame->chbAdditional->text(), QStringLiteral("Hide Inspected Items"));
    EXPECT_TRUE(frame->lblInstallationProgress->isVisible());
    // Both switches are on from the start here, so the first list already holds items and
    // recommendations.
    EXPECT_TRUE(frame->swAllShowRecommended->isChecked());
    EXPECT_TRUE(frame->swAllShowExisting->isChecked());
    // The progress of the file's recommendations: nothing inspected yet.
    EXPECT_TRUE(frame->lblInstallationProgress->text().startsWith(QStringLiteral("0 / ")));
    // Only the two ends of the text are checked, since the total in the middle depends on the
    // generated workload.
    EXPECT_TRUE(frame->lblInstallationProgress->text().endsWith(QStringLiteral("(0.00% complete)")));
    const int shown = frame->lvAllItems->Items().Count();
    c.Screenshot(QStringLiteral("-inspection"));
    // Hiding what is inspected leaves the recommendations with work left and their items.
    frame->chbAdditional->click();
    // Fewer rows but not none: a filter that did nothing would fail here, and one that hid
    // everything would fail on the next line.
    EXPECT_LT(frame->lvAllItems->Items().Count(), shown);
    EXPECT_GT(frame->lvAllItems->Items().Count(), 0);
    frame->chbAdditional->click();
    // Unticking has to bring back the same number of rows, so hiding must not remove anything for
    // good.
    EXPECT_EQ(frame->lvAllItems->Items().Count(), shown);
    frame->btnAllItemsAdd->click();
    EXPECT_TRUE(frame->btnAddAdditionalItem->isVisible());
}

// Compares the widget rows with the controller's own list, then looks into the drawn parts of the
// first row, and ends by going through the other list kinds.
TEST(ListViewDisplay, TheCombinedListShowsEachItemWithItsOptionsAndTheCountOverTheRows)
{
    InventoryComposition c;
    TListViewDisplay* frame = c.Frame();
    c.window.resize(1280, 800);
    c.window.show();
    ASSERT_TRUE(c.app.presentationController()->PresentView(TViewEnum::ListViewDisplay));
    // Existing is already on, so turning on recommended as well gives the combined kind.
    frame->swAllShowRecommended->click();
    ASSERT_EQ(frame->Controller().AllItemsKind(), TAllItemsListKind::combined);

    // A reference into the controller's list, used only up to the first row's text. The filter and
    // switches further down may rebuild that list.
    const auto& dtos = frame->Controller().existingAndRecommendedDTOs()->items;
    // A reference to the live items, so each later rows.Count() sees the newest fill.
    TQXListViewItems& rows = frame->lvAllItems->Items();
    ASSERT_EQ(rows.Count(), int(dtos.size()));
    EXPECT_EQ(frame->lblAllItemCount->text(), QStringLiteral("%1 Items").arg(dtos.size()));
    EXPECT_FALSE(frame->lblAllItemsNoItems->isVisible());
    TQXListViewItem* first = rows.GetItem(0);
    EXPECT_EQ(first->Text(), dtos[0]->name);
    EXPECT_EQ(first->Data(QStringLiteral("det1")).toString(), QStringLiteral("Existing item"));
    // Builds the row's drawn objects now, so the lookups below do not depend on whether the row
    // has been painted yet.
    first->CreateObjects();
    // Found by name and by type; a null result means that one of the two no longer fits.
    auto* background = first->Objects()->FindObjectT<TQXListItemBackground>(QStringLiteral("Background"));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->InstanceData(), nullptr);
    EXPECT_EQ(background->InstanceData()->Color, 0xFF6CD468u);
    EXPECT_EQ(background->InstanceData()->borderColor, 0xFF9E9E9Eu);
    auto* replace = first->Objects()->FindObjectT<TQXListItemActionButton>(QStringLiteral("ButtonRight"));
    ASSERT_NE(replace, nullptr);
    ASSERT_NE(replace->InstanceData(), nullptr);
    EXPECT_TRUE(replace->InstanceData()->Visible);
    EXPECT_EQ(replace->InstanceData()->ForegroundGlyph, QStringLiteral("Z"));
    // The first item has an option, and the option's row comes right after it, so index 1 is an
    // option and not the second item.
    TQXListViewItem* option = rows.GetItem(1);
    EXPECT_EQ(option->Tag, 1);
    EXPECT_TRUE(option->Data(QStringLiteral("det1")).toString().startsWith(QStringLiteral("Recommended item")));
    c.Screenshot(QStringLiteral("-combined"));

    // Typing a filter narrows the rows; a filter that keeps nothing shows no empty text.
    frame->SearchHeader1->edtSearch->setText(QStringLiteral("no such item"));
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(frame->lblAllItemCount->text(), QStringLiteral("0 Items"));
    EXPECT_FALSE(frame->lblAllItemsNoItems->isVisible());
    // Cleared before the switch is clicked, so that the area list is counted without a filter.
    frame->SearchHeader1->edtSearch->clear();

    frame->swAllShowArea->click();
    // Listing by area gives one row for each generated area, whatever number of items it holds.
    EXPECT_EQ(rows.Count(), c.made.areaCount);
    EXPECT_EQ(rows.GetItem(0)->Text(), QStringLiteral("Area 0"));
    c.Screenshot(QStringLiteral("-byarea"));
    // Area goes off first because it keeps the other switches disabled. With existing then turned
    // off, recommended is the one left on, and the kind follows from that.
    frame->swAllShowArea->click();
    frame->swAllShowExisting->click();
    EXPECT_EQ(frame->Controller().AllItemsKind(), TAllItemsListKind::recommended);
    EXPECT_EQ(rows.Count(), int(frame->Controller().fileTransformationItems()->items.size()));
    frame->btnUpDown->click(); // the whole area list in the picture
    c.Screenshot(QStringLiteral("-recommended"));
}

// Goes from an area name through its suggestions to its rows, then to the options for one of its
// items. Each stage uses what the stage before it selected.
TEST(ListViewDisplay, TheAddItemsTabShowsTheAreasRowsAndAnItemsReplacementOptions)
{
    InventoryComposition c;
    TListViewDisplay* frame = c.Frame();
    c.window.resize(1280, 900);
    c.window.show();
    ASSERT_TRUE(c.app.presentationController()->PresentView(TViewEnum::ListViewDisplay));
    frame->btnAllItemsAdd->click();

    // Typing a name offers the areas that contain it, sorted, each 40 high.
    frame->Controller().DoAreaNameEnter(); // what the edit's focus reports
    frame->edtAddAdrea->setText(QStringLiteral("Area"));
    EXPECT_TRUE(frame->lbAreas->isVisible());
    // All eight generated names contain "Area", so none of them is filtered out.
    EXPECT_EQ(frame->lbAreas->count(), 8);
    EXPECT_EQ(frame->lbAreas->item(0)->text(), QStringLiteral("Area 0"));
    c.Screenshot(QStringLiteral("-suggest"));

    // Picking a suggestion opens its area and closes the box.
    emit frame->lbAreas->itemClicked(frame->lbAreas->item(1));
    // Item 0 is "Area 0" in the sorted list, so item 1 has to put "Area 1" into the edit.
    EXPECT_EQ(frame->edtAddAdrea->text(), QStringLiteral("Area 1"));
    EXPECT_FALSE(frame->lbAreas->isVisible());
    TControllerListViewDisplay& controller = frame->Controller();
    const int areaRows = frame->lvAddItemsInArea->Items().Count();
    ASSERT_EQ(areaRows, int(controller.flattenedAreaItemCollection().size()));
    // The line below takes row 0, which an empty area would not have.
    ASSERT_GT(areaRows, 0);
    c.Screenshot(QStringLiteral("-area"));

    // Recommending for the area's first item: the green header and the options.
    TIBF_AreaItem* existing = controller.flattenedAreaItemCollection()[0]->itemLink->areaItem;
    ASSERT_NE(existing, nullptr);
    // Set before the mode changes, so that the options listed on entering the mode are those for
    // this item.
    controller.addItemModeData().areaItemExisting = existing;
    controller.SetAddItemMode(TAddItemMode::aiModeRecommend);
    EXPECT_EQ(frame->edtAddSearchCatalog->placeholderText(), QStringLiteral("Search Measure"));
    EXPECT_FALSE(frame->btnAddItemsBack->isVisible());
    EXPECT_GT(frame->lvAddItemsSearch->Items().Count(), 0);
    c.Screenshot(QStringLiteral("-replace"));

    // Down makes the area list tall, Up gives the search list its room back.
    frame->btnUpDown->click();
    EXPECT_EQ(frame->btnUpDown->text(), QStringLiteral("Up"));
    // The tall area list takes the tab's height less the search header and leaves 200 for the
    // search list: a tab of 800 with a header of 50 would give 550. The maximum height is
    // compared, as that is the limit set on the list.
    EXPECT_EQ(frame->layAddItemsAreaItems->maximumHeight(),
              frame->tcMode->height() - frame->rectAddItemSearchCatalogHeader->height() - 200);
    c.Screenshot(QStringLiteral("-down"));
    frame->btnUpDown->click();
    EXPECT_EQ(frame->btnUpDown->text(), QStringLiteral("Down"));
    EXPECT_EQ(frame->layAddItemsAreaItems->maximumHeight(), 280);
    // Leaves the screen while the application is still whole, so the visit ends in the ordinary
    // way and not during tear-down.
    c.app.presentationController()->PresentView(TViewEnum::Home);
}

namespace {

// Where a widget lies in the frame's coordinates.
QRect InFrame(const QWidget& widget, const QWidget& frame)
{
    // mapTo needs the frame to be an ancestor of the widget. A button at 10, 20 in a panel at 100,
    // 50 of the frame comes out at 110, 70.
    return QRect(widget.mapTo(&frame, QPoint(0, 0)), widget.size());
}

// The last row of a list scrolled to its end, in the frame's coordinates.
QRect LastRowInFrame(TQXListView& list, const QWidget& frame)
{
    // A position far beyond the length of any list here, so that the view stops at its end.
    list.SetScrollViewPos(1e6);
    // The rectangle is fractional and is widened to whole pixels, so a partly covered pixel
    // counts: a top of 10.4 and a bottom of 50.2 become 10 and 51. It is read after the scroll,
    // and the list must have at least one row.
    const QRect row = list.GetItemRect(list.Items().Count() - 1).toAlignedRect();
    return row.translated(list.mapTo(&frame, QPoint(0, 0)));
}

} // namespace

// A row's own buttons must stay reachable at the end of the list, on both pages. The check
// compares rectangles in the frame's coordinates, the one system that lists and round buttons
// share.
TEST(ListViewDisplay, TheLastRowsButtonsScrollClearOfTheRoundButtons)
{
    InventoryComposition c;
    TListViewDisplay* frame = c.Frame();
    c.window.resize(768, 800); // the lists are longer than the window is high
    c.window.show();
    ASSERT_TRUE(c.app.presentationController()->PresentView(TViewEnum::ListViewDisplay));
    // Runs the layout at the new window size before positions are measured.
    QApplication::processEvents();
    // A list that fits without scrolling would prove nothing about its end, so the test stops here
    // in that case.
    ASSERT_GT(frame->lvAllItems->ScrollRange(), 0);
    // Whatever row is last in view, the round button covers none of it: the
    // list ends above the button's band.
    EXPECT_FALSE(InFrame(*frame->lvAllItems, *frame).intersects(InFrame(*frame->btnAllItemsAdd, *frame)));
    // The list's own area was checked first; this one checks the last row, which is where an
    // overlap would show.
    EXPECT_FALSE(LastRowInFrame(*frame->lvAllItems, *frame).intersects(InFrame(*frame->btnAllItemsAdd, *frame)));
    c.Screenshot(QStringLiteral("-all-end"));

    frame->btnAllItemsAdd->click();
    frame->edtAddAdrea->setText(QStringLiteral("Area 1"));
    QApplication::processEvents();
    // Only a visible button can cover a row, so a hidden one would make the check below
    // meaningless.
    ASSERT_TRUE(frame->btnAddItemsBack->isVisible());
    ASSERT_GT(frame->lvAddItemsSearch->ScrollRange(), 0);
    EXPECT_FALSE(LastRowInFrame(*frame->lvAddItemsSearch, *frame).intersects(InFrame(*frame->btnAddItemsBack, *frame)));
    c.Screenshot(QStringLiteral("-search-end"));
    c.app.presentationController()->PresentView(TViewEnum::Home);
}

// In this kind of file the area's rows carry check marks for installed items, so the test needs an
// area that has some.
TEST(ListViewDisplay, AnInstallationFileWithoutTransformationsChecksTheAreasInstalledItems)
{
    InventoryComposition c(TEnumFileType::InstallationDataNoTransformations);
    TListViewDisplay* frame = c.Frame();
    c.window.resize(1280, 900);
    c.window.show();
    ASSERT_TRUE(c.app.presentationController()->PresentView(TViewEnum::ListViewDisplay));
    frame->btnAllItemsAdd->click();
    frame->edtAddAdrea->setText(QStringLiteral("Area 2"));
    // Separates an area without rows from rows without a check mark, which would otherwise fail in
    // the same way.
    ASSERT_GT(frame->lvAddItemsInArea->Items().Count(), 0);
    // Every other generated item is installed at the last stage.
    EXPECT_TRUE(HasCheckedListItem(*frame->lvAddItemsInArea));
    c.Screenshot(QStringLiteral("-installation"));
    c.app.presentationController()->PresentView(TViewEnum::Home);
}

// ---- the item count dialog over the add-items search list

TEST(ListViewDisplay, TheCountDialogOpensUnderTheSearchRowAndDoneAddsTheItem)
{
    InventoryComposition c;
    TListViewDisplay* frame = c.Frame();
    c.window.resize(1280, 900);
    c.window.show();
    ASSERT_TRUE(c.app.presentationController()->PresentView(TViewEnum::ListViewDisplay));
    frame->btnAllItemsAdd->click();
    // Not one of the generated "Area" names, so this area starts without items and the single item
    // found at the end must come from the dialog.
    frame->edtAddAdrea->setText(QStringLiteral("Kitchen"));
    QApplication::processEvents();
    TControllerListViewDisplay& controller = frame->Controller();
    // The third row is used below, so the list must reach at least that far.
    ASSERT_GT(frame->lvAddItemsSearch->ItemCount(), 3);

    // The add button of the third row: the grey strip right under it, as wide as the row.
    controller.DoAddItemsSearchButtonClick(2, QStringLiteral("ButtonMiddleRight"));
    // Looked up anew at each call because the dialog comes and goes. A failed search gives null,
    // and the cast passes null on, so null means closed.
    const auto countDialog = [frame] {
        return dynamic_cast<TfrmItemCount*>(
            frame->lvAddItemsSearch->findChild<QWidget*>(QStringLiteral("frmItemCount")));
    };
    TfrmItemCount* dialog = countDialog();
    ASSERT_NE(dialog, nullptr);
    const QRectF row = frame->lvAddItemsSearch->GetItemRect(2);
    // Row positions are fractional, hence the rounding. The bottom of a QRectF is its top plus its
    // height, which is the first position below the row.
    EXPECT_EQ(dialog->y(), int(std::round(row.bottom())));
    EXPECT_EQ(dialog->width(), int(std::round(row.width())));
    EXPECT_EQ(dialog->height(), 60);
    EXPECT_EQ(dialog->edtCount->text(), QStringLiteral("1"));
    EXPECT_FALSE(dialog->btnEdit->isVisible());
    EXPECT_FALSE(frame->btnAddItemsBack->isVisible());
    // The count starts at 1, so +10 makes 11 and the -1 that follows makes 10.
    dialog->QuendraButton4->click(); // +10
    dialog->QuendraButton3->click(); // -1
    EXPECT_EQ(dialog->edtCount->text(), QStringLiteral("10"));
    // "12,5" typed into the count is no count: Done adds nothing and says
    // why (the digits after the comma never join the ones before: 125 lamps).
    TNumberEntry* entry = TNumberEntry::Of(dialog->edtCount);
    ASSERT_NE(entry, nullptr);
    // Thousands commas, a decimal point and a decimal comma are all refused alike, as none of them
    // is a plain whole number.
    for (const QString typed : {QStringLiteral("1,000"), QStringLiteral("12.5"), QStringLiteral("12,5")}) {
        SCOPED_TRACE(typed.toStdString());
        // The first key then replaces the selected text, so each try starts clean and not behind
        // the one before.
        dialog->edtCount->selectAll();
        for (const QChar ch : typed) {
            // Sent as key presses because setText would pass by the handling of single keys. For
            // digits, comma and full stop the character code is also Qt's key code, so one value
            // serves for both.
            QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(dialog->edtCount, &press);
        }
        // The text stays as typed: it is refused, not quietly corrected to some other number.
        EXPECT_EQ(dialog->edtCount->text(), typed);
        EXPECT_EQ(entry->RefusalText(), WholeNumberBoxText());
        dialog->btnDone->click();
        QApplication::processEvents();
        // The same dialog must still be there after events have run, which would also show a close
        // that was merely queued.
        EXPECT_EQ(countDialog(), dialog);
        EXPECT_EQ(entry->RefusalText(), WholeNumberBoxText());
    }
    c.Screenshot(QStringLiteral("-count-refused"));
    dialog->edtCount->setText(QStringLiteral("4"));
    c.Screenshot(QStringLiteral("-count"));

    dialog->btnDone->click();
    dialog->btnDone->click(); // disabled by the first press
    QElapsedTimer waited;
    waited.start();
    // The dialog goes away through the event loop, so events are run for up to two seconds. From
    // here on the old dialog pointer may be dead, which is why the search is repeated instead.
    while (countDialog() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(countDialog(), nullptr);
    EXPECT_TRUE(frame->btnAddItemsBack->isVisible());
    // The area exists as an object only now that an item was added under its typed name.
    TIBF_Area* kitchen = controller.addItemModeData().currentArea;
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->Name(), QStringLiteral("Kitchen"));
    // One item after two presses: the second press added nothing. The line below then needs index
    // 0 to exist.
    ASSERT_EQ(kitchen->AreaItems().Count(), 1);
    EXPECT_EQ(kitchen->AreaItems()[0]->ItemCount(), 4);
    // The area list must have been filled again after the add, or its rows would lag behind the
    // controller's.
    EXPECT_EQ(frame->lvAddItemsInArea->ItemCount(), int(controller.flattenedAreaItemCollection().size()));
    c.app.presentationController()->PresentView(TViewEnum::Home);
}

TEST(ListViewDisplay, AReplacementFromTheCatalogShowsInTheAreaList)
{
    InventoryComposition c;
    TListViewDisplay* frame = c.Frame();
    c.window.resize(1280, 900);
    c.window.show();
    ASSERT_TRUE(c.app.presentationController()->PresentView(TViewEnum::ListViewDisplay));
    frame->btnAllItemsAdd->click();
    frame->Controller().DoAreaNameEnter();
    // With eight areas numbered from 0 there is no "Area 10" to match as well, so item 0 of the
    // suggestions is the area meant.
    frame->edtAddAdrea->setText(QStringLiteral("Area 1"));
    emit frame->lbAreas->itemClicked(frame->lbAreas->item(0)); // the suggestion, which closes the box
    QApplication::processEvents();
    TControllerListViewDisplay& controller = frame->Controller();

    // Replace the area's first item without a recommendation with the first catalog row that offers itself.
    TIBF_AreaItem* existing = nullptr;
    // The loop runs on to the end, but the test on existing keeps the first match. Rows that
    // already have a recommendation are of another kind and are passed over.
    for (const auto& row : controller.flattenedAreaItemCollection())
        if (row->kind == TFlattenedAreaItemsAndOptionsType::isExisting && row->itemLink && !existing)
            existing = row->itemLink->areaItem;
    ASSERT_NE(existing, nullptr);
    const auto countDialog = [frame] {
        return dynamic_cast<TfrmItemCount*>(
            frame->lvAddItemsSearch->findChild<QWidget*>(QStringLiteral("frmItemCount")));
    };
    // The item comes before the mode, as in the add-items test, so that the replacement is made
    // for it.
    controller.addItemModeData().areaItemExisting = existing;
    controller.SetAddItemMode(TAddItemMode::aiModeRecommend);
    // The search list shows the rows of the screen's own lookup first and the catalog's after
    // them. With 6 of the former, index 6 is the first catalog row.
    const int catalogRow = int(controller.vmAddItem()->addItemSearchLookup->FilterCount());
    ASSERT_GT(c.app.areaItemlookup()->FilterCount(), 0);
    // Copied now, because leaving the mode may filter the catalog anew and put another entry
    // first. The check at the end needs the name of the one picked.
    const QString caption = c.app.areaItemlookup()->FilteredList()[0].objectCaption;
    controller.DoAddItemsSearchButtonClick(catalogRow, QStringLiteral("ButtonMiddleRight"));
    TfrmItemCount* dialog = countDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->edtCount->setText(QStringLiteral("2"));
    dialog->btnDone->click();
    QElapsedTimer waited;
    waited.start();
    // The same wait as in the count dialog test: the dialog closes through the event loop and not
    // inside the click.
    while (countDialog() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(countDialog(), nullptr);

    // Back to adding existing items, the item's row now names its replacement.
    EXPECT_EQ(controller.addItemModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(frame->edtAddSearchCatalog->placeholderText(), QStringLiteral("Search Existing Item"));
    EXPECT_TRUE(frame->btnAddItemsBack->isVisible());
    bool shown = false;
    // All three must hold in one row: the kind that carries a recommendation, the very item chosen
    // above, and the name picked from the catalog.
    for (const auto& row : controller.flattenedAreaItemCollection())
        if (row->kind == TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation && row->itemLink
            && row->itemLink->areaItem == existing && row->recommendationName == caption)
            shown = true;
    EXPECT_TRUE(shown) << caption.toStdString();
    EXPECT_EQ(frame->lvAddItemsInArea->ItemCount(), int(controller.flattenedAreaItemCollection().size()));
    frame->btnUpDown->click(); // the whole area list in the picture
    frame->lvAddItemsSearch->setFocus(); // the area name's suggestions close with its focus
    // Called directly, as the entry was, so the closing does not depend on the window system
    // moving the focus.
    controller.DoAreaNameExit();
    // This shown is a timer that hides the bool of the same name. It is invalid until the first
    // pass starts it, so the body runs at least once and then goes on for about 100 milliseconds,
    // which gives a delayed close of the suggestions time to happen.
    for (QElapsedTimer shown; !shown.isValid() || shown.elapsed() < 100;) {
        if (!shown.isValid())
            shown.start();
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(frame->lbAreas->isVisible());
    c.Screenshot(QStringLiteral("-replacement-made"));
    c.app.presentationController()->PresentView(TViewEnum::Home);
}
