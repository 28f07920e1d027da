/*
 * Answers questions about an open file: value lists, area and item lookups, counts, and which
 * stored document does not read. The lookups and counts walk from file to areas to items. Damaged
 * documents are found by trying the reader of each registered column; the resulting
 * TUnreadableFileColumn then feeds the message and log functions, and GuardFileStep ties this
 * together for walks over many files. The recommended-note counter is the one piece of shared
 * state, and a mutex guards it.
 */
#include "services/CaseHelpers.h"

#include "model/LocalDatabase.h"
#include "model/QuendraMobileTypes.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/SignableDocuments.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/TextLists.h"
#include "platform/json/JsonText.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/ValueTraits.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/DocumentColumns.h"
#include "services/FileStates.h"
#include "services/FileStatesInternal.h"
#include "services/ValueListDocuments.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>
#include <mutex>

namespace {

QString TextOf(const Nullable<QString>& text) { return text.value_or(QString()); }

// Reads two independent documents: one may override how values are entered, the other supplies the
// values. isManualEntry is written only when an override names this list, so the caller must set
// its default beforehand.
QStringList ValueListFromProgram(const TIBF_Program& program, const QString& name, bool& isManualEntry)
{
    // A program's list that does not read is its fault, not the box's: the
    // box shows no values (or keeps its usual entry) and says so once, until
    // the next synchronization brings the program again.
    const QString untilReplaced = QStringLiteral(" until the next synchronization replaces it");
    try {
        if (!program.ValueListOverrideManualEntries().isEmpty()) {
            TQRXModel_ValueListOverrideManualEntries overrides;
            qern::model::ReadStoredDocument(
                program, QStringLiteral("ValueListOverrideManualEntries"), program.ValueListOverrideManualEntries(),
                [&](const QString& text) { qern::json::DocumentFromObjectString(overrides, text); });
            for (const auto& entry : overrides.items)
                if (entry && entry->ValueListTypeName == name) {
                    isManualEntry = entry->value;
                    // The first override for the name wins; later ones are not looked at.
                    break;
                }
        }
    } catch (const qern::model::EUnreadableDocument& e) {
        // Execution continues after this notice, so a damaged override document does not keep the
        // values below from being read.
        qern::model::TellUnreadableDocument(
            e, QStringLiteral("its lists take values as they do by default") + untilReplaced);
    }
    QStringList result;
    try {
        if (!program.ValueListValues().isEmpty()) {
            TQRXModel_ValueListValues values;
            qern::model::ReadStoredDocument(
                program, QStringLiteral("ValueListValues"), program.ValueListValues(),
                [&](const QString& text) { qern::json::DocumentFromObjectString(values, text); });
            for (const auto& entry : values.items)
                if (entry && entry->ValueListTypeName == name) {
                    result = entry->Values;
                    break;
                }
        }
    } catch (const qern::model::EUnreadableDocument& e) {
        qern::model::TellUnreadableDocument(e, QStringLiteral("its lists show no values") + untilReplaced);
        return {};
    }
    return result;
}

QStringList ValueListFromCsv(const QString& name)
{
    QStringList result;
    try {
        // Inside the try block because building the path can raise for an unsuitable name, which
        // must end as an empty list.
        QFile file(GetCSVFilePath(name));
        if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        in.setAutoDetectUnicode(true); // a byte-order mark decides
        QString line;
        while (in.readLineInto(&line)) {
            const QStringList fields = qern::SplitCsvLineStrict(line);
            // A line holding "7,LED,x" adds "LED"; a line with a single field adds nothing.
            if (fields.size() > 1)
                result << fields.at(1);
        }
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("Value list \"%1\" not read: %2").arg(name, qern::ExceptionMessage(e)));
        // Values gathered before the failure are dropped, so the caller gets the whole list or
        // none of it.
        return {};
    } catch (...) {
        return {};
    }
    return result;
}

// Guards g_noteCounter, which may be replaced while another thread counts notes.
std::mutex g_noteCounterMutex;
TRecommendedNoteCounter g_noteCounter;

} // namespace

QStringList GetValueListValues(TIBF_Program* program, const QString& valueListName, bool& isManualEntry)
{
    // With a program, the CSV file is never consulted, even when the program has no values for the
    // list.
    if (program)
        return ValueListFromProgram(*program, valueListName, isManualEntry);
    return ValueListFromCsv(valueListName);
}

// ---- Lookups

TIBF_AreaItem* FindAreaItemByID(const QUuid& id)
{
    TLocalDatabase* database = LocalDatabase();
    if (!database)
        return nullptr;
    return database->ObjectManager()->Find<TIBF_AreaItem>(id);
}

TIBF_AreaItem* FindAreaItemByHash(TIBF_File* file, const QString& hash)
{
    if (!file)
        return nullptr;
    for (TIBF_Area* area : file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems())
            if (item->AreaItemHashID() == hash)
                return item;
    return nullptr;
}

TIBF_Area* FindAreaByCompareID(TIBF_File* file, const QString& compareID)
{
    if (!file)
        return nullptr;
    // The comparison is between texts, so the same GUID in lower case or without braces finds
    // nothing.
    for (TIBF_Area* area : file->Areas())
        if (qern::GuidToString(area->CompareID().value_or(QUuid())) == compareID)
            return area;
    return nullptr;
}

QList<TIBF_AreaItem*> GetAreaItemsByHash(TIBF_Area* area, const QString& hash)
{
    QList<TIBF_AreaItem*> result;
    if (!area)
        return result;
    for (TIBF_AreaItem* item : area->AreaItems())
        if (item->AreaItemHashID() == hash)
            result << item;
    return result;
}

QList<TIBF_AreaItem*> GetFileAreaItemsByHash(TIBF_File* file, const QString& hash)
{
    QList<TIBF_AreaItem*> result;
    if (!file)
        return result;
    // Results keep the order of the areas, and of the items within each area.
    for (TIBF_Area* area : file->Areas())
        result << GetAreaItemsByHash(area, hash);
    return result;
}

// ---- Counts

int GetAreaCount(TIBF_File*, TIBF_Area* area) { return area ? int(qern::services::AreaFactor(*area)) : 0; }

qint64 GetAreaItemCountInScope(TIBF_Area* area, TEnumFileType fileType, int stageID)
{
    if (!area)
        return 0;
    qint64 result = 0;
    // The items of a deleted area are all in scope. The items share their
    // area, so its history is read once, not once per item.
    const TIBF_Area* readArea = nullptr;
    bool readAreaDeleted = false;
    for (TIBF_AreaItem* item : area->AreaItems()) {
        if (!item)
            continue;
        TIBF_Area* owner = item->Area();
        // Remembers the last area read: fifty items sharing one area cause one history read. An
        // item without an area leaves the remembered one untouched and is judged by its own
        // history below.
        if (owner && owner != readArea) {
            readArea = owner;
            readAreaDeleted = !IsAreaNotDeleted(owner);
        }
        // The deleted-area test comes first so that the item's own history is not read when the
        // area already settles the answer.
        const bool inScope = (owner && readAreaDeleted)
            || qern::services::IsInScope(qern::services::ReadAreaItemHistory(*item), fileType, stageID);
        if (!inScope)
            continue;
        result = qern::services::AddUnits(result, qern::services::ItemUnits(*item));
    }
    return result;
}

int GetFileNoteCount(TIBF_File* file)
{
    if (!file)
        return 0;
    int result = 0;
    TAreaItemNoteHelper helper;
    // Pairs each column name with its text, so that a reading error can name the column at fault.
    const std::pair<QString, const Nullable<QString>*> columns[]
        = {{QStringLiteral("AreaItemNotes"), &file->AreaItemNotes()},
           {QStringLiteral("FileNotes"), &file->FileNotes()},
           {QStringLiteral("AreaNotes"), &file->AreaNotes()}};
    for (const auto& [column, text] : columns) {
        // An unreadable document is not caught here: the error reaches the caller instead of a
        // count that is too low. The one helper serves all three documents, so the sum relies on
        // FromJson replacing the notes of the previous document.
        qern::model::ReadStoredDocument(*file, column, TextOf(*text), [&](const QString& t) { helper.FromJson(t); });
        result += int(helper.GetPhotoNotes().size() + helper.GetTextNotes().size());
    }
    // The counter is copied under the lock and called after its release. Calling it while locked
    // would block other threads for the whole count, and would deadlock if the counter itself used
    // SetRecommendedNoteCounter.
    TRecommendedNoteCounter counter;
    {
        std::lock_guard lock(g_noteCounterMutex);
        counter = g_noteCounter;
    }
    if (counter)
        result += counter(file);
    return result;
}

int GetSignableDocumentCount(TIBF_File* file)
{
    if (!file)
        return 0;
    const QString text = TextOf(file->SignableDocuments());
    // Nothing stored counts as no documents and must not reach the parser, which expects a JSON
    // object.
    if (text.isEmpty() || qern::json::IsEmptyDocumentText(text))
        return 0;
    // Only the count is wanted: the pages are not copied out.
    const qern::json::Json document
        = qern::model::ReadStoredDocument(*file, QStringLiteral("SignableDocuments"), text,
                                          [](const QString& t) { return qern::json::ParseJsonObject(t); });
    const auto documents = document.find("documents");
    // A "documents" member that is missing or is not an array gives 0; an array of two entries
    // gives 2.
    return documents != document.end() && documents->is_array() ? int(documents->size()) : 0;
}

namespace {

// The first of the object's documents that does not read.
std::optional<TUnreadableFileColumn> FindUnreadableDocument(const TObject* object, const qern::rtti::ClassInfo& owner,
                                                            bool withDeferredTexts)
{
    for (const qern::services::TDocumentColumn& document : qern::services::DocumentColumns()) {
        // The column table covers files, areas and items together; the class info address selects
        // the columns of the class asked about.
        if (document.owner != &owner)
            continue;
        // Fields carry an F before the column name, so "History" is looked up as "FHistory". A
        // column without such a field is skipped.
        const qern::rtti::FieldInfo* field = owner.FindField(QLatin1Char('F') + document.column);
        if (!field || (!withDeferredTexts && field->deferredText))
            continue;
        try {
            qern::model::ReadStoredDocument(
                *object, document.column,
                qern::rtti::ValueTraits<Nullable<QString>>::From(field->get(object)).value_or(QString()),
                document.read);
        } catch (const qern::model::EUnreadableDocument& e) {
            // Marked as the file's own document here; the caller corrects that for areas and
            // items. Errors other than EUnreadableDocument pass through to the caller.
            return TUnreadableFileColumn{document.column, e.Reason(), document.words, true};
        }
    }
    return std::nullopt;
}

QString NameOr(const QString& name, const QString& unnamed) { return name.isEmpty() ? unnamed : name; }

} // namespace

// Stops at the first damaged document, so an answer does not mean that the rest read. A file
// without damage is the slowest case, since each of its documents is then parsed.
std::optional<TUnreadableFileColumn> FindUnreadableFileColumn(TIBF_File* file, bool withDeferredTexts)
{
    if (!file)
        return std::nullopt;
    if (auto unreadable = FindUnreadableDocument(file, TIBF_File::StaticClassInfo(), withDeferredTexts))
        return unreadable;
    for (TIBF_Area* area : file->Areas()) {
        if (!area)
            continue;
        const QString areaName = NameOr(area->Name(), QStringLiteral("without a name"));
        if (auto unreadable = FindUnreadableDocument(area, TIBF_Area::StaticClassInfo(), withDeferredTexts)) {
            unreadable->part += QStringLiteral(" of area ") + areaName;
            // The part now names the area, and clearing the flag makes UnreadablePartSentence
            // choose the wording that fits.
            unreadable->ofFile = false;
            return unreadable;
        }
        for (TIBF_AreaItem* item : area->AreaItems()) {
            if (!item)
                continue;
            if (auto unreadable = FindUnreadableDocument(item, TIBF_AreaItem::StaticClassInfo(), withDeferredTexts)) {
                unreadable->part += QStringLiteral(" of item ") + NameOr(item->Name(), QStringLiteral("without a name"))
                    + QStringLiteral(" in ") + areaName;
                // Cleared for the same reason as for an area.
                unreadable->ofFile = false;
                return unreadable;
            }
        }
    }
    return std::nullopt;
}

QString FileLogName(TIBF_File* file)
{
    if (!file)
        return QString();
    return file->FileID().isEmpty() ? qern::GuidToString(file->ID()) : file->FileID();
}

QString FileDisplayName(TIBF_File* file)
{
    if (!file)
        return QString();
    const TIBF_ClientInfo* client = file->ClientInfo();
    // A client without a company name is treated like no client.
    return client && !client->Company().isEmpty() ? client->Company() : FileLogName(file);
}

QString UnreadableFileText(TIBF_File* file, const TUnreadableFileColumn& unreadable)
{
    return FileDisplayName(file) + QStringLiteral(" (") + unreadable.part + QLatin1Char(')');
}

QString UnreadablePartSentence(TIBF_File* file, const TUnreadableFileColumn& unreadable)
{
    if (unreadable.ofFile)
        return QStringLiteral("The %1 of %2 cannot be read").arg(unreadable.part, FileDisplayName(file));
    // The part already contains an "of", as in "History of area Hall", so the file is joined with
    // "in" instead of a second "of".
    return QStringLiteral("The %1 cannot be read in %2").arg(unreadable.part, FileDisplayName(file));
}

// The consequence is appended directly to the sentence, so it must bring its own leading comma or
// space and its closing full stop. The sentence that follows it starts with a space.
QString UnreadableFileMessage(TIBF_File* file, const TUnreadableFileColumn& unreadable, const QString& consequence)
{
    // A backup is made only of a file that holds work the server lacks; a
    // file the server has never received stays as it is.
    const QString next = IsFileOnlyOnDevice(file) ? NextSynchronizationSentence(file)
        : IsFileUploadNeeded(file)
        ? QStringLiteral(" Synchronize to receive the server's copy; your work on this device is kept as a backup.")
        : QStringLiteral(" Synchronize to receive the server's copy.");
    return UnreadablePartSentence(file, unreadable) + consequence + next + QStringLiteral("\n") + unreadable.reason;
}

// The texts start with a space because they are appended to a finished sentence.
QString NextSynchronizationSentence(const TIBF_File* file)
{
    if (IsFileOnlyOnDevice(file))
        return QStringLiteral(" The server has no copy of this file yet; a synchronization keeps it on this device as "
                              "it is.");
    return QStringLiteral(" The next synchronization brings the server's copy.");
}

void LogUnreadableFileColumn(const QString& walk, TIBF_File* file, const TUnreadableFileColumn& unreadable)
{
    // All five texts are filled in by one call, so a file name or reason that contains "%1" is
    // printed as it is and not replaced again.
    LogWarning(QStringLiteral("%1: the file %2 is left as stored: its %3 cannot be read (column \"%4\"): %5")
                   .arg(walk, FileLogName(file), unreadable.part, unreadable.column, unreadable.reason));
}

// Changes the step made before it failed are not undone here. Exceptions not derived from
// std::exception pass straight through.
std::optional<TUnreadableFileColumn> GuardFileStep(TIBF_File* file, const QString& walk,
                                                   const std::function<void()>& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const std::exception&) {
        // Only a damaged document is the file's own fault; the documents are
        // looked at once the step failed, so a walk over sound files reads
        // nothing twice.
        std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(file);
        if (!unreadable)
            throw;
        LogUnreadableFileColumn(walk, file, *unreadable);
        return unreadable;
    }
}

// A count already running works on its own copy, so replacing or uninstalling the counter does not
// wait for it; the old function may still be executing when this returns.
void SetRecommendedNoteCounter(TRecommendedNoteCounter counter)
{
    std::lock_guard lock(g_noteCounterMutex);
    g_noteCounter = std::move(counter);
}

// The answer holds for the moment of the call only; GetFileNoteCount therefore tests its own copy
// instead of asking here.
bool HasRecommendedNoteCounter()
{
    std::lock_guard lock(g_noteCounterMutex);
    return bool(g_noteCounter);
}
