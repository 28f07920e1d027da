/*
 * Converts the drawings column to and from objects, with the read doubling as the gate each write
 * must pass.
 */
#include "model/documents/FileDrawings.h"

#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"

namespace qern::model {

namespace {

const QString kColumn = QStringLiteral("FileDrawings");

} // namespace

std::unique_ptr<TDrawingDTOs> ReadFileDrawings(const TIBF_File& file)
{
    // A null column is read like an empty text.
    return ReadStoredDocument(file, kColumn, file.FileDrawings().value_or(QString()),
                              [](const QString& text) { return TDrawingDTOs::FromJSON(text); });
}

void WriteFileDrawings(TIBF_File& file, const TDrawingDTOs& drawings)
{
    // The result is dropped: the call is made for the exception, which leaves before the setter
    // runs.
    ReadFileDrawings(file);
    file.SetFileDrawings(drawings.ToJSON());
}

} // namespace qern::model
