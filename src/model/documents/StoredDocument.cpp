/*
 * Turns a failed read of a stored document into an error and a message that name the document in
 * the assessor's words. ReadStoredDocument reports the read to RecordDocumentRead, runs the parser
 * and hands a failure to ThrowUnreadableDocument, which words the error by the class of the
 * holding object. A caller that can go on without the document passes the error to
 * TellUnreadableDocument, which logs it and shows it once. The recorder and the set of texts
 * already shown are shared by all threads, each behind its own mutex.
 */
#include "model/documents/StoredDocument.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/rtti/TypeInfo.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QThread>
#include <atomic>
#include <mutex>

namespace qern::model {

namespace {

// Guards g_recorder and stays locked while the recorder runs.
std::mutex g_recorderMutex;
TDocumentReadRecorder g_recorder;
// Mirrors whether g_recorder is set, so that a read can skip the mutex when it is not.
std::atomic<bool> g_recording{false};

std::mutex g_toldMutex;
// Holds whole message texts, so the same document with another reason or another stillWorks clause
// counts as new.
QSet<QString> g_told;

QString NameOr(const QString& name, const QString& unnamed) { return name.isEmpty() ? unnamed : name; }

// The client's company comes first, then the FileID, then the GUID, so a file without client data
// still gets a name. Null is allowed, for an area without a file or an item without an area.
QString FileName(const TIBF_File* file)
{
    if (!file)
        return QStringLiteral("a file");
    const TIBF_ClientInfo* client = file->ClientInfo();
    if (client && !client->Company().isEmpty())
        return client->Company();
    return file->FileID().isEmpty() ? qern::GuidToString(file->ID()) : file->FileID();
}

} // namespace

// The base class is initialized before the members, so the message is built from the parameters
// while they still hold their text; the moves come after. The two-argument arg fills both places
// in one pass, so a "%2" inside an item's name stays as it is.
EUnreadableDocument::EUnreadableDocument(const qern::rtti::ClassInfo& ownerClass, QString column, QString part,
                                         QString ownerName, bool ofOwner, QString reason)
    : EJsonParseError(
        (ofOwner ? QStringLiteral("The %1 of %2 cannot be read.") : QStringLiteral("The %1 cannot be read in %2."))
            .arg(part, ownerName)
        + QLatin1Char('\n') + reason),
      m_ownerClass(&ownerClass), m_column(std::move(column)), m_part(std::move(part)),
      m_ownerName(std::move(ownerName)), m_ofOwner(ofOwner), m_reason(std::move(reason))
{ }

// Ends without a full stop because UnreadableMessage may add a clause before it.
QString EUnreadableDocument::Sentence() const
{
    return m_ofOwner ? QStringLiteral("The %1 of %2 cannot be read").arg(m_part, m_ownerName)
                     : QStringLiteral("The %1 cannot be read in %2").arg(m_part, m_ownerName);
}

QString UnreadableReason(const std::exception& error)
{
    // The full message of this error already names the document; the reason alone avoids naming it
    // twice when it is put into another sentence.
    if (const auto* unreadable = dynamic_cast<const EUnreadableDocument*>(&error))
        return unreadable->Reason();
    return qern::ExceptionMessage(error);
}

// A column without an entry, such as "History", is returned unchanged. "SExpressions" has 12
// characters, so "SExpressions7" becomes "expressions 7".
QString StoredDocumentWords(const QString& column)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("FileMeasures"), QStringLiteral("measures")},
        {QStringLiteral("FileProposals"), QStringLiteral("proposals")},
        {QStringLiteral("AreaItemNotes"), QStringLiteral("item notes")},
        {QStringLiteral("FileNotes"), QStringLiteral("file notes")},
        {QStringLiteral("AreaNotes"), QStringLiteral("area notes")},
        {QStringLiteral("SignableDocuments"), QStringLiteral("documents")},
        {QStringLiteral("FileDrawings"), QStringLiteral("drawings")},
        {QStringLiteral("TransformationGroups"), QStringLiteral("energy reduction overrides")},
        {QStringLiteral("ClassIdentifiers"), QStringLiteral("class identifiers")},
        {QStringLiteral("ModulePermissions"), QStringLiteral("module permissions")},
        {QStringLiteral("MeasureLibrary"), QStringLiteral("measure library")},
        {QStringLiteral("FundingSources"), QStringLiteral("funding sources")},
        {QStringLiteral("Reports"), QStringLiteral("reports")},
        {QStringLiteral("Logos"), QStringLiteral("logos")},
        {QStringLiteral("ValueListValues"), QStringLiteral("value lists")},
        {QStringLiteral("ValueListOverrideManualEntries"), QStringLiteral("value list entry settings")},
        {QStringLiteral("TaxMaterialExpression"), QStringLiteral("material tax expression")},
        {QStringLiteral("AdditionalNote"), QStringLiteral("note")},
        {QStringLiteral("BuildingInfoFlags"), QStringLiteral("building info settings")},
        {QStringLiteral("InstallationCheckListState"), QStringLiteral("installation checklist ticks")},
        {QStringLiteral("ProgramLookupTables"), QStringLiteral("lookup tables")},
    };
    // An item's expression sets, "SExpressions1" to "SExpressions10".
    if (column.startsWith(QLatin1String("SExpressions")))
        return QStringLiteral("expressions ") + column.mid(12);
    return words.value(column, column);
}

// Each branch throws, and the last throw takes whatever class is left, which keeps the promise of
// [[noreturn]].
void ThrowUnreadableDocument(const TObject& object, const QString& column, const QString& reason)
{
    const QString words = StoredDocumentWords(column);
    if (const auto* file = dynamic_cast<const TIBF_File*>(&object))
        throw EUnreadableDocument(object.ClassType(), column, words, FileName(file), true, reason);
    // The area goes into the part and the file is the owner, so the sentence reads "The History of
    // area Lobby cannot be read in Bravo".
    if (const auto* area = dynamic_cast<const TIBF_Area*>(&object)) {
        const TIBF_Area* a = area;
        throw EUnreadableDocument(object.ClassType(), column,
                                  words + QStringLiteral(" of area ")
                                      + NameOr(a->Name(), QStringLiteral("without a name")),
                                  FileName(a->File()), false, reason);
    }
    if (const auto* item = dynamic_cast<const TIBF_AreaItem*>(&object)) {
        const TIBF_AreaItem* i = item;
        // An item may have no area; the part then leaves out " in ..." and the owner becomes "a
        // file".
        TIBF_Area* area = i->Area();
        const QString areaName = area ? NameOr(area->Name(), QStringLiteral("without a name")) : QString();
        QString part = words + QStringLiteral(" of item ") + NameOr(i->Name(), QStringLiteral("without a name"));
        if (area)
            part += QStringLiteral(" in ") + areaName;
        throw EUnreadableDocument(object.ClassType(), column, part, FileName(area ? area->File() : nullptr), false,
                                  reason);
    }
    if (const auto* program = dynamic_cast<const TIBF_Program*>(&object))
        throw EUnreadableDocument(
            object.ClassType(), column, words,
            QStringLiteral("program ") + NameOr(program->Title(), QStringLiteral("without a title")), true, reason);
    // The device's own documents: its settings rows (TQX...), or named by
    // their class.
    QString owner = object.ClassType().name;
    // Tested before the plain "T", which would match these names too. Other classes only lose that
    // letter: TBOTableHash gives "this device's BOTableHash".
    if (owner.startsWith(QLatin1String("TQX")))
        owner = QStringLiteral("settings");
    else if (owner.startsWith(QLatin1Char('T')))
        owner.remove(0, 1);
    throw EUnreadableDocument(object.ClassType(), column, words, QStringLiteral("this device's ") + owner, true,
                              reason);
}

// With stillWorks "the list stays empty" the first line ends "cannot be read, so the list stays
// empty." For other errors the clause is dropped.
QString UnreadableMessage(const std::exception& error, const QString& stillWorks)
{
    const auto* unreadable = dynamic_cast<const EUnreadableDocument*>(&error);
    if (!unreadable)
        return qern::ExceptionMessage(error);
    return unreadable->Sentence() + (stillWorks.isEmpty() ? QString() : QStringLiteral(", so ") + stillWorks)
        + QStringLiteral(".\n") + unreadable->Reason();
}

void TellUnreadableDocument(const EUnreadableDocument& error, const QString& stillWorks)
{
    const QString text = UnreadableMessage(error, stillWorks);
    LogWarning(text);
    const QCoreApplication* application = QCoreApplication::instance();
    // Returns before the text is marked as told, so a failure first met on a worker thread can
    // still be shown when the UI thread meets it.
    if (!application || QThread::currentThread() != application->thread())
        return;
    {
        std::lock_guard lock(g_toldMutex);
        if (g_told.contains(text))
            return;
        g_told.insert(text);
    }
    // Called after the lock's scope has ended, so anything the message leads to can take
    // g_toldMutex again. The text is already in g_told by then, so a nested call with it returns
    // early.
    AppContext()->ShowMessage(text);
}

void ForgetToldDocuments()
{
    std::lock_guard lock(g_toldMutex);
    g_told.clear();
}

void SetDocumentReadRecorder(TDocumentReadRecorder recorder)
{
    std::lock_guard lock(g_recorderMutex);
    g_recorder = std::move(recorder);
    // An empty function converts to false, which turns recording off.
    g_recording = bool(g_recorder);
}

// ReadStoredDocument calls this before parsing, so documents that fail to read are recorded too.
void RecordDocumentRead(const TObject& object, const QString& column)
{
    // Without a recorder (the program), no lock is taken.
    if (!g_recording.load(std::memory_order_relaxed))
        return;
    // The flag may be out of date by now, so the recorder is tested again under the lock. It runs
    // with the mutex held and must not read a stored document or install a recorder itself, as
    // that would lock the mutex twice.
    std::lock_guard lock(g_recorderMutex);
    if (g_recorder)
        g_recorder(object.ClassType(), column);
}

} // namespace qern::model
