#pragma once

// The measures a recommendation lands in, shared by the inventory screen and
// its recommendations popup: the collector measure that takes items no
// measure offers, and the program's (or a custom) measure template of an id.

#include <QString>
#include <memory>

class TIBF_File;
class TMeasuresEngine;
struct Measure;

// The engine's first collector measure (usage "Collection" or empty) that
// belongs to no program and is neither a single-area measure nor one that
// allows items of several measures. Without one, a copy of the first custom
// measure is added to the engine and returned. Null when there is neither.
Measure* FindOrAddCollectorMeasure(TMeasuresEngine& engine);

// The first measure template with that id among the file's program library
// and the custom measures; null when none has it. It keeps its document alive.
std::shared_ptr<const Measure> FindTemplateMeasure(TIBF_File* file, const QString& measureID);
