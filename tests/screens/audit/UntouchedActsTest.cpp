// Acts that leave nothing to store, on the sample device in the application
// as app/main.cpp composes it: a popup's untouched Done, its Cancel or a tap
// on its cover, Account left with nothing typed, an item count changed and
// changed back before the screen is left. Each, once Home is shown again,
// leaves every row of every table as it was, the files' states and marks
// included. A note written by another program than this one (the server's
// escapes and member order) stays byte for byte under an untouched Done of
// its popup, and Item Info's untouched Done writes no notes document, over
// none or over the server's. A count dialog's untouched Done over a count
// stored as none or 0, which it shows as 1, writes nothing either.

#include "SampleDevice.h"
#include "components/controls/QuendraButton.h"
#include "components/listview/ListView.h"
#include "model/DataFolders.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/SqliteConnection.h"
#include "proposal/ItemsAndOptions.h"
#include "screens/ComposedApplication.h"
#include "screens/files/notes/ControllerNotesSummary.h"
#include "screens/files/notes/MeasuresAndNotes.h"
#include "screens/files/notes/NotesSummaryRow.h"
#include "screens/files/overview/CaseData.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/FrmItemCount.h"
#include "screens/inventory/page/ListViewDisplay.h"
#include "shell/screenkit/PresentationController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

const char* const kTroffer = "T8 fluorescent troffer 2x4, 3-lamp";

template <typename Condition>
bool ProcessEventsUntil(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

struct KeptApplicationName {
    QString name = QCoreApplication::applicationName();
    ~KeptApplicationName() { QCoreApplication::setApplicationName(name); }
};

struct SampleApplication : KeptApplicationName, ComposedApplication {
    SampleApplication()
        : ComposedApplication(ComposedOptions{
            .inventoryScreens = true, .proposalScreens = false, .beforeStart = [](const TempDocuments& docs) {
                WriteSampleDevice(docs.Path());
                SetDocumentsFolder(docs.Path());
                QCoreApplication::setApplicationName(QStringLiteral("QERN"));
            }})
    {
        window.resize(1024, 768);
        Start();
        WaitForCatalog();
    }
    ~SampleApplication() { app.SetCurrentFile(nullptr); }

    TPresentationController& Navigation() { return *app.presentationController(); }

    // Every row of every table, each column's stored bytes.
    QString StoredRows()
    {
        QStringList tables;
        auto names = Om().Connection().Prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (names->Step())
            tables << names->ColumnText(0);
        QString text;
        for (const QString& table : tables) {
            auto rows = Om().Connection().Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (rows->Step()) {
                text += table + QLatin1Char(':');
                for (int c = 0; c < rows->ColumnCount(); ++c)
                    text += QLatin1Char('|')
                        + (rows->IsNull(c) ? QStringLiteral("<null>") : QString::fromUtf8(rows->ColumnBlob(c)));
                text += QLatin1Char('\n');
            }
        }
        return text;
    }

    TIBF_File* File(const char* company)
    {
        for (TIBF_File* file : Om().FindAll<TIBF_File>())
            if (file->ClientInfo() && file->ClientInfo()->Company() == QString::fromUtf8(company))
                return file;
        return nullptr;
    }

    // The file's overview, entered from Home.
    TControllerCaseData& Overview(const char* company)
    {
        app.SetCurrentFile(File(company));
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::CaseData));
        return window.ScreenPage(TViewEnum::CaseData)->findChild<TCaseData*>()->Controller();
    }

    // The overview's popup opened, answered, and the overview left for Home.
    void OnOverviewPopup(const char* company, TCaseDataPopup which, const std::function<void(TPopupHost&)>& answer)
    {
        TControllerCaseData& overview = Overview(company);
        overview.DoOpenPopup(which);
        ASSERT_NE(overview.Popup(), nullptr);
        answer(*overview.Popup());
        EXPECT_TRUE(overview.Popup()->IsClosed());
        QApplication::processEvents();
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::Home; }));
    }

    // Another program's notes of the item (a text note and a photo note,
    // ids "T-1" and "P-1") stored in the file's AreaItemNotes as that program
    // wrote them: "/" not escaped, its own member order and spacing, a line
    // break of Windows in the text note. Stored with no file open, as a
    // synchronization stores what it brings.
    QString StoreServersNotes(const char* company, const char* itemName)
    {
        TIBF_File* file = File(company);
        QString hash;
        for (TIBF_Area* area : file->Areas())
            for (TIBF_AreaItem* item : area->AreaItems())
                if (item->Name() == QString::fromUtf8(itemName))
                    hash = item->AreaItemHashID();
        EXPECT_FALSE(hash.isEmpty()) << itemName;
        const QString text
            = QStringLiteral(
                  R"({ "textNotes": [ { "id": "T-1", "hash": "%1", "text": "Lens cracked,\r\nsee photo",)"
                  R"( "lastChangedDateTime": "2026-03-02T14:05:00Z", "userID": "U-7", "userName": "Sam Ortiz" } ],)"
                  R"( "photoNotes": [ { "id": "P-1", "hash": "%1", "text": "Ceiling grid",)"
                  R"( "photoPath": "mobile://6F0C2D1E9A8B4C3D2E1F0A9B8C7D6E5F.jpg",)"
                  R"( "lastChangedDateTime": "2026-03-02T14:06:00Z", "isReadOnly": false } ] })")
                  .arg(hash);
        file->SetAreaItemNotes(text);
        app.SaveAnchor();
        return text;
    }

    // The Notes Summary of the file, the popup of the note of that id opened
    // and answered, then Home.
    void OnNotePopup(const char* company, const QString& jsonID, const std::function<void(TPopupHost&)>& answer)
    {
        Overview(company).DoNotesClick();
        ASSERT_EQ(Navigation().CurrentView(), TViewEnum::MeasuresAndNotes);
        TControllerNotesSummary& summary
            = window.ScreenPage(TViewEnum::MeasuresAndNotes)->findChild<TMeasuresAndNotes*>()->Controller();
        const auto shown = summary.Lookup().FilteredList();
        int row = -1;
        for (qsizetype i = 0; i < shown.count(); ++i)
            if (shown[i].object->jsonID == jsonID)
                row = int(i);
        ASSERT_GE(row, 0) << jsonID.toStdString();
        summary.DoOnButtonClick(row, kNotesButtonView);
        ASSERT_NE(summary.Popup(), nullptr);
        answer(*summary.Popup());
        EXPECT_TRUE(summary.Popup()->IsClosed());
        QApplication::processEvents();
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::CaseData; }));
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::Home; }));
    }

    // Item Info of the item of that name from Items' all-items list,
    // answered; then Home.
    void OnItemInfo(const char* company, const char* itemName,
                    const std::function<void(TSubControllerItemInfo&)>& answer)
    {
        Overview(company);
        ASSERT_TRUE(Navigation().PresentView(TViewEnum::ListViewDisplay));
        auto* frame = window.ScreenPage(TViewEnum::ListViewDisplay)->findChild<TListViewDisplay*>();
        TControllerListViewDisplay& controller = frame->Controller();
        if (controller.SwitchChecked(TAllItemsSwitch::swAllShowArea))
            controller.DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowArea, false);
        TSubControllerItemInfo* info = nullptr;
        for (int row = 0; row < frame->lvAllItems->Items().Count() && !info; ++row) {
            if (frame->lvAllItems->Items().GetItem(row)->Text() != QString::fromUtf8(itemName))
                continue;
            frame->SetAllItemsItemIndex(row);
            controller.DoAllItemsItemInfo();
            info = dynamic_cast<TSubControllerItemInfo*>(controller.HeldPopup());
        }
        ASSERT_NE(info, nullptr) << itemName;
        ASSERT_EQ(info->areaItemObject()->Name(), QString::fromUtf8(itemName));
        answer(*info);
        EXPECT_TRUE(info->IsClosed());
        QApplication::processEvents();
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::CaseData; }));
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::Home; }));
    }

    // The count dialog of the area of that name on Items' by-area list, left
    // with Done as it opened; then Home.
    void CountAreaUntouched(const char* company, const char* areaName)
    {
        Overview(company);
        ASSERT_TRUE(Navigation().PresentView(TViewEnum::ListViewDisplay));
        auto* frame = window.ScreenPage(TViewEnum::ListViewDisplay)->findChild<TListViewDisplay*>();
        TControllerListViewDisplay& inventory = frame->Controller();
        if (!inventory.SwitchChecked(TAllItemsSwitch::swAllShowArea))
            inventory.DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowArea, true);
        int row = -1;
        for (int r = 0; r < frame->lvAllItems->Items().Count() && row < 0; ++r)
            if (frame->lvAllItems->Items().GetItem(r)->Text() == QString::fromUtf8(areaName))
                row = r;
        ASSERT_GE(row, 0) << areaName;
        inventory.DoAllItemsButtonClick(row, QStringLiteral("ButtonLeft")); // the area's count
        const auto countDialog = [frame] {
            return dynamic_cast<TfrmItemCount*>(frame->findChild<QWidget*>(QStringLiteral("frmItemCount")));
        };
        TfrmItemCount* dialog = countDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edtCount->text(), QStringLiteral("1"));
        dialog->btnDone->click();
        ASSERT_TRUE(ProcessEventsUntil([&] { return countDialog() == nullptr; }));
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::CaseData; }));
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::Home; }));
    }

    // The area, or an item of it, given a count as another program stored
    // it, with no file open.
    void StoreCount(const char* company, const char* areaName, const char* itemName, std::optional<int> count)
    {
        for (TIBF_Area* area : File(company)->Areas()) {
            if (area->Name() != QString::fromUtf8(areaName))
                continue;
            if (!itemName)
                area->SetAreaCount(count);
            for (TIBF_AreaItem* item : area->AreaItems())
                if (itemName && item->Name() == QString::fromUtf8(itemName))
                    item->SetItemCount(count);
        }
        app.SaveAnchor();
    }

    // The notes columns of every file as stored, their fingerprints included.
    QString StoredNotesColumns()
    {
        QStringList columns;
        auto info = Om().Connection().Prepare(QStringLiteral("PRAGMA table_info(IBF_File)"));
        while (info->Step())
            if (const QString name = info->ColumnText(1); name.contains(QStringLiteral("Notes")))
                columns << QStringLiteral("quote(%1)").arg(name);
        EXPECT_GE(columns.size(), 6) << columns.join(' ').toStdString();
        auto rows = Om().Connection().Prepare(
            QStringLiteral("SELECT %1 FROM IBF_File ORDER BY rowid").arg(columns.join(QStringLiteral(" || '|' || "))));
        QString text;
        while (rows->Step())
            text += rows->ColumnText(0) + QLatin1Char('\n');
        return text;
    }

    // The count of the item of that name in the area, through the add-items
    // tab's count dialog, once for each count given; then Home.
    void CountItem(const char* company, const char* areaName, const char* itemName, const QStringList& counts)
    {
        Overview(company);
        ASSERT_TRUE(Navigation().PresentView(TViewEnum::ListViewDisplay));
        auto* frame = window.ScreenPage(TViewEnum::ListViewDisplay)->findChild<TListViewDisplay*>();
        TControllerListViewDisplay& inventory = frame->Controller();
        frame->btnAllItemsAdd->click();
        inventory.DoAreaNameEnter();
        frame->edtAddAdrea->setText(QString::fromUtf8(areaName));
        ASSERT_GT(frame->lbAreas->count(), 0);
        emit frame->lbAreas->itemClicked(frame->lbAreas->item(0));
        QApplication::processEvents();
        const auto countDialog = [frame] {
            return dynamic_cast<TfrmItemCount*>(frame->findChild<QWidget*>(QStringLiteral("frmItemCount")));
        };
        for (const QString& count : counts) {
            int row = -1;
            const auto& rows = inventory.flattenedAreaItemCollection();
            for (int r = 0; r < int(rows.size()) && row < 0; ++r)
                if (rows[r]->kind != TFlattenedAreaItemsAndOptionsType::isAssociated
                    && rows[r]->kind != TFlattenedAreaItemsAndOptionsType::isAdded && rows[r]->itemLink
                    && rows[r]->itemLink->areaItem
                    && rows[r]->itemLink->areaItem->Name() == QString::fromUtf8(itemName))
                    row = r;
            ASSERT_GE(row, 0) << itemName;
            inventory.DoAddItemsButtonClick(row, QStringLiteral("ButtonMiddleLeft")); // the row's count
            TfrmItemCount* dialog = countDialog();
            ASSERT_NE(dialog, nullptr);
            if (!count.isNull()) // a null count: Done as the dialog opened
                dialog->edtCount->setText(count);
            dialog->btnDone->click();
            ASSERT_TRUE(ProcessEventsUntil([&] { return countDialog() == nullptr; }));
        }
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::CaseData; }));
        EXPECT_TRUE(Navigation().Back());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::Home; }));
    }
};

// The lines where two dumps part (the first few).
std::string Differences(const QString& before, const QString& after)
{
    const QStringList a = before.split(QLatin1Char('\n'));
    const QStringList b = after.split(QLatin1Char('\n'));
    std::string text;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()) && shown < 4; ++i) {
        const QString was = i < a.size() ? a[i] : QString();
        const QString is = i < b.size() ? b[i] : QString();
        if (was != is) {
            text += ("was: " + was.left(400) + "\nnow: " + is.left(400) + "\n").toStdString();
            ++shown;
        }
    }
    return text;
}

TEST(UntouchedActs, LeaveEveryStoredRowAsItWas)
{
    SampleApplication program;
    ASSERT_TRUE(program.Navigation().PresentView(TViewEnum::Home));
    const auto done = [](TPopupHost& popup) { popup.Done(); };
    const auto cancel = [](TPopupHost& popup) { popup.Cancel(); };
    const auto coverTap = [](TPopupHost& popup) { popup.CoverTapped(); };
    const struct {
        const char* name;
        std::function<void(SampleApplication&)> act;
    } acts[] = {
        {"Assessment Date, Done as shown",
         [&](SampleApplication& p) { p.OnOverviewPopup("Oak Street School", TCaseDataPopup::AssessmentDate, done); }},
        {"Assessment Date, a tap on the cover",
         [&](SampleApplication& p) {
             p.OnOverviewPopup("Oak Street School", TCaseDataPopup::AssessmentDate, coverTap);
         }},
        {"Text Notes, Done with nothing typed",
         [&](SampleApplication& p) { p.OnOverviewPopup("Lakeside Foundry", TCaseDataPopup::TextNotes, done); }},
        {"Photo Notes, Done with nothing taken",
         [&](SampleApplication& p) { p.OnOverviewPopup("Oak Street School", TCaseDataPopup::PhotoNotes, done); }},
        {"Text Notes, Cancel",
         [&](SampleApplication& p) { p.OnOverviewPopup("Lakeside Foundry", TCaseDataPopup::TextNotes, cancel); }},
        {"Material List with materials, Done as shown",
         [&](SampleApplication& p) { p.OnOverviewPopup("Mill Pond Press", TCaseDataPopup::MaterialList, done); }},
        {"Material List without materials, Done",
         [&](SampleApplication& p) { p.OnOverviewPopup("Quarry Lane Works", TCaseDataPopup::MaterialList, done); }},
        {"Account left with nothing typed",
         [](SampleApplication& p) {
             ASSERT_TRUE(p.Navigation().PresentView(TViewEnum::Account));
             EXPECT_TRUE(p.Navigation().Back());
             ASSERT_TRUE(ProcessEventsUntil([&] { return p.Navigation().CurrentView() == TViewEnum::Home; }));
         }},
    };
    for (const auto& a : acts) {
        SCOPED_TRACE(a.name);
        const QString before = program.StoredRows();
        a.act(program);
        const QString after = program.StoredRows();
        EXPECT_TRUE(after == before) << Differences(before, after);
    }
}

// Metal halide 24 -> 30 -> 24 on the add-items tab, then the leave: no
// history entry "24 -> 30", and the file is not marked.
TEST(UntouchedActs, ACountChangedBackBeforeTheLeaveStoresNothing)
{
    SampleApplication program;
    ASSERT_TRUE(program.Navigation().PresentView(TViewEnum::Home));
    const QString before = program.StoredRows();
    program.CountItem("Lakeside Foundry", "Melt Shop", "Metal halide high bay 400 W", {"30", "24"});
    const QString after = program.StoredRows();
    EXPECT_TRUE(after == before) << Differences(before, after);
}

// A count stored as none or 0 shows as 1 in its dialog; Done as it opened
// writes nothing: not the count, not the file's mark.
TEST(UntouchedActs, AnUntouchedCountDoneOverNoneOrZeroStoresNothing)
{
    const struct {
        const char* name;
        const char* company;
        const char* area;
        const char* item; // null: the area's count
        std::optional<int> stored;
    } cases[] = {
        {"an area count stored as none", "Oak Street School", "Classroom", nullptr, std::nullopt},
        {"an area count stored as 0", "Lakeside Foundry", "Melt Shop", nullptr, 0},
        {"an item count stored as none", "Lakeside Foundry", "Melt Shop", "Dust collector motor 25 hp", std::nullopt},
        {"an item count stored as 0", "Lakeside Foundry", "Melt Shop", "Dust collector motor 25 hp", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleApplication program;
        ASSERT_TRUE(program.Navigation().PresentView(TViewEnum::Home));
        program.StoreCount(c.company, c.area, c.item, c.stored);
        const QString before = program.StoredRows();
        if (c.item)
            program.CountItem(c.company, c.area, c.item, {QString()});
        else
            program.CountAreaUntouched(c.company, c.area);
        const QString after = program.StoredRows();
        EXPECT_TRUE(after == before) << Differences(before, after);
    }
}

// A server's notes of Oak Street's troffer, each opened from the Notes
// Summary and left with Done, nothing typed: not one byte of the data file
// changes (the text as the server wrote it, its fingerprint, the file's mark).
TEST(UntouchedActs, ANotesPopupsUntouchedDoneKeepsAServersNoteByteForByte)
{
    SampleApplication program;
    ASSERT_TRUE(program.Navigation().PresentView(TViewEnum::Home));
    const QString servers = program.StoreServersNotes("Oak Street School", kTroffer);
    const auto done = [](TPopupHost& popup) { popup.Done(); };
    for (const char* id : {"T-1", "P-1"}) {
        SCOPED_TRACE(id);
        const QString before = program.StoredRows();
        program.OnNotePopup("Oak Street School", QString::fromLatin1(id), done);
        const QString after = program.StoredRows();
        EXPECT_TRUE(after == before) << Differences(before, after);
        EXPECT_TRUE(after.contains(servers));
    }
}

// Item Info over Oak Street's troffer left with Done or a tap beside it,
// nothing typed, with no notes stored and with a server's: it dates the
// item as edited, and writes no notes document.
TEST(UntouchedActs, ItemInfosUntouchedDoneWritesNoNotes)
{
    for (const bool withServersNotes : {false, true}) {
        for (const bool coverTap : {false, true}) {
            SCOPED_TRACE(std::string(withServersNotes ? "a server's notes" : "no notes")
                         + (coverTap ? ", a tap beside it" : ", Done"));
            SampleApplication program;
            ASSERT_TRUE(program.Navigation().PresentView(TViewEnum::Home));
            if (withServersNotes)
                program.StoreServersNotes("Oak Street School", kTroffer);
            const QString before = program.StoredNotesColumns();
            program.OnItemInfo("Oak Street School", kTroffer, [&](TSubControllerItemInfo& info) {
                if (coverTap)
                    info.CoverTapped();
                else
                    info.Done();
            });
            const QString after = program.StoredNotesColumns();
            EXPECT_TRUE(after == before) << Differences(before, after);
        }
    }
}

} // namespace
