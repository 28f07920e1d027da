/*
 * Turns a file and its counts into the plain values Home shows: texts, tags, flags and colors,
 * without touching a widget. BuildHomeFileRow joins the client's fields, the state tag and the
 * last stage's assessment date into one row; the summary text and the two flags come from its
 * caller. The other functions work from their arguments alone and keep no state.
 */
#include "screens/files/home/HomeFileRow.h"

#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/UnitsFigureText.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kDoneGrey = 0xFF808080;
constexpr uint32_t kNewOrange = 0xFFF5A623;
constexpr uint32_t kInProgressBlue = 0xFF7D9FC6;
} // namespace

// Joins the parts that are not empty, each followed by a space so that neighbours do not run
// together: city "Austin" and zip "78701" alone give "Austin 78701 ", with the space at the end.
QString FileLookupText(const TIBF_ClientInfo& client)
{
    QString text;
    for (const QString& part : {client.Company(), client.StreetAddress1(), client.City(), client.Zip()})
        if (!part.isEmpty())
            text += part + QLatin1Char(' ');
    return text;
}

QString FileSummaryText(const THomeFileSummaryCounts& c)
{
    // A count without a value shows as "?", which keeps "not known" apart from a real 0. The first
    // arg call fills %1 to %5 in one go, so the second finds only %6 left for the open to-dos.
    const auto count
        = [](const std::optional<qint64>& value) { return value ? UnitsFigureText(*value) : QStringLiteral("?"); };
    return QStringLiteral("%1 Items    %2 Areas    %3 Measures  %4 Proposals    %5 Notes    %6 Open To Dos")
        .arg(count(c.items), count(c.areas), count(c.measures), count(c.proposals), count(c.notes))
        .arg(c.openToDos);
}

// Done wins over the state: a new file marked done shows DONE, not NEW. Other states give an empty
// tag, which FillRow leaves out.
THomeFileTag FileStateTag(bool isDone, TEnumFileState state)
{
    if (isDone)
        return {QStringLiteral("DONE"), kWhite, kDoneGrey};
    switch (state) {
    case TEnumFileState::New: return {QStringLiteral("NEW"), kWhite, kNewOrange};
    case TEnumFileState::InProgress: return {QStringLiteral("IN PROGRESS"), kWhite, kInProgressBlue};
    default: return {};
    }
}

THomeFileTag AssessmentDateTag(TDateTime assessment)
{
    const QString when
        = assessment.value != 0 ? qern::FormatDateTimeC(assessment.value) : QStringLiteral("not assigned");
    return {QStringLiteral("  Site Assessment Date: ") + when, kBlack, 0};
}

// Both a file without stages and a configuration that fails to read give an empty date, which
// AssessmentDateTag words as "not assigned".
TDateTime LastStageAssessmentDate(const TIBF_File& file)
{
    try {
        const auto configuration = qern::model::ReadStageDocument<JSONModel_FileConfigItems>(
            file, QStringLiteral("Configuration"), file.Configuration().value_or(QString()));
        // A file without stages has no date; the empty entry is not saved.
        const JSONModel_FileConfigItem* stage = configuration->GetLast();
        return stage ? TDateTime(stage->AssessmentDateTime) : TDateTime{};
    } catch (const std::exception&) {
        // A configuration that does not read shows as not assigned rather
        // than hiding the file.
        return {};
    }
}

THomeFileCount FileCountTexts(int total, int shown, const QString& filterText)
{
    THomeFileCount count;
    count.infoVisible = total == 0 || shown == 0;
    count.clearVisible = !filterText.isEmpty();
    // Zero files must be tested first, since 0 shown of 0 would also pass the next test. With 5
    // files, showing 5 gives "5 Files" even under a filter, 2 gives "Showing 2 of 5 Files", and 0
    // adds the "no match" text.
    if (total == 0) {
        count.infoSmall = true;
        count.countText = QStringLiteral("0 Files");
        count.infoText = QStringLiteral("No files are downloaded.");
    } else if (shown == total) {
        count.countText = (total == 1 ? QStringLiteral("%1 File") : QStringLiteral("%1 Files")).arg(total);
    } else {
        count.countText = QStringLiteral("Showing %1 of %2 Files").arg(shown).arg(total);
        if (shown == 0) {
            count.infoSmall = true;
            count.infoText = QStringLiteral("No files match your criteria.");
        }
    }
    return count;
}

THomeFileRow BuildHomeFileRow(const TIBF_File& file, const QString& summary, bool isDone, bool isNewAndLocal)
{
    THomeFileRow row;
    row.fileId = file.ID();
    // Without client information the three address texts stay empty, but the file still gets its
    // row.
    if (const TIBF_ClientInfo* client = file.ClientInfo()) {
        row.text = client->Company();
        row.det1 = client->StreetAddress1();
        row.det2 = client->City() + QStringLiteral(", ") + client->Zip();
    }
    row.summary = summary;
    row.stateTag = FileStateTag(isDone, file.FileState());
    row.dateTag = AssessmentDateTag(LastStageAssessmentDate(file));
    row.deleteVisible = isNewAndLocal;
    return row;
}

// A count of 0 still gets the text "0" but is hidden; 3 shows as "3".
THomeBadge HomeBadge(int doneCount) { return {QString::number(doneCount), doneCount > 0}; }
