#include "screens/files/notes/NoteEditing.h"

#include "model/ApplicationContext.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "proposal/MeasuresEngine.h"

namespace {

// The notes document of target as text ("" when the column is empty).
QString ReadNotesColumn(const TIBF_File& file, TNotesTargetType target)
{
    std::optional<QString> text;
    switch (target) {
    case TNotesTargetType::nttAreaItem: text = file.AreaItemNotes(); break;
    case TNotesTargetType::nttArea: text = file.AreaNotes(); break;
    case TNotesTargetType::nttFile: text = file.FileNotes(); break;
    case TNotesTargetType::nttRecommendedItem: break;
    }
    return text.value_or(QString());
}

// Through the notifying setters, so the file counts as changed.
void WriteNotesColumn(TIBF_File& file, TNotesTargetType target, const QString& text)
{
    switch (target) {
    case TNotesTargetType::nttAreaItem: file.SetAreaItemNotes(text); break;
    case TNotesTargetType::nttArea: file.SetAreaNotes(text); break;
    case TNotesTargetType::nttFile: file.SetFileNotes(text); break;
    case TNotesTargetType::nttRecommendedItem: break;
    }
}

// Runs change on the note found by find in target's document and writes the
// document back when a note was found.
template <typename Find>
void EditNoteDocument(TIBF_File& file, TNotesTargetType target, Find find)
{
    if (target == TNotesTargetType::nttRecommendedItem)
        return;
    TAreaItemNoteHelper helper;
    static const QString columns[]
        = {QStringLiteral("AreaItemNotes"), QStringLiteral("AreaNotes"), QStringLiteral("FileNotes")};
    const QString& column = target == TNotesTargetType::nttAreaItem ? columns[0]
        : target == TNotesTargetType::nttArea                       ? columns[1]
                                                                    : columns[2];
    qern::model::ReadStoredDocument(file, column, ReadNotesColumn(file, target),
                                    [&](const QString& text) { helper.FromJson(text); });
    if (find(helper))
        WriteNotesColumn(file, target, helper.ToJson());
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
        if (!transformation || !transformation->actionV1)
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

TKeptNoteDocument::TKeptNoteDocument(TIBF_File& file, const TNoteAddress& address) : m_file(file), m_address(address)
{
    switch (address.target) {
    case TNotesTargetType::nttAreaItem: m_column = file.AreaItemNotes(); break;
    case TNotesTargetType::nttArea: m_column = file.AreaNotes(); break;
    case TNotesTargetType::nttFile: m_column = file.FileNotes(); break;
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
    case TNotesTargetType::nttAreaItem: m_file.SetAreaItemNotes(m_column); break;
    case TNotesTargetType::nttArea: m_file.SetAreaNotes(m_column); break;
    case TNotesTargetType::nttFile: m_file.SetFileNotes(m_column); break;
    case TNotesTargetType::nttRecommendedItem:
        if (!m_recommendedNote)
            break;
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
        before.PutBack();
        throw;
    }
}
