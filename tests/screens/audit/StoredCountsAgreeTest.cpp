// Counts a synchronization stores as they come: a count that is missing or
// negative stands for one unit, on Home (read from the stored rows), the
// file overview, the inventory's lists and the proposals screen alike.

#include "SampleProgram.h"
#include "platform/orm/SqliteConnection.h"
#include "screens/inventory/lists/AllItemsRows.h"

#include <QDir>

namespace {

const QString kCompany = QStringLiteral("Lakeside Foundry");

// The sample device with the Melt Shop's area count and the Pattern Shop's
// T12 troffer count stored as given (an SQL literal), before the start.
struct StoredCountsProgram : KeptApplicationName, ComposedApplication {
    explicit StoredCountsProgram(const QString& stored)
        : ComposedApplication(ComposedOptions{
            .inventoryScreens = true, .proposalScreens = true, .beforeStart = [stored](const TempDocuments& docs) {
                WriteSampleDevice(docs.Path());
                SetDocumentsFolder(docs.Path());
                QCoreApplication::setApplicationName(QStringLiteral("QERN"));
                qern::orm::TSqliteConnection data(QDir(docs.Path()).filePath(QStringLiteral("QERN/QERN.sdb")));
                data.Execute(
                    QStringLiteral(R"(UPDATE "IBF_Area" SET "AreaCount" = %1 WHERE "Name" = 'Melt Shop')").arg(stored));
                data.Execute(QStringLiteral(R"(UPDATE "IBF_AreaItem" SET "ItemCount" = %1 WHERE "Name" LIKE 'T12%' )"
                                            R"(AND "IBF_AreaItem_Area_ID" IN )"
                                            R"((SELECT "IBF_Area_ID" FROM "IBF_Area" WHERE "Name" = 'Pattern Shop'))")
                                 .arg(stored));
            }})
    {
        window.resize(768, 800);
        Start();
        WaitForCatalog();
    }
    ~StoredCountsProgram() { app.SetCurrentFile(nullptr); }

    TPresentationController& Navigation() { return *app.presentationController(); }

    TIBF_File* File()
    {
        for (TIBF_File* file : Om().FindFirst<TIBF_UserExtension>()->TransferFiles())
            if (file->ClientInfo() && file->ClientInfo()->Company() == kCompany)
                return file;
        return nullptr;
    }

    // Every figure the screens show of the file's counts.
    QStringList Figures()
    {
        QStringList figures;
        // Home first, while the file's areas are not loaded.
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::Home));
        TQXListView& list = *window.ScreenPage(TViewEnum::Home)->findChild<THome*>()->QXListView1;
        for (int i = 0; i < list.Items().Count(); ++i)
            if (list.Items().GetItem(i)->Text() == kCompany)
                figures << QStringLiteral("Home: ")
                        + list.Items().GetItem(i)->Data(QStringLiteral("TextBottom")).toString();

        TIBF_File* file = File();
        EXPECT_NE(file, nullptr);
        if (!file)
            return figures;
        app.SetCurrentFile(file);
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::CaseData));
        for (QLabel* label : window.ScreenPage(TViewEnum::CaseData)->findChildren<QLabel*>())
            if (label->text().startsWith(QStringLiteral("Items (")))
                figures << QStringLiteral("Overview: ") + label->text().remove(QChar(0x200B));

        EXPECT_TRUE(Navigation().PresentView(TViewEnum::ListViewDisplay));
        auto* inventory = window.ScreenPage(TViewEnum::ListViewDisplay)->findChild<TListViewDisplay*>();
        TControllerListViewDisplay& controller = inventory->Controller();
        const auto rows = [&](const QString& kind) {
            for (const TAllItemsRow& row : controller.AllItemsShown().rows)
                figures << QStringLiteral("%1 %2: %3 %4")
                               .arg(kind, row.text, row.buttonLeft ? row.buttonLeft->text : QString(),
                                    row.buttonMiddleLeft ? row.buttonMiddleLeft->foregroundGlyph : QString());
        };
        controller.DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowArea, true);
        rows(QStringLiteral("By area"));
        controller.DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowArea, false);
        rows(QStringLiteral("Existing"));
        EXPECT_TRUE(Navigation().Back());
        EXPECT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::CaseData; }));

        EXPECT_TRUE(Navigation().PresentView(TViewEnum::EditProposalNew));
        auto* proposals = window.ScreenPage(TViewEnum::EditProposalNew)->findChild<TProposalViewNew*>();
        TControllerProposalNew& shown = proposals->Controller();
        EXPECT_TRUE(ProcessEventsUntil([&] { return !shown.ProposalDTOs()->ProposedItemGroups().empty(); }));
        const ProposalResultProjectionToFile& totals = *shown.MeasureEngine()->ResultProjection().fileProjection;
        figures << QStringLiteral("Proposal: %1 cents, %2 units")
                       .arg(qRound64((totals.totalItemCost->totalCost + totals.totalInstallationCost->totalCost) * 100))
                       .arg(shown.MeasureEngine()->FileUnits());
        return figures;
    }
};

} // namespace

// The Melt Shop's area count and the Pattern Shop's T12 count stored as -5,
// or not at all, show as stored as 1: every screen the same figures.
TEST(StoredCountsAgree, MissingAndNegativeCountsShowAsOneOnEveryScreen)
{
    QStringList asOne;
    {
        StoredCountsProgram program(QStringLiteral("1"));
        asOne = program.Figures();
    }
    ASSERT_GT(asOne.size(), 10);
    EXPECT_TRUE(asOne[0].startsWith(QStringLiteral("Home: "))) << asOne[0].toStdString();
    for (const char* stored : {"-5", "NULL"}) {
        SCOPED_TRACE(stored);
        StoredCountsProgram program{QString::fromLatin1(stored)};
        const QStringList figures = program.Figures();
        EXPECT_EQ(figures.join(QLatin1Char('\n')).toStdString(), asOne.join(QLatin1Char('\n')).toStdString());
    }
}
