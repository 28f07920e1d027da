#pragma once

// How every screen, sum and query reads a stored count. A count may arrive
// by synchronization unset, 0 or negative: an item's units are its ItemCount
// when above 0, else 1; an area's factor is its AreaCount when above 0, else
// 1. Sums and products of units saturate at kSaturatedUnits rather than wrap:
// a file may hold counts whose total passes what 64 bits hold.
//
// A single count (an item's, an area's, a target's) is an int, up to
// 2147483647 as the count box takes it; every product and sum of counts
// (units: counts times area counts, Home's and the overview's figures, the
// grouping's totals, Proposals' quantities, the result documents' counts,
// written as whole JSON numbers) is a qint64, and money built from them a
// double. Every screen shows such a total through UnitsFigureText
// (proposal/UnitsFigureText.h); in a row button's disc its words take a line
// of their own over the figure's groups, and Home's figures line wraps to a
// second line and is never shortened (the layout audit checks it).

#include "platform/rtti/Types.h"

#include <QString>
#include <QtGlobal>
#include <limits>

class TIBF_Area;
class TIBF_AreaItem;

namespace qern::services {

// A stored count read by the rule above.
inline qint64 CountUnits(const Nullable<int>& count) { return count && *count > 0 ? *count : 1; }
qint64 ItemUnits(const TIBF_AreaItem& item);
qint64 AreaFactor(const TIBF_Area& area);

// The rule as an SQL expression over an integer column, with the value read
// as the program reads a count (its low 32 bits, signed), so a query and a
// walk of the loaded rows agree on every stored value.
QString CountUnitsSql(const QString& column);

inline constexpr qint64 kSaturatedUnits = std::numeric_limits<qint64>::max();
// a + b and a x b, kSaturatedUnits (or its negative, for a change that
// lowers) once past it.
qint64 AddUnits(qint64 a, qint64 b);
qint64 MultiplyUnits(qint64 a, qint64 b);

} // namespace qern::services
