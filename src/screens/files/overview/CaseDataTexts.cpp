/*
 * Turns values of the open file into captions, flags and tile contents without touching a widget.
 * CaseDataFileKind reduces the file type to four flags; the side bar rules take them as a whole,
 * while the item and proposal tiles need only the simplified flag. Reading failures arrive as an
 * empty optional or a false flag and come out as "?" or a note. No state is kept between calls, so
 * the functions can be called in any order.
 */
#include "screens/files/overview/CaseDataTexts.h"

#include "model/entities/BuildingFoundation.h"
#include "proposal/UnitsFigureText.h"

#include <array>

namespace {

// Indexed by the numeric value of TEnumFileType, so the order here has to follow the enum.
// Captions repeat because several types share one: positions 5 and 9 both read INSTALLATION. An
// entry added in the middle would shift the caption of each later type.
const std::array<QString, 12> kTypeCaptions = {
    QStringLiteral("SITE ASSESSMENT"),
    QStringLiteral("CONSOLIDATED SITE ASSESSMENT"),
    QStringLiteral("PROPOSAL"),
    QStringLiteral("CONSOLIDATED PROPOSAL"),
    QStringLiteral("ACCEPTED PROPOSAL"),
    QStringLiteral("INSTALLATION"),
    QStringLiteral("CONSOLIDATED INSTALLATION"),
    QStringLiteral("INSPECTION"),
    QStringLiteral("SITE ASSESSMENT"),
    QStringLiteral("INSTALLATION"),
    QStringLiteral("INSPECTION"),
    QStringLiteral("CALLBACK"),
};

} // namespace

QString FileTypeCaption(TEnumFileType type)
{
    // The unsigned cast turns a negative value into a huge one, so the single comparison covers
    // both ends: 11 gives "CALLBACK", while 12 or -1 gives an empty string.
    const auto index = static_cast<size_t>(type);
    return index < kTypeCaptions.size() ? kTypeCaptions[index] : QString();
}

QString FileTypeAndStateText(TEnumFileType type, TEnumFileState state, bool isFileDone)
{
    QString state_text;
    // Tested before the state, so a file marked done on the device reads "DONE" even while its
    // state is still InProgress.
    if (isFileDone)
        state_text = QStringLiteral("DONE");
    else if (state == TEnumFileState::New)
        state_text = QStringLiteral(" NEW"); // the leading blank is the screen's own
    else if (state == TEnumFileState::InProgress)
        state_text = QStringLiteral("IN PROGRESS");
    else
        state_text = QStringLiteral("DONE");
    return FileTypeCaption(type) + QStringLiteral("    ") + state_text;
}

TCaseDataFileKind CaseDataFileKind(TEnumFileType type)
{
    TCaseDataFileKind kind;
    kind.isInstallation
        = type == TEnumFileType::InstallationData || type == TEnumFileType::InstallationDataNoTransformations;
    kind.isInspection
        = type == TEnumFileType::VerificationData || type == TEnumFileType::VerificationDataNoTransformations;
    kind.isCallback = type == TEnumFileType::CallbackNoTransformations;
    // Compares with one type only, so the second type captioned SITE ASSESSMENT counts as
    // simplified too.
    kind.isSimplified = type != TEnumFileType::SiteAssessmentData;
    return kind;
}

TCaseDataSideBarVisibility CaseDataSideBarVisibility(const TCaseDataFileKind& kind, bool usesRecommendations)
{
    TCaseDataSideBarVisibility visible;
    // A site assessment whose program uses recommendations gets the checklist but no material
    // list; an installation gets the reverse, and an inspection gets neither.
    visible.exitChecklist = !kind.isInstallation && !kind.isInspection && !kind.isCallback && usesRecommendations;
    visible.materialList = kind.isInstallation || kind.isCallback;
    return visible;
}

QStringList AddressBlockLines(const TIBF_ClientInfo& client, const QString& fileID)
{
    QStringList lines;
    if (!client.StreetAddress1().isEmpty())
        lines << client.StreetAddress1();
    if (!client.SuiteOrUnit().isEmpty())
        lines << client.SuiteOrUnit();
    const QString& city = client.City();
    const QString& zip = client.Zip();
    if (!city.isEmpty() && !zip.isEmpty())
        lines << city + QStringLiteral(", ") + zip;
    else if (!city.isEmpty())
        lines << city;
    else if (!zip.isEmpty())
        lines << zip;
    if (!client.PhoneCell().isEmpty())
        lines << QStringLiteral("Phone ") + client.PhoneCell();
    // Added whatever the client holds, so a client with no data still yields three lines: two
    // empty ones and the file id.
    lines << QString() << QString() << fileID;
    return lines;
}

TOperatingSchedulesTile MakeOperatingSchedulesTile(const std::vector<const TIBF_OperatingSchedule*>& schedules,
                                                   std::optional<double> defaultHours)
{
    TOperatingSchedulesTile tile;
    tile.caption = QStringLiteral("Operating Schedules (%1)").arg(schedules.size());
    tile.defaultLine = QStringLiteral("Default not set.");
    const double hours = defaultHours.value_or(0);
    // The loop does not stop at a match, so of two schedules with 2000 hours the later one is
    // named. The comparison is exact, and a schedule without hours never matches, not even when
    // the missing default counts as 0.
    for (const TIBF_OperatingSchedule* schedule : schedules)
        if (schedule->HoursPerYear().has_value() && *schedule->HoursPerYear() == hours)
            tile.defaultLine = QStringLiteral("Default: ") + schedule->Name();
    return tile;
}

QString BuildingInfoTileText(const TIBF_BuildingInfo* info)
{
    // The two figures count as soon as they hold a value, so a stored area of 0 is enough for
    // "(ok)". A null info gives "(x)".
    const bool described = info
        && (!info->BuildingType().isEmpty() || !info->FacilityLabel().isEmpty() || info->TotalArea().has_value()
            || info->YearBuilt().has_value());
    return described ? QStringLiteral("Building Info (ok)") : QStringLiteral("Building Info (x)");
}

namespace {
QString CountText(std::optional<qint64> count) { return count ? UnitsFigureText(*count) : QStringLiteral("?"); }
} // namespace

// The two counts can fail independently: 3 items with an unreadable total show as "Items (3/?)".
// For simplified files the total is ignored, so callers may pass anything there.
QString ItemsTileText(bool isSimplified, std::optional<qint64> items, std::optional<qint64> progressTotal)
{
    if (isSimplified)
        return QStringLiteral("Items (%1)").arg(CountText(items));
    return QStringLiteral("Items (%1/%2)").arg(CountText(items), CountText(progressTotal));
}

QString CountTileText(const QString& caption, std::optional<qint64> count)
{
    return caption + QStringLiteral(" (") + CountText(count) + QLatin1Char(')');
}

TProposalsTile MakeProposalsTile(bool isSimplified, int proposalCount, bool read)
{
    if (isSimplified)
        return {QStringLiteral("Report"), QColor(Qt::black), 15, false, false};
    // Has to come before the zero test: a failed reading also leaves the count at 0, and the tile
    // would then claim that the file has no proposals.
    if (!read)
        return {QStringLiteral("The proposals cannot be shown."), QColor(0xFF808080u), 14, false, true};
    if (proposalCount == 0)
        return {QStringLiteral("This file has no proposals."), QColor(0xFF808080u), 14, false, true};
    return {QStringLiteral("Proposals (%1)").arg(proposalCount), QColor(Qt::black), 15, true, false};
}

// Each result starts with a comma because it continues the caller's sentence. The names are
// compared exactly, including case, and an unlisted column gets the general ending.
QString UnreadablePartConsequence(const QString& column)
{
    if (column == QLatin1String("History") || column == QLatin1String("Configuration"))
        return QStringLiteral(", so changes are not recorded in it; the rest of the file can be used.");
    if (column == QLatin1String("FileDrawings"))
        return QStringLiteral(", so they cannot be shown and nothing drawn can be saved; the rest of the file can be "
                              "used.");
    if (column == QLatin1String("SignableDocuments"))
        return QStringLiteral(", so they cannot be shown or signed; the rest of the file can be used.");
    if (column == QLatin1String("TransformationGroups"))
        return QStringLiteral(", so they cannot be shown or changed; the rest of the file can be used.");
    return QStringLiteral(", so that part cannot be used; the rest of the file can be used.");
}
