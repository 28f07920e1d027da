// Behaviour of the entity classes beyond plain storage: computed properties,
// per-fuel arrays, class identifiers, constructors and generic columns.

#include "FakeApplicationContext.h"
#include "RecordingAdapter.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/orm/Mapping.h"

#include <gtest/gtest.h>

using namespace qern::rtti;

// The expected ids show the rule: file id, a slash, the code of the file type, a hyphen, then the
// index plus one. A null index counts as 0, so ProposalData with index 2 gives "F1/PL-3" and with
// no index "F1/PL-1". The types without transformations have an empty code but keep the hyphen,
// which leaves "F1/-1".
TEST(FileEntity, FullFileIdJoinsIdTypeCodeAndIndex)
{
    struct Case {
        TEnumFileType type;
        Nullable<int> index;
        const char* expected;
    };
    const Case cases[] = {
        {TEnumFileType::ProposalData, 2, "F1/PL-3"},
        {TEnumFileType::ProposalData, std::nullopt, "F1/PL-1"},
        {TEnumFileType::CallbackNoTransformations, std::nullopt, "F1/-1"},
        {TEnumFileType::SiteAssessmentData, 0, "F1/SA-1"},
        {TEnumFileType::ConsolidatedSiteAssessmentData, 0, "F1/CSA-1"},
        {TEnumFileType::ConsolidatedProposalData, 0, "F1/CPL-1"},
        {TEnumFileType::AcceptedProposalData, 0, "F1/APL-1"},
        {TEnumFileType::InstallationData, 0, "F1/IN-1"},
        {TEnumFileType::ConsolidatedInstallationData, 0, "F1/CIN-1"},
        {TEnumFileType::VerificationData, 9, "F1/VE-10"},
        {TEnumFileType::SiteAssessmentDataNoTransformations, 0, "F1/-1"},
        {TEnumFileType::InstallationDataNoTransformations, 0, "F1/-1"},
        {TEnumFileType::VerificationDataNoTransformations, 0, "F1/-1"},
    };
    for (const Case& c : cases) {
        TIBF_File file;
        file.SetFileID(QStringLiteral("F1"));
        file.SetFileType(c.type);
        file.SetFileTypeIndex(c.index);
        EXPECT_EQ(file.FullFileID(), QString::fromUtf8(c.expected));
    }
}

// The suffix is added even when no project id has been set, so a new project answers "/PR" and not
// an empty text.
TEST(FileEntity, FullProjectIdAppendsSuffix)
{
    TIBF_Project project;
    EXPECT_EQ(project.FullProjectID(), QStringLiteral("/PR"));
    project.SetProjectID(QStringLiteral("P7"));
    EXPECT_EQ(project.FullProjectID(), QStringLiteral("P7/PR"));
}

TEST(FileEntity, NewFileStartsEmpty)
{
    TIBF_File file;
    EXPECT_EQ(file.FileState(), TEnumFileState::New);
    EXPECT_EQ(file.FileType(), TEnumFileType::SiteAssessmentData);
    EXPECT_TRUE(file.Areas().IsEmpty());
    EXPECT_TRUE(file.Utilities().IsEmpty());
    EXPECT_TRUE(file.VisibleToUsers().IsEmpty());
    EXPECT_TRUE(file.Operating_Schedules().IsEmpty());
    EXPECT_TRUE(file.AssignedToUsers().IsEmpty());
    EXPECT_TRUE(file.ToDo().IsEmpty());
    // Links of a new file are null, while its lists exist and are empty. The power densities read
    // as the text of an empty JSON array, so a parser gets a valid document.
    EXPECT_EQ(file.ClientInfo(), nullptr);
    EXPECT_EQ(file.BuildingInfo(), nullptr);
    EXPECT_EQ(file.GetRealPowerDensities(), QStringLiteral("[]"));
}

// Modified date, history and configuration are written without marking the file as changed. The
// notes at the end do mark it, which proves that the counter works and that the zero before it
// means something.
TEST(FileEntity, StampsAndDocumentsDoNotMarkTheFile)
{
    FakeApplicationContext app;
    TIBF_File file;
    app.currentFile = &file;
    file.SetLastModifiedDate(TDateTime{45000.5});
    file.SetHistory(QStringLiteral("{}"));
    file.SetConfiguration(QStringLiteral("{}"));
    EXPECT_EQ(app.markedChanged, 0);
    file.SetFileNotes(QStringLiteral("note"));
    EXPECT_EQ(app.markedChanged, 1);
}

TEST(FileEntity, LinkSetterComparesWithTheLoadedLink)
{
    // A link that is not loaded yet is loaded before the comparison.
    struct Loader : ILazyLoader {
        TIBF_Program* program = nullptr;
        int loads = 0;
        void Load(TObject*, LazyHolderBase* holder) override
        {
            // The count shows whether the setter asked for the link, and how often.
            ++loads;
            holder->SetObject(program);
        }
    };
    // The program and the loader are declared before the file, so they are destroyed after it and
    // the pointers given to the file stay valid for its whole life.
    TIBF_Program program;
    Loader loader;
    loader.program = &program;
    TIBF_File file;
    RecordingAdapter adapter;
    file.SetAdapter(&adapter);
    FakeApplicationContext app;
    // The lazy holder is reached through the field descriptor. The loader has to be in place
    // before SetProgram runs, or the setter would have nothing to load the link with.
    TIBF_File::StaticClassInfo().FindField(QStringLiteral("FProgram"))->holder(&file)->SetLoader(&loader);
    // The setter first loads the link, finds the same program there and so sees no change. The
    // adapter is still told the property name "_Program", but with isChanged false, and the file
    // is not marked.
    file.SetProgram(&program);
    EXPECT_EQ(loader.loads, 1);
    EXPECT_EQ(adapter.names, QStringList{QStringLiteral("_Program")});
    EXPECT_FALSE(adapter.item.isChanged);
    EXPECT_EQ(app.markedChanged, 0);
}

// The area is width times depth, here 10 * 12 = 120. Height takes no part, so clearing it changes
// nothing, while a null width or a null depth makes the result null instead of 0.
TEST(AreaEntity, SquareFeetNeedsWidthAndDepth)
{
    TIBF_Area area;
    area.SetWidth(10.0);
    area.SetDepth(12.0);
    area.SetHeight(3.0);
    EXPECT_EQ(area.SquareFeet(), Nullable<double>(120.0));
    area.SetHeight(std::nullopt);
    EXPECT_EQ(area.SquareFeet(), Nullable<double>(120.0));
    area.SetDepth(std::nullopt);
    EXPECT_EQ(area.SquareFeet(), std::nullopt);
    area.SetDepth(12.0);
    area.SetWidth(std::nullopt);
    EXPECT_EQ(area.SquareFeet(), std::nullopt);
    // Through the descriptor too (read-only, no field).
    const PropertyInfo* p = TIBF_Area::StaticClassInfo().FindProperty(QStringLiteral("SquareFeet"));
    // An ASSERT ends the test here if the property is missing, because the next lines dereference
    // the pointer.
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IsWritable());
    // The width is still null at this point, so the descriptor has to pass on a null value, just
    // as the getter does.
    EXPECT_TRUE(p->get(&area).IsNull());
}

// Both per-fuel arrays have four entries in the order of this list, also when nothing is set. A
// change of the order breaks code that finds a fuel by its position.
TEST(AreaItemEntity, PerFuelArraysKeepTheFuelOrder)
{
    const QStringList fuels{QStringLiteral("Electricity"), QStringLiteral("Gas"), QStringLiteral("Oil"),
                            QStringLiteral("Water")};
    auto names = [](const TFuelConsumptionArray& a) {
        QStringList out;
        for (const auto& e : a)
            out << e.energyType;
        return out;
    };
    auto values = [](const TFuelConsumptionArray& a) {
        std::vector<double> out;
        for (const auto& e : a)
            out.push_back(e.value);
        return out;
    };

    EXPECT_EQ(names(NewFuelConsumptionArray()), fuels);
    EXPECT_EQ(values(NewFuelConsumptionArray()), (std::vector<double>{0, 0, 0, 0}));

    TIBF_AreaItem item;
    EXPECT_EQ(names(item.GetDeemedSavings()), fuels);
    EXPECT_EQ(values(item.GetDeemedSavings()), (std::vector<double>{0, 0, 0, 0}));

    // The electricity rate is divided by 1000 on its way into the array, so 60 becomes 0.06. Gas,
    // oil and water pass through as they are. The vectors compare doubles exactly, so the scaling
    // must give the very double that 0.06 denotes.
    item.SetEnergyConsumptionRateElectricity(60.0);
    EXPECT_EQ(names(item.GetFuelConsumptions()), fuels);
    EXPECT_EQ(values(item.GetFuelConsumptions()), (std::vector<double>{0.06, 0, 0, 0}));
    item.SetEnergyConsumptionRateGas(5.0);
    item.SetEnergyConsumptionRateOil(6.0);
    item.SetEnergyConsumptionRateWater(7.0);
    EXPECT_EQ(values(item.GetFuelConsumptions()), (std::vector<double>{0.06, 5, 6, 7}));

    // Oil is left unset on purpose of the check: its slot must hold 0 so that water stays in
    // fourth place. Electricity savings, unlike the consumption rate, are not scaled, so 1 stays
    // 1.
    item.SetDeemedSavingElectricity(1.0);
    item.SetDeemedSavingGas(2.0);
    item.SetDeemedSavingWater(4.0);
    EXPECT_EQ(values(item.GetDeemedSavings()), (std::vector<double>{1, 2, 0, 4}));
}

// For client and building info, a null or empty stored identifier is answered with the name of a
// default mapping. Blanks count as a value: three spaces come back as three spaces. Area items and
// areas have no such default and answer with an empty text.
TEST(ClassIdentifiers, DefaultMappingOnlyForClientAndBuildingInfo)
{
    struct Case {
        Nullable<QString> stored;
        const char* client;
        const char* building;
    };
    const Case cases[] = {
        {std::nullopt, "DefaultClientInfoMapping", "DefaultBuildingInfoMapping"},
        {QString(), "DefaultClientInfoMapping", "DefaultBuildingInfoMapping"},
        {QStringLiteral("   "), "   ", "   "},
        {QStringLiteral("Residential"), "Residential", "Residential"},
    };
    for (const Case& c : cases) {
        TIBF_ClientInfo client;
        TIBF_BuildingInfo building;
        client.SetClassIdentifier(c.stored);
        building.SetClassIdentifier(c.stored);
        EXPECT_EQ(client.GetClassIdentifier(), QString::fromUtf8(c.client));
        EXPECT_EQ(building.GetClassIdentifier(), QString::fromUtf8(c.building));
        EXPECT_EQ(client.ClassIdentifier(), c.stored); // the stored value stays as it is
    }
    TIBF_AreaItem item;
    // Qt treats a null QString and an empty one as equal, so this check accepts either.
    EXPECT_EQ(item.GetClassIdentifier(), QString());
    item.SetClassIdentifier(QStringLiteral("LED"));
    EXPECT_EQ(item.GetClassIdentifier(), QStringLiteral("LED"));
    TIBF_Area area;
    EXPECT_EQ(area.GetClassIdentifier(), QString());
}

TEST(AnchorEntity, NewAnchorAndBookkeepingDoNotMarkTheFile)
{
    FakeApplicationContext app;
    TIBF_UserExtension anchor;
    EXPECT_TRUE(anchor.TransferFiles().IsEmpty());
    EXPECT_TRUE(anchor.UsageRecords().IsEmpty());
    EXPECT_TRUE(anchor.UserRequests().IsEmpty());
    // The app id starts as null, whereas the device name starts as an empty text, so the two need
    // different tests for "not set".
    EXPECT_EQ(anchor.MobileAppID(), std::nullopt);
    EXPECT_EQ(anchor.MobileDeviceName(), QString());
    EXPECT_EQ(anchor.SyncUserState(), nullptr);

    TIBF_LibrarySyncUserState state;
    anchor.SetMobileDeviceName(QStringLiteral("Tablet"));
    anchor.SetSyncUserState(&state);
    // Device name and sync state are bookkeeping and leave the counter at 0. The comment of a user
    // request is user data and raises it to 1, which also shows that the fake context is
    // listening.
    EXPECT_EQ(app.markedChanged, 0);
    TIBF_UserRequest request;
    request.SetComment(QStringLiteral("please"));
    EXPECT_EQ(app.markedChanged, 1);
}

TEST(ValueListEntity, OrganizationSetterStoresNothing)
{
    TIQZ_Organization organization;
    TIBF_ValueList entry;
    entry.SetOrganization(&organization);
    EXPECT_EQ(entry.Organization(), nullptr);
}

TEST(SettingsEntity, NewSettingsRow)
{
    TQXSettings settings;
    EXPECT_TRUE(settings.FileStates().IsEmpty());
    // The camera index starts at 0 and not at null, unlike the app id on the next line.
    EXPECT_EQ(settings.CameraIndex(), Nullable<int>(0));
    EXPECT_EQ(settings.AppID(), std::nullopt);
    EXPECT_FALSE(settings.IsUserAndPasswordCorrect());
    EXPECT_EQ(settings.SyncState(), nullptr);
    EXPECT_EQ(settings.UserData(), nullptr);
}

// Neither the settings row nor the sync state and file state below it may mark the open file, even
// when a state is modified before it joins the list.
TEST(SettingsEntity, WritingSettingsNeverMarksTheFile)
{
    FakeApplicationContext app;
    TIBF_File file;
    app.currentFile = &file;
    TQXSettings settings;
    RecordingAdapter adapter;
    settings.SetAdapter(&adapter);
    TQXSyncState sync;
    settings.SetPassword(QStringLiteral("secret"));
    settings.SetAccountLocked(true);
    settings.SetSyncState(&sync);
    sync.SetIsFirstSyncDone(true);
    TQXFileState state;
    state.SetIsModified(true);
    settings.FileStates().Add(&state);
    EXPECT_EQ(app.markedChanged, 0);
    // The setters of the settings row do not report to its adapter either, although one is
    // attached.
    EXPECT_TRUE(adapter.names.isEmpty());
    // The sync state can be read back, so the silence above does not come from a setter that
    // stored nothing.
    EXPECT_EQ(settings.SyncState(), &sync);
}

TEST(SettingsEntity, FileStatesAreHeldWithTheRow)
{
    // No lazy holder: the list is fetched with the settings row.
    const FieldInfo* f = TQXSettings::StaticClassInfo().FindField(QStringLiteral("FFileStates"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->holder);
    ASSERT_TRUE(f->list);
    TQXSettings settings;
    TQXFileState state;
    // The state is added through the descriptor and counted through the typed getter, so both must
    // reach the same list.
    f->list(&settings)->AddObject(&state);
    EXPECT_EQ(settings.FileStates().Count(), 1);
    // The type name carries the unit name in front of the element class, and code that looks up
    // types by text depends on this exact spelling.
    EXPECT_EQ(f->type.Name(), QStringLiteral("TList<QERNSettings.TQXFileState>"));
}

// Column names follow their family: F3 and B50 join the number directly, S100_12 has an
// underscore, and SExpressions10 has none. The field name is the property name with an F in front,
// hence FSExpressions10.
TEST(GenericColumns, EachColumnIsReachableByItsName)
{
    TIBF_AreaItem item;
    const ClassInfo& info = TIBF_AreaItem::StaticClassInfo();
    RecordingAdapter adapter;
    item.SetAdapter(&adapter);

    item.SetF(3, 2.5);
    item.SetS100(12, QStringLiteral("blue"));
    item.SetSExpressions(10, QStringLiteral("{}"));
    item.SetB(50, false);
    EXPECT_EQ(adapter.names,
              QStringList({QStringLiteral("F3"), QStringLiteral("S100_12"), QStringLiteral("SExpressions10"),
                           QStringLiteral("B50")}));
    EXPECT_EQ(info.FindProperty(QStringLiteral("F3"))->get(&item).ToDouble(), 2.5);
    EXPECT_EQ(info.FindProperty(QStringLiteral("S100_12"))->get(&item).ToString(), QStringLiteral("blue"));
    EXPECT_EQ(info.FindField(QStringLiteral("FSExpressions10"))->get(&item).ToString(), QStringLiteral("{}"));
    EXPECT_EQ(item.B(50), Nullable<bool>(false)); // false is a value, not null
    // Four different columns have been written, and the false in B50 counts as one of them.
    EXPECT_EQ(item.GenericValueCount(), 4);

    // Writing through the descriptor must reach the same storage as the indexed getter. The 64-bit
    // integer 4 is read back as the int 4.
    info.FindProperty(QStringLiteral("I20"))->set(&item, Value(qint64(4)));
    info.FindProperty(QStringLiteral("SUnlimited_1"))->set(&item, Value(QStringLiteral("long text")));
    EXPECT_EQ(item.I(20), Nullable<int>(4));
    EXPECT_EQ(item.SUnlimited_1(), Nullable<QString>(QStringLiteral("long text")));
    EXPECT_EQ(item.S8000_1(), std::nullopt);

    // Setting null removes the value.
    item.SetF(3, std::nullopt);
    EXPECT_EQ(item.F(3), std::nullopt);
    // I20 and SUnlimited_1 raised the count from 4 to 6, and clearing F3 brings it to 5. Reading
    // the unset S8000_1 must not create an entry, or the count would be one higher.
    EXPECT_EQ(item.GenericValueCount(), 5);
}

TEST(GenericColumns, ValuesAreStoredAsTheColumnTypeHoldsThem)
{
    TIBF_Area area;
    RecordingAdapter adapter;
    area.SetAdapter(&adapter);
    FakeApplicationContext app;
    const PropertyInfo* f1 = TIBF_Area::StaticClassInfo().FindProperty(QStringLiteral("F1"));
    f1->set(&area, Value(qint64(5))); // an integer given to a Double column
    // The integer 5 is converted to 5.0 before it is stored. Without that, the next write of 5.0
    // would compare a double with an integer and could pass for a change.
    EXPECT_EQ(area.F(1), Nullable<double>(5.0));
    EXPECT_EQ(app.markedChanged, 1);
    f1->set(&area, Value(5.0)); // the same value: no change
    area.SetF(1, 5.0);
    EXPECT_EQ(app.markedChanged, 1);
    // The adapter hears of each of the three writes, although just the first one changed the value
    // and marked the file.
    EXPECT_EQ(adapter.names.size(), 3);
}

TEST(GenericColumns, FamiliesHaveTheirSizes)
{
    auto count = [](const ClassInfo& c, const QString& prefix) {
        int n = 0;
        // A property counts when a whole number above 0 follows the prefix. With prefix "F", "F12"
        // counts, while a name such as "FileID" does not, because toInt gives 0 for text that is
        // no number.
        for (const auto& p : c.properties)
            if (p->name.startsWith(prefix) && p->name.mid(prefix.size()).toInt() > 0)
                ++n;
        return n;
    };
    const ClassInfo& item = TIBF_AreaItem::StaticClassInfo();
    EXPECT_EQ(count(item, QStringLiteral("S100_")), 50);
    EXPECT_EQ(count(item, QStringLiteral("F")), 70);
    EXPECT_EQ(count(item, QStringLiteral("I")), 20);
    EXPECT_EQ(count(item, QStringLiteral("B")), 50);
    EXPECT_EQ(count(item, QStringLiteral("SExpressions")), 10);
    for (const ClassInfo* c :
         {&TIBF_Area::StaticClassInfo(), &TIBF_ClientInfo::StaticClassInfo(), &TIBF_BuildingInfo::StaticClassInfo()}) {
        EXPECT_EQ(count(*c, QStringLiteral("S100_")), 10);
        EXPECT_EQ(count(*c, QStringLiteral("F")), 10);
        EXPECT_EQ(count(*c, QStringLiteral("I")), 10);
        EXPECT_EQ(count(*c, QStringLiteral("B")), 10);
        EXPECT_EQ(count(*c, QStringLiteral("SExpressions")), 0);
    }

    TIBF_Area area;
    // Column numbers start at 1 and end at the size of the family for that class, and getter and
    // setter both check this. So 11 fails on an area with ten F columns, 0 fails everywhere it is
    // tried here, and 70 is the last one an area item accepts.
    EXPECT_THROW(area.F(11), qern::Exception);
    EXPECT_THROW(area.SetS100(0, QStringLiteral("x")), qern::Exception);
    TIBF_AreaItem anItem;
    EXPECT_THROW(anItem.SetF(71, 1.0), qern::Exception);
    EXPECT_NO_THROW(anItem.F(70));
}
