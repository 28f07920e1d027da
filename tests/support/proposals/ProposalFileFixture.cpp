/*
 * Builds a saved proposals file in the installed database and returns it with the names, titles
 * and IDs a test can compare against. MakeProposalFileFixture turns its sizes into an inventory
 * workload, generates that, then writes funding sources and reports into the program as text
 * documents and saves it. The application context gets a pointer to the same funding sources, so
 * the returned fixture must outlive their use there.
 */
#include "ProposalFileFixture.h"

#include "FakeApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"

namespace {

// The report templates are stored zlib-compressed and Base64-encoded.
QString ReportContent(const QString& html)
{
    // qCompress puts a four-byte length ahead of the zlib stream, and a plain zlib reader would
    // reject the data with it still there.
    const QByteArray compressed = qCompress(html.toUtf8()).mid(4); // without Qt's length prefix
    return QString::fromLatin1(compressed.toBase64());
}

QString ProgramReportsJSON(const QStringList& titles)
{
    ProgramReports reports;
    for (int r = 0; r < titles.size(); ++r) {
        auto report = std::make_unique<ProgramReport>();
        // The number fills the last digit of the UUID, so the first report ends in 1. This form
        // holds for up to nine titles.
        report->id = QStringLiteral("{00000000-0000-0000-0000-00000000000%1}").arg(r + 1);
        report->title = titles[r];
        report->content = ReportContent(QStringLiteral("<html><body><h1>%1</h1></body></html>").arg(titles[r]));
        reports.reports.push_back(std::move(report));
    }
    return qern::dto::WriteDocument(reports);
}

// The inventory workload names the option items "LED <m>-<e>" and their
// associated items "Sensor <m>-<e>" (measure m, exchange e); every source
// prices each of them.
std::shared_ptr<TFundingSources> MakeFundingSources(const QStringList& names, int measures, int exchanges)
{
    auto sources = std::make_shared<TFundingSources>();
    for (int s = 0; s < names.size(); ++s) {
        auto source = std::make_unique<FundingSource>();
        source->name = names[s];
        source->defaultIncentivePercentage = 10.0 * (s + 1);
        // Each source gets two cost items per measure and exchange: 3 measures with 2 exchanges
        // give 12.
        for (int m = 0; m < measures; ++m)
            for (int e = 0; e < exchanges; ++e)
                for (const QString& kind : {QStringLiteral("LED"), QStringLiteral("Sensor")}) {
                    auto cost = std::make_unique<FundingSourceCost>();
                    // The second number is the list's size before the push, so it counts from 0
                    // and keeps IDs distinct within and across sources. Source 0 starts with "0-0"
                    // for its first LED and "0-1" for the matching Sensor.
                    cost->id = QStringLiteral("%1-%2").arg(s).arg(source->costItems.size());
                    cost->catalogItemID = QStringLiteral("%1 %2-%3").arg(kind).arg(m).arg(e);
                    cost->materialPrice = 100.0 * (s + 1);
                    cost->installationPrice = 40.0 * (s + 1);
                    source->costItems.push_back(std::move(cost));
                }
        sources->fundingSources.push_back(std::move(source));
    }
    return sources;
}

} // namespace

TProposalFileFixture MakeProposalFileFixture(const TProposalFileFixtureSizes& sizes, FakeApplicationContext& app)
{
    TInventoryWorkloadSizes inventory;
    inventory.fileType = sizes.fileType;
    inventory.areas = sizes.areas;
    inventory.itemsPerArea = sizes.itemsPerArea;
    inventory.sharedItemsPerArea = sizes.itemsPerArea;
    // Each collector measure exchanges every item once: three options an item.
    inventory.collectorMeasures = TProposalFileFixture::kOptionsPerItem;
    inventory.exchangesPerMeasure = sizes.itemsPerArea;
    inventory.addsPerMeasure = 0;
    inventory.proposals = sizes.proposals;
    inventory.templates = TProposalFileFixture::kOptionsPerItem;
    inventory.autoItemsPerTemplate = 0;
    inventory.catalogEntries = 0;

    TProposalFileFixture made;
    made.workload = GenerateInventoryWorkload(inventory, app);
    made.file = made.workload.file;
    for (int s = 1; s <= sizes.fundingSources; ++s)
        made.fundingSourceNames << QStringLiteral("Source %1").arg(s);
    made.reportTitles = {QStringLiteral("Report 1"), QStringLiteral("Report 2")};

    made.fundingSources
        = MakeFundingSources(made.fundingSourceNames, inventory.collectorMeasures, inventory.exchangesPerMeasure);
    TIBF_Program* program = made.workload.program;
    program->SetFundingSources(qern::dto::WriteDocument(*made.fundingSources));
    program->SetReports(ProgramReportsJSON(made.reportTitles));
    // The cache holds a bare pointer while made.fundingSources owns the object. Returning the
    // fixture does not move the sources themselves, so the pointer stays good as long as some copy
    // of that shared_ptr lives.
    app.fundingSources.insert(program->ID(), made.fundingSources.get());

    // A file without proposal text is parsed as an empty string, and a null result just leaves
    // proposalIDs empty.
    const auto proposals = TMeasuresEngine::ProposalsFromJSON(made.file->FileProposals().value_or(QString()));
    if (proposals)
        for (const auto& proposal : proposals->items)
            made.proposalIDs << proposal->id;

    auto& manager = *LocalDatabase()->ObjectManager();
    // Saved only after both setters have run, so the stored program carries its funding sources
    // and reports.
    manager.SaveOrUpdate(program);
    manager.Flush();
    app.currentFile = made.file;
    app.currentFileType = sizes.fileType;
    return made;
}
