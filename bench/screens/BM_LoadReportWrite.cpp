#include "BenchSizes.h"
#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/page/ControllerProposalNew.h"

#include <benchmark/benchmark.h>

namespace {

// A report template of about megabytes MB (UTF-8), text outside ASCII included.
QString ReportTemplate(long megabytes)
{
    const QString line
        = QStringLiteral("<tr><td>Kosten \u00e4 \u20ac</td><td>1234.56</td><td>LED retrofit</td></tr>\n");
    const qsizetype lineBytes = line.toUtf8().size();
    QString html = QStringLiteral("<html><body><table>\n");
    html.reserve(megabytes * 1024 * 1024);
    for (qsizetype written = 0; written < megabytes * 1024 * 1024; written += lineBytes)
        html += line;
    return html + QStringLiteral("</table></body></html>");
}

// The report page's LoadReport for a chosen report of N MB (argument): the
// template taken from the program's reports, written as UTF-8 to
// "tempReport.html" and handed to the (fake) browser.
// Target: under 30 ms at 5 MB.
void BM_LoadReportWrite(benchmark::State& state)
{
    TScreenTestContext ctx;
    const TProposalFileFixture file = MakeProposalFileFixture({.areas = 1, .proposals = 1}, ctx.application);
    ctx.selection.file = file.file;
    QStringList log;
    TFakeProposalView view(log);
    TFakeProposalScreenContext proposals(log, ctx.application);
    auto reports = std::make_shared<ProgramReports>();
    auto report = std::make_unique<ProgramReport>();
    report->title = QStringLiteral("Large");
    report->content = ReportTemplate(state.range(0));
    reports->reports.push_back(std::move(report));
    proposals.reports.insert(file.file->Program()->ID(), reports);
    TControllerProposalNew controller(view, ctx.Context(), ctx.application, proposals, 0);
    controller.PrepareView();
    controller.BeforeEnterView();
    controller.AfterEnterView();
    for (auto _ : state) {
        controller.ReportSelected();
        log.clear();
    }
    state.SetBytesProcessed(state.iterations() * reports->reports.front()->content.toUtf8().size());
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}
BENCHMARK(BM_LoadReportWrite)->ArgsProduct({BenchSizes({1, 5})})->Unit(benchmark::kMillisecond);

} // namespace
