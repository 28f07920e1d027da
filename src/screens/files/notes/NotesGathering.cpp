/*
 * Collects the notes of the open file into one list of rows for display. GatherNotes first walks
 * the areas and their items to build two name maps, then has AppendColumn parse each notes column
 * and turn its photo and text notes into rows, finding the owner's name by the note's hash. Notes
 * from the measures engine are added last. A column that fails to parse is recorded by name while
 * the others are still gathered.
 */
#include "screens/files/notes/NotesGathering.h"

#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "shell/app/QXApplication.h"

#include <QHash>
#include <functional>

namespace {

using TOwnerName = std::function<QString(const QString& hash)>;

// Appends the photo notes, then the text notes of one notes column; a column
// that cannot be read is named in unreadable and adds nothing.
void AppendColumn(TGatheredNotes& gathered, const TIBF_File& file, const QString& name,
                  const std::optional<QString>& column, TNotesTargetType target, const TOwnerName& ownerName)
{
    TAreaItemNoteHelper helper;
    try {
        // A null column is read as empty text. Rows are added only after the read has succeeded,
        // so a failing column leaves no partial rows behind.
        qern::model::ReadStoredDocument(file, name, column.value_or(QString()),
                                        [&](const QString& text) { helper.FromJson(text); });
    } catch (const qern::Exception&) {
        // Only qern::Exception is handled; anything else thrown leaves GatherNotes and no list is
        // returned.
        gathered.unreadableColumns << NotesColumnName(target);
        return;
    }
    for (const TAreaItemPhotoNote* note : helper.GetPhotoNotes()) {
        TControllerNotesSummaryDTO row;
        row.noteType = TControllerNotesSummaryDTOType::typeJSONNotePhoto;
        row.jsonID = note->ID;
        row.photoPath = note->PhotoPath;
        row.Text = note->Text;
        row.areaItemName = ownerName(note->Hash);
        row.target = target;
        row.lastChangedTime = note->LastChangedDateTime;
        row.isReadOnly = note->IsReadOnly;
        gathered.notes.push_back(std::move(row));
    }
    for (const TAreaItemTextNote* note : helper.GetTextNotes()) {
        TControllerNotesSummaryDTO row;
        row.noteType = TControllerNotesSummaryDTOType::typeJSONNoteText;
        row.jsonID = note->ID;
        row.Text = note->Text;
        row.areaItemName = ownerName(note->Hash);
        row.target = target;
        row.lastChangedTime = note->LastChangedDateTime;
        // Text notes are edited where they were made, never here.
        row.isReadOnly = true;
        gathered.notes.push_back(std::move(row));
    }
}

// The name under a key, or "Item was removed".
TOwnerName NameFrom(const QHash<QString, QString>& names)
{
    // The map is captured by reference, so the returned function may be used only while the map
    // lives. GatherNotes keeps both maps until its AppendColumn calls are over.
    return [&names](const QString& hash) { return names.value(hash, kItemWasRemoved); };
}

} // namespace

TGatheredNotes GatherNotes(TIBF_File* file, const TMeasuresEngine* engine, TNoteTarget target)
{
    TGatheredNotes gathered;
    if (!file || target != TNoteTarget::AllInFileTarget)
        return gathered;

    // One pass over the file: the first item of a hash and the first area of
    // a compare id name the notes.
    QHash<QString, QString> itemNames;
    QHash<QString, QString> areaNames;
    // QHash::insert would replace the earlier name, so the key is tested first. With items
    // "Boiler" and then "Furnace" under one hash, notes of that hash show "Boiler".
    const auto keepFirst = [](QHash<QString, QString>& names, const QString& key, const QString& name) {
        if (!names.contains(key))
            names.insert(key, name);
    };
    for (TIBF_Area* area : file->Areas()) {
        // Areas without a compare id share one key, and only the first of them is entered.
        keepFirst(areaNames, qern::GuidToString(area->CompareID().value_or(QUuid())), area->Name());
        for (TIBF_AreaItem* item : area->AreaItems())
            keepFirst(itemNames, item->AreaItemHashID(), item->Name());
    }

    AppendColumn(gathered, *file, QStringLiteral("AreaItemNotes"), file->AreaItemNotes(), TNotesTargetType::nttAreaItem,
                 NameFrom(itemNames));
    // File notes need no lookup, so the hash is ignored.
    AppendColumn(gathered, *file, QStringLiteral("FileNotes"), file->FileNotes(), TNotesTargetType::nttFile,
                 [](const QString&) { return kFileNoteOwner; });
    AppendColumn(gathered, *file, QStringLiteral("AreaNotes"), file->AreaNotes(), TNotesTargetType::nttArea,
                 NameFrom(areaNames));

    if (engine) {
        // jsonID and lastChangedTime keep their defaults here; measureID and transformationID
        // identify the note instead.
        for (const TRecommendedNoteInfo& info : engine->GetRecommendedNotes()) {
            TControllerNotesSummaryDTO row;
            row.noteType = TControllerNotesSummaryDTOType::typeRecommendedNoteText;
            row.Text = info.note;
            row.areaItemName = info.recommendedItemName;
            row.measureID = info.measureID;
            row.transformationID = info.transformationID;
            row.target = TNotesTargetType::nttRecommendedItem;
            row.isReadOnly = true;
            gathered.notes.push_back(std::move(row));
        }
    }
    return gathered;
}
