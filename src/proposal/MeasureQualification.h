#pragma once

// How a measure's condition scope is read.

#include <QString>

enum class TMeasureScopeKind { none, file, area, classIdentifier };

// "scopefile" and "scopearea" in any letter case name the file and the area;
// empty text names nothing; any other text is a catalog class identifier.
TMeasureScopeKind GetScopeKind(const QString& scope);
