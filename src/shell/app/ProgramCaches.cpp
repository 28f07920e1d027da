/*
 * Keeps the parsed documents of the programs in four maps keyed by program id: measures, funding
 * sources, reports and lookup tables. Load empties the maps and sends each program's text columns
 * through Guarded and ReadStoredDocument to the matching loader, so a failure in one document does
 * not stop the others. Empty text leaves no map entry. Report contents also pass through
 * ReportTemplateToHtml, which relies on InflateZlib and its size cap.
 */
#include "shell/app/ProgramCaches.h"

#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Base64.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/json/JsonText.h"

#include <zlib.h>

namespace {

QString TextOf(const Nullable<QString>& column) { return column.value_or(QString()); }

// Throws on a second document for the same program id, so the first one stays and Guarded logs the
// second.
template <typename Map, typename Value>
void AddUnique(Map& map, const QUuid& key, Value value)
{
    if (map.contains(key))
        throw qern::Exception(QStringLiteral("Duplicates not allowed"));
    map.insert(key, std::shared_ptr(std::move(value)));
}

// One guarded step: a failure leaves this document out and is logged.
template <typename F>
void Guarded(const char* step, const QUuid& key, F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("The %1 of program %2 was left out: %3")
                       .arg(QLatin1String(step), qern::GuidToString(key), qern::ExceptionMessage(e)));
    }
}

QString StringMember(const qern::json::Json& object, const char* name)
{
    auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return QString();
    return qern::json::ToQString(*it);
}

} // namespace

// Inflates in 64 KiB chunks and returns true only when the stream's end was reached within
// sizeCap. On false, out is empty, and tooLarge tells an exceeded cap from data that is no
// complete zlib stream.
bool InflateZlib(const QByteArray& data, qsizetype sizeCap, QByteArray& out, bool& tooLarge)
{
    tooLarge = false;
    out.clear();
    // Zeroed so that zlib uses its default allocators.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(sizeof buffer - stream.avail_out);
        // Tested before appending, so out never grows past the cap: with a cap of 100000, a first
        // full chunk of 65536 fits and a second would make 131072.
        if (out.size() + produced > sizeCap) {
            tooLarge = true;
            break;
        }
        out.append(buffer, produced);
        // No progress with input left means the stream is cut short.
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0)
            break;
    }
    // The loop is left by break, not return, so that this call releases zlib's state.
    inflateEnd(&stream);
    // The chunk that exceeds the cap may also end the stream, so rc alone does not decide.
    if (rc != Z_STREAM_END || tooLarge) {
        out.clear();
        return false;
    }
    return true;
}

QString ReportTemplateToHtml(const QString& content, qsizetype sizeCap)
{
    const QByteArray bytes = qern::Base64ToBytes(content.toLatin1());
    QByteArray inflated;
    bool tooLarge = false;
    if (!InflateZlib(bytes, sizeCap, inflated, tooLarge)) {
        // Without this test an oversized template would be returned as its compressed bytes read
        // as text.
        if (tooLarge)
            throw EReportTooLarge(QStringLiteral("inflated template exceeds %1 bytes").arg(sizeCap));
        return QString::fromUtf8(bytes);
    }
    qsizetype start = 0;
    // Bytes before a "<" among the first four are dropped: a three-byte UTF-8 byte-order mark
    // gives start = 3, and without a "<" there everything is kept.
    const qsizetype probe = qMin<qsizetype>(4, inflated.size());
    for (qsizetype i = 0; i < probe; ++i) {
        if (inflated.at(i) == '<') {
            start = i;
            break;
        }
    }
    return QString::fromUtf8(inflated.constData() + start, inflated.size() - start);
}

void TProgramCaches::Clear()
{
    m_measures.clear();
    m_fundingSources.clear();
    m_reports.clear();
    m_lookupTables.clear();
}

void TProgramCaches::Load(const std::vector<TIBF_Program*>& programs)
{
    // Needed before a reload, since the loaders reject a program id that is already in their map.
    Clear();
    for (TIBF_Program* program : programs) {
        const QUuid key = program->ID();
        // Each document through the one reader, so a failure names the program's part.
        const auto load = [&](const char* column, const QString& text, auto loader) {
            Guarded(column, key, [&] {
                qern::model::ReadStoredDocument(*program, QLatin1String(column), text,
                                                [&](const QString& t) { (this->*loader)(key, t); });
            });
        };
        load("MeasureLibrary", TextOf(program->MeasureLibrary()), &TProgramCaches::LoadMeasures);
        load("FundingSources", TextOf(program->FundingSources()), &TProgramCaches::LoadFundingSources);
        load("Reports", TextOf(program->Reports()), &TProgramCaches::LoadReports);
        load("ProgramLookupTables", TextOf(program->ProgramLookupTables()), &TProgramCaches::LoadLookupTables);
    }
}

void TProgramCaches::LoadMeasures(const QUuid& key, const QString& text)
{
    if (qern::json::IsEmptyDocumentText(text))
        return;
    auto measures = qern::dto::ParseDocument<TMeasures>(text);
    const QString programID = qern::GuidToString(key);
    for (auto& measure : measures->items)
        measure->programID = programID;
    AddUnique(m_measures, key, std::move(measures));
}

void TProgramCaches::LoadFundingSources(const QUuid& key, const QString& text)
{
    if (qern::json::IsEmptyDocumentText(text))
        return;
    AddUnique(m_fundingSources, key, qern::dto::ParseDocument<TFundingSources>(text));
}

void TProgramCaches::LoadReports(const QUuid& key, const QString& text)
{
    if (qern::json::IsEmptyDocumentText(text))
        return;
    auto reports = qern::dto::ParseDocument<ProgramReports>(text);
    for (auto& report : reports->reports) {
        // Caught per report, so one bad template does not cost the program its other reports.
        try {
            report->content = ReportTemplateToHtml(report->content, reportSizeCap);
        } catch (const EReportTooLarge& e) {
            report->content.clear();
            LogWarning(QStringLiteral("The report \"%1\" of program %2 was left empty: %3")
                           .arg(report->title, qern::GuidToString(key), e.Message()));
        } catch (const std::exception&) {
            // The content stays as stored.
        }
    }
    AddUnique(m_reports, key, std::move(reports));
}

void TProgramCaches::LoadLookupTables(const QUuid& key, const QString& text)
{
    if (qern::json::IsEmptyDocumentText(text))
        return;
    // Parsed before the map is touched, so text that fails to parse leaves no entry.
    const qern::json::Json document = qern::json::ParseJsonObject(text);
    if (m_lookupTables.contains(key))
        throw qern::Exception(QStringLiteral("Duplicates not allowed"));
    auto& tables = m_lookupTables[key];
    // Simple and dual tables share one set of names, compared ignoring case: "Rates" in one and
    // "rates" in the other raise the duplicate error. The returned reference must be used up
    // before the next table is added, since that insert can move the entries.
    auto addTable = [&](const QString& name) -> QHash<QString, QString>& {
        const QString lowered = name.toLower();
        if (tables.contains(lowered))
            throw qern::Exception(QStringLiteral("Duplicates not allowed"));
        return tables[lowered];
    };
    auto arrayOf = [](const qern::json::Json& object, const char* name) {
        auto it = object.find(name);
        return (it != object.end() && it->is_array()) ? *it : qern::json::Json::array();
    };
    for (const auto& table : arrayOf(document, "simpleTables")) {
        auto& entries = addTable(StringMember(table, "name"));
        for (const auto& item : arrayOf(table, "items"))
            entries.insert(StringMember(item, "key").toLower(), StringMember(item, "value"));
    }
    for (const auto& table : arrayOf(document, "dualTables")) {
        auto& entries = addTable(StringMember(table, "name"));
        // Keys "Gas" and "North" are stored as "gas##north"; a repeated pair replaces the earlier
        // value.
        for (const auto& item : arrayOf(table, "items"))
            entries.insert(StringMember(item, "keyPrimary").toLower() + QStringLiteral("##")
                               + StringMember(item, "keySecondary").toLower(),
                           StringMember(item, "value"));
    }
}
