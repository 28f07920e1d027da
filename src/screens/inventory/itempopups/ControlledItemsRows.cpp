/*
 * Holds the row rules as free functions without state of their own: which classes are offered, how
 * rows sort, and how typed figures are brought into range. An empty class list passes from the
 * first function to the second as "no restriction".
 */
#include "screens/inventory/itempopups/ControlledItemsRows.h"

#include "platform/TextFormats.h"
#include "platform/TextLists.h"
#include "platform/TypedNumbers.h"
#include "services/ClassMappingHelpers.h"

#include <algorithm>

QStringList ControllableClasses(const QString& controlClassIdentifier)
{
    const auto mapping = AreaItemClassMappings().GetMapping(controlClassIdentifier);
    if (!mapping)
        return {};
    return qern::SplitCommaText(mapping->ControllableClassIdentifiers());
}

bool IsClassOffered(const QStringList& controllableClasses, const QString& classIdentifier)
{
    return controllableClasses.isEmpty() || controllableClasses.contains(classIdentifier, Qt::CaseInsensitive);
}

bool ControlledItemsLess(const TControlledItemsSortKey& a, const TControlledItemsSortKey& b)
{
    if (a.isControlled != b.isControlled)
        return a.isControlled;
    // Two checked rows skip this test and sort by text alone, whichever area they are in.
    if (!a.isControlled && a.inControlArea != b.inControlArea)
        return a.inControlArea;
    // Both keys need searchString set; its default is null and it is dereferenced here.
    return QString::localeAwareCompare(*a.searchString, *b.searchString) < 0;
}

bool ParseControlledQuantity(const QString& text, int itemCount, int& quantity)
{
    qint64 number = 0;
    if (!qern::TryStrToInt(text, number))
        return false;
    // The lower bound is applied last and wins: with itemCount 0 a typed 5 becomes 0, then 1.
    number = std::min<qint64>(number, itemCount);
    quantity = int(std::max<qint64>(number, 1));
    return true;
}

bool ParseSavingsPercentage(const QString& text, double& percentage)
{
    double number = 0;
    if (!qern::TryStrToFiniteFloat(text, number))
        return false;
    percentage = std::clamp(number, 0.0, 100.0);
    return true;
}
