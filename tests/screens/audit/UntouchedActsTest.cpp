// Acts that leave nothing to store, on the sample device in the application
// as app/main.cpp composes it: a popup's untouched Done, its Cancel or a tap
// on its cover, Account left with nothing typed, an item count changed and
// changed back before the screen is left. Each, once Home is shown again,
// leaves every row of every table as it was, the files' states and marks
// included.

#include "SampleDevice.h"
#include "components/controls/QuendraButton.h"
#include "model/DataFolders.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/SqliteConnection.h"
#include "proposal/ItemsAndOptions.h"
#include "screens/ComposedApplication.h"
#include "screens/files/overview/CaseData.h"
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

namespace {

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

} // namespace
