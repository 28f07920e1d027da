// The File Overview's texts: type captions with the state, side-bar
// visibility, the address block, and the tiles.

#include "screens/files/overview/CaseDataTexts.h"

#include "model/entities/BuildingFoundation.h"

#include <gtest/gtest.h>

// Runs 12 types by 3 states, each with and without the local done mark: 72 comparisons. The
// captions are looked up by the enum's number, so their order must follow the numbering of
// TEnumFileType. Entries 8 to 10 repeat the captions of 0, 5 and 7.
TEST(CaseDataTextsTest, TypeCaptionAndStateOverEveryTypeAndState)
{
    const QStringList captions = {QStringLiteral("SITE ASSESSMENT"),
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
                                  QStringLiteral("CALLBACK")};
    // The padding is part of the text and uneven: five spaces before NEW, four before the other
    // two.
    const std::pair<TEnumFileState, QString> states[]
        = {{TEnumFileState::New, QStringLiteral("     NEW")},
           {TEnumFileState::InProgress, QStringLiteral("    IN PROGRESS")},
           {TEnumFileState::Done, QStringLiteral("    DONE")}};
    // The limit must equal the number of captions. A further file type needs a caption and a
    // higher limit together, or the lookup runs past the end of the list.
    for (int type = 0; type < 12; ++type)
        for (const auto& [state, suffix] : states) {
            const auto fileType = static_cast<TEnumFileType>(type);
            EXPECT_EQ(FileTypeAndStateText(fileType, state, false), captions[type] + suffix) << type;
            // Marked done locally: "DONE" whatever the state.
            EXPECT_EQ(FileTypeAndStateText(fileType, state, true), captions[type] + QStringLiteral("    DONE"));
        }
}

// Goes through CaseDataFileKind first, as the visibility is worked out from the kind and not from
// the file type itself.
TEST(CaseDataTextsTest, SideBarByTypeAndRecommendations)
{
    struct Case {
        TEnumFileType type;
        bool recommendations;
        TCaseDataSideBarVisibility expected;
    };
    // The first flag follows the recommendations: a site assessment has it with them and loses it
    // without. The second is set for the installation and callback rows. Both verification rows
    // get neither, even with recommendations.
    const Case cases[] = {
        {TEnumFileType::SiteAssessmentData, true, {true, false}},
        {TEnumFileType::SiteAssessmentData, false, {false, false}},
        {TEnumFileType::ConsolidatedInstallationData, true, {true, false}}, // not an installation here
        {TEnumFileType::InstallationData, true, {false, true}},
        {TEnumFileType::InstallationDataNoTransformations, true, {false, true}},
        {TEnumFileType::VerificationData, true, {false, false}},
        {TEnumFileType::VerificationDataNoTransformations, true, {false, false}},
        {TEnumFileType::CallbackNoTransformations, true, {false, true}},
    };
    // The file type's number and the recommendations flag are printed on failure, which together
    // identify the row.
    for (const Case& c : cases)
        EXPECT_EQ(CaseDataSideBarVisibility(CaseDataFileKind(c.type), c.recommendations), c.expected)
            << int(c.type) << c.recommendations;
    EXPECT_FALSE(CaseDataFileKind(TEnumFileType::SiteAssessmentData).isSimplified);
    EXPECT_TRUE(CaseDataFileKind(TEnumFileType::SiteAssessmentDataNoTransformations).isSimplified);
}

// The street, suite, city with zip, and phone lines are left out when empty, while two empty lines
// and the file ID close the block in each case. A zip without a city stands alone as "12345", and
// a city without a zip has no trailing comma.
TEST(CaseDataTextsTest, AddressBlockSkipsWhatIsMissing)
{
    struct Case {
        // The rows below fill these by position. An empty pair of braces here is a missing value,
        // but inside the expected list it is an empty line that has to appear.
        QString suite, city, zip, phone;
        QStringList expected;
    };
    const QString street = QStringLiteral("12 Harbor Road");
    const Case cases[] = {
        {{},
         QStringLiteral("Springfield"),
         QStringLiteral("12345"),
         QStringLiteral("555-0100"),
         {street, QStringLiteral("Springfield, 12345"), QStringLiteral("Phone 555-0100"), {}, {}, "F-1"}},
        {QStringLiteral("Suite 4"),
         QStringLiteral("Springfield"),
         {},
         {},
         {street, QStringLiteral("Suite 4"), QStringLiteral("Springfield"), {}, {}, "F-1"}},
        {{}, {}, QStringLiteral("12345"), {}, {street, QStringLiteral("12345"), {}, {}, "F-1"}},
        {{}, {}, {}, {}, {street, {}, {}, "F-1"}},
    };
    for (const Case& c : cases) {
        TIBF_ClientInfo client;
        client.SetStreetAddress1(street);
        client.SetSuiteOrUnit(c.suite);
        client.SetCity(c.city);
        client.SetZip(c.zip);
        client.SetPhoneCell(c.phone);
        EXPECT_EQ(AddressBlockLines(client, QStringLiteral("F-1")), c.expected)
            << c.city.toStdString() << c.zip.toStdString();
    }
}

// Schedules are matched by their hours and the later of two equal ones wins: Office and Shop both
// have 2600 hours, Shop comes second, so the tile names Shop.
TEST(CaseDataTextsTest, DefaultScheduleNamesTheLastMatch)
{
    // The one called unset is never given hours. It still counts towards the 4 in the caption.
    TIBF_OperatingSchedule office, shop, nightly, unset;
    office.SetName(QStringLiteral("Office"));
    office.SetHoursPerYear(2600.0);
    shop.SetName(QStringLiteral("Shop"));
    shop.SetHoursPerYear(2600.0);
    nightly.SetName(QStringLiteral("Nightly"));
    nightly.SetHoursPerYear(4000.0);
    unset.SetName(QStringLiteral("Unset"));
    // The order of this list decides which of two equal schedules is the last match.
    const std::vector<const TIBF_OperatingSchedule*> schedules = {&office, &shop, &nightly, &unset};

    EXPECT_EQ(MakeOperatingSchedulesTile(schedules, 2600.0),
              (TOperatingSchedulesTile{QStringLiteral("Operating Schedules (4)"), QStringLiteral("Default: Shop")}));
    EXPECT_EQ(MakeOperatingSchedulesTile(schedules, 100.0).defaultLine, QStringLiteral("Default not set."));
    // No default counts as 0 hours; a schedule without hours never matches.
    EXPECT_EQ(MakeOperatingSchedulesTile(schedules, std::nullopt).defaultLine, QStringLiteral("Default not set."));
    // Zero hours entered explicitly are not the same as no hours: this schedule does match a
    // missing default, where the unset one above did not.
    TIBF_OperatingSchedule closed;
    closed.SetName(QStringLiteral("Closed"));
    closed.SetHoursPerYear(0.0);
    EXPECT_EQ(MakeOperatingSchedulesTile({&closed}, std::nullopt).defaultLine, QStringLiteral("Default: Closed"));
    EXPECT_EQ(MakeOperatingSchedulesTile({}, std::nullopt).caption, QStringLiteral("Operating Schedules (0)"));
}

TEST(CaseDataTextsTest, TilesForBuildingInfoItemsAndProposals)
{
    EXPECT_EQ(BuildingInfoTileText(nullptr), QStringLiteral("Building Info (x)"));
    TIBF_BuildingInfo info;
    // An info object with nothing filled in reads the same as no object at all. One value, the
    // year built, is enough to turn the mark to "ok".
    EXPECT_EQ(BuildingInfoTileText(&info), QStringLiteral("Building Info (x)"));
    info.SetYearBuilt(1987);
    EXPECT_EQ(BuildingInfoTileText(&info), QStringLiteral("Building Info (ok)"));

    // With true as the first argument the target figure is dropped, so the 8 does not appear.
    EXPECT_EQ(ItemsTileText(true, 3, 8), QStringLiteral("Items (3)"));
    EXPECT_EQ(ItemsTileText(false, 3, 8), QStringLiteral("Items (3/8)"));

    // The Report tile takes no notice of the count: 4 is passed and shows up nowhere. With false,
    // a count of 0 gives a grey sentence, and from 1 on the number stands in the caption.
    EXPECT_EQ(MakeProposalsTile(true, 4),
              (TProposalsTile{QStringLiteral("Report"), QColor(Qt::black), 15, false, false}));
    EXPECT_EQ(MakeProposalsTile(false, 0),
              (TProposalsTile{QStringLiteral("This file has no proposals."), QColor(0xFF808080u), 14, false, true}));
    EXPECT_EQ(MakeProposalsTile(false, 1),
              (TProposalsTile{QStringLiteral("Proposals (1)"), QColor(Qt::black), 15, true, false}));
}
