/*
 * Sets up the data a client info or building info controller works on and records what that
 * controller sends to its view. The fixture's constructor saves the class mappings, rebuilds the
 * registries from them, then saves settings, anchor and program, and hangs one file with its
 * client info below the anchor as the current file. The fakes keep what they are told in public
 * fields, which a test reads back afterwards. The default locale and the mapping registries lie
 * outside the fixture, so its destructor puts them back. Object pointers obtained from the fixture
 * hold only until ReloadFile, which looks the objects up again.
 */
#pragma once

// The client info and building info screens without a display: a screen test
// context whose database holds client-info and building-info class mappings
// (so the generated editors have something to show), a settings row, the
// anchor and one open file of a program, and fake views of both screens.

#include "ClassMappingBuilder.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "screens/files/fileinfo/BuildingInfoView.h"
#include "screens/files/fileinfo/ClientInfoView.h"
#include "shell/detailview/DetailViewWidgets.h"

#include <QWidget>
#include <map>
#include <memory>

inline const QString kClientInfoMappingID = QStringLiteral("QERN_ClientInfo");
inline const QString kBuildingInfoMappingID = QStringLiteral("QERN_BuildingInfo");

// The generated content as a real (never shown) widget, and the calls around it.
template <typename View>
class TFakeGeneratedContentView : public View {
public:
    // The widget is never shown, so no window or layout sizes it; this gives generated editors a
    // known width of 800 to start from.
    TFakeGeneratedContentView() { content.resize(800, 100); }

    QWidget* GeneratedContent() override { return &content; }
    // Begins and ends are counted apart, so a test can check that each update that was opened was
    // also closed.
    void BeginGeneratedUpdate() override { ++begins; }
    void EndGeneratedUpdate() override { ++ends; }
    void SetGeneratedContentEnabled(bool value) override { enabled = value; }
    void ShowClientHeader(const QString& value) override { title = value; }

    QWidget content;
    int begins = 0;
    int ends = 0;
    bool enabled = true;
    QString title;
};

using TFakeClientInfoView = TFakeGeneratedContentView<IClientInfoView>;

// Keeps each section's texts as the frame's edits would: showing a section
// empties them, and the drop-down list shows only a provider among its items.
class TFakeBuildingInfoView : public TFakeGeneratedContentView<IBuildingInfoView> {
public:
    // Must run for a fuel before ShowUtility does, because that method looks up the section stored
    // here.
    void ShowFuelSection(TFuel fuel, const TFuelSection& section) override
    {
        sections[fuel] = section;
        texts[fuel] = {};
    }
    void ShowUtility(TFuel fuel, const TUtilityTexts& value) override
    {
        TUtilityTexts shown = value;
        // Throws std::out_of_range when the fuel's section has not been shown yet, so a wrong call
        // order fails the test instead of passing unnoticed.
        const TFuelSection& section = sections.at(fuel);
        // With the choices {"AEP"}, a provider "City Power" is kept as an empty text while the
        // other texts stay as given. The two other kinds of control keep any provider text.
        if (section.providerControl == TProviderControl::DropDownList && !section.choices.contains(value.provider))
            shown.provider.clear();
        texts[fuel] = shown;
    }
    TUtilityTexts UtilityTexts(TFuel fuel) const override
    {
        // A fuel that was never shown reads as empty texts, and the lookup adds no entry to the
        // map.
        const auto found = texts.find(fuel);
        return found == texts.end() ? TUtilityTexts{} : found->second;
    }
    void SetUtilitySectionsHeight(int value) override { sectionsHeight = value; }

    std::map<TFuel, TFuelSection> sections;
    std::map<TFuel, TUtilityTexts> texts;
    // Stays -1 until a height is set, which tells "never set" from a height of 0.
    int sectionsHeight = -1;
};

// Members are public so that tests can reach the kit, the program and the file directly. Copies of
// these pointers go stale after ReloadFile.
class InfoScreensFixture {
public:
    InfoScreensFixture()
    {
        // Number texts made through the default locale then use a decimal point whatever the
        // machine's settings are.
        QLocale::setDefault(QLocale::c());
        // The mappings first: rebuilding the registries clears the object manager.
        auto* module = NewMappingModule(QStringLiteral("QERN"));
        // The arguments are name, column, type and group; each group used below also appears in
        // its mapping's SetDisplayGroups list.
        auto row = [](const char* name, const char* column, const char* type, const char* group) {
            return TMappingPropertyRow{QString::fromUtf8(name), QString::fromUtf8(column), QString::fromUtf8(type),
                                       QString::fromUtf8(group)};
        };
        auto* client = AddClassMapping(
            module, kClientInfoMappingID,
            {row("Company", "Company", "string", "Contact"), row("First Name", "FirstName", "string", "Contact"),
             row("Last Name", "LastName", "string", "Contact"),
             row("Business Phone", "PhoneBusiness", "string", "Contact"),
             row("E-mail", "EmailPrimary", "string", "Contact"), row("Street", "StreetAddress1", "string", "Address"),
             row("City", "City", "string", "Address"), row("State", "State", "string", "Address"),
             row("Zip", "Zip", "string", "Address")});
        client->SetTargetType(QStringLiteral("IBF_ClientInfo"));
        client->SetDisplayGroups(QStringLiteral("Contact,Address"));
        auto* building = AddClassMapping(module, kBuildingInfoMappingID,
                                         {row("Building Type", "BuildingType", "string", "Building"),
                                          row("Facility", "FacilityLabel", "string", "Building"),
                                          row("Total Area (sq ft)", "TotalArea", "double", "Building"),
                                          row("Year Built", "YearBuilt", "int32", "Building")});
        building->SetTargetType(QStringLiteral("IBF_BuildingInfo"));
        building->SetDisplayGroups(QStringLiteral("Building"));
        // Both mappings are complete by now, and none of the mapping pointers is used again after
        // the rebuild that follows.
        kit.database.ObjectManager()->Save(module);
        RebuildClassMappingRegistries(kit.database);

        auto* manager = kit.database.ObjectManager();
        // The settings row is written out before the anchor is checked, and kit.application.anchor
        // must be set by the time the file is added to it below.
        kit.application.settings = manager->Save(std::make_unique<TQXSettings>());
        manager->Flush();
        kit.application.CheckAnchorObject();

        program = manager->Save(std::make_unique<TIBF_Program>());
        // File and client info are not saved one by one: they hang below the anchor, and
        // SaveAnchor is the call that stores them.
        file = new TIBF_File;
        file->SetFileState(TEnumFileState::InProgress);
        file->SetProgram(program);
        auto* info = new TIBF_ClientInfo;
        // Ties this client info to the mapping saved above, from which its editors are generated.
        info->SetClassIdentifier(kClientInfoMappingID);
        info->SetCompany(QStringLiteral("Riverside Dental"));
        info->SetFirstName(QStringLiteral("Maria"));
        info->SetLastName(QStringLiteral("Lopez"));
        info->SetStreetAddress1(QStringLiteral("12 Harbor Road"));
        info->SetCity(QStringLiteral("Springfield"));
        // The link is set from both ends, here and in the next line, so that either object leads
        // to the other.
        info->SetFile(file);
        file->SetClientInfo(info);
        kit.application.anchor->TransferFiles().Add(file);
        kit.application.SaveAnchor();
        kit.application.currentFile = file;
    }
    ~InfoScreensFixture()
    {
        // The body runs before kit is destroyed, so the application lets go of the file while
        // everything it refers to still exists.
        kit.application.currentFile = nullptr;
        ResetClassMappingRegistries();
        QLocale::setDefault(m_locale);
    }

    // The file as the database holds it, read afresh.
    TIBF_File* ReloadFile()
    {
        // The ID is copied first, because the old file pointer must not be followed once the
        // manager has been cleared.
        const QUuid id = file->ID();
        kit.database.ClearObjectManager();
        file = kit.database.ObjectManager()->Find<TIBF_File>(id);
        // When the file is not found, program, current file and result are all null, so a test
        // should check the result before using it.
        program = file ? file->Program() : nullptr;
        kit.application.settings = kit.database.ObjectManager()->FindFirst<TQXSettings>();
        kit.application.anchor = kit.database.ObjectManager()->FindFirst<TIBF_UserExtension>();
        kit.application.currentFile = file;
        return file;
    }

    // Adds a utility to the current file and saves it. Cost comes before usage, and std::nullopt
    // passes on a missing number. It follows the member file, so after ReloadFile it works on the
    // reloaded one.
    TIBF_Utility* AddUtility(const QString& fuel, const QString& provider, std::optional<double> cost,
                             std::optional<double> usage)
    {
        auto* utility = kit.database.ObjectManager()->Save(std::make_unique<TIBF_Utility>());
        utility->SetFuelType(fuel);
        utility->SetName(provider);
        utility->SetCost(cost);
        utility->SetUsage(usage);
        file->Utilities().Add(utility);
        utility->SetFile(file);
        // The fields and links were set after the utility's own Save, so the anchor is saved once
        // more at the end.
        kit.application.SaveAnchor();
        return utility;
    }

private:
    // Initialised before the constructor's body runs, so it holds the locale that was the default
    // before the fixture replaced it.
    QLocale m_locale{QLocale()};

public:
    TScreenTestContext kit;
    TIBF_Program* program = nullptr;
    TIBF_File* file = nullptr;
};

// The lines of generated editors below the widget.
inline int DetailLines(const QWidget& parent)
{
    int count = 0;
    for (QWidget* widget : parent.findChildren<QWidget*>())
        if (dynamic_cast<TDetailLine*>(widget))
            ++count;
    return count;
}
