/*
 * Saves two programs whose JSON documents mix good, broken and oversized content, loads the
 * program caches and checks what each program gets back. The helpers build report contents as
 * Base64, with or without zlib compression, and wrap them in a reports document. The size cap is
 * set and the programs are saved and flushed before the load. The second test calls the report
 * decoder directly for the edge cases of its input.
 */
#include "LogCapture.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Base64.h"
#include "platform/TextFormats.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QString ZlibBase64(const QByteArray& data)
{
    // The bound is the worst-case size; compress overwrites it with the real length, so the resize
    // cuts off the unused tail.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
             uLong(data.size()));
    out.resize(int(size));
    return QString::fromLatin1(qern::BytesToBase64(out));
}

QString PlainBase64(const QByteArray& data) { return QString::fromLatin1(qern::BytesToBase64(data)); }

// Entries are numbered from 0, so the third content becomes "Report 2". Line breaks in the Base64
// text are escaped because a JSON string may not hold them raw.
QString Reports(const QStringList& contents)
{
    QStringList entries;
    for (int i = 0; i < contents.size(); ++i)
        entries << QStringLiteral(R"({"id":"r%1","title":"Report %1","content":"%2"})")
                       .arg(i)
                       .arg(QString(contents[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")));
    return QStringLiteral(R"({"reports":[%1]})").arg(entries.join(QLatin1Char(',')));
}

} // namespace

TEST(ProgramCaches, LoadsEveryProgramsDocumentsAndSkipsBrokenOnes)
{
    TempDocuments docs;
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    app.InitializeMainView(nullptr);
    // The cap counts unpacked bytes: the third report is tiny when compressed but unpacks to
    // 10000, over 4096, so its content comes back empty and its title is logged.
    app.programCaches().reportSizeCap = 4096;
    auto& om = *app.Database()->ObjectManager();

    auto* first = new TIBF_Program;
    first->SetMeasureLibrary(QStringLiteral(R"({"items":[{"id":"m1","programID":"old"}]})"));
    first->SetFundingSources(QStringLiteral("{broken"));
    // The first report starts with a UTF-8 byte order mark, which must be gone from the loaded
    // text.
    first->SetReports(Reports({ZlibBase64(QByteArray("\xEF\xBB\xBF<html>report</html>")),
                               PlainBase64(QByteArray("<p>plain</p>")), ZlibBase64(QByteArray(10000, 'a'))}));
    first->SetProgramLookupTables(QStringLiteral(
        R"({"simpleTables":[{"name":"Rates","items":[{"key":"A1","value":"0.12"}]}],)"
        R"("dualTables":[{"name":"Mix","items":[{"keyPrimary":"X","keySecondary":"Y","value":"7"}]}]})"));
    om.Save(first);

    auto* second = new TIBF_Program;
    // A document that is valid JSON but null leaves the program without measures.
    second->SetMeasureLibrary(QStringLiteral("null"));
    second->SetFundingSources(QStringLiteral(R"({"fundingSources":[{"name":"Utility"}]})"));
    // Table names are compared in lower case and simple tables come before dual ones, so "dup"
    // collides with "DUP" after "First" and "DUP" are in.
    second->SetProgramLookupTables(
        QStringLiteral(R"({"simpleTables":[{"name":"First","items":[]},{"name":"DUP","items":[]}],)"
                       R"("dualTables":[{"name":"dup","items":[]},{"name":"Later","items":[]}]})"));
    om.Save(second);
    om.Flush();

    LogCapture log;
    app.LoadProgramCaches();

    // Measures stamped with their program; the broken funding document left out.
    auto measures = app.programMeasures(first->ID());
    ASSERT_TRUE(measures);
    ASSERT_EQ(measures->items.size(), 1u);
    EXPECT_EQ(measures->items[0]->programID, qern::GuidToString(first->ID()));
    EXPECT_EQ(app.programFundingSources(first->ID()), nullptr);
    EXPECT_FALSE(app.programMeasures(second->ID()));
    ASSERT_NE(app.programFundingSources(second->ID()), nullptr);
    EXPECT_EQ(app.programFundingSources(second->ID())->fundingSources.size(), 1u);

    auto reports = app.programReports(first->ID());
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->reports.size(), 3u);
    EXPECT_EQ(reports->reports[0]->content, QStringLiteral("<html>report</html>"));
    EXPECT_EQ(reports->reports[1]->content, QStringLiteral("<p>plain</p>"));
    EXPECT_EQ(reports->reports[2]->content, QString());
    EXPECT_TRUE(log.Lines().join(QLatin1Char('\n')).contains(QStringLiteral("Report 2")));

    // Table names and keys are stored in lower case, and a dual table's two keys are joined by
    // "##": X and Y become "x##y".
    const auto& tables = app.programsLookupTables();
    EXPECT_EQ(tables.value(first->ID()).value(QStringLiteral("rates")).value(QStringLiteral("a1")),
              QStringLiteral("0.12"));
    EXPECT_EQ(tables.value(first->ID()).value(QStringLiteral("mix")).value(QStringLiteral("x##y")),
              QStringLiteral("7"));
    // The second "dup" stops that program's remaining tables.
    const auto secondTables = tables.value(second->ID());
    EXPECT_TRUE(secondTables.contains(QStringLiteral("first")));
    EXPECT_TRUE(secondTables.contains(QStringLiteral("dup")));
    EXPECT_FALSE(secondTables.contains(QStringLiteral("later")));

    // Reloading replaces, never duplicates; a holder keeps its old document.
    app.LoadProgramCaches();
    EXPECT_EQ(app.programMeasures(first->ID())->items.size(), 1u);
    EXPECT_EQ(measures->items.size(), 1u);
}

TEST(ProgramCaches, ReportTemplateText)
{
    // Fewer than four bytes, no "<" among the first four, and a cut stream.
    EXPECT_EQ(ReportTemplateToHtml(ZlibBase64("ab"), 1000), QStringLiteral("ab"));
    EXPECT_EQ(ReportTemplateToHtml(ZlibBase64("abcde<x>"), 1000), QStringLiteral("abcde<x>"));
    // Six bytes hold the zlib header and only the start of the data, so unpacking cannot finish
    // and the raw bytes are returned as text.
    const QString cut = PlainBase64(qern::Base64ToBytes(ZlibBase64(QByteArray(200, 'z')).toLatin1()).left(6));
    EXPECT_EQ(ReportTemplateToHtml(cut, 1000), QString::fromUtf8(qern::Base64ToBytes(cut.toLatin1())));
    // Called directly, the decoder throws for 2000 unpacked bytes against a cap of 1000; the cache
    // load above goes on past such a report.
    EXPECT_THROW(ReportTemplateToHtml(ZlibBase64(QByteArray(2000, 'a')), 1000), EReportTooLarge);
}
