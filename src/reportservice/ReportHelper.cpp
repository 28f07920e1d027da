/*
 * Holds one shared report list, chosen by SetFile, from which the titles and contents are then
 * read by position.
 */
#include "reportservice/ReportHelper.h"

#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"

TReportHelper::TReportHelper() = default;

TReportHelper::~TReportHelper() = default;

void TReportHelper::SetFile(const TIBF_File* file, const TReportCache& cache)
{
    reports.reset();
    const TIBF_Program* program = file ? file->Program() : nullptr;
    if (program && !program->Reports().value_or(QString()).isEmpty() && cache)
        reports = cache(program->ID());
    // Reached with no file, no program, an empty Reports text, no cache function or a cache miss.
    // The old list was dropped first, so a previous program's reports cannot linger.
    if (!reports)
        reports = std::make_shared<ProgramReports>();
}

QStringList TReportHelper::GetReportNames() const
{
    QStringList names;
    if (reports)
        for (const auto& report : reports->reports)
            names << report->title;
    return names;
}

QString TReportHelper::GetReport(int index) const
{
    if (!reports || index < 0 || index >= int(reports->reports.size()))
        return {};
    return reports->reports[size_t(index)]->content;
}
