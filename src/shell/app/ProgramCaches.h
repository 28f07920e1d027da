#pragma once

// The per-program caches the application keeps: measure libraries, funding
// sources, report templates (as HTML text) and lookup tables, each keyed by
// the program's id. Refilled as a whole from the programs in the database;
// a broken document of a program is left out and the rest still loads.

#include "model/ApplicationContext.h"
#include "proposal_dto/ProposalDTOs.h"

#include <QByteArray>
#include <QUuid>
#include <memory>
#include <vector>

class TIBF_Program;

class TProgramCaches {
public:
    // Inflated report templates larger than this keep no content.
    static constexpr qsizetype kDefaultReportSizeCap = 64 * 1024 * 1024;

    void Clear();
    // Empties the caches, then reads every program's documents.
    void Load(const std::vector<TIBF_Program*>& programs);

    // Null when the program has no such document. Shared, so a holder keeps
    // reading a document after the caches are reloaded.
    std::shared_ptr<TMeasures> Measures(const QUuid& programId) const { return m_measures.value(programId); }
    std::shared_ptr<TFundingSources> FundingSources(const QUuid& programId) const
    {
        return m_fundingSources.value(programId);
    }
    std::shared_ptr<ProgramReports> Reports(const QUuid& programId) const { return m_reports.value(programId); }
    const TProgramsLookupTables& LookupTables() const { return m_lookupTables; }

    const QHash<QUuid, std::shared_ptr<TMeasures>>& programsMeasures() const { return m_measures; }
    const QHash<QUuid, std::shared_ptr<TFundingSources>>& programsFundingSources() const { return m_fundingSources; }
    const QHash<QUuid, std::shared_ptr<ProgramReports>>& programsReports() const { return m_reports; }

    qsizetype reportSizeCap = kDefaultReportSizeCap;

private:
    void LoadMeasures(const QUuid& key, const QString& text);
    void LoadFundingSources(const QUuid& key, const QString& text);
    void LoadReports(const QUuid& key, const QString& text);
    void LoadLookupTables(const QUuid& key, const QString& text);

    QHash<QUuid, std::shared_ptr<TMeasures>> m_measures;
    QHash<QUuid, std::shared_ptr<TFundingSources>> m_fundingSources;
    QHash<QUuid, std::shared_ptr<ProgramReports>> m_reports;
    TProgramsLookupTables m_lookupTables;
};

// A stored report template as HTML text: Base64, then a zlib stream, then
// UTF-8 from the first "<" among the first four bytes (skipping a byte-order
// mark). Content that is not a zlib stream is taken as Base64 of the text
// itself. Raises EReportTooLarge when the inflated template exceeds sizeCap.
QString ReportTemplateToHtml(const QString& content, qsizetype sizeCap);

class EReportTooLarge : public qern::Exception {
public:
    using Exception::Exception;
};

// Inflates a zlib stream; false when the data is not one or exceeds sizeCap
// (tooLarge tells which).
bool InflateZlib(const QByteArray& data, qsizetype sizeCap, QByteArray& out, bool& tooLarge);
