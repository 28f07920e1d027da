#pragma once

// How every screen shows a total built from a file's counts: its digits while
// they are exact everywhere the figure goes (the program's 64-bit sums, the
// stored documents and the report page's JavaScript numbers, exact up to
// 2^53 - 1), past that in words, "more than 9,007,199,254,740,991", never a
// number that is not the total. The entry of counts holds a file far below
// that (TMeasuresEngine::kLargestFileUnits); counts that arrived by
// synchronization may take it past.

#include <QString>
#include <QtGlobal>

inline constexpr qint64 kLargestExactFigure = (qint64(1) << 53) - 1;

QString UnitsFigureText(qint64 units);
