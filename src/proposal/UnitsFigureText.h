#pragma once

// How every screen shows a total built from a file's counts: its digits while
// it stays within the file's units (TMeasuresEngine::kLargestFileUnits, where
// figures are exact), past that in words, "more than 9,007,199,254,740,991",
// never a number that is not the total. Counts that arrived by
// synchronization may take a file past that bound.

#include <QString>
#include <QtGlobal>

QString UnitsFigureText(qint64 units);
