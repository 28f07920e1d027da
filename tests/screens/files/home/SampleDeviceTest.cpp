// The sample device `run.sh --sample` starts the program on reads like a real
// device and shows what the program is for: every file has its own number and
// its own contents, every name is one an assessor gives, every proposal has
// prices, the program's tax, savings and an incentive, the report page reads
// the proposal's figures from the local report service, the installations
// are in progress (one with installer times), and Item Info shows the
// catalog's editors.

#include "SampleDevice.h"
#include "ClassMappingBuilder.h"
#include "ProposalScreenFakes.h"
#include "RawHttpClient.h"
#include "ScreenTestContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/ProposalDTOs.h"
#include "reportservice/RESTServiceModel.h"
#include "reportservice/ReportHelper.h"
#include "reportservice/ReportRESTServer.h"
#include "reportservice/ReportServiceContext.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/itempopups/SubViewFrmItemInfo.h"
#include "screens/inventory/page/InventoryFileKind.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "screens/inventory/popups/SubControllerInstallerTimes.h"
#include "screens/inventory/popups/SubViewInstallerTimes.h"
#include "screens/proposals/items/PriceMethod.h"
#include "screens/proposals/items/ProposedItemRows.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "services/ClassMappingHelpers.h"
#include "services/FileStates.h"
#include "shell/app/ProgramCaches.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <array>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The names the test fixtures make up: "Area 0", "Item 3 of Area 1",
// "Template 0", "LED 0-1", "Proposal 1", "Catalog Lighting 4", "GEN-1".
const QRegularExpression kMadeUpName(
    QStringLiteral("\\b(Area|Item|Template|Proposal|Collector|Automatic|LED|Sensor|Added) \\d|\\bCatalog \\w+ \\d"
                   "|GEN-\\d|Generated program"));

// The measure documents keep their items as Base64 text: the documents with
// those items decoded beside them.
QStringList WithItems(const QString& document)
{
    static const QRegularExpression item(QStringLiteral("\"jsonObject\":\"([^\"]*)\""));
    QStringList texts{document};
    for (auto it = item.globalMatch(document); it.hasNext();) {
        QString base64 = it.next().captured(1);
        base64.remove(QStringLiteral("\\r\\n"));
        texts << QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
    }
    return texts;
}

QString ReadText(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// Writes the sample device into a temporary home and points the documents
// folder and the application's name at it, as the program finds it.
struct WrittenSample {
    QTemporaryDir home;
    QString documents = home.filePath(QStringLiteral("Documents"));
    QString applicationName = QCoreApplication::applicationName();

    WrittenSample()
    {
        WriteSampleDevice(documents);
        SetDocumentsFolder(documents);
        QCoreApplication::setApplicationName(QStringLiteral("QERN"));
    }
    ~WrittenSample()
    {
        QCoreApplication::setApplicationName(applicationName);
        SetDocumentsFolder(QString());
    }
};

// The sample device opened as the program opens it: its database, settings
// and anchor, the class-mapping registries and the program caches.
struct SampleDevice : WrittenSample {
    FakeApplicationContext context;
    TLocalDatabase database;
    TLocalDatabase* previous = SetLocalDatabase(&database);
    TProgramCaches caches;

    SampleDevice()
    {
        context.ReloadSettings();
        context.CheckAnchorObject();
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        caches.Load(database.ObjectManager()->FindAll<TIBF_Program>());
        for (auto it = caches.programsMeasures().cbegin(); it != caches.programsMeasures().cend(); ++it)
            context.measures.insert(it.key(), it.value());
        for (auto it = caches.programsFundingSources().cbegin(); it != caches.programsFundingSources().cend(); ++it)
            context.fundingSources.insert(it.key(), it.value().get());
    }
    ~SampleDevice()
    {
        // The next test starts from empty registries.
        ResetClassMappingRegistries();
        SetLocalDatabase(previous);
    }

    TObjectList<TIBF_File>& Files() { return context.anchor->TransferFiles(); }
    static QString Company(TIBF_File* file) { return file->ClientInfo() ? file->ClientInfo()->Company() : QString(); }
    TIBF_File* File(const char* company)
    {
        for (TIBF_File* file : Files())
            if (Company(file) == QString::fromUtf8(company))
                return file;
        throw std::runtime_error(std::string("no sample file of ") + company);
    }
    // Opens the file as the application does.
    void Open(TIBF_File* file)
    {
        context.currentFile = file;
        context.currentFileType = file->FileType();
        context.lastFileStageID = GetFileLastStageID(file);
    }
};

// The screens' context over the sample device.
struct SampleScreens {
    explicit SampleScreens(SampleDevice& device, TIBF_File* file)
        : screen{selection, device.database, presentation, prompts, scheduler, device.context}
    {
        presentation.controllerMain = &host;
        selection.file = file;
        device.Open(file);
    }
    TRecordingViewHost host;
    TPresentationController presentation;
    TFakeSelection selection;
    TRecordingPromptService prompts;
    TManualScheduler scheduler;
    TScreenContext screen;
};

// The report service as the proposals screen runs it, on a free port.
class SampleReportContext : public IReportServiceContext {
public:
    TRESTServiceModel* CurrentRESTData() const override { return model; }
    TIBF_File* CurrentFile() const override { return file; }
    QString PortalURL() const override { return QString(); }
    void SaveAnchor() override { }
    void SendSignableDocumentReceived(const QString&) override { }

    TRESTServiceModel* model = nullptr;
    TIBF_File* file = nullptr;
};

QJsonObject GetJson(TReportRESTServer& server, const QByteArray& path)
{
    const TRawReply reply = SendRaw(QHostAddress(QHostAddress::LocalHost), server.ServerPort(),
                                    RequestBytes("GET", path, server.ServerPort(), {"Accept: application/json"}));
    EXPECT_EQ(reply.status, 200) << path.constData();
    return QJsonDocument::fromJson(reply.body).object();
}

TEST(SampleDevice, NamesEverythingAsAnAssessorWould)
{
    SampleDevice device;
    TObjectList<TIBF_File>& files = device.Files();
    ASSERT_EQ(files.Count(), 6);
    QSet<QString> fileIDs;
    QStringList texts; // every name and document, to look for made-up names
    int areas = 0, items = 0, withProgram = 0;
    for (int f = 0; f < files.Count(); ++f) {
        TIBF_File* file = files[f];
        const QString company = SampleDevice::Company(file);
        SCOPED_TRACE(company.toStdString());
        EXPECT_FALSE(company.isEmpty());
        EXPECT_FALSE(file->FileID().isEmpty());
        fileIDs.insert(file->FileID());
        texts << file->FileID() << WithItems(file->FileMeasures().value_or(QString()))
              << WithItems(file->FileProposals().value_or(QString()));
        if (TIBF_Program* program = file->Program()) {
            ++withProgram;
            texts << program->Title() << WithItems(program->MeasureLibrary().value_or(QString()));
        }
        for (int a = 0; a < file->Areas().Count(); ++a) {
            TIBF_Area* area = file->Areas()[a];
            EXPECT_FALSE(area->Name().trimmed().isEmpty());
            texts << area->Name();
            ++areas;
            for (int i = 0; i < area->AreaItems().Count(); ++i) {
                const QString name = area->AreaItems()[i]->Name();
                EXPECT_FALSE(name.trimmed().isEmpty()) << area->Name().toStdString();
                texts << name;
                ++items;
            }
        }
    }
    EXPECT_EQ(fileIDs.size(), 6);
    EXPECT_EQ(withProgram, 6);
    EXPECT_GT(areas, 10);
    EXPECT_GT(items, 50);
    texts << ReadText(QDir(GetCSVFolder()).filePath(QStringLiteral("searchIndex.csv")));
    for (const QString& text : texts) {
        const QRegularExpressionMatch made = kMadeUpName.match(text);
        EXPECT_FALSE(made.hasMatch()) << made.captured().toStdString() << " in " << text.left(200).toStdString();
    }
}

// Each file is one the program's device would hold: its program (the only
// one), its utilities priced, a default operating schedule that names one of
// its schedules, areas with items, and counts no other file has.
TEST(SampleDevice, FilesDifferAndEachIsWhole)
{
    SampleDevice device;
    EXPECT_EQ(device.database.ObjectManager()->FindAll<TIBF_Program>().size(), 1u);
    QSet<QString> counts;
    bool installing = false;
    for (TIBF_File* file : device.Files()) {
        SCOPED_TRACE(SampleDevice::Company(file).toStdString());
        ASSERT_NE(file->Program(), nullptr);
        QStringList fuels;
        for (TIBF_Utility* utility : file->Utilities()) {
            EXPECT_FALSE(utility->Name().isEmpty());
            EXPECT_GT(utility->Usage().value_or(0), 0);
            EXPECT_GT(utility->Cost().value_or(0), 0);
            fuels << utility->FuelType();
        }
        EXPECT_EQ(fuels, (QStringList{QStringLiteral("Electricity"), QStringLiteral("Gas")}));
        bool defaultNamed = false;
        for (TIBF_OperatingSchedule* schedule : file->Operating_Schedules())
            defaultNamed = defaultNamed || schedule->HoursPerYear() == file->Default_Operating_Schedule();
        EXPECT_TRUE(defaultNamed);
        int items = 0;
        for (TIBF_Area* area : file->Areas())
            items += area->AreaItems().Count();
        EXPECT_GT(file->Areas().Count(), 0);
        const auto measures = TMeasuresEngine::MeasuresFromJSON(file->FileMeasures().value_or(QString()));
        const auto proposals = TMeasuresEngine::ProposalsFromJSON(file->FileProposals().value_or(QString()));
        const QString count = QStringLiteral("%1 areas, %2 items, %3 measures, %4 proposals")
                                  .arg(file->Areas().Count())
                                  .arg(items)
                                  .arg(measures ? measures->items.size() : 0)
                                  .arg(proposals ? proposals->items.size() : 0);
        EXPECT_FALSE(counts.contains(count)) << count.toStdString();
        counts.insert(count);
        // Installer times recorded on the installation's items.
        for (TIBF_Area* area : file->Areas())
            for (TIBF_AreaItem* item : area->AreaItems())
                installing
                    = installing || item->History().value_or(QString()).contains(QStringLiteral("\"duration\":"));
    }
    EXPECT_TRUE(installing);
}

// Every proposal as the proposals screen shows it: priced rows, none listed
// twice, a total, savings, an incentive and no utility missing; and the
// report page's answers from the local service carry its figures.
TEST(SampleDevice, ProposalsHavePricesSavingsAndTheirReport)
{
    SampleDevice device;
    int proposalsSeen = 0;
    for (TIBF_File* file : device.Files()) {
        const QString company = SampleDevice::Company(file);
        SCOPED_TRACE(company.toStdString());
        TReportHelper reports;
        reports.SetFile(file, [&](const QUuid& id) { return device.caches.Reports(id); });
        ASSERT_FALSE(reports.GetReportNames().isEmpty());
        const QString page = reports.GetReport(0);
        EXPECT_TRUE(
            page.contains(QStringLiteral("http://127.0.0.1:%1/report/").arg(TReportRESTServer::kReportServicePort)));
        EXPECT_TRUE(page.contains(QStringLiteral("resultProjections")));
        // The page loads nothing from outside: its only address is the local service's.
        static const QRegularExpression address(QStringLiteral("(https?:)?//[^\"'\\s)]+"));
        for (auto it = address.globalMatch(page); it.hasNext();) {
            const QString found = it.next().captured();
            EXPECT_TRUE(found.startsWith(QStringLiteral("http://127.0.0.1:"))) << found.toStdString();
        }

        device.context.currentFile = file;
        device.context.currentFileType = file->FileType();
        TMeasuresEngine engine;
        engine.SetFile(file);
        if (!engine.GetProposals())
            continue;
        for (const auto& proposal : engine.GetProposals()->items) {
            SCOPED_TRACE(proposal->title.toStdString());
            ++proposalsSeen;
            const auto options = engine.CollectItemsAndReplacementOptionsForFile(true, proposal->id, true);
            const TProposedItemCostGroups groups = BuildProposedItemGroups(*options);
            QSet<QString> lines;
            for (const auto& group : groups)
                for (const auto& row : group->options) {
                    const QString line = ProposedItemCellText(*row, colProposedItemName);
                    EXPECT_FALSE(lines.contains(line)) << "listed twice: " << line.toStdString();
                    lines.insert(line);
                    EXPECT_GT(row->priceMaterial + row->priceLabor, 0) << line.toStdString();
                }
            EXPECT_FALSE(lines.isEmpty());

            engine.CalculateViewItemDataForProposal(proposal->id);
            engine.CalculateSavingsAndCost(proposal->id);
            const ProposalResultProjections& result = engine.ResultProjection();
            const ProposalResultProjectionToFile& totals = *result.fileProjection;
            const double total = totals.totalItemCost->totalCost + totals.totalInstallationCost->totalCost;
            EXPECT_GT(total, 0);
            EXPECT_LT(totals.savingsPerYear, 0); // a saving, in the stored sign
            EXPECT_GT(totals.proposalFundingSourceIncentiveAmount->totalCost, 0);
            EXPECT_TRUE(result.usedButMissingUtilities.isEmpty());
            // No recommended item costs energy a year; a control saves what
            // the program deems it to.
            for (const auto& item : result.uniqueItemProjections) {
                if (!item->hasRecommendedItem)
                    continue;
                double saved = 0;
                for (const auto& fuel : item->energySavingsAndCostPerYear)
                    saved += fuel->energyCostSavingsPerYear;
                EXPECT_GE(saved, 0) << item->name.toStdString();
                if (item->classIdentifier == QStringLiteral("Controls"))
                    EXPECT_GT(saved, 0) << item->name.toStdString();
            }

            SampleReportContext context;
            context.file = file;
            TRESTServiceModel model(&engine.ResultProjection(), &engine);
            context.model = &model;
            TReportRESTServer server(0, {QStringLiteral("file://")}, context);
            server.StartServer();
            const QJsonObject served = GetJson(server, "/report/resultProjections");
            const QJsonObject servedTotals = served[QStringLiteral("fileProjection")].toObject();
            EXPECT_DOUBLE_EQ(servedTotals[QStringLiteral("totalItemCost")][QStringLiteral("totalCost")].toDouble(),
                             totals.totalItemCost->totalCost);
            EXPECT_DOUBLE_EQ(servedTotals[QStringLiteral("savingsPerYear")].toDouble(), totals.savingsPerYear);
            EXPECT_EQ(served[QStringLiteral("clientInfo")][QStringLiteral("Company")].toString(), company);
            EXPECT_EQ(GetJson(server, "/report/proposal")[QStringLiteral("title")].toString(), proposal->title);
            EXPECT_EQ(GetJson(server, "/report/file")[QStringLiteral("FileID")].toString(), file->FileID());
        }
    }
    EXPECT_GE(proposalsSeen, 5);
}

// The proposals screen offers the program's tax and finds it applied: every
// row of every proposal carries it on its material price, and the screen's
// own "Apply" of it ("Material Only") changes no row.
TEST(SampleDevice, ProposalsCarryTheProgramsTaxAsItsApplyLeavesIt)
{
    SampleDevice device;
    int rowsSeen = 0;
    for (TIBF_File* file : device.Files()) {
        SCOPED_TRACE(SampleDevice::Company(file).toStdString());
        TMeasuresEngine saved;
        saved.SetFile(file);
        if (!saved.GetProposals())
            continue;
        SampleScreens screens(device, file);
        for (const auto& proposal : saved.GetProposals()->items) {
            SCOPED_TRACE(proposal->title.toStdString());
            screens.selection.proposalID = proposal->id;
            QStringList log;
            TFakeProposalView view{log};
            TFakeProposalScreenContext proposals{log, device.context};
            proposals.reports = device.caches.programsReports();
            TControllerProposalNew controller(view, screens.screen, device.context, proposals, 0);
            controller.PrepareView();
            controller.BeforeEnterView();
            EXPECT_EQ(view.taxText, QStringLiteral("5.5"));
            const auto rows = [&] {
                std::vector<std::array<double, 4>> money;
                for (const auto& group : controller.ProposalDTOs()->ProposedItemGroups())
                    for (const auto& row : group->options)
                        money.push_back({row->priceMaterial, row->priceLabor, row->materialTax, row->installationTax});
                return money;
            };
            const auto before = rows();
            ASSERT_FALSE(before.empty());
            for (const auto& row : before) {
                EXPECT_GT(row[2], 0);
                EXPECT_DOUBLE_EQ(row[2], TaxOnPrice(row[0], 5.5));
                EXPECT_EQ(row[3], 0);
            }
            rowsSeen += int(before.size());
            view.taxMethod = pmMaterialOnly;
            screens.prompts.Script({true});
            controller.DoApplyTax();
            // Equal up to the 15 digits the stored text keeps of a number.
            const auto after = rows();
            ASSERT_EQ(after.size(), before.size());
            for (size_t r = 0; r < after.size(); ++r)
                for (size_t k = 0; k < 4; ++k)
                    EXPECT_DOUBLE_EQ(after[r][k], before[r][k]) << "row " << r << ", amount " << k;
        }
    }
    EXPECT_GT(rowsSeen, 20);
}

// Both installations are in progress: the one with recommendations has some
// of them installed, the one without has some items installed and their
// installer times, which the installer times popup shows by name.
TEST(SampleDevice, InstallationsShowTheirProgressAndInstallerTimes)
{
    SampleDevice device;
    {
        TIBF_File* file = device.File("Quarry Lane Works");
        device.Open(file);
        TMeasuresEngine engine;
        engine.SetFile(file);
        qint64 installed = 0, total = 0;
        engine.CollectInstallationProgressForFile(false, QString(), installed, total);
        EXPECT_GT(installed, 0);
        EXPECT_LT(installed, total);
    }

    TIBF_File* file = device.File("Mill Pond Press");
    SampleScreens screens(device, file);
    const auto configuration = JSONModel_FileConfigItems::FromString(file->Configuration().value_or(QString()));
    const TInventoryFileKind kind
        = InventoryFileKind(file->FileType(), TInventoryProgramFlags{}, *configuration->GetLast());
    EXPECT_TRUE(kind.IsItemProgressMode());
    EXPECT_TRUE(kind.UseInstallationTimeRecords);
    qint64 handled = 0, total = 0;
    GetFileProgressCounts(file, handled, total);
    EXPECT_GT(handled, 0);
    EXPECT_LT(handled, total);

    QWidget parent;
    parent.resize(768, 800);
    parent.show();
    int itemsWithTimes = 0;
    for (TIBF_Area* area : file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems()) {
            if (GetAreaItemStageResult(item) <= 0)
                continue;
            SCOPED_TRACE(item->Name().toStdString());
            auto popup = MakePopup<TSubControllerInstallerTimes>(screens.screen);
            popup->dto().currentFile = file;
            popup->dto().currentAreaItem = item;
            popup->Present(&parent);
            const QTableWidget* grid = popup->View()->sgItems();
            ASSERT_EQ(grid->rowCount(), 2);
            double hours = 0;
            for (int row = 0; row < grid->rowCount(); ++row) {
                EXPECT_NE(grid->item(row, 0)->text(), TSubControllerInstallerTimes::kUnknownInstaller);
                hours += popup->View()->CellText(row, 1).toDouble();
            }
            EXPECT_TRUE(grid->item(0, 0)->text().startsWith(QStringLiteral("Dana Whitfield")));
            EXPECT_GT(hours, 0);
            // Whole names and headers at the default window: a name goes on
            // in a second line rather than being cut.
            const QFontMetrics cells(grid->font());
            for (int row = 0; row < grid->rowCount(); ++row) {
                const QString name = grid->item(row, 0)->text();
                const QRect needed
                    = cells.boundingRect(QRect(0, 0, grid->columnWidth(0) - 8, 1000), Qt::TextWordWrap, name);
                EXPECT_LE(needed.width(), grid->columnWidth(0) - 8) << name.toStdString();
                EXPECT_LE(needed.height(), grid->rowHeight(row)) << name.toStdString();
            }
            const QFontMetrics headers(grid->horizontalHeader()->font());
            for (int column = 0; column < grid->columnCount(); ++column) {
                const QString header = grid->horizontalHeaderItem(column)->text();
                EXPECT_LE(headers.horizontalAdvance(header) + 8, grid->columnWidth(column)) << header.toStdString();
            }
            if (const QString folder = qEnvironmentVariable("QERN_SCREENSHOTS"); !folder.isEmpty() && !itemsWithTimes)
                parent.grab().save(QDir(folder).filePath(QStringLiteral("sample-installer-times.png")));
            ++itemsWithTimes;
        }
    EXPECT_GT(itemsWithTimes, 0);
}

// Item Info of a sample item shows the catalog's editors, the hours and the
// demand among them.
TEST(SampleDevice, ItemInfoShowsTheCatalogsEditors)
{
    SampleDevice device;
    TIBF_File* file = device.Files()[3];
    TIBF_Area* area = file->Areas()[0];
    TIBF_AreaItem* item = area->AreaItems()[0];
    device.context.currentFile = file;
    device.context.currentFileType = file->FileType();

    TRecordingViewHost host;
    TPresentationController presentation;
    presentation.controllerMain = &host;
    TFakeSelection selection;
    selection.file = file;
    TRecordingPromptService prompts;
    TManualScheduler scheduler;
    TScreenContext screen{selection, device.database, presentation, prompts, scheduler, device.context};
    TFakeInventoryScreenApplication app;
    TMeasuresEngine engine;
    engine.SetFile(file);
    QWidget parent;
    parent.resize(768, 800);
    parent.show();
    auto popup = MakePopup<TSubControllerItemInfo>(screen, app);
    popup->dto().measureEngine = &engine;
    popup->dto().areaItemHash = item->AreaItemHashID();
    popup->dto().areaIDs = QStringList{qern::GuidToString(*area->CompareID())};
    popup->Present(&parent);

    QStringList captions;
    for (QLabel* label : popup->View()->layoutGeneratedContent()->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Name")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Hours per Year")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Demand [W]")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Fixture Type")));
}

} // namespace
