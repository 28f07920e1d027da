/*
 * Classifies by elimination on a lower-cased copy: "ScopeArea" gives area, but with a leading
 * blank it falls through to classIdentifier.
 */
#include "proposal/MeasureQualification.h"

TMeasureScopeKind GetScopeKind(const QString& scope)
{
    if (scope.isEmpty())
        return TMeasureScopeKind::none;
    const QString lower = scope.toLower();
    if (lower == QLatin1String("scopefile"))
        return TMeasureScopeKind::file;
    if (lower == QLatin1String("scopearea"))
        return TMeasureScopeKind::area;
    return TMeasureScopeKind::classIdentifier;
}
