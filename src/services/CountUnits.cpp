#include "services/CountUnits.h"

#include "model/entities/BuildingFoundation.h"

namespace qern::services {

qint64 ItemUnits(const TIBF_AreaItem& item) { return CountUnits(item.ItemCount()); }

qint64 AreaFactor(const TIBF_Area& area) { return CountUnits(area.AreaCount()); }

QString CountUnitsSql(const QString& column)
{
    // Bits 32 and up are dropped as the read into a 32-bit count drops them;
    // bit 31 set reads as a negative count, so 1.
    const QString low = QStringLiteral("(\"%1\" & 4294967295)").arg(column);
    return QStringLiteral("(CASE WHEN %1 BETWEEN 1 AND 2147483647 THEN %1 ELSE 1 END)").arg(low);
}

qint64 AddUnits(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return a > 0 ? kSaturatedUnits : -kSaturatedUnits;
}

qint64 MultiplyUnits(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    return (a < 0) == (b < 0) ? kSaturatedUnits : -kSaturatedUnits;
}

} // namespace qern::services
