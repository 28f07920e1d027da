// Every screen the presentation controller has registered, and every popup
// class of the program, looked at as the assessor sees them: at the window's
// default size (768 x 800) and at 1024 x 768, over a seeded file, every
// visible label, button, edit, header and list row text shows its whole text,
// no two of them lie over each other, and text stands out at 4.5:1. Known
// exceptions are listed once below with their reason. With QERN_SCREENSHOTS
// naming a folder, a picture of each scene is saved there.

#include "ClassMappingBuilder.h"
#include "FakeApplicationContext.h"
#include "FakeCameraSource.h"
#include "LayoutAudit.h"
#include "PopupOpeners.h"
#include "ProposalFileFixture.h"
#include "RecordingPromptService.h"
#include "TempDocuments.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraExpander.h"
#include "components/controls/QuendraNumberBox.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "components/listview/items/ListItemText.h"
#include "model/ApplicationContext.h"
#include "model/ItemTransport.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/SqliteConnection.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/ComposedApplication.h"
#include "screens/files/FileScreens.h"
#include "screens/files/ScreenDialogPanel.h"
#include "screens/files/account/SubControllerAccount.h"
#include "screens/files/documents/SubControllerDocument.h"
#include "screens/files/documents/SubControllerPDF.h"
#include "screens/files/fileinfo/ClientInfo.h"
#include "screens/files/fileinfo/NewFileWithProgram.h"
#include "screens/files/notes/SubControllerFileNotes.h"
#include "screens/files/notes/SubControllerPhotoNote.h"
#include "screens/files/notes/SubControllerTextNote.h"
#include "screens/files/photos/SubControllerFilePhotos.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/inventory/checklist/SubControllerExitCheckList.h"
#include "screens/inventory/checklist/SubControllerMeasureInfo.h"
#include "screens/inventory/itempopups/ItemInfoFixture.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsExisting.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsRecommended.h"
#include "screens/inventory/itempopups/SubControllerRecommendedInfo.h"
#include "screens/inventory/lists/AddItemsRows.h"
#include "screens/inventory/photos/SubControllerAreaItemPhotos.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "screens/inventory/popups/InventoryPopupsFixture.h"
#include "screens/inventory/popups/SubControllerAssessmentDateTime.h"
#include "screens/inventory/popups/SubControllerInstallationDateTime.h"
#include "screens/inventory/popups/SubControllerInstallerTimes.h"
#include "screens/inventory/popups/SubControllerMaterialList.h"
#include "screens/inventory/popups/SubControllerOperatingSchedule.h"
#include "screens/inventory/popups/SubViewFrmFileAssessmentDateTime.h"
#include "screens/inventory/popups/SubViewMaterialList.h"
#include "screens/proposals/ProposalScreens.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalViewNew.h"
#include "screens/proposals/popups/SubControllerProposalFilter.h"
#include "screens/proposals/popups/SubControllerProposalIncentive.h"
#include "screens/proposals/popups/SubControllerProposalItemCost.h"
#include "screens/proposals/popups/SubViewFrmProposalFilter.h"
#include "screens/sync/SyncScreens.h"
#include "services/AreaItemLookup.h"
#include "services/ClassMappingHelpers.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <sqlite3.h>

namespace {

const QList<QSize> kWindowSizes{QSize(768, 800), QSize(1024, 768)};

QString SizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// What is known and accepted, with the reason. Keep it short: a new entry
// needs a reason a reader of the screen would accept.
const QList<TLayoutException> kKnownExceptions{
    {"Drawings", "Add new Drawing", "cut",
     "the drawing tile paints its caption wrapped over two lines and shows it whole in its tooltip"},
    {"Document", "#btnPrevious", "contrast", "the page arrows are greyed while there is no page to go to"},
    {"Document", "#btnNext", "contrast", "the page arrows are greyed while there is no page to go to"},
};

// Lets the screens' deferred work (one-shot timers of up to 100 ms) run.
void Settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ExpectReadable(QWidget* top, const QString& scene)
{
    Settle();
    SaveAuditScreenshot(top, scene);
    const QStringList lines = UnexcusedFindings(AuditShownWidgets(top, scene), kKnownExceptions);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
}

// Readable names for the scenes; a registered view missing here is audited
// under its number.
const QMap<TViewEnum, const char*> kViewNames{
    {TViewEnum::Welcome, "Welcome"},
    {TViewEnum::Home, "Home"},
    {TViewEnum::Account, "Account"},
    {TViewEnum::CaseData, "File Overview"},
    {TViewEnum::ClientInfo, "Client Info"},
    {TViewEnum::MeasuresAndNotes, "Notes"},
    {TViewEnum::NotePhoto, "Note Photo"},
    {TViewEnum::CaseComplete, "Case Complete"},
    {TViewEnum::Synchronize, "Synchronize"},
    {TViewEnum::OperatingSchedules, "Operating Schedules"},
    {TViewEnum::NewOperatingSchedule, "New Operating Schedule"},
    {TViewEnum::ViewEditOperatingSchedule, "Edit Operating Schedule"},
    {TViewEnum::PhotoDevice, "Photo Device"},
    {TViewEnum::NewFileWithProgram, "New File"},
    {TViewEnum::Registration, "Registration"},
    {TViewEnum::NewTieredCost, "New Tiered Cost"},
    {TViewEnum::ViewEditTieredCost, "Edit Tiered Cost"},
    {TViewEnum::BuildingInfo, "Building Info"},
    {TViewEnum::Attachments, "Attachments"},
    {TViewEnum::PopOverrideControlEnergyReduction, "Override Energy Reduction"},
    {TViewEnum::PopMeasureInfo, "Measure Info"},
    {TViewEnum::ListViewDisplay, "Inventory"},
    {TViewEnum::EditProposalNew, "Proposals"},
    {TViewEnum::Drawings, "Drawings"},
};

QString ViewName(TViewEnum view)
{
    const char* name = kViewNames.value(view, nullptr);
    return name ? QString::fromLatin1(name) : QStringLiteral("View %1").arg(ViewOrdinal(view));
}

// A tap as the list sees it: press and release at the same point.
void Click(QWidget* target, QPoint at)
{
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void Type(QWidget* target, const QString& digits)
{
    for (const QChar digit : digits) {
        const int key = Qt::Key_0 + digit.digitValue();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(digit));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(digit));
        QApplication::sendEvent(target, &release);
    }
}

// The application as app/main.cpp composes it, every screens library
// registered, over a generated file with areas, items, measures, proposals
// and a program.
struct ApplicationWindow : ComposedApplication {
    TProposalFileFixture made;

    ApplicationWindow() : ComposedApplication(ComposedOptions{.inventoryScreens = true, .proposalScreens = true})
    {
        {
            // The file is made under the fake context; the application's comes back after.
            FakeApplicationContext fake;
            made = MakeProposalFileFixture({.areas = 3, .itemsPerArea = 3, .proposals = 2}, fake);
        }
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Lakeside Foundry and Machine Works"));
        client->SetStreetAddress1(QStringLiteral("5 Harbour Street"));
        client->SetCity(QStringLiteral("Lakeside"));
        client->SetZip(QStringLiteral("04404"));
        client->SetFile(made.file);
        made.file->SetClientInfo(client);
        made.file->SetDefault_Operating_Schedule(2000.0);
        for (const auto& [name, hours] : {std::pair{QStringLiteral("Office hours"), 2000.0},
                                          {QStringLiteral("Two shifts, weekends closed"), 4160.0}}) {
            auto* schedule = new TIBF_OperatingSchedule;
            schedule->SetName(name);
            schedule->SetHoursPerYear(hours);
            schedule->SetFile(made.file);
            made.file->Operating_Schedules().Add(schedule);
        }
        Start(); // start-up done, splash gone
        WaitForCatalog();
        app.SetCurrentFile(made.file);
    }
    // The file goes before the application.
    ~ApplicationWindow() { app.SetCurrentFile(nullptr); }
};

// "Price" and "Cost" stand over their own columns however far the grid is
// scrolled, and each shows while its columns are in view.
void ExpectGroupLabelsOverTheirColumns(QWidget* page, const QString& scene)
{
    auto* grid = page->findChild<QTableView*>(QStringLiteral("grdProposedItems"));
    auto* price = page->findChild<QLabel*>(QStringLiteral("lblPrice"));
    auto* cost = page->findChild<QLabel*>(QStringLiteral("lblCost"));
    ASSERT_TRUE(grid && price && cost) << scene.toStdString();
    QScrollBar* bar = grid->horizontalScrollBar();
    for (const int value : {bar->minimum(), (bar->minimum() + bar->maximum()) / 2, bar->maximum()}) {
        bar->setValue(value);
        QApplication::processEvents();
        const auto check = [&](QLabel* label, int first, int last) {
            const int gridLeft = grid->viewport()->mapTo(page, QPoint(0, 0)).x();
            const int left = grid->columnViewportPosition(first);
            const int right = grid->columnViewportPosition(last) + grid->columnWidth(last);
            const int room = qMin(right, grid->viewport()->width()) - qMax(left, 0);
            if (!label->isVisible()) {
                EXPECT_LT(room, label->width())
                    << scene.toStdString() << " " << label->text().toStdString() << " hidden at " << value;
                return;
            }
            const int x = label->mapTo(page, QPoint(0, 0)).x() - gridLeft;
            EXPECT_GE(x, qMax(left, 0) - 1)
                << scene.toStdString() << " " << label->text().toStdString() << " at " << value;
            EXPECT_LE(x + label->width(), right + 1)
                << scene.toStdString() << " " << label->text().toStdString() << " at " << value;
        };
        check(price, 4, 7);
        check(cost, 8, 9);
    }
    if (bar->maximum() > 0)
        SaveAuditScreenshot(page->window(), scene + QStringLiteral(" grid scrolled right"));
    bar->setValue(bar->minimum());
}

// The captions under the row buttons ("Make Default") are drawn whole
// within their buttons.
void ExpectRowButtonCaptionsWhole(TQXListView& list, const QString& scene)
{
    list.grab(); // draws the rows in view
    int looked = 0;
    for (int i = 0; i < list.ItemCount(); ++i)
        for (TQXListItemObject* object : list.ItemAt(i)->ItemList()) {
            const auto* button = dynamic_cast<const TQXListItemActionButton*>(object);
            if (!button || !button->Visible() || !button->InstanceData() || !button->InstanceData()->Visible
                || !button->AppearanceData() || !button->AppearanceData()->ShowText
                || button->InstanceData()->Text.isEmpty() || !button->TextLayout())
                continue;
            ++looked;
            const TQXTextLayout& drawn = *button->TextLayout();
            const QString caption = button->InstanceData()->Text;
            const std::string where = scene.toStdString() + " caption " + caption.toStdString();
            EXPECT_EQ(drawn.DisplayText(), caption) << where;
            EXPECT_LE(drawn.TextSize().width(), drawn.MaxSize.width() + 1) << where;
            EXPECT_LE(drawn.TextSize().height(), drawn.MaxSize.height() + 1) << where;
        }
    EXPECT_GT(looked, 0) << scene.toStdString();
}

} // namespace

namespace {

// The close's question and the stop's log name a screen by its title: the
// screen shows it (in its header, its dialog or a caption), so the user knows
// which one is meant. A few screens show no title of their own, and the
// tiered-cost screens, which nothing opens, go back at once without a utility.
void ExpectTitleShown(QWidget* page, TViewEnum view, const QString& scene)
{
    static const QList<TViewEnum> untitled{TViewEnum::NotePhoto, TViewEnum::PhotoDevice, TViewEnum::Synchronize,
                                           TViewEnum::NewTieredCost, TViewEnum::ViewEditTieredCost};
    if (untitled.contains(view))
        return;
    const QString title = ScreenTitle(view);
    QStringList shown;
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->isVisible())
            shown << label->text();
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (button->isVisible())
            shown << button->text();
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(),
                            [&](const QString& text) { return text.contains(title, Qt::CaseInsensitive); }))
        << scene.toStdString() << ": \"" << title.toStdString() << "\" is not among "
        << shown.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

TEST(ScreenLayoutAudit, EveryRegisteredScreenAtBothWindowSizes)
{
    for (const QSize size : kWindowSizes) {
        auto f = std::make_unique<ApplicationWindow>();
        f->window.resize(size);
        // The screens as the program registered them, placeholders included.
        const QList<TViewEnum> views = f->app.presentationController()->RegisteredViews();
        EXPECT_GE(views.size(), 24);
        for (const TViewEnum view : views) {
            const QString scene = ViewName(view) + QLatin1Char(' ') + SizeText(size);
            SCOPED_TRACE(scene.toStdString());
            const auto present = [&] {
                // Home closes the file; the file's screens are opened on it again.
                static const QList<TViewEnum> withoutFile{TViewEnum::Welcome,      TViewEnum::Home,
                                                          TViewEnum::Account,      TViewEnum::Synchronize,
                                                          TViewEnum::Registration, TViewEnum::NewFileWithProgram};
                if (!withoutFile.contains(view) && f->app.CurrentFile() != f->made.file)
                    f->app.SetCurrentFile(f->made.file);
                try {
                    return f->app.presentationController()->PresentView(view);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "could not be shown: " << e.what();
                    return false;
                }
            };
            if (!present()) {
                // The screen before would not be left as it is (a new
                // schedule without hours): start again from a fresh window.
                f.reset();
                f = std::make_unique<ApplicationWindow>();
                f->window.resize(size);
                if (!present()) {
                    ADD_FAILURE() << "not shown";
                    continue;
                }
            }
            Settle();
            QWidget* page = f->window.ScreenPage(view);
            // The build number belongs to the start-up screens, never over a dialog.
            if (view == TViewEnum::NewOperatingSchedule || view == TViewEnum::CaseComplete
                || view == TViewEnum::NewTieredCost)
                for (QLabel* label : page->findChildren<QLabel*>())
                    EXPECT_FALSE(label->isVisible() && label->text().startsWith(QStringLiteral("Build")));
            if (view == TViewEnum::BuildingInfo) {
                // Amounts as an assessor types them off a large bill.
                if (auto* cost = page->findChild<TQuendraEdit*>(QStringLiteral("edtCostElectricity")))
                    cost->setText(QStringLiteral("13440.75"));
                if (auto* usage = page->findChild<TQuendraEdit*>(QStringLiteral("edtUsageElectricity")))
                    usage->setText(QStringLiteral("1254300.5"));
            }
            if (view == TViewEnum::ClientInfo) {
                // Editors, or one line saying why there are none.
                TClientInfo* frame = nullptr;
                for (QWidget* w : page->findChildren<QWidget*>())
                    if (!frame)
                        frame = dynamic_cast<TClientInfo*>(w);
                ASSERT_NE(frame, nullptr);
                const bool editors = !frame->layGeneratedContent->findChildren<QWidget*>().isEmpty();
                EXPECT_NE(editors, frame->lblNothingToShow->isVisible());
            }
            ExpectReadable(&f->window, scene);
            ExpectTitleShown(page, view, scene);
            if (view == TViewEnum::BuildingInfo)
                for (TQuendraEdit* edit : page->findChildren<TQuendraEdit*>())
                    edit->clear(); // leaves without a question about the rate
            if (view == TViewEnum::EditProposalNew)
                ExpectGroupLabelsOverTheirColumns(page, scene);
            if (view == TViewEnum::OperatingSchedules)
                for (TQXListView* list : page->findChildren<TQXListView*>())
                    if (list->isVisible())
                        ExpectRowButtonCaptionsWhole(*list, scene);
        }
    }
}

// Counts as a synchronization may bring them, the largest an area and an
// item hold: Home's figures line, the overview's Items tile and the
// proposal's incentive read whole at the window's narrowest, a total past
// the file's units in words.
TEST(ScreenLayoutAudit, LargeCountsReadWholeAtTheNarrowestWindow)
{
    ApplicationWindow f;
    f.window.resize(kWindowSizes.front());
    for (TIBF_Area* area : f.made.file->Areas()) {
        area->SetAreaCount(2147483647);
        for (TIBF_AreaItem* item : area->AreaItems())
            item->SetItemCount(2147483647);
    }
    {
        // Recommendations of 100000 units an area, within the file's units.
        TMeasuresEngine engine;
        engine.SetFile(f.made.file);
        for (const auto& measure : engine.GetMeasures()->items)
            for (const auto& transformation : measure->transformations)
                if (transformation->actionV1)
                    for (const auto& target : transformation->actionV1->targets)
                        target->count = 100000;
        engine.UpdateFile();
    }
    const QString beyond = QStringLiteral("more than 9,007,199,254,740,991");
    for (const TViewEnum view : {TViewEnum::Home, TViewEnum::CaseData, TViewEnum::EditProposalNew}) {
        const QString scene = ViewName(view) + QStringLiteral(" large counts ") + SizeText(kWindowSizes.front());
        SCOPED_TRACE(scene.toStdString());
        if (view != TViewEnum::Home)
            f.app.SetCurrentFile(f.made.file);
        ASSERT_TRUE(f.app.presentationController()->PresentView(view));
        Settle();
        QWidget* page = f.window.ScreenPage(view);
        if (view == TViewEnum::Home) {
            QStringList figures;
            for (TQXListView* list : page->findChildren<TQXListView*>())
                for (int i = 0; i < list->ItemCount(); ++i)
                    for (TQXListItemObject* object : list->ItemAt(i)->ItemList())
                        if (object->Name == QLatin1String("TextBottom"))
                            if (const auto* text = dynamic_cast<const TQXListItemText*>(object))
                                figures << text->Text();
            ASSERT_EQ(figures.size(), 1);
            EXPECT_TRUE(figures[0].startsWith(beyond + QChar(0x00A0) + QStringLiteral("Items")))
                << figures[0].toStdString();
        }
        if (view == TViewEnum::CaseData) {
            auto* items = page->findChild<QLabel*>(QStringLiteral("lblItems"));
            ASSERT_NE(items, nullptr);
            EXPECT_TRUE(items->text().contains(beyond)) << items->text().toStdString();
        }
        if (view == TViewEnum::EditProposalNew) {
            // The first funding source prices the items and grants its incentive.
            TProposalViewNew* proposals = page->findChild<TProposalViewNew*>();
            ASSERT_NE(proposals, nullptr);
            QComboBox* funding = proposals->cbFundingSource();
            ASSERT_GE(funding->count(), 1);
            funding->setCurrentIndex(0);
            emit funding->activated(0);
            Settle();
            auto* percentage = page->findChild<QLineEdit*>(QStringLiteral("edtIncentivePercentage"));
            auto* apply = page->findChild<QPushButton*>(QStringLiteral("btnApplyIncentive"));
            ASSERT_TRUE(percentage && apply);
            percentage->setText(QStringLiteral("90"));
            apply->click();
            Settle();
            auto* incentive = page->findChild<QLabel*>(QStringLiteral("lblIncentiveAmount"));
            ASSERT_NE(incentive, nullptr);
            EXPECT_GE(incentive->text().size(), 24) << incentive->text().toStdString();
        }
        ExpectReadable(&f.window, scene);
    }
}

namespace {

// An item of a mapped class, so its editors have captions.
struct MappedInventoryPopups : InventoryPopupsFile {
    MappedInventoryPopups()
    {
        auto* module = NewMappingModule(QStringLiteral("Recommended"));
        AddClassMapping(
            module, QStringLiteral("Lighting"),
            {{QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("string"), QStringLiteral("General")},
             {QStringLiteral("Fixture Type"), QStringLiteral("S1"), QStringLiteral("string"),
              QStringLiteral("General")},
             {QStringLiteral("Watts"), QStringLiteral("F1"), QStringLiteral("double"), QStringLiteral("Energy")}});
        kit.database.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }
    ~MappedInventoryPopups() { ResetClassMappingRegistries(); }
};

// The editor line captioned caption lies whole inside the scroll area's
// visible part, as the popup opens (unscrolled).
void ExpectEditorInView(QScrollArea& pane, const QString& caption, const QString& scene)
{
    const std::string where = scene.toStdString() + ": " + caption.toStdString();
    QWidget* line = nullptr;
    for (QLabel* label : pane.widget()->findChildren<QLabel*>())
        if (label->text() == caption && label->parentWidget())
            line = label->parentWidget()->parentWidget();
    ASSERT_NE(line, nullptr) << where;
    const QRect inPane(line->mapTo(pane.viewport(), QPoint(0, 0)), line->size());
    EXPECT_TRUE(pane.viewport()->rect().contains(inPane))
        << where << " at " << inPane.y() << ".." << inPane.bottom() << " of " << pane.viewport()->height();
}

// Every row in view shows its whole name within the row, or a shortened one
// whose whole name the list shows on hover.
void ExpectRowNamesReadable(TQXListView& list, const QString& scene)
{
    list.grab(); // lays out the rows in view
    int looked = 0;
    for (int i = 0; i < list.ItemCount(); ++i) {
        TQXListViewItem* row = list.ItemAt(i);
        TQXListItemText* name = row->HasObjects() ? row->Objects()->TextObject() : nullptr;
        if (!name || !name->TextLayout())
            continue; // not in view
        ++looked;
        const TQXTextLayout& drawn = *name->TextLayout();
        const std::string where = scene.toStdString() + " row " + row->Text().toStdString();
        EXPECT_LE(drawn.TextSize().height(), drawn.MaxSize.height() + 1) << where;
        EXPECT_LE(drawn.TextSize().width(), drawn.MaxSize.width() + 1) << where;
        if (drawn.DisplayText() == row->Text())
            continue;
        EXPECT_TRUE(drawn.DisplayText().endsWith(QChar(0x2026))) << where;
        EXPECT_EQ(list.ShortenedTextAt(name->LocalRect.center()), row->Text()) << where;
    }
    EXPECT_GT(looked, 0) << scene.toStdString();
}

} // namespace

TEST(ScreenLayoutAudit, InventoryPopupsAtBothWindowSizes)
{
    for (const QSize size : kWindowSizes) {
        const QString at = QLatin1Char(' ') + SizeText(size);
        {
            MappedInventoryPopups f;
            f.parent.resize(size);
            TAutomationDataRecommended request;
            request.jsonString = MappedItemText();
            request.note = QStringLiteral("Mount on the north wall");
            TPopupPtr<TPopupHost> popup = TInventoryPopups(f.kit.Context()).CreateRecommendedInfo(request);
            f.Open(*popup);
            ExpectReadable(&f.parent, QStringLiteral("Recommended Info") + at);

            TPopupPtr<TPopupHost> area = TInventoryPopups(f.kit.Context()).CreateAreaInfo(f.kitchen, f.kitchen->Name());
            popup.reset();
            f.Open(*area);
            ExpectReadable(&f.parent, QStringLiteral("Area Info") + at);
        }
        {
            InventoryPopupsFile f;
            f.parent.resize(size);
            auto date = MakePopup<TSubControllerAssessmentDateTime>(f.kit.Context());
            f.Open(*date);
            ExpectReadable(&f.parent, QStringLiteral("Assessment Date") + at);
            date.reset();

            auto materials = MakePopup<TSubControllerMaterialList>(f.kit.Context());
            materials->dto().currentFile = f.file;
            f.Open(*materials);
            // The file lists no materials: the grid says so.
            auto* empty = materials->View()->findChild<QLabel*>(QStringLiteral("lblEmpty"));
            ASSERT_NE(empty, nullptr);
            EXPECT_TRUE(empty->isVisible());
            EXPECT_EQ(empty->text(), TSubControllerMaterialList::kNoMaterialsText);
            ExpectReadable(&f.parent, QStringLiteral("Material List empty") + at);
        }
        {
            MappedItemInfo f;
            f.parent.resize(size);
            f.OpenByHash(f.SharedHash(), QStringList{f.made.areaIDs[0]}, true);
            ExpectReadable(&f.parent, QStringLiteral("Item Info") + at);
            f.popup->View()->btnRecommendations()->click();
            // Catalog names as long as the real ones.
            f.popup->View()->ShowReplacementRows(RecommendSearchRows(
                {},
                {QStringLiteral("LED A19 Omnidirectional Lamp 9W 2700K Dimmable"),
                 QStringLiteral("LED Troffer Retrofit Kit 2x4 40W 4000K"), QStringLiteral("LED A19 9W")}));
            const QString scene = QStringLiteral("Item Info with replacements") + at;
            ExpectReadable(&f.parent, scene);
            ExpectRowNamesReadable(*f.popup->View()->lvItems(), scene);
            // What the assessor changes most shows without scrolling, beside
            // or over at least two whole replacement rows.
            for (const QString& caption : {QStringLiteral("Name"), kHoursCaption, kDemandCaption})
                ExpectEditorInView(*f.popup->View()->scrollGeneratedContent(), caption, scene);
            EXPECT_GE(f.popup->View()->lvItems()->height(),
                      TSubViewFrmItemInfo::kListRowsBelowMinimum * TSubViewFrmItemInfo::kRowHeight)
                << scene.toStdString();
        }
    }
}

TEST(ScreenLayoutAudit, ProposalPopupsAtBothWindowSizes)
{
    for (const QSize size : kWindowSizes) {
        const QString at = QLatin1Char(' ') + SizeText(size);
        InventoryPopupsFile f;
        f.parent.resize(size);
        auto cost = MakePopup<TSubControllerProposalItemCost>(f.kit.application);
        cost->Data().title = QStringLiteral("LED Troffer 2x4 40W 4000K");
        cost->Data().priceMaterial = 1234.5;
        cost->Data().priceLabor = 158.75;
        cost->Data().costMaterial = 158.75;
        cost->Data().costLabor = 98765.43;
        cost->Data().taxMaterial = 12.5;
        cost->Data().taxInstallation = 3.25;
        f.Open(*cost);
        ExpectReadable(&f.parent, QStringLiteral("Cost and price") + at);
        cost.reset();

        auto filter = MakePopup<TSubControllerProposalFilter>(f.file);
        f.Open(*filter);
        ExpectReadable(&f.parent, QStringLiteral("Class Type Filter") + at);
    }
}

// Every popup class the program has, opened at both window sizes.
TEST(ScreenLayoutAudit, EveryPopupAtBothWindowSizes)
{
    QStringList opened;
    for (const TPopupOpener& opener : PopupOpeners())
        opened << QString::fromLatin1(opener.className);
    const QStringList popups = PopupClassesInSource();
    EXPECT_GE(popups.size(), 25);
    for (const QString& popup : popups)
        EXPECT_TRUE(opened.contains(popup)) << popup.toStdString() << " has no opener in the layout audit";

    for (const QSize size : kWindowSizes) {
        EveryPopupFile f;
        f.parent.resize(size);
        for (const TPopupOpener& opener : PopupOpeners()) {
            const QString scene = QString::fromLatin1(opener.scene) + QLatin1Char(' ') + SizeText(size);
            SCOPED_TRACE(scene.toStdString());
            TPopupPtr<TPopupHost> popup;
            try {
                popup = opener.make(f);
                ASSERT_TRUE(popup != nullptr);
                popup->OnClose = [](TPopupHost*) {};
                popup->Present(&f.parent);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "could not be opened: " << e.what();
                continue;
            }
            ExpectReadable(&f.parent, scene);
            popup.reset();
            f.kit.scheduler.RunAll();
        }
    }
}

namespace {

// Every box that takes a number on the screen under `top`: each is a number
// entry (a box taking numbers without one would drop a refused key
// silently), and "12,5", "1,000" or "1 000" typed into it reads as the box
// read before, with the message shown; "12.5" reads as typed where the box
// takes decimals. Returns how many boxes were typed into.
int ExpectNumberBoxesTakeNumbersAlike(QWidget* top, const QString& scene)
{
    Settle();
    const auto inside = [top](const QWidget* w) { return w && w->isVisibleTo(top) && top->isAncestorOf(w); };
    for (QLineEdit* edit : top->findChildren<QLineEdit*>()) {
        const bool takesNumbers = edit->validator() != nullptr
            || (edit->inputMethodHints() & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly));
        if (inside(edit) && takesNumbers && !qobject_cast<QDateTimeEdit*>(edit->parentWidget()))
            EXPECT_NE(TNumberEntry::Of(edit), nullptr)
                << scene.toStdString() << " " << edit->objectName().toStdString() << " takes numbers on its own";
    }
    struct TypedCase {
        QString typed;
        bool decimal;
    };
    const QList<TypedCase> cases = {{"12,5", false}, {"1,000", false}, {"1 000", false}, {"12.5", true}};
    int typedInto = 0;
    for (TNumberEntry* entry : TNumberEntry::All()) {
        if (!inside(entry->Box()) || !entry->Box()->isEnabled() || entry->Edit()->isReadOnly())
            continue;
        ++typedInto;
        QLineEdit* edit = entry->Edit();
        const QString before = edit->text();
        const QString read = entry->NumberText();
        const bool takesDecimals = entry->Takes().contains(QLatin1Char('.'));
        for (const TypedCase& c : cases) {
            SCOPED_TRACE((scene + QLatin1Char(' ') + edit->objectName() + QLatin1Char(' ') + c.typed).toStdString());
            edit->setText(before);
            edit->selectAll();
            QWidget* target = qobject_cast<QAbstractSpinBox*>(entry->Box()) ? entry->Box() : edit;
            for (const QChar ch : c.typed) {
                QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
                QApplication::sendEvent(target, &press);
            }
            const bool taken = c.decimal && takesDecimals;
            EXPECT_EQ(edit->text(), c.typed);
            EXPECT_EQ(entry->NumberText(), taken ? c.typed : read);
            EXPECT_EQ(entry->RefusalText().isEmpty(), taken);
        }
        edit->setText(before);
    }
    return typedInto;
}

} // namespace

// Every box that takes a number, on every screen and popup the program has,
// takes it alike.
TEST(ScreenLayoutAudit, EveryNumberBoxTakesNumbersAlike)
{
    int typedInto = 0;
    {
        auto f = std::make_unique<ApplicationWindow>();
        f->window.resize(kWindowSizes.front());
        for (const TViewEnum view : f->app.presentationController()->RegisteredViews()) {
            const auto present = [&] {
                if (view != TViewEnum::Welcome && view != TViewEnum::Home && f->app.CurrentFile() != f->made.file)
                    f->app.SetCurrentFile(f->made.file);
                try {
                    return f->app.presentationController()->PresentView(view);
                } catch (const std::exception&) {
                    return false; // the layout audit reports a screen that cannot be shown
                }
            };
            if (!present()) {
                // The screen before would not be left: start again from a
                // fresh window, made once the old one has gone.
                f.reset();
                f = std::make_unique<ApplicationWindow>();
                f->window.resize(kWindowSizes.front());
                if (!present())
                    continue;
            }
            typedInto += ExpectNumberBoxesTakeNumbersAlike(&f->window, ViewName(view));
        }
    }
    EveryPopupFile f;
    f.parent.resize(kWindowSizes.front());
    for (const TPopupOpener& opener : PopupOpeners()) {
        TPopupPtr<TPopupHost> popup;
        try {
            popup = opener.make(f);
            popup->OnClose = [](TPopupHost*) {};
            popup->Present(&f.parent);
        } catch (const std::exception&) {
            continue;
        }
        typedInto += ExpectNumberBoxesTakeNumbersAlike(&f.parent, QString::fromLatin1(opener.scene));
        popup.reset();
        f.kit.scheduler.RunAll();
    }
    // Building info's bills, the schedules' hours, the tiered costs, the
    // proposals' percentages, the cost and incentive boxes, and more.
    EXPECT_GE(typedInto, 20);
}

namespace {

// The texts typed into every number box: the slips seen in use, then a
// seeded mix of what a keyboard gives (digits, points, commas, spaces,
// signs, exponents, other scripts' digits and minus signs).
QStringList TypedTexts()
{
    QStringList texts{QStringLiteral("12,5"),
                      QStringLiteral("1,000"),
                      QStringLiteral("1 000"),
                      QStringLiteral("1.2.5"),
                      QStringLiteral("12.345"),
                      QStringLiteral("1000000000"),
                      QStringLiteral("3000000000"),
                      QStringLiteral("-3"),
                      QStringLiteral("+4"),
                      QStringLiteral("1e5"),
                      QStringLiteral("abc"),
                      QString(),
                      QStringLiteral("."),
                      QStringLiteral("+"),
                      QStringLiteral("-"),
                      QStringLiteral("1-2"),
                      QStringLiteral("12."),
                      QStringLiteral(".5"),
                      QStringLiteral("7"),
                      QStringLiteral("0"),
                      QStringLiteral("12.5"),
                      QStringLiteral("0.25"),
                      QString(QChar(0x0663)) + QChar(0x0667), // Arabic-Indic "37"
                      QString(QChar(0x2212)) + QLatin1Char('3'), // the typographic minus
                      QString(QChar(0xFF11)) + QChar(0xFF12), // full-width "12"
                      QString(40, QLatin1Char('9'))};
    const QString keys = QStringLiteral("0123456789012345.., -+eE") + QChar(0x0665) + QChar(0x2212);
    std::mt19937 random(109);
    for (int i = 0; i < 14; ++i) {
        QString text;
        const int length = 1 + int(random() % 12);
        for (int k = 0; k < length; ++k)
            text += keys[int(random() % keys.size())];
        texts << text;
    }
    return texts;
}

// What a box of these limits holds for a text, read as plainly as a person
// reads it: ASCII digits with at most one '.' and a leading sign, nothing
// else; within the box's decimals, sign and range. Empty: nothing, where the
// box takes nothing.
struct THeld {
    bool held = false;
    double value = 0;
};
THeld PlainNumberHeld(const QString& text, bool decimals, int maxDecimals, bool sign, double minimum, double maximum,
                      bool takesEmpty)
{
    if (text.isEmpty())
        return {takesEmpty, 0};
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!plain.match(text).hasMatch())
        return {};
    if (!sign && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')))
        return {};
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && (!decimals || (maxDecimals >= 0 && text.size() - point - 1 > maxDecimals)))
        return {};
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < minimum || value > maximum)
        return {};
    return {true, value};
}

void SendKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void SendFocus(QWidget* target, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(target, &event);
}

// Every number box shown under top, the keys that step a spin box (Up,
// Down, PageUp, PageDown) and the wheel, with the focus and without: the
// box shows what it showed, reads as it read and says nothing. Returns the
// boxes tried.
int ExpectNoGestureChangesANumber(QWidget* top, const QString& scene)
{
    Settle();
    QApplication::setActiveWindow(top->window());
    const auto wheel = [](QWidget* target, int delta) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    struct Gesture {
        const char* name;
        bool focused;
        std::function<void(QWidget* box, QLineEdit* edit)> send;
    };
    const Gesture gestures[] = {
        {"Up", true, [](QWidget* box, QLineEdit*) { SendKey(box, Qt::Key_Up, QString()); }},
        {"Down", true, [](QWidget* box, QLineEdit*) { SendKey(box, Qt::Key_Down, QString()); }},
        {"PageUp", true, [](QWidget* box, QLineEdit*) { SendKey(box, Qt::Key_PageUp, QString()); }},
        {"PageDown", true, [](QWidget* box, QLineEdit*) { SendKey(box, Qt::Key_PageDown, QString()); }},
        {"wheel down, focused", true, [wheel](QWidget*, QLineEdit* edit) { wheel(edit, -120); }},
        {"wheel up, focused", true, [wheel](QWidget*, QLineEdit* edit) { wheel(edit, 120); }},
        {"wheel down, unfocused", false, [wheel](QWidget*, QLineEdit* edit) { wheel(edit, -120); }},
    };
    int tried = 0;
    for (TNumberEntry* entry : TNumberEntry::All()) {
        QWidget* box = entry->Box();
        if (!top->isAncestorOf(box) || !box->isVisibleTo(top) || !box->isEnabled())
            continue;
        ++tried;
        QLineEdit* edit = entry->Edit();
        for (const Gesture& g : gestures) {
            SCOPED_TRACE((scene + QLatin1Char(' ') + box->objectName() + QLatin1Char(' ')).toStdString() + g.name);
            const QString shown = edit->text();
            const QString reads = entry->NumberText();
            if (g.focused) {
                box->setFocus();
                SendFocus(box, QEvent::FocusIn);
            } else {
                box->clearFocus();
                SendFocus(box, QEvent::FocusOut);
            }
            g.send(box, edit);
            EXPECT_EQ(edit->text(), shown);
            EXPECT_EQ(entry->NumberText(), reads);
            EXPECT_FALSE(entry->HoldsRefused());
            EXPECT_TRUE(entry->RefusalText().isEmpty());
        }
        box->clearFocus();
        SendFocus(box, QEvent::FocusOut);
    }
    return tried;
}

// Every number box shown under top, each typed into with every text and then
// left (the focus moved on): the box never changes the typed text; a text
// it can hold is the number it holds, exactly; any other stays as typed,
// marked, the box keeps its number, and the screen's own Done or leave
// (`refusesToAct`: true when it did not act) shows the box's message again
// and does nothing. Returns how many boxes were typed into.
int ExpectEveryNumberBoxKeepsWhatIsTyped(QWidget* top, const QString& scene, const std::function<bool()>& refusesToAct)
{
    Settle();
    const auto inside = [top](const QWidget* w) { return w && w->isVisibleTo(top) && top->isAncestorOf(w); };
    static const QStringList texts = TypedTexts();
    int typedInto = 0;
    for (TNumberEntry* entry : TNumberEntry::All()) {
        if (!inside(entry->Box()) || !entry->Box()->isEnabled() || entry->Edit()->isReadOnly())
            continue;
        ++typedInto;
        QLineEdit* edit = entry->Edit();
        auto* spin = dynamic_cast<TQuendraNumberBox*>(entry->Box());
        QWidget* target = spin ? static_cast<QWidget*>(spin) : edit;
        const QString textBefore = edit->text();
        const double valueBefore = spin ? spin->value() : 0;
        const QString readBefore = entry->NumberText();
        const TNumberRule& rule = entry->Rule();
        for (const QString& typed : texts) {
            const std::string where
                = (scene + QLatin1Char(' ') + edit->objectName() + QLatin1Char(' ')
                   + (spin ? QStringLiteral("(number box) ") : QString()) + QLatin1Char('"') + typed + QLatin1Char('"'))
                      .toStdString();
            SCOPED_TRACE(where);
            edit->setText(textBefore);
            if (spin)
                spin->setValue(valueBefore);
            SendFocus(target, QEvent::FocusIn);
            edit->selectAll();
            if (typed.isEmpty())
                SendKey(target, Qt::Key_Backspace, QString());
            for (const QChar ch : typed)
                SendKey(target, ch.unicode() < 0x80 ? ch.toUpper().unicode() : Qt::Key_unknown, QString(ch));
            if (edit->text() != typed) {
                ADD_FAILURE() << "a key was dropped or changed while typing: " << edit->text().toStdString();
                continue;
            }
            SendFocus(target, QEvent::FocusOut);
            const THeld held = spin
                ? PlainNumberHeld(typed, spin->TypedDecimals() > 0, spin->TypedDecimals(), spin->TypedMinimum() < 0,
                                  spin->TypedMinimum(), spin->TypedMaximum(), false)
                : PlainNumberHeld(typed, rule.decimals, rule.maxDecimals, rule.sign, rule.minimum, rule.maximum,
                                  rule.takesEmpty);
            if (held.held) {
                EXPECT_FALSE(entry->HoldsRefused());
                if (spin) {
                    // Shown in the box's own form ("12.50"), the same number.
                    EXPECT_EQ(edit->text().toDouble(), held.value) << edit->text().toStdString();
                    EXPECT_EQ(spin->value(), held.value);
                    EXPECT_EQ(spin->GetRealValue(), held.value);
                } else {
                    EXPECT_EQ(edit->text(), typed);
                    EXPECT_EQ(entry->NumberText(), typed);
                }
                continue;
            }
            EXPECT_EQ(edit->text(), typed) << "the box changed a text it cannot hold";
            EXPECT_TRUE(entry->HoldsRefused());
            if (spin) {
                EXPECT_EQ(spin->value(), valueBefore);
                EXPECT_EQ(spin->GetRealValue(), valueBefore);
            } else {
                EXPECT_EQ(entry->NumberText(), readBefore);
            }
            EXPECT_TRUE(refusesToAct()) << "Done or leave acted on a refused text";
            EXPECT_FALSE(entry->RefusalText().isEmpty()) << "Done or leave did not say why";
            EXPECT_EQ(edit->text(), typed);
        }
        edit->setText(textBefore);
        if (spin)
            spin->setValue(valueBefore);
    }
    return typedInto;
}

} // namespace

// Every number box of every screen and popup the program has, typed into
// with a generator's texts, left, then the screen's Done or leave: what is
// held is exactly the number typed, or nothing changes and the box says why.
TEST(ScreenLayoutAudit, EveryNumberBoxHoldsTheNumberTypedOrSaysWhy)
{
    int typedInto = 0;
    {
        auto f = std::make_unique<ApplicationWindow>();
        f->window.resize(kWindowSizes.front());
        for (const TViewEnum view : f->app.presentationController()->RegisteredViews()) {
            const auto present = [&] {
                if (view != TViewEnum::Welcome && view != TViewEnum::Home && f->app.CurrentFile() != f->made.file)
                    f->app.SetCurrentFile(f->made.file);
                try {
                    return f->app.presentationController()->PresentView(view);
                } catch (const std::exception&) {
                    return false; // the layout audit reports a screen that cannot be shown
                }
            };
            if (!present()) {
                f.reset();
                f = std::make_unique<ApplicationWindow>();
                f->window.resize(kWindowSizes.front());
                if (!present())
                    continue;
            }
            const TViewEnum away = view == TViewEnum::Home ? TViewEnum::Account : TViewEnum::Home;
            TPresentationController& screens = *f->app.presentationController();
            typedInto += ExpectEveryNumberBoxKeepsWhatIsTyped(&f->window, ViewName(view), [&] {
                const bool left = screens.PresentView(away);
                return !left && screens.CurrentView() == view;
            });
        }
    }
    EveryPopupFile f;
    f.parent.resize(kWindowSizes.front());
    for (const TPopupOpener& opener : PopupOpeners()) {
        TPopupPtr<TPopupHost> popup;
        try {
            popup = opener.make(f);
            popup->OnClose = [](TPopupHost*) {};
            popup->Present(&f.parent);
        } catch (const std::exception&) {
            continue;
        }
        TPopupHost* host = popup.get();
        typedInto += ExpectEveryNumberBoxKeepsWhatIsTyped(&f.parent, QString::fromLatin1(opener.scene), [host] {
            host->Done();
            return !host->IsClosed();
        });
        popup.reset();
        f.kit.scheduler.RunAll();
    }
    EXPECT_GE(typedInto, 20);
}

// The cost popup as the assessor uses it: a text typed into Material Cost,
// a tap into the next box, then Apply and Done. "12,5", "1.2.5" and
// "12.345" stay as typed, Apply and Done say why and do nothing, and the
// cost stays 38; "12.5" is taken as 12.5 and stored so.
TEST(ScreenLayoutAudit, TheCostPopupStoresTheNumberTypedOrNothing)
{
    struct Case {
        QString typed;
        bool taken;
    };
    for (const Case& c : {Case{"12,5", false}, Case{"1,000", false}, Case{"1.2.5", false}, Case{"12.345", false},
                          Case{"1000000000", false}, Case{"-3", false}, Case{"12.5", true}}) {
        SCOPED_TRACE(c.typed.toStdString());
        InventoryPopupsFile f;
        auto cost = MakePopup<TSubControllerProposalItemCost>(f.kit.application);
        cost->Data().title = QStringLiteral("LED Troffer 2x4 40W 4000K");
        cost->Data().priceMaterial = 45.6;
        cost->Data().costMaterial = 38;
        bool closed = false;
        f.Open(*cost);
        cost->OnClose = [&closed](TPopupHost*) { closed = true; };
        auto* materialCost = f.parent.findChild<TQuendraNumberBox*>(QStringLiteral("nbMaterialCost"));
        auto* laborCost = f.parent.findChild<TQuendraNumberBox*>(QStringLiteral("nbLaborCost"));
        auto* materialPrice = f.parent.findChild<TQuendraNumberBox*>(QStringLiteral("nbMaterialPrice"));
        auto* applyMargin = f.parent.findChild<QAbstractButton*>(QStringLiteral("btnApplyMargin"));
        auto* done = f.parent.findChild<QAbstractButton*>(QStringLiteral("btnDone"));
        ASSERT_TRUE(materialCost && laborCost && materialPrice && applyMargin && done);
        materialCost->setFocus();
        SendFocus(materialCost, QEvent::FocusIn);
        materialCost->selectAll();
        for (const QChar ch : c.typed)
            SendKey(materialCost, ch.unicode(), QString(ch));
        // The tap into the next box.
        laborCost->setFocus();
        SendFocus(materialCost, QEvent::FocusOut);
        SaveAuditScreenshot(&f.parent, QStringLiteral("Cost popup ") + c.typed + QStringLiteral(" left"));
        if (c.taken) {
            EXPECT_EQ(materialCost->value(), 12.5);
            applyMargin->click();
            EXPECT_NE(materialPrice->value(), 45.6); // priced from 12.5
            done->click();
            EXPECT_TRUE(closed);
            EXPECT_EQ(cost->Data().costMaterial, 12.5);
            continue;
        }
        EXPECT_EQ(TNumberEntry::Of(materialCost)->Edit()->text(), c.typed);
        EXPECT_EQ(materialCost->value(), 38);
        applyMargin->click();
        EXPECT_EQ(materialPrice->value(), 45.6) << "Apply priced from a refused text";
        EXPECT_FALSE(materialCost->RefusalText().isEmpty());
        done->click();
        SaveAuditScreenshot(&f.parent, QStringLiteral("Cost popup ") + c.typed + QStringLiteral(" Done"));
        EXPECT_FALSE(closed) << "Done closed with a refused text";
        EXPECT_FALSE(materialCost->RefusalText().isEmpty());
        EXPECT_EQ(cost->Data().costMaterial, 38);
        EXPECT_EQ(TNumberEntry::Of(materialCost)->Edit()->text(), c.typed);
    }
}

// The proposals screen's Apply buttons with a refused text beside them:
// the box says why and nothing is applied (no question is asked).
TEST(ScreenLayoutAudit, ApplyWithARefusedTextAppliesNothing)
{
    ApplicationWindow f;
    f.window.resize(kWindowSizes.back());
    ASSERT_TRUE(f.app.presentationController()->PresentView(TViewEnum::EditProposalNew));
    Settle();
    QWidget* page = f.window.ScreenPage(TViewEnum::EditProposalNew);
    for (const auto& [editName, buttonName] : {std::pair{"edtMargin", "btnApplyMargin"},
                                               {"edtTax", "btnApplyTax"},
                                               {"edtIncentivePercentage", "btnApplyIncentive"}}) {
        SCOPED_TRACE(editName);
        auto* edit = page->findChild<QLineEdit*>(QString::fromLatin1(editName));
        auto* apply = page->findChild<QAbstractButton*>(QString::fromLatin1(buttonName));
        ASSERT_TRUE(edit && apply);
        if (!edit->isVisibleTo(page) || !apply->isEnabled())
            continue;
        const QString before = edit->text();
        edit->selectAll();
        for (const QChar ch : QStringLiteral("12,5"))
            SendKey(edit, ch.unicode(), QString(ch));
        const qsizetype asked = f.prompts.Texts().size();
        apply->click();
        EXPECT_EQ(f.prompts.Texts().size(), asked) << "Apply acted on a refused text";
        EXPECT_FALSE(TNumberEntry::Of(edit)->RefusalText().isEmpty());
        EXPECT_EQ(edit->text(), QStringLiteral("12,5"));
        edit->setText(before);
    }
}

// The proposed-item grid's "used" tick beside a refused Margin: the tick
// does not change, nothing is marked to be stored, the box says why; once
// mended, the tick acts.
TEST(ScreenLayoutAudit, TheUsedTickBesideARefusedTextChangesNothing)
{
    ApplicationWindow f;
    f.window.resize(768, 800);
    TPresentationController& screens = *f.app.presentationController();
    ASSERT_TRUE(screens.PresentView(TViewEnum::CaseData));
    ASSERT_TRUE(screens.PresentView(TViewEnum::EditProposalNew));
    Settle();
    QWidget* page = f.window.ScreenPage(TViewEnum::EditProposalNew);
    TControllerProposalNew& controller = page->findChild<TProposalViewNew*>()->Controller();
    auto* margin = page->findChild<QLineEdit*>(QStringLiteral("edtMargin"));
    auto* grid = page->findChild<QTableView*>(QStringLiteral("grdProposedItems"));
    ASSERT_TRUE(margin && grid);
    ASSERT_NE(controller.ProposedItemRow(0), nullptr);
    const bool used = controller.ProposedItemRow(0)->use;
    const qint64 written = sqlite3_total_changes64(f.Om().Connection().Handle());
    const auto tick = [&] { Click(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center()); };
    margin->setFocus();
    margin->selectAll();
    for (const QChar ch : QStringLiteral("0,12"))
        SendKey(margin, ch.unicode(), QString(ch));
    tick();
    QApplication::processEvents();
    SaveAuditScreenshot(&f.window, QStringLiteral("Used tick beside a refused margin"));
    EXPECT_EQ(controller.ProposedItemRow(0)->use, used);
    EXPECT_FALSE(controller.IsModified());
    EXPECT_EQ(sqlite3_total_changes64(f.Om().Connection().Handle()), written);
    EXPECT_FALSE(TNumberEntry::Of(margin)->RefusalText().isEmpty());
    EXPECT_TRUE(margin->hasFocus());
    EXPECT_FALSE(screens.Back()) << "left with a refused text";
    margin->selectAll();
    for (const QChar ch : QStringLiteral("15"))
        SendKey(margin, ch.unicode(), QString(ch));
    tick();
    EXPECT_NE(controller.ProposedItemRow(0)->use, used);
}

// The proposals page marked changed (as after a cost popup's Done), with a
// refused Margin or Incentive: another tab pressed, Ctrl+Tab, another
// funding source chosen (the box pressed, or its list once shown) show and
// refill nothing; the refused text stays with its words.
TEST(ScreenLayoutAudit, ATabSwitchOrAChoiceKeepsARefusedText)
{
    ApplicationWindow f;
    f.window.resize(768, 800);
    TPresentationController& screens = *f.app.presentationController();
    ASSERT_TRUE(screens.PresentView(TViewEnum::CaseData));
    ASSERT_TRUE(screens.PresentView(TViewEnum::EditProposalNew));
    Settle();
    QWidget* page = f.window.ScreenPage(TViewEnum::EditProposalNew);
    TProposalViewNew* view = page->findChild<TProposalViewNew*>();
    ASSERT_NE(view, nullptr);
    TControllerProposalNew& controller = view->Controller();
    QTabWidget* tabs = view->Tabs();
    QComboBox* funding = view->cbFundingSource();
    ASSERT_GE(tabs->count(), 2);
    ASSERT_GE(funding->count(), 2);
    QLineEdit* focused = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> acts{
        {"another tab pressed", [&] { Click(tabs->tabBar(), tabs->tabBar()->tabRect(1).center()); }},
        {"Ctrl+Tab",
         [&] {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
             QApplication::sendEvent(focused, &key);
         }},
        {"another funding source",
         [&] {
             Click(funding, funding->rect().center());
             if (!funding->view()->isVisible())
                 funding->showPopup();
             const QModelIndex other = funding->model()->index(funding->currentIndex() == 0 ? 1 : 0, 0);
             Click(funding->view()->viewport(), funding->view()->visualRect(other).center());
             funding->hidePopup();
         }},
    };
    for (const char* name : {"edtMargin", "edtIncentivePercentage"}) {
        auto* edit = page->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr);
        for (const auto& [act, perform] : acts) {
            SCOPED_TRACE(std::string(name) + ", " + act);
            QApplication::setActiveWindow(&f.window);
            tabs->setCurrentIndex(0);
            Settle();
            ASSERT_TRUE(edit->isVisible());
            controller.SetModified();
            const QString before = edit->text();
            focused = edit;
            edit->setFocus();
            edit->selectAll();
            for (const QChar ch : QStringLiteral("0,12"))
                SendKey(edit, ch.unicode(), QString(ch));
            const QString source = funding->currentText();
            perform();
            QApplication::processEvents();
            // A closed list leaves its own window active here (no window
            // manager): the screen is made active again, as a tap on it would.
            QApplication::setActiveWindow(&f.window);
            EXPECT_EQ(tabs->currentIndex(), 0);
            EXPECT_EQ(funding->currentText(), source);
            EXPECT_EQ(edit->text(), QStringLiteral("0,12"));
            EXPECT_TRUE(TNumberEntry::Of(edit)->HoldsRefused());
            EXPECT_FALSE(TNumberEntry::Of(edit)->RefusalText().isEmpty());
            EXPECT_TRUE(edit->hasFocus());
            edit->setText(before);
        }
    }
}

namespace {

// Stored numbers a box cannot show in its own form, and one it would not
// let be typed: more decimals than a box takes, 17 significant digits, the
// exponent forms of the stored text (below 1e-5, from 1e15 up) and a
// negative in a box that takes no sign.
const double kManyDecimals = 2.6565;
const double kMoreDecimals = 18.27925;
const double kSeventeenDigits = 123.12345678901235;
const double kTiny = 1e-6;
const double kHuge = 1e15;
const double kNegative = -3;

// Every number the device holds, exactly, by table, row and column; the
// stamps a leave writes (dates, the file's state) and the device's settings
// (the choices a screen keeps) left out.
std::map<QString, QString> StoredNumbers(qern::orm::TSqliteConnection& connection)
{
    std::map<QString, QString> numbers;
    QStringList tables;
    for (auto st = connection.Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
         st->Step();)
        tables << st->ColumnText(0);
    for (const QString& table : tables) {
        // A leave that saves dates its file and marks it changed (its dates
        // are left out below for the same reason): numbers are what counts here.
        if (table.startsWith(QLatin1String("QXSettings")) || table == QLatin1String("QXFileState"))
            continue;
        QStringList columns;
        for (auto st = connection.Prepare(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
             st->Step();)
            if (!st->ColumnText(0).contains(QLatin1String("Date"), Qt::CaseInsensitive)
                && st->ColumnText(0) != QLatin1String("FileState"))
                columns << st->ColumnText(0);
        if (columns.isEmpty())
            continue;
        QStringList selected{QStringLiteral("rowid")};
        for (const QString& column : columns)
            selected << QStringLiteral("typeof(\"%1\")").arg(column) << QStringLiteral("\"%1\"").arg(column);
        auto st
            = connection.Prepare(QStringLiteral("SELECT %1 FROM \"%2\"").arg(selected.join(QLatin1Char(',')), table));
        while (st->Step())
            for (int c = 0; c < columns.size(); ++c) {
                const QString type = st->ColumnText(1 + 2 * c);
                const QString key = table + QLatin1Char('.') + columns[c] + QLatin1Char('#') + st->ColumnText(0);
                if (type == QLatin1String("real"))
                    numbers[key] = qern::ExactFloatText(st->ColumnDouble(2 + 2 * c));
                else if (type == QLatin1String("integer"))
                    numbers[key] = QString::number(st->ColumnInt64(2 + 2 * c));
            }
    }
    return numbers;
}

// What changed between two takes, one line each.
QStringList NumbersChanged(const std::map<QString, QString>& before, const std::map<QString, QString>& after)
{
    QStringList changed;
    for (const auto& [key, value] : before) {
        const auto found = after.find(key);
        if (found == after.end())
            changed << key + QStringLiteral(": ") + value + QStringLiteral(" -> gone");
        else if (found->second != value)
            changed << key + QStringLiteral(": ") + value + QStringLiteral(" -> ") + found->second;
    }
    for (const auto& [key, value] : after)
        if (!before.count(key))
            changed << key + QStringLiteral(": new ") + value;
    return changed;
}

// The numbers an assessor meets in boxes, set to the awkward values above
// and stored, the items' hashes taken anew as the program takes them: each
// area's sizes, each item's hours, demand, counts, costs and generic
// columns, the file's schedules.
void SeedAwkwardNumbers(TIBF_File& file, IApplicationContext& application, qern::orm::TObjectManager& objects)
{
    file.SetDefault_Operating_Schedule(kMoreDecimals);
    for (TIBF_OperatingSchedule* schedule : file.Operating_Schedules())
        schedule->SetHoursPerYearInPeak(kSeventeenDigits);
    for (TIBF_Area* area : file.Areas()) {
        area->SetWidth(kManyDecimals);
        area->SetDepth(kSeventeenDigits);
        area->SetHeight(kTiny);
        for (TIBF_AreaItem* item : area->AreaItems()) {
            item->SetOperating_Schedule(kSeventeenDigits);
            item->SetOperating_ScheduleInPeak(kHuge);
            item->SetEnergyConsumptionRateElectricity(kNegative);
            item->SetItemCount(int(kNegative));
            item->SetI(1, int(kNegative));
            item->SetF(1, kTiny);
            item->SetF(2, kHuge);
            item->SetMaterialCost(kManyDecimals);
            item->SetLaborCost(kMoreDecimals);
            application.UpdateHash(item, true, false);
        }
        application.UpdateHash(area, true, false);
    }
    application.UpdateHash(&file, true, false);
    objects.Flush();
}

} // namespace

// Every registered screen and every popup class, opened over stored numbers
// no box could show in its own form and left (Done, or the screen's leave)
// with nothing typed: every stored number stays as it was, exactly. A box
// is given the stored number and gives back exactly that number.
TEST(ScreenLayoutAudit, NothingTypedLeavesEveryStoredNumberAsItWas)
{
    // No key and no wheel over a number box changes it either.
    int gestured = 0;
    {
        // A screen that will not be left for a reason of its own (a new
        // schedule without a name) is left with the application.
        const auto seeded = [] {
            auto f = std::make_unique<ApplicationWindow>();
            f->window.resize(kWindowSizes.front());
            SeedAwkwardNumbers(*f->made.file, f->app, *f->app.Database()->ObjectManager());
            return f;
        };
        auto f = seeded();
        const QList<TViewEnum> views = f->app.presentationController()->RegisteredViews();
        for (const TViewEnum view : views) {
            SCOPED_TRACE(ViewName(view).toStdString());
            TPresentationController& screens = *f->app.presentationController();
            if (view != TViewEnum::Welcome && view != TViewEnum::Home && f->app.CurrentFile() != f->made.file)
                f->app.SetCurrentFile(f->made.file);
            qern::orm::TSqliteConnection& connection = f->app.Database()->ObjectManager()->Connection();
            const auto before = StoredNumbers(connection);
            try {
                if (!screens.PresentView(view))
                    continue;
            } catch (const std::exception&) {
                continue; // the layout audit reports a screen that cannot be shown
            }
            Settle();
            gestured += ExpectNoGestureChangesANumber(f->window.ScreenPage(view), ViewName(view));
            const TViewEnum away = view == TViewEnum::Home ? TViewEnum::Account : TViewEnum::Home;
            const bool left = screens.PresentView(away);
            Settle();
            EXPECT_EQ(TNumberEntry::RefusedIn(&f->window), nullptr) << "a stored number alone was refused";
            EXPECT_EQ(NumbersChanged(before, StoredNumbers(connection)).join(QLatin1Char('\n')).toStdString(), "");
            if (!left) {
                f.reset();
                f = seeded();
            }
        }
    }
    EveryPopupFile f;
    f.parent.resize(kWindowSizes.front());
    const QString sharedHash = f.SharedHash();
    SeedAwkwardNumbers(*f.made.file, f.kit.application, *f.kit.database.ObjectManager());
    // The shared items were changed alike: the openers find them by their new hash.
    for (QString& hash : f.made.sharedHashes)
        if (hash == sharedHash)
            hash = f.Shared(0)->AreaItemHashID();
    f.existing.itemHash = f.SharedHash();
    QStringList opened;
    qern::orm::TSqliteConnection& connection = f.kit.database.ObjectManager()->Connection();
    for (const TPopupOpener& opener : PopupOpeners()) {
        SCOPED_TRACE(opener.scene);
        TPopupPtr<TPopupHost> popup;
        try {
            popup = opener.make(f);
        } catch (const std::exception&) {
            continue;
        }
        // The popups given their numbers by their opener get awkward ones too.
        auto* cost = dynamic_cast<TSubControllerProposalItemCost*>(popup.get());
        const TSubControllerProposalItemCostDTO costGiven{
            QStringLiteral("Troffer"), kManyDecimals, kMoreDecimals, kSeventeenDigits, kTiny, kHuge, 0.1, 0};
        if (cost)
            cost->Data() = costGiven;
        auto* incentive = dynamic_cast<TSubControllerProposalIncentive*>(popup.get());
        if (incentive)
            incentive->Data().cost = kSeventeenDigits;
        const auto before = StoredNumbers(connection);
        try {
            popup->OnClose = [](TPopupHost*) {};
            popup->Present(&f.parent);
        } catch (const std::exception&) {
            continue;
        }
        Settle();
        opened << QString::fromLatin1(opener.scene);
        SaveAuditScreenshot(&f.parent, QStringLiteral("Stored numbers ") + QString::fromLatin1(opener.scene));
        gestured += ExpectNoGestureChangesANumber(popup->Frame(), QString::fromLatin1(opener.scene));
        popup->Done();
        EXPECT_TRUE(popup->IsClosed()) << "the stored numbers alone refused Done";
        f.kit.scheduler.RunAll();
        EXPECT_EQ(NumbersChanged(before, StoredNumbers(connection)).join(QLatin1Char('\n')).toStdString(), "");
        if (cost) {
            const TSubControllerProposalItemCostDTO& done = cost->Data();
            EXPECT_EQ(QList<double>({done.priceMaterial, done.priceLabor, done.costMaterial, done.costLabor,
                                     done.taxMaterial, done.taxInstallation}),
                      QList<double>({costGiven.priceMaterial, costGiven.priceLabor, costGiven.costMaterial,
                                     costGiven.costLabor, costGiven.taxMaterial, costGiven.taxInstallation}));
        }
        if (incentive)
            EXPECT_EQ(incentive->Data().cost, kSeventeenDigits);
        popup.reset();
        f.kit.scheduler.RunAll();
    }
    // The popups whose boxes show stored numbers were opened, not skipped.
    for (const char* scene : {"Item Info", "Area Info", "Operating Schedule", "Cost and Price", "Incentive"})
        EXPECT_TRUE(opened.contains(QString::fromLatin1(scene))) << scene;
    EXPECT_GE(gestured, 20);
}

namespace {

QString ValueShown(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        return spin->text();
    if (auto* slider = qobject_cast<QAbstractSlider*>(box))
        return QString::number(slider->value());
    return QString();
}

bool IsValueBox(QWidget* widget)
{
    return qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
        || (qobject_cast<QAbstractSlider*>(widget) && !qobject_cast<QScrollBar*>(widget));
}

// A button of a box (an edit's clear button) or one that leaves saving nothing.
bool IsCancelOrPartOfABox(QAbstractButton* button)
{
    if (button->text() == QLatin1String("Cancel"))
        return true;
    for (QWidget* w = button->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QLineEdit*>(w) || IsValueBox(w))
            return true;
    return false;
}

void Wheel(QWidget* target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Puts the box out of view as a user may: its section collapsed, another
// tab shown, its page scrolled away from it.
void PutOutOfView(QWidget* box, QWidget* scope)
{
    for (QWidget* w = box; w && w != scope; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (auto* section = dynamic_cast<TQuendraExpander*>(parent); section && section->Content() == w)
            section->SetIsExpanded(false);
        auto* stack = qobject_cast<QStackedWidget*>(parent);
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr; tabs && tabs->count() > 1)
            tabs->setCurrentIndex((tabs->indexOf(w) + 1) % tabs->count());
    }
    Settle();
    for (QWidget* w = box->parentWidget(); w && w != scope; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
            QScrollBar* bar = area->verticalScrollBar();
            const int y = box->mapTo(area->widget(), QPoint()).y();
            bar->setValue(y > area->widget()->height() / 2 ? bar->minimum() : bar->maximum());
        }
}

bool InView(QWidget* box)
{
    if (!box->isVisible())
        return false;
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget())
            if (!area->viewport()->rect().intersects(QRect(box->mapTo(area->viewport(), QPoint()), box->size())))
                return false;
    return true;
}

// What a widget shows of itself on the screen: its rectangle cut to those
// of its ancestors (a scroll area's viewport).
QRect ShownOnScreen(const QWidget* widget)
{
    QRect shown(widget->mapToGlobal(QPoint()), widget->size());
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        shown &= QRect(w->mapToGlobal(QPoint()), w->size());
    return shown;
}

bool IsInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w)
        || qobject_cast<const QTabBar*>(w);
}

// The words cover no input but their own box: every other one stays in
// sight and can be tapped.
void ExpectWordsCoverNoInput(const QWidget* box, const QLabel* words, const std::string& where)
{
    const QRect said = ShownOnScreen(words);
    for (const QWidget* w : box->window()->findChildren<QWidget*>()) {
        if (!IsInput(w) || !w->isVisible() || w == box || box->isAncestorOf(w) || w->isAncestorOf(box))
            continue;
        const QRect input = ShownOnScreen(w);
        EXPECT_FALSE(input.intersects(said))
            << where << ": the words cover " << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

// The box shows whole in every scroll area that holds it, and its words
// stand just below, above or beside it, covering no other input.
void ExpectInViewWithItsWords(TNumberEntry* entry, const std::string& where)
{
    QWidget* box = entry->Box();
    EXPECT_TRUE(box->isVisible()) << where << ": the box stays hidden";
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
            const QRect shown(box->mapTo(area->viewport(), QPoint()), box->size());
            EXPECT_TRUE(area->viewport()->rect().contains(shown)) << where << ": the box is not scrolled into view";
        }
    const QList<QLabel*> words = box->window()->findChildren<QLabel*>(QStringLiteral("NumberBoxRefusal"));
    const QRect at(box->mapToGlobal(QPoint()), box->size());
    const auto beside = std::find_if(words.begin(), words.end(), [&at](const QLabel* label) {
        const QRect said(label->mapToGlobal(QPoint()), label->size());
        const bool overOrUnder = qAbs(said.top() - at.bottom()) <= 4 || qAbs(said.bottom() - at.top()) <= 4;
        const bool leftOrRight
            = said.top() == at.top() && (qAbs(said.left() - at.right()) <= 8 || qAbs(said.right() - at.left()) <= 8);
        return label->isVisible() && (overOrUnder || leftOrRight);
    });
    EXPECT_TRUE(beside != words.end()) << where << ": no words beside the box";
    if (beside != words.end())
        ExpectWordsCoverNoInput(box, *beside, where);
}

// A control that stores a value or refills boxes without being a button.
bool IsValueControl(const QWidget* w)
{
    return (qobject_cast<const QComboBox*>(w) || qobject_cast<const QDateTimeEdit*>(w)
            || qobject_cast<const QTabBar*>(w))
        && !TNumberEntry::Of(w);
}

// Uses the control as a user would to change it: a drop-down opened and
// its next entry chosen (also from its list shown by the program) and the
// arrow key, a date's arrow key, another tab pressed.
void UseValueControl(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        Click(combo, combo->rect().center());
        if (!combo->view()->isVisible())
            combo->showPopup();
        const QModelIndex next = combo->model()->index((combo->currentIndex() + 1) % qMax(1, combo->count()), 0);
        if (next.isValid())
            Click(combo->view()->viewport(), combo->view()->visualRect(next).center());
        combo->hidePopup();
        // A closed list leaves its own window active here (no window
        // manager): the screen is made active again, as a tap on it would.
        QApplication::processEvents();
        QApplication::setActiveWindow(combo->window());
        SendKey(combo, Qt::Key_Down, QString());
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(control)) {
        Click(date, date->rect().center());
        SendKey(date, Qt::Key_Up, QString());
    } else if (auto* tabs = qobject_cast<QTabBar*>(control); tabs && tabs->count() > 1) {
        Click(tabs, tabs->tabRect((tabs->currentIndex() + 1) % tabs->count()).center());
    }
}

QString ControlValue(QWidget* control)
{
    if (auto* tabs = qobject_cast<QTabBar*>(control))
        return QString::number(tabs->currentIndex());
    return ValueShown(control);
}

// With "0,12" typed into each number box under `scope` in turn, every
// button there but Cancel is pressed, every drop-down, date editor and tab
// switch is used (counted by class in controlsUsed) and the wheel goes over
// every other box: `state` (what is written to the database, the screen and its stack,
// what was added) stays as it was, no box shows another value, and the box
// takes the focus and says why. Returns the presses made.
int ExpectNothingActsOnARefusedText(QWidget* scope, const QString& scene, const std::function<QString()>& state,
                                    int& pressedOutOfView, std::map<QString, int>& controlsUsed)
{
    Settle();
    QApplication::setActiveWindow(scope->window());
    const auto shown = [scope](const QWidget* w) { return w && w->isVisibleTo(scope) && w->isEnabled(); };
    int pressed = 0;
    for (TNumberEntry* entry : TNumberEntry::All()) {
        if (!shown(entry->Box()) || !scope->isAncestorOf(entry->Box()) || entry->Edit()->isReadOnly())
            continue;
        QLineEdit* edit = entry->Edit();
        QWidget* target = qobject_cast<QAbstractSpinBox*>(entry->Box()) ? entry->Box() : edit;
        const QString before = edit->text();
        const std::string where = (scene + QLatin1Char(' ') + edit->objectName()).toStdString();
        target->setFocus();
        SendFocus(target, QEvent::FocusIn);
        edit->selectAll();
        for (const QChar ch : QStringLiteral("0,12"))
            SendKey(target, ch.unicode(), QString(ch));
        if (!entry->HoldsRefused()) {
            ADD_FAILURE() << where << ": \"0,12\" taken";
            continue;
        }
        const QString stateBefore = state();
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : scope->findChildren<QAbstractButton*>())
            if (shown(button) && !IsCancelOrPartOfABox(button))
                buttons << button;
        for (QAbstractButton* button : buttons) {
            const std::string pressedWhere = where + " pressing " + button->objectName().toStdString() + " \""
                + button->text().toStdString() + "\"";
            // The press takes the focus from the box, which then hides its word.
            edit->clearFocus();
            SendFocus(target, QEvent::FocusOut);
            // Out of view, it counts still, and the press brings it back.
            PutOutOfView(entry->Box(), scope);
            if (!InView(entry->Box()))
                ++pressedOutOfView;
            const QString stateAway = state();
            Click(button, button->rect().center());
            QApplication::processEvents();
            ExpectInViewWithItsWords(entry, pressedWhere);
            if (pressed++ == 0 || button->text() == QLatin1String("Create"))
                SaveAuditScreenshot(scope->window(), scene + QStringLiteral(" refused ") + button->text());
            EXPECT_EQ(state().toStdString(), stateAway.toStdString()) << pressedWhere;
            EXPECT_EQ(edit->text(), QStringLiteral("0,12")) << pressedWhere;
            EXPECT_FALSE(entry->RefusalText().isEmpty()) << pressedWhere << ": no word why";
            EXPECT_TRUE(edit->hasFocus()) << pressedWhere;
        }
        // Drop-downs, date editors and tab switches, with the box in view
        // and its words gone: the control shows what it showed.
        for (QWidget* control : scope->findChildren<QWidget*>()) {
            if (!IsValueControl(control) || !shown(control) || control == entry->Box())
                continue;
            const std::string usedWhere
                = where + " using " + control->metaObject()->className() + " " + control->objectName().toStdString();
            edit->clearFocus();
            SendFocus(target, QEvent::FocusOut);
            const QString value = ControlValue(control);
            const QString stateAway = state();
            UseValueControl(control);
            QApplication::processEvents();
            ++controlsUsed[QString::fromLatin1(control->metaObject()->className())];
            ExpectInViewWithItsWords(entry, usedWhere);
            EXPECT_EQ(ControlValue(control), value) << usedWhere;
            EXPECT_EQ(state().toStdString(), stateAway.toStdString()) << usedWhere;
            EXPECT_EQ(edit->text(), QStringLiteral("0,12")) << usedWhere;
            EXPECT_TRUE(edit->hasFocus()) << usedWhere;
        }
        for (QWidget* box : scope->findChildren<QWidget*>()) {
            if (!IsValueBox(box) || !shown(box) || box == entry->Box())
                continue;
            edit->setFocus();
            const QString value = ValueShown(box);
            Wheel(box);
            EXPECT_EQ(ValueShown(box), value) << where << " wheel over " << box->objectName().toStdString();
            EXPECT_EQ(state().toStdString(), stateBefore.toStdString())
                << where << " wheel over " << box->objectName().toStdString();
        }
        edit->setText(before);
    }
    return pressed;
}

} // namespace

// Every screen and popup the program has, with a refused text in each of
// its number boxes in turn: no button but Cancel acts (New Tiered Cost's
// Create with "0,12" stores no cost, New File's Create makes no file), no
// drop-down, date editor or tab switch changes, the words beside the box
// cover no other input, and the wheel changes no box without the focus.
TEST(ScreenLayoutAudit, NothingActsWhileABoxHoldsARefusedText)
{
    int pressed = 0;
    int outOfView = 0; // presses with the box put out of view first
    std::map<QString, int> controlsUsed;
    {
        auto f = std::make_unique<ApplicationWindow>();
        f->window.resize(kWindowSizes.front());
        // A utility to add tiered costs to, as Building Info hands it on.
        const auto giveUtility = [](ApplicationWindow& a) {
            auto* utility = new TIBF_Utility;
            utility->SetFile(a.made.file);
            a.made.file->Utilities().Add(utility);
            a.app.currentUtility = utility;
        };
        giveUtility(*f);
        for (const TViewEnum view : f->app.presentationController()->RegisteredViews()) {
            const auto present = [&] {
                if (view != TViewEnum::Welcome && view != TViewEnum::Home && f->app.CurrentFile() != f->made.file)
                    f->app.SetCurrentFile(f->made.file);
                try {
                    return f->app.presentationController()->PresentView(view);
                } catch (const std::exception&) {
                    return false; // the layout audit reports a screen that cannot be shown
                }
            };
            if (!present()) {
                f.reset();
                f = std::make_unique<ApplicationWindow>();
                f->window.resize(kWindowSizes.front());
                giveUtility(*f);
                if (!present())
                    continue;
            }
            ApplicationWindow& a = *f;
            TPresentationController& screens = *a.app.presentationController();
            const auto state = [&a, &screens] {
                QStringList stack;
                for (const TViewEnum v : screens.ViewStack())
                    stack << QString::number(ViewOrdinal(v));
                return QStringLiteral("rows written %1, screen %2, stack %3, switching %4, tiered costs %5, "
                                      "schedules %6")
                    .arg(sqlite3_total_changes64(a.Om().Connection().Handle()))
                    .arg(ViewOrdinal(screens.CurrentView()))
                    .arg(stack.join(QLatin1Char(' ')))
                    .arg(screens.IsWaitSwitchUnderWay())
                    .arg(a.app.currentUtility ? a.app.currentUtility->TieredCosts().Count() : -1)
                    .arg(a.made.file->Operating_Schedules().Count());
            };
            Settle();
            if (screens.CurrentView() != view)
                continue; // left on its own (nothing to show)
            pressed += ExpectNothingActsOnARefusedText(a.window.ScreenPage(view), ViewName(view), state, outOfView,
                                                       controlsUsed);
        }
    }
    EveryPopupFile f;
    f.parent.resize(kWindowSizes.front());
    for (const TPopupOpener& opener : PopupOpeners()) {
        TPopupPtr<TPopupHost> popup;
        try {
            popup = opener.make(f);
            popup->OnClose = [](TPopupHost*) {};
            popup->Present(&f.parent);
        } catch (const std::exception&) {
            continue;
        }
        TPopupHost* host = popup.get();
        const auto state = [&f, host] {
            return QStringLiteral("rows written %1, closed %2")
                .arg(sqlite3_total_changes64(f.kit.database.ObjectManager()->Connection().Handle()))
                .arg(host->IsClosed());
        };
        pressed += ExpectNothingActsOnARefusedText(host->Frame(), QString::fromLatin1(opener.scene), state, outOfView,
                                                   controlsUsed);
        popup.reset();
        f.kit.scheduler.RunAll();
    }
    EXPECT_GE(pressed, 50);
    EXPECT_GE(outOfView, 20);
    for (const auto& [kind, used] : controlsUsed)
        std::cout << kind.toStdString() << " used " << used << " times beside a refused text\n";
    for (const char* kind : {"QComboBox", "QTabBar"})
        EXPECT_GE(controlsUsed[QString::fromLatin1(kind)], 1) << kind;
}

// New File's own hours, taken only for a custom schedule: with 4000 taken
// before, "4,500" and Create make no file and stay; "4500" and Create make
// it and return.
TEST(ScreenLayoutAudit, NewFileWithARefusedHoursMakesNoFile)
{
    ApplicationWindow f;
    TPresentationController& screens = *f.app.presentationController();
    ASSERT_TRUE(screens.PresentView(TViewEnum::Home));
    ASSERT_TRUE(screens.PresentView(TViewEnum::NewFileWithProgram));
    Settle();
    TNewFileWithProgram* frame = f.FrameOf<TNewFileWithProgram>();
    ASSERT_NE(frame, nullptr);
    frame->rbCustom->click();
    ASSERT_TRUE(frame->edtHoursPerYear->isEnabled());
    // Hours the box took before: a refused text must not be read as them.
    QLineEdit* hours = frame->edtHoursPerYear;
    SendFocus(hours, QEvent::FocusIn);
    for (const QChar ch : QStringLiteral("4000"))
        SendKey(hours, ch.unicode(), QString(ch));
    SendFocus(hours, QEvent::FocusOut);
    SendFocus(hours, QEvent::FocusIn);
    const auto files = [&f] { return f.Om().FindAll<TIBF_File>().size(); };
    const std::size_t filesBefore = files();
    const qint64 writtenBefore = sqlite3_total_changes64(f.Om().Connection().Handle());
    for (const QString& typed : {QStringLiteral("4,500"), QStringLiteral("4500")}) {
        SCOPED_TRACE(typed.toStdString());
        frame->edtHoursPerYear->setFocus();
        frame->edtHoursPerYear->selectAll();
        for (const QChar ch : typed)
            SendKey(frame->edtHoursPerYear, ch.unicode(), QString(ch));
        Click(frame->Dialog->btnContinue, frame->Dialog->btnContinue->rect().center());
        Settle();
        if (typed.contains(QLatin1Char(','))) {
            EXPECT_EQ(screens.CurrentView(), TViewEnum::NewFileWithProgram);
            EXPECT_EQ(files(), filesBefore);
            EXPECT_EQ(sqlite3_total_changes64(f.Om().Connection().Handle()), writtenBefore);
            EXPECT_FALSE(TNumberEntry::Of(frame->edtHoursPerYear)->RefusalText().isEmpty());
        } else {
            EXPECT_NE(screens.CurrentView(), TViewEnum::NewFileWithProgram);
            EXPECT_EQ(files(), filesBefore + 1);
        }
    }
}

// "All Files" while a box of the screen holds a refused text: the screen
// stays with its way back, and once the box is mended, back leads there.
TEST(ScreenLayoutAudit, AllFilesRefusedThenBackWorks)
{
    ApplicationWindow f;
    TPresentationController& screens = *f.app.presentationController();
    ASSERT_TRUE(screens.PresentView(TViewEnum::CaseData));
    ASSERT_TRUE(screens.PresentView(TViewEnum::EditProposalNew));
    Settle();
    QWidget* page = f.window.ScreenPage(TViewEnum::EditProposalNew);
    TNumberEntry* entry = nullptr;
    for (TNumberEntry* e : TNumberEntry::All())
        if (!entry && page->isAncestorOf(e->Box()) && e->Box()->isVisibleTo(page) && e->Box()->isEnabled())
            entry = e;
    ASSERT_NE(entry, nullptr);
    const QString before = entry->Edit()->text();
    entry->Edit()->setFocus();
    entry->Edit()->selectAll();
    for (const QChar ch : QStringLiteral("12,5"))
        SendKey(entry->Edit(), ch.unicode(), QString(ch));
    const QList<TViewEnum> stack = screens.ViewStack();
    SendFocus(entry->Edit(), QEvent::FocusOut);
    EXPECT_FALSE(screens.Home());
    EXPECT_EQ(screens.CurrentView(), TViewEnum::EditProposalNew);
    EXPECT_EQ(screens.ViewStack(), stack);
    EXPECT_FALSE(entry->RefusalText().isEmpty());
    entry->Edit()->setText(before);
    EXPECT_TRUE(screens.Back());
    EXPECT_EQ(screens.CurrentView(), TViewEnum::CaseData);
}

// A long item or area name wraps the popup's title over as many lines as it
// needs, at the narrow window too: the whole name shows.
TEST(ScreenLayoutAudit, LongNamesInPopupTitlesShowWhole)
{
    const QString item = QStringLiteral("LED troffer 2x4, 40 W, 4000 K, with integrated occupancy sensor and "
                                        "daylight dimming");
    const QString area = QStringLiteral("North warehouse mezzanine above the loading docks");
    EveryPopupFile f;
    f.parent.resize(kWindowSizes.front());
    f.Shared(0)->SetName(item);
    f.Area(0)->SetName(area);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Lakeside Foundry and Machine Works"));
    client->SetFile(f.made.file);
    f.made.file->SetClientInfo(client);
    for (const char* wanted : {"Installer Times", "Controlled Items", "Controlled Items Recommended"}) {
        SCOPED_TRACE(wanted);
        const auto opener = std::find_if(PopupOpeners().begin(), PopupOpeners().end(),
                                         [&](const TPopupOpener& o) { return qstrcmp(o.scene, wanted) == 0; });
        ASSERT_NE(opener, PopupOpeners().end());
        TPopupPtr<TPopupHost> popup = opener->make(f);
        popup->OnClose = [](TPopupHost*) {};
        popup->Present(&f.parent);
        Settle();
        const QString scene = QString::fromLatin1(wanted) + QStringLiteral(" long names");
        SaveAuditScreenshot(&f.parent, scene);
        auto* title = f.parent.findChild<QLabel*>(QStringLiteral("lblTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->text().contains(qstrcmp(wanted, "Installer Times") == 0 ? item : area))
            << title->text().toStdString();
        EXPECT_GE(title->height(), 2 * QFontMetrics(title->font()).height());
        for (const TLayoutFinding& finding : AuditShownWidgets(&f.parent, scene))
            EXPECT_FALSE(finding.widget.contains(QLatin1String("#lblTitle"))) << finding.ToString().toStdString();
        popup.reset();
        f.kit.scheduler.RunAll();
    }
}

// A widget at the edge of a scroll area's view, of which only a strip of
// ground shows, is measured as the reader sees it once scrolled to: a
// readable one passes, a faint one is still found, and the view stays where
// it was.
TEST(LayoutAudit, ContrastOfAWidgetAtTheEdgeOfAScrollAreaIsMeasuredScrolledTo)
{
    for (const auto& [colour, findings] : {std::pair{"#000000", 0}, {"#F4F4F4", 1}}) {
        SCOPED_TRACE(colour);
        QWidget top;
        top.resize(300, 200);
        auto* scroll = new QScrollArea(&top);
        scroll->setGeometry(top.rect());
        auto* body = new QWidget;
        body->setFixedSize(260, 600);
        auto* label = new QLabel(QStringLiteral("Expected Useful Life (yrs)"), body);
        label->setStyleSheet(QStringLiteral("color: %1; background: white;").arg(QLatin1String(colour)));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        scroll->setWidget(body);
        top.show();
        QApplication::processEvents();
        // Four rows of its pixels in view, all of them ground.
        label->setGeometry(10, scroll->viewport()->height() - 4, 240, 30);
        QList<TLayoutFinding> contrast;
        for (const TLayoutFinding& finding : AuditShownWidgets(&top, QStringLiteral("strip")))
            if (finding.problem == QLatin1String("contrast"))
                contrast << finding;
        EXPECT_EQ(contrast.size(), findings) << (contrast.isEmpty() ? "" : contrast[0].ToString().toStdString());
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    }
}

// A tap on a row's check box square ticks it, as a tap on its text does.
TEST(ScreenLayoutAudit, ClassTypeFilterRowsToggleOnTheSquareAndOnTheText)
{
    InventoryPopupsFile f;
    auto filter = MakePopup<TSubControllerProposalFilter>(f.file);
    f.Open(*filter);
    auto* list = f.parent.findChild<QListWidget*>(QStringLiteral("lbClassTypes"));
    ASSERT_NE(list, nullptr);
    TSubViewFrmProposalFilter* view = filter->View();
    view->SetEntries({QStringLiteral("Lighting"), QStringLiteral("Motors")}, {false, false});
    QApplication::processEvents();
    const QRect row = list->visualItemRect(list->item(0));
    const QPoint square(row.left() + 12, row.center().y());
    const QPoint text(row.left() + 80, row.center().y());
    Click(list->viewport(), square);
    EXPECT_EQ(view->TickedEntries(), QStringList{QStringLiteral("Lighting")});
    Click(list->viewport(), square);
    EXPECT_TRUE(view->TickedEntries().isEmpty());
    Click(list->viewport(), text);
    EXPECT_EQ(view->TickedEntries(), QStringList{QStringLiteral("Lighting")});
}

// Typing a date changes the date, as the calendar does.
TEST(ScreenLayoutAudit, TheAssessmentDateCanBeTyped)
{
    InventoryPopupsFile f;
    auto date = MakePopup<TSubControllerAssessmentDateTime>(f.kit.Context());
    f.Open(*date);
    auto* edit = f.parent.findChild<QDateEdit*>(QStringLiteral("DateEdit1"));
    ASSERT_NE(edit, nullptr);
    edit->setDate(QDate(2026, 1, 2));
    edit->setFocus();
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    Type(edit, QStringLiteral("2031"));
    EXPECT_EQ(edit->date().year(), 2031);
    edit->setSelectedSection(QDateTimeEdit::MonthSection);
    Type(edit, QStringLiteral("11"));
    EXPECT_EQ(edit->date().month(), 11);
}
