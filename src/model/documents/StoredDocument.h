#pragma once

// The one reader of documents stored in text columns. Every parse of such a
// document (a file's, an area's, an item's, a program's, the device's own)
// goes through ReadStoredDocument, which knows the object that holds it and
// its column: a text that does not read raises EUnreadableDocument, which
// names both in the assessor's words before the parser's message, so no box
// ever shows the parser's text alone. A recorder installed by a test sees
// every object class and column read, so a column read that the guards and
// messages do not know is found.

#include "platform/Exception.h"
#include "platform/json/JsonText.h"
#include "platform/rtti/TObject.h"

#include <QString>
#include <functional>
#include <utility>

namespace qern::model {

// A stored document that does not read.
class EUnreadableDocument : public qern::json::EJsonParseError {
public:
    EUnreadableDocument(const qern::rtti::ClassInfo& ownerClass, QString column, QString part, QString ownerName,
                        bool ofOwner, QString reason);

    const qern::rtti::ClassInfo& OwnerClass() const { return *m_ownerClass; }
    const QString& Column() const { return m_column; } // "History"
    // In the assessor's words: "History", "History of item T8 troffer in Reception".
    const QString& Part() const { return m_part; }
    // Whose it is: "Harbor View Dental Clinic", "program Efficiency Plus".
    const QString& OwnerName() const { return m_ownerName; }
    // The part is the owner's own document, not one of its areas or items.
    bool OfOwner() const { return m_ofOwner; }
    const QString& Reason() const { return m_reason; } // the parser's message
    // "The History of Harbor View Dental Clinic cannot be read", or "The
    // History of item T8 troffer in Reception cannot be read in Harbor View
    // Dental Clinic".
    QString Sentence() const;

private:
    const qern::rtti::ClassInfo* m_ownerClass;
    QString m_column;
    QString m_part;
    QString m_ownerName;
    bool m_ofOwner;
    QString m_reason;
};

// The parser's message of a document that did not read, or any error's message.
QString UnreadableReason(const std::exception& error);

// How the assessor calls a document column: "measures", "item notes",
// "class identifiers"; the column's own name where it has no other.
QString StoredDocumentWords(const QString& column);

// The error for object's column read with the reason given.
[[noreturn]] void ThrowUnreadableDocument(const TObject& object, const QString& column, const QString& reason);

// What is said of a document that does not read: "The History of Bravo
// cannot be read, so <stillWorks>." (no clause when stillWorks is empty),
// then the parser's text on a line of its own. Any other error: its message.
QString UnreadableMessage(const std::exception& error, const QString& stillWorks);

// Tells the assessor once that a document does not read and what still
// works: "The value lists of program X cannot be read, so <stillWorks>.",
// the parser's text on a line of its own. Said once for the same document
// until the entities are dropped (ForgetToldDocuments); off the UI thread,
// and always, it goes to the log.
void TellUnreadableDocument(const EUnreadableDocument& error, const QString& stillWorks);
void ForgetToldDocuments();

// Told of every document read: the holder's class and the column.
using TDocumentReadRecorder = std::function<void(const qern::rtti::ClassInfo& owner, const QString& column)>;
// Installs a recorder (an empty one removes it); any thread may read.
void SetDocumentReadRecorder(TDocumentReadRecorder recorder);
void RecordDocumentRead(const TObject& object, const QString& column);

// Reads text, the stored text of object's column, with read. A failure
// raises EUnreadableDocument naming the object and the column.
template <typename Read>
auto ReadStoredDocument(const TObject& object, const QString& column, const QString& text, Read&& read)
    -> decltype(read(text))
{
    RecordDocumentRead(object, column);
    try {
        return std::forward<Read>(read)(text);
    } catch (const EUnreadableDocument&) {
        throw;
    } catch (const std::exception& e) {
        ThrowUnreadableDocument(object, column, qern::ExceptionMessage(e));
    }
}

// The same for an object that may be absent: without one the text is read
// as it is.
template <typename Read>
auto ReadStoredDocument(const TObject* object, const QString& column, const QString& text, Read&& read)
    -> decltype(read(text))
{
    if (!object)
        return std::forward<Read>(read)(text);
    return ReadStoredDocument(*object, column, text, std::forward<Read>(read));
}

// A stage document (History, Configuration) of object's column.
template <typename Document>
auto ReadStageDocument(const TObject& object, const QString& column, const QString& text)
{
    return ReadStoredDocument(object, column, text, [](const QString& t) { return Document::FromString(t); });
}

} // namespace qern::model
