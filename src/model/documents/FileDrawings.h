#pragma once

// A file's drawings document (its FileDrawings text), read and written through
// the one reader. Every write of a file's drawings on this device goes through
// WriteFileDrawings: a stored text that does not read is never replaced by
// drawings made here, which would lose the drawings it holds; only the
// server's copy, brought by a synchronization, replaces it.
//
// The drawings screen shows drawings that do not read as one empty drawing,
// names them on entry, and when something was drawn on it says at the leave
// that it was not saved.

#include "drawing_dto/DrawingDTOs.h"

#include <memory>

class TIBF_File;

namespace qern::model {

// No drawings for an empty text; one that does not read raises
// EUnreadableDocument naming the file.
std::unique_ptr<TDrawingDTOs> ReadFileDrawings(const TIBF_File& file);

// Stores drawings as the file's FileDrawings. When the stored text does not
// read, nothing is written and EUnreadableDocument is raised.
void WriteFileDrawings(TIBF_File& file, const TDrawingDTOs& drawings);

} // namespace qern::model
