/*
 * Writes one edited note text back into the open file and can undo it. StoreNoteAndSave drives the
 * sequence: it takes a TKeptNoteDocument copy, runs the caller's store function, then saves, and
 * puts the copy back when either step throws. StoreTextNote and StorePhotoNoteText look the note
 * up by id and change its text through a helper parsed from a notes column; a recommended item's
 * note is changed through the measures engine instead. The copy has to be taken before the store,
 * since it holds whatever the file says at that moment.
 */
#include "screens/files/notes/NoteEditing.h"

#include "model/ApplicationContext.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "proposal/MeasuresEngine.h"

namespace {

// Meant for the three stored columns only. A recommended target would fall through to FileNotes,
// so the callers branch it off first.
TNotesColumn ColumnOf(TNotesTargetType target)
{
    switch (target) {
    case TNotesTargetType::nttAreaItem: return TNotesColumn::AreaItemNotes;
    case TNotesTargetType::nttArea: return TNotesColumn::AreaNotes;
    case TNotesTargetType::nttFile:
    case TNotesTargetType::nttRecommendedItem: break;
    }
    return TNotesColumn::FileNotes;
}

// Runs change on the note found by find in target's document and writes the
// document back when it says something else now.
template <typename Find>
void EditNoteDocument(TIBF_File& file, TNotesTargetType target, Find find)
{
    if (target == TNotesTargetType::nttRecommendedItem)
        return;
    const TNotesColumn column = ColumnOf(target);
    TAreaItemNoteHelper helper;
    qern::model::ReadStoredDocument(file, NotesColumnName(target), NotesColumnText(file, column).value_or(QString()),
                                    [&](const QString& text) { helper.FromJson(text); });
    // find returns whether it found the note; on false the column is left untouched. A failed read
    // throws before this point, so a document that could not be parsed is not overwritten.
    if (find(helper))
        WriteNotesDocument(file, column, helper);
}

} // namespace

QString NotesColumnName(TNotesTargetType target)
{
    switch (target) {
    case TNotesTargetType::nttAreaItem: return QStringLiteral("AreaItemNotes");
    case TNotesTargetType::nttArea: return QStringLiteral("AreaNotes");
    case TNotesTargetType::nttFile: return QStringLiteral("FileNotes");
    case TNotesTargetType::nttRecommendedItem: break;
    }
    return QString();
}

void StoreTextNote(TIBF_File& file, const TNoteAddress& address, const QString& text)
{
    if (address.target == TNotesTargetType::nttRecommendedItem) {
        if (!address.engine)
            return;
        TransformationV1* transformation
            = address.engine->GetTransformation(address.measureID, address.tranformationID);
        // The same text is no change: the measures are not written again.
        if (!transformation || !transformation->actionV1 || transformation->actionV1->note == text)
            return;
        transformation->actionV1->note = text;
        address.engine->UpdateFile();
        return;
    }
    EditNoteDocument(file, address.target, [&](TAreaItemNoteHelper& helper) {
        TAreaItemTextNote* note = helper.GetTextNoteByID(address.jsonID);
        if (note)
            note->Text = text;
        return note != nullptr;
    });
}

void StorePhotoNoteText(TIBF_File& file, TPhotoNotesTargetType target, const QString& jsonID, const QString& text)
{
    EditNoteDocument(file, target, [&](TAreaItemNoteHelper& helper) {
        TAreaItemPhotoNote* note = helper.GetPhotoNoteByID(jsonID);
        if (note)
            note->Text = text;
        return note != nullptr;
    });
}

// A note "a\r\nb" opens in the memo as "a\nb". If the memo still says "a\nb" the result is
// "a\r\nb", so the line ends survive; if it now says "a\nbc", that text is returned.
QString NoteTextOfMemo(const QString& noteText, const QString& memoOnOpening, const QString& memoNow)
{
    return memoNow == memoOnOpening ? noteText : memoNow;
}

// Keeps the whole column, null included, rather than the single note. For recommended notes the
// optional stays empty when there is no engine, transformation or action.
TKeptNoteDocument::TKeptNoteDocument(TIBF_File& file, const TNoteAddress& address) : m_file(file), m_address(address)
{
    switch (address.target) {
    case TNotesTargetType::nttAreaItem:
    case TNotesTargetType::nttArea:
    case TNotesTargetType::nttFile: m_column = NotesColumnText(file, ColumnOf(address.target)); break;
    case TNotesTargetType::nttRecommendedItem:
        if (!address.engine)
            break;
        if (TransformationV1* transformation
            = address.engine->GetTransformation(address.measureID, address.tranformationID);
            transformation && transformation->actionV1)
            m_recommendedNote = transformation->actionV1->note;
        break;
    }
}

void TKeptNoteDocument::PutBack()
{
    switch (m_address.target) {
    case TNotesTargetType::nttAreaItem:
    case TNotesTargetType::nttArea:
    case TNotesTargetType::nttFile: SetNotesColumnText(m_file, ColumnOf(m_address.target), m_column); break;
    case TNotesTargetType::nttRecommendedItem:
        // An empty optional means nothing was kept. It also covers a null engine, which must not
        // be dereferenced below.
        if (!m_recommendedNote)
            break;
        // Looked up again by its ids rather than kept as a pointer, so a transformation gone since
        // then is simply skipped.
        if (TransformationV1* transformation
            = m_address.engine->GetTransformation(m_address.measureID, m_address.tranformationID);
            transformation && transformation->actionV1) {
            transformation->actionV1->note = *m_recommendedNote;
            m_address.engine->UpdateFile();
        }
        break;
    }
}

void StoreNoteAndSave(IApplicationContext& application, bool readOnly, const TNoteAddress& address,
                      const std::function<void(TIBF_File&)>& store)
{
    // No copy is taken and store is not called on this path.
    if (readOnly) {
        application.SaveAnchor();
        return;
    }
    TIBF_File* file = application.CurrentFile();
    if (!file)
        throw qern::Exception(QStringLiteral("No file is open; nothing was saved."));
    TKeptNoteDocument before(*file, address);
    try {
        store(*file);
        application.SaveAnchor();
    } catch (...) {
        // Reached from a failed store as well as a failed save; the bare throw passes the original
        // exception on unchanged.
        before.PutBack();
        throw;
    }
}
