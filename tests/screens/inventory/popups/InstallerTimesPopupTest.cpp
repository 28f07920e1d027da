// The installer times popup over a real frame: the rows of a first and a
// later opening, the names, Done's date stamps and a typed cell that is no
// number refused with words beside it, whole, as in every number box.

#include "components/controls/NumberEntry.h"
#include "model/documents/InstallationJSONClasses.h"
#include "model/documents/JSONModelHistory.h"
#include "platform/Clock.h"
#include "screens/inventory/popups/InventoryPopupsFixture.h"
#include "screens/inventory/popups/SubControllerInstallerTimes.h"
#include "screens/inventory/popups/SubViewInstallerTimes.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

struct InstallerTimes : InventoryPopupsFile {
    TIBF_AreaItem* item = nullptr;

    InstallerTimes()
    {
        kit.application.settings->SetUserID(QStringLiteral("u-me"));
        kit.application.settings->SetFullName(QStringLiteral("Ann Smith"));
        kit.application.settings->SetUsername(QStringLiteral("ann"));
        file->SetFileType(TEnumFileType::InstallationDataNoTransformations);
        item = kitchen->AreaItems().At(0);
        item->SetName(QStringLiteral("LED Tube"));
        SetInstallers({{"i-1", "Bob Jones", "bob"}, {"i-2", "", "carl"}});
        qern::SetClock([] { return 45000.0; });
    }
    ~InstallerTimes() { qern::SetClock({}); }

    void SetInstallers(std::initializer_list<std::array<const char*, 3>> installers)
    {
        JSONModel_FileConfigItems configuration;
        JSONModel_FileConfigItem* stage = configuration.GetEnsuredStage(2);
        stage->InstallerIDs = std::make_unique<JSONModel_InstallerIDs>();
        for (const auto& [id, fullName, name] : installers) {
            auto installer = std::make_unique<JSONModel_InstallerID>();
            installer->ID = QString::fromLatin1(id);
            installer->FullName = QString::fromLatin1(fullName);
            installer->Name = QString::fromLatin1(name);
            stage->InstallerIDs->Items.push_back(std::move(installer));
        }
        file->SetConfiguration(configuration.ToString());
    }

    TPopupPtr<TSubControllerInstallerTimes> OpenTimes()
    {
        auto popup = MakePopup<TSubControllerInstallerTimes>(kit.Context());
        popup->dto().currentFile = file;
        popup->dto().currentAreaItem = item;
        Open(*popup);
        return popup;
    }

    // The stored records of the last stage as "user=hours/minutes@date".
    QStringList Stored() const
    {
        auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().value_or(QString()));
        QStringList records;
        for (const auto& record : history->GetEnsuredStage(2)->TimeRecords)
            records << QStringLiteral("%1=%2/%3@%4")
                           .arg(record->UserID)
                           .arg(record->Duration)
                           .arg(record->DurationMinutes)
                           .arg(record->Date.value);
        return records;
    }
};

QStringList Column(const TSubViewInstallerTimes& view, int column)
{
    QStringList texts;
    for (int row = 0; row < view.sgItems()->rowCount(); ++row)
        texts << view.CellText(row, column);
    return texts;
}

// Types over a duration cell as the installer does.
void SetCell(TSubViewInstallerTimes& view, int row, int column, const QString& text)
{
    QLineEdit* edit = view.CellEdit(row, column);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    TypeOver(edit, text);
}

} // namespace

TEST(InstallerTimesPopup, FirstOpeningListsTheUserThenTheInstallersAndReopeningAppendsOnlyNewInstallers)
{
    InstallerTimes f;
    {
        auto popup = f.OpenTimes();
        TSubViewInstallerTimes& view = *popup->View();
        EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Installer Times for LED Tube @ Acme Bakery"));
        EXPECT_EQ(view.btnCancel(), nullptr);
        EXPECT_EQ(view.size(), QSize(614, 280)); // 0.6 x 0.4 of the parent
        EXPECT_EQ(Column(view, 0), (QStringList{"Ann Smith (ann)", "Bob Jones (bob)", "carl"}));
        EXPECT_EQ(Column(view, 1), (QStringList{"0.00", "0.00", "0.00"}));
        EXPECT_EQ(Column(view, 2), (QStringList{"0", "0", "0"}));
        EXPECT_FALSE(view.sgItems()->item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(view.CellEdit(0, 0), nullptr);
        ASSERT_NE(view.CellEdit(0, 1), nullptr);
        ASSERT_NE(view.CellEdit(0, 2), nullptr);
        // The durations as wide as they need, the name the rest of the grid.
        const QTableWidget& grid = *view.sgItems();
        EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2), grid.viewport()->width());
        EXPECT_GT(grid.columnWidth(0), grid.columnWidth(1));
        SetCell(view, 1, 1, QStringLiteral("1.25"));
        f.Screenshot(QStringLiteral("inventory_installer_times.png"));
        view.btnDone()->click();
        EXPECT_EQ(f.closed, 1);
    }
    const QStringList first = f.Stored();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[1], QStringLiteral("i-1=1.25/0@45000"));

    // Carl leaves the configuration, Dora joins; another user signs in.
    f.SetInstallers({{"i-1", "Bob Jones", "bob"}, {"i-3", "Dora Lee", "dora"}});
    f.kit.application.settings->SetUserID(QStringLiteral("u-other"));
    auto popup = f.OpenTimes();
    EXPECT_EQ(Column(*popup->View(), 0),
              (QStringList{"Unknown Installer", "Bob Jones (bob)", "Unknown Installer", "Dora Lee (dora)"}));
    EXPECT_EQ(Column(*popup->View(), 1), (QStringList{"0.00", "1.25", "0.00", "0.00"}));
}

TEST(InstallerTimesPopup, DoneStampsOnlyChangedRowsAndRefusesCellsThatAreNoNumberBesideTheCell)
{
    InstallerTimes f;
    f.SetInstallers({});
    { // One stored record for the user, dated 1000.
        JSONModel_AreaItemHistoryItems history;
        auto record = std::make_unique<JSONModel_TimeRecord>();
        record->ID = QStringLiteral("r-1");
        record->UserID = QStringLiteral("u-me");
        record->Duration = 2;
        record->DurationMinutes = 10;
        record->Date.value = 1000;
        history.GetEnsuredStage(2)->TimeRecords.push_back(std::move(record));
        record = std::make_unique<JSONModel_TimeRecord>(*history.GetEnsuredStage(2)->TimeRecords[0]);
        record->UserID = QStringLiteral("u-two");
        history.GetEnsuredStage(2)->TimeRecords.push_back(std::move(record));
        record = std::make_unique<JSONModel_TimeRecord>(*history.GetEnsuredStage(2)->TimeRecords[0]);
        record->UserID = QStringLiteral("u-three");
        history.GetEnsuredStage(2)->TimeRecords.push_back(std::move(record));
        f.item->SetHistory(history.ToString());
    }
    auto popup = f.OpenTimes();
    TSubViewInstallerTimes& view = *popup->View();
    ASSERT_EQ(view.sgItems()->rowCount(), 3);

    // Typed texts the cell cannot take: words beside the cell, no message box,
    // Done held and nothing stored.
    struct Refusal {
        int column;
        const char* text;
    };
    for (const Refusal& r : {Refusal{1, "1,5"}, Refusal{2, "half"}, Refusal{1, "nan"}, Refusal{1, "-inf"},
                             Refusal{2, "INF"}, Refusal{2, "-5"}}) {
        SCOPED_TRACE(r.text);
        f.kit.prompts.Clear();
        SetCell(view, 1, 1, QStringLiteral("2.00"));
        SetCell(view, 1, 2, QStringLiteral("10"));
        SetCell(view, 1, r.column, QString::fromLatin1(r.text));
        view.btnDone()->click();
        EXPECT_TRUE(f.kit.prompts.Texts().isEmpty()) << f.kit.prompts.Texts().join(u'|').toStdString();
        EXPECT_EQ(f.closed, 0);
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
        QLineEdit* cell = view.CellEdit(1, r.column);
        const TNumberEntry* entry = TNumberEntry::Of(cell);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->HoldsRefused());
        EXPECT_EQ(cell->text(), QString::fromLatin1(r.text)); // as typed
        EXPECT_FALSE(entry->RefusalText().isEmpty());
        // The words stand beside the cell, inside the popup.
        const QLabel* words = nullptr;
        for (const QLabel* label : f.parent.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == entry->RefusalText())
                words = label;
        ASSERT_NE(words, nullptr);
        const QRect cellRect(cell->mapTo(&view, QPoint(0, 0)), cell->size());
        const QRect wordsRect(words->mapTo(&view, QPoint(0, 0)), words->size());
        EXPECT_TRUE(view.rect().contains(wordsRect));
        EXPECT_FALSE(wordsRect.intersects(cellRect));
        // Whole: the label is as tall as its words need at its width.
        EXPECT_GE(words->height(), words->heightForWidth(words->width())) << "the words are cut";
        f.Screenshot(QStringLiteral("inventory_installer_times_refused_%1.png").arg(r.column));
    }
    f.kit.prompts.Clear();
    SetCell(view, 0, 1, QStringLiteral("1.5"));
    SetCell(view, 1, 1, QStringLiteral("2.00"));
    SetCell(view, 1, 2, QStringLiteral("11"));
    view.btnDone()->click();
    EXPECT_TRUE(f.kit.prompts.Texts().isEmpty());
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 1);
    EXPECT_EQ(f.Stored(), (QStringList{"u-me=1.5/10@45000", "u-two=2/11@45000", "u-three=2/10@1000"}));
}

TEST(InstallerTimesPopup, TitlesAndRowsByFileType)
{
    struct Case {
        TEnumFileType type;
        bool forced;
        const char* title;
        int rows;
    };
    for (const Case& c : {Case{TEnumFileType::CallbackNoTransformations, false, "Callback Installer Times", 3},
                          Case{TEnumFileType::SiteAssessmentDataNoTransformations, true, "Installer Times", 3},
                          Case{TEnumFileType::SiteAssessmentDataNoTransformations, false, "Installer Times", 0},
                          Case{TEnumFileType::InstallationData, true, "Installer Times", 0}}) {
        SCOPED_TRACE(c.title + QString::number(int(c.type)).toStdString());
        InstallerTimes f;
        f.file->SetFileType(c.type);
        auto configuration = JSONModel_FileConfigItems::FromString(f.file->Configuration().value_or(QString()));
        configuration->GetEnsuredStage(2)->IsForceInstallerMode = c.forced;
        f.file->SetConfiguration(configuration->ToString());
        auto popup = f.OpenTimes();
        EXPECT_TRUE(popup->View()->lblTitle()->text().startsWith(QString::fromLatin1(c.title) + " for LED Tube"));
        EXPECT_EQ(popup->View()->sgItems()->rowCount(), c.rows);
        popup->View()->btnDone()->click();
        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(f.Stored().size(), c.rows); // outside installer mode the records stay as they were
    }
}

// Whatever duration cell is being edited, the header of its column, which
// the grid draws in bold, reads whole (it read "uration [hours"), and the
// grid needs no sideways scroll, in the default window's width too.
TEST(InstallerTimesPopup, TheCurrentColumnsBoldHeaderReadsWhole)
{
    for (const int width : {1024, 768}) {
        SCOPED_TRACE(width);
        InstallerTimes f;
        f.parent.resize(width, 700);
        auto popup = f.OpenTimes();
        TSubViewInstallerTimes& view = *popup->View();
        QTableWidget& grid = *view.sgItems();
        const QHeaderView& header = *grid.horizontalHeader();
        const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        for (const int column :
             {int(TSubViewInstallerTimes::scDuration), int(TSubViewInstallerTimes::scDurationMinutes)})
            for (const int row : {0, 2}) {
                const QString title = grid.horizontalHeaderItem(column)->text();
                SCOPED_TRACE(title.toStdString() + " row " + std::to_string(row));
                // As a tap into the cell leaves it: its box has the keyboard, the cell is the current one.
                grid.setCurrentCell(row, column);
                view.CellEdit(row, column)->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
                ASSERT_TRUE(grid.selectionModel()->columnIntersectsSelection(column, QModelIndex()));
                QFont bold = header.font();
                bold.setBold(true);
                EXPECT_LE(QFontMetrics(bold).horizontalAdvance(title) + 2 * margin, header.sectionSize(column));
                EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
                if (width == 768 && column == TSubViewInstallerTimes::scDuration && row == 0)
                    f.Screenshot(QStringLiteral("inventory_installer_times_editing.png"));
            }
    }
}
