// The Building Info screen's controller over a fake view: the sections and
// provider controls from the program, the utilities shown, checked and
// saved on leaving, and the generated building-info editors.

#include "screens/files/fileinfo/ControllerBuildinginfo.h"
#include "LogCapture.h"
#include "model/documents/StoredDocument.h"
#include "screens/files/fileinfo/InfoScreensFixture.h"
#include "services/FileStates.h"
#include "services/NullableDoubleText.h"
#include "shell/detailview/DetailViewWidgets.h"
#include "shell/screenkit/ViewControllerBase.h"

#include <gtest/gtest.h>

namespace {

// A single list without the surrounding "items" array, so that SetChoices can place it beside the
// gas list. The fuel is named at the end of ValueListTypeName, which ties the values to one
// section of the screen.
const QString kElectricityChoices
    = QStringLiteral(R"({"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","Values":["Ohio Edison","AEP"]})");
const QString kGasChoices
    = QStringLiteral(R"({"ValueListTypeName":"IBF_VL_FuelProvider_Gas","Values":["Columbia Gas","Dominion"]})");
// Hides water and leaves three fuels, so the sections take 3 * 146 = 438 in height instead of 4 *
// 146 = 584.
const QString kNoWater = QStringLiteral(
    R"({"useFuelTypeElectricity":true,"useFuelTypeWater":false,"useFuelTypeOil":true,"useFuelTypeGas":true})");

// What a test expects of one utility of the file.
struct TUtilityRow {
    // The fields run cost before usage, while the texts of the view run usage before cost. A
    // utility typed as "10000", "1500" is therefore expected here as "1500", "10000".
    QString fuel;
    QString provider;
    QString cost;
    QString usage;
    QString costPeak;
    QString usagePeak;
    // Keeps a missing account number apart from an empty one. A utility the screen left untouched
    // stays at null, while one written from the view with an empty box holds "".
    std::optional<QString> account;
    bool operator==(const TUtilityRow&) const = default;
};

// GoogleTest finds this by its name and the argument type, and uses it to print rows when a
// comparison fails. Null is printed bare and an account in quotes, so that null and "" can be told
// apart in the output.
void PrintTo(const TUtilityRow& r, std::ostream* os)
{
    *os << r.fuel.toStdString() << "|" << r.provider.toStdString() << "|" << r.cost.toStdString() << "|"
        << r.usage.toStdString() << "|" << r.costPeak.toStdString() << "|" << r.usagePeak.toStdString() << "|"
        << (r.account ? "\"" + r.account->toStdString() + "\"" : std::string("null"));
}

// Plays the part of the screen framework around the controller: a test prepares program and file,
// calls Enter, changes the texts in the fake view as an assessor would, calls Leave and then
// compares what Utilities reads back.
class BuildingInfo : public InfoScreensFixture {
public:
    BuildingInfo() { Reset(); }

    // Makes a fresh controller over the same view and context. It is needed again after Utilities
    // or ReloadFile when the test goes on to enter the screen, since the old controller may hold
    // objects from before the reload.
    void Reset() { controller = std::make_unique<TControllerBuildinginfo>(view, kit.Context()); }
    // Choices for electricity (a drop-down list) and gas (an editable drop-down).
    void SetChoices()
    {
        // The two-argument arg fills both places in one pass, so text inside the first list is not
        // searched for the second marker.
        program->SetValueListValues(QStringLiteral(R"({"items":[%1,%2]})").arg(kElectricityChoices, kGasChoices));
        // This entry is what separates gas from electricity: both have a list, but only the gas
        // list also accepts a typed provider. Oil and water have no list and so get a plain edit.
        program->SetValueListOverrideManualEntries(
            QStringLiteral(R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Gas","value":true}]})"));
    }
    void Enter()
    {
        // The order matters to the tests: the view's texts are filled during these two calls, so
        // anything typed has to be put into the view afterwards or it would be overwritten.
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    // Leaves when the screen lets the assessor go; answers whether it did.
    bool Leave()
    {
        // A refusal ends here, before the two leave calls, so the controller is still in the
        // entered state and has not been told to save.
        if (!controller->CanLeaveView())
            return false;
        controller->BeforeLeaveView();
        controller->AfterLeaveView();
        return true;
    }
    // Reads the utilities from a reloaded file, so the rows show what was stored and not what is
    // still in memory. Pointers to entities taken before this call must not be used after it.
    std::vector<TUtilityRow> Utilities()
    {
        std::vector<TUtilityRow> rows;
        // A number without a value turns into empty text, so "" in an expected row means none and
        // not zero.
        for (TIBF_Utility* u : ReloadFile()->Utilities())
            rows.push_back({u->FuelType(), u->Name(), NullableDoubleToStr(u->Cost()), NullableDoubleToStr(u->Usage()),
                            NullableDoubleToStr(u->CostPeak()), NullableDoubleToStr(u->UsagePeak()),
                            u->AccountNumber()});
        return rows;
    }

    // Declared before the controller, which works on this view throughout its life. Members are
    // destroyed in reverse order, so the controller goes first.
    TFakeBuildingInfoView view;
    std::unique_ptr<TControllerBuildinginfo> controller;
};

} // namespace

TEST(ControllerBuildinginfoTest, SectionsAndProviderControlsComeFromTheProgram)
{
    BuildingInfo screen;
    screen.SetChoices();
    screen.program->SetBuildingInfoFlags(kNoWater);
    // AddUtility takes cost before usage: 1500 is the cost and 10000 the usage, as the texts
    // checked below show.
    screen.AddUtility(QStringLiteral("Electricity"), QStringLiteral("Unknown Power"), 1500, 10000);
    screen.AddUtility(QStringLiteral("Gas"), QStringLiteral("Local Co-op"), 80, 100);
    // A stored utility for the hidden fuel. Its section must stay invisible and its texts empty,
    // although the file has data for it.
    screen.AddUtility(QStringLiteral("Water"), QStringLiteral("City Water"), 10, 5000);
    screen.AddUtility(QStringLiteral("oil"), QStringLiteral("Lower Case Oil"), 300, 100);
    screen.Enter();

    EXPECT_EQ(screen.view.title, QStringLiteral("Building Info"));
    EXPECT_EQ(screen.view.sectionsHeight, 3 * 146);
    const auto& s = screen.view.sections;
    // Electricity has a list and no override, which gives a drop-down that can show only its own
    // entries. That is why the stored "Unknown Power" has to be added to the choices.
    EXPECT_EQ(s.at(TFuel::Electricity).providerControl, TProviderControl::DropDownList);
    // The stored provider the list does not hold is offered after its choices.
    EXPECT_EQ(s.at(TFuel::Electricity).choices, QStringList({"Ohio Edison", "AEP", "Unknown Power"}));
    EXPECT_EQ(s.at(TFuel::Gas).providerControl, TProviderControl::EditableDropDown);
    // "Local Co-op" is not added here, since an editable drop-down can hold a text outside its
    // list. The provider text further down still shows it.
    EXPECT_EQ(s.at(TFuel::Gas).choices, QStringList({"Columbia Gas", "Dominion"}));
    EXPECT_EQ(s.at(TFuel::Oil).providerControl, TProviderControl::Edit);
    EXPECT_FALSE(s.at(TFuel::Water).visible);

    EXPECT_EQ(
        screen.view.texts.at(TFuel::Electricity),
        (TUtilityTexts{QStringLiteral("Unknown Power"), {}, QStringLiteral("10000"), QStringLiteral("1500"), {}, {}}));
    EXPECT_EQ(screen.view.texts.at(TFuel::Gas).provider, QStringLiteral("Local Co-op"));
    EXPECT_EQ(screen.view.texts.at(TFuel::Water), TUtilityTexts{});
    // A fuel is its section's whatever its letter case.
    EXPECT_EQ(
        screen.view.texts.at(TFuel::Oil),
        (TUtilityTexts{QStringLiteral("Lower Case Oil"), {}, QStringLiteral("100"), QStringLiteral("300"), {}, {}}));
}

TEST(ControllerBuildinginfoTest, MalformedFlagsShowEverySectionAndSayWhy)
{
    // Two ways to be malformed: the first text breaks off and is no JSON at all, the second is
    // valid JSON but an array where an object is needed.
    for (const char* flags : {"{\"useFuelTypeGas\":", "[1,2]"}) {
        BuildingInfo screen;
        // The assessor is told once per document, so what was told in an earlier pass or test is
        // forgotten first. Otherwise the count of one message below could come out as zero.
        qern::model::ForgetToldDocuments();
        screen.program->SetBuildingInfoFlags(QString::fromUtf8(flags));
        // Has to exist before Enter, as the settings are read and the log line is written while
        // entering.
        LogCapture log;
        screen.Enter();
        for (const TFuel fuel : kFuelsInOrder)
            EXPECT_TRUE(screen.view.sections.at(fuel).visible) << flags;
        EXPECT_EQ(screen.view.sectionsHeight, 4 * 146);
        EXPECT_EQ(log.Lines().filter(QStringLiteral("The building info settings of program ")).size(), 1) << flags;
        // The assessor is told once, what still works before the detail.
        const QStringList told = screen.kit.application.messages.filter(QStringLiteral("so every fuel is shown"));
        EXPECT_EQ(told.size(), 1) << flags;
        // Bad settings must not trap the assessor on the screen: with nothing typed, leaving works
        // as usual.
        EXPECT_TRUE(screen.Leave());
    }
}

TEST(ControllerBuildinginfoTest, LeavingSavesChecksOrRemovesUtilities)
{
    // Cost comes before usage, in the order AddUtility takes them.
    struct Existing {
        const char* fuel;
        const char* provider;
        double cost;
        double usage;
    };
    struct Case {
        const char* name;
        QString flags;
        std::vector<Existing> existing;
        // Each entry replaces all texts of its fuel after entering. A fuel that is not listed
        // keeps what the controller put into the view, which is how the untouched cases are made.
        std::vector<std::pair<TFuel, TUtilityTexts>> typed;
        QString message; // empty: the screen is left
        // Compared as a whole, so the order of the utilities and the letter case of the stored
        // fuel count too.
        std::vector<TUtilityRow> expected;
    };
    const QString e = QStringLiteral("Electricity");
    // Typed texts run provider, account, usage, cost, peak usage, peak cost. The oil rate is cost
    // by usage: 600 / 100 = 6 lies above the limit of 5, whereas 300 / 100 = 3 passes. In the last
    // case oil is typed after gas and water but is the one reported, so the check follows the
    // order of the fuels and not the order of typing.
    const Case cases[] = {
        {"a drop-down provider with numbers",
         {},
         {},
         {{TFuel::Electricity, {"AEP", "", "10000", "1500", "", ""}}},
         {},
         {{e, "AEP", "1500", "10000", "", "", QStringLiteral("")}}},
        {"numbers without a provider refuse to leave",
         {},
         {},
         {{TFuel::Electricity, {"", "", "10000", "1500", "", ""}}},
         QStringLiteral("Electricity: Please choose a provider or delete all data for this utility."),
         {}},
        {"a provider alone from a drop-down removes the utility",
         {},
         {{"Electricity", "AEP", 1500, 10000}},
         {{TFuel::Electricity, {"AEP", "", "", "", "", ""}}},
         {},
         {}},
        {"a typed provider alone asks for numbers",
         {},
         {},
         {{TFuel::Oil, {"Heating Oil Inc", "", "", "", "", ""}}},
         QStringLiteral("Oil: Usage and Cost must not be empty.\r\n"
                        "Please enter valid numbers or delete all data for this utility."),
         {}},
        // The untouched Electricity keeps its account number as none too.
        {"flags hiding water keep its utility as stored",
         kNoWater,
         {{"Water", "City Water", 10, 5000}, {"Electricity", "AEP", 1500, 10000}},
         {},
         {},
         {{QStringLiteral("Water"), "City Water", "10", "5000", "", "", std::nullopt},
          {e, "AEP", "1500", "10000", "", "", std::nullopt}}},
        {"a provider the list no longer holds stays when untouched",
         {},
         {{"Electricity", "Old Power Co", 1500, 10000}},
         {},
         {},
         {{e, "Old Power Co", "1500", "10000", "", "", std::nullopt}}},
        {"a fuel spelled in another case stays when untouched",
         {},
         {{"electricity", "AEP", 1500, 10000}},
         {},
         {},
         {{QStringLiteral("electricity"), "AEP", "1500", "10000", "", "", std::nullopt}}},
        {"a peak number that is no number is stored as none",
         {},
         {},
         {{TFuel::Oil, {"Heating Oil Inc", "A-17", "100", "300", "1.2.3", "120"}}},
         {},
         {{QStringLiteral("Oil"), "Heating Oil Inc", "300", "100", "120", "", QStringLiteral("A-17")}}},
        {"the utility of a fuel is found whatever its letter case",
         {},
         {{"electricity", "Old Power", 10, 100}},
         {{TFuel::Electricity, {"Ohio Edison", "", "20000", "3000", "", ""}}},
         {},
         {{QStringLiteral("electricity"), "Ohio Edison", "3000", "20000", "", "", QStringLiteral("")}}},
        {"only the first failing fuel is reported",
         {},
         {},
         {{TFuel::Gas, {"Dominion", "", "100", "1000", "", ""}},
          {TFuel::Water, {"", "", "0", "10", "", ""}},
          {TFuel::Oil, {"Heating Oil Inc", "", "100", "600", "", ""}}},
         QStringLiteral("Oil: The usage rate is not within acceptable range.\r\nRange is 0.1 to 5\r\n"
                        "Please correct the usage."),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingInfo screen;
        screen.SetChoices();
        screen.program->SetBuildingInfoFlags(c.flags);
        for (const Existing& u : c.existing)
            screen.AddUtility(QString::fromUtf8(u.fuel), QString::fromUtf8(u.provider), u.cost, u.usage);
        // Stores the added utilities before the reload inside Utilities, which reads them back as
        // the state to compare with after a refusal.
        screen.kit.application.SaveAnchor();
        const std::vector<TUtilityRow> before = screen.Utilities();
        screen.Reset(); // the reload dropped the entities the controller saw
        screen.Enter();
        // Done after Enter, which fills the texts from the file, and before Leave, which reads
        // them.
        for (const auto& [fuel, texts] : c.typed)
            screen.view.texts[fuel] = texts;
        const bool left = screen.Leave();
        EXPECT_EQ(left, c.message.isEmpty());
        if (!left) {
            // Compares the full list of prompts, so a second message for another failing fuel
            // would fail the test as well.
            EXPECT_EQ(screen.kit.prompts.Texts(), QStringList{c.message});
            EXPECT_EQ(screen.Utilities(), before); // nothing written
            continue;
        }
        EXPECT_TRUE(screen.kit.prompts.Texts().isEmpty());
        // An empty expected list covers removal: "AEP" without numbers in a drop-down takes the
        // stored utility away and asks nothing.
        EXPECT_EQ(screen.Utilities(), c.expected);
        EXPECT_EQ(screen.file->BuildingInfo(), nullptr); // none typed
    }
}

TEST(ControllerBuildinginfoTest, GeneratedEditorsShowTheBuildingInfoOncePerVisit)
{
    BuildingInfo screen;
    screen.file->SetBuildingInfo(new TIBF_BuildingInfo);
    // The generated editors checked below are those for a building info with this class
    // identifier.
    screen.file->BuildingInfo()->SetClassIdentifier(kBuildingInfoMappingID);
    screen.kit.application.SaveAnchor();
    // The second visit shows whether the first cleaned up: editors left behind would give more
    // than 4 lines.
    for (int visit = 1; visit <= 2; ++visit) {
        screen.Enter();
        EXPECT_EQ(DetailLines(screen.view.content), 4);
        // Begin and end of the view's update are counted over all visits, so both must equal the
        // visit number. A missing end or a second rebuild within one visit would show.
        EXPECT_EQ(screen.view.begins, visit);
        EXPECT_EQ(screen.view.ends, visit);
        EXPECT_TRUE(screen.view.enabled);
        EXPECT_TRUE(screen.Leave());
        EXPECT_EQ(screen.controller->GeneratedViewController(), nullptr);
        EXPECT_EQ(DetailLines(screen.view.content), 0);
    }
}

namespace {

// Editors that type a building type into the object they are given, or
// nothing when the text is empty.
class TTypingDetailView : public TViewControllerBase {
public:
    explicit TTypingDetailView(QString typed) : m_typed(std::move(typed)) { }
    void SetBusinessObject(TObject* businessObject, bool) override
    {
        // The cast gives null for any other object, and CreateView then types nothing.
        m_object = dynamic_cast<TIBF_BuildingInfo*>(businessObject);
    }
    void CreateView(QWidget*, QComboBox*, bool) override
    {
        // Typing happens while the editors are built, so the object must have been handed over
        // before. The text is then in place well before the screen is left.
        if (m_object && !m_typed.isEmpty())
            m_object->SetBuildingType(m_typed);
    }
    void UpdateView(QWidget*) override { }
    void FreeView() override { }
    // Stays false even after typing, so the test passes only if the controller finds out from the
    // object itself that something was entered.
    bool IsBOChanged() override { return false; }
    void ClearBOChanged() override { }
    void UpdateGroupStatus() override { }

private:
    QString m_typed;
    TIBF_BuildingInfo* m_object = nullptr;
};

} // namespace

TEST(ControllerBuildinginfoTest, AFileWithoutBuildingInfoGetsOneOnlyWhenSomethingWasTyped)
{
    for (const QString typed : {QString(), QStringLiteral("Warehouse")}) {
        SCOPED_TRACE(typed.toStdString());
        BuildingInfo screen;
        // The id is kept because the reload hands out the file anew. It proves that the file
        // examined at the end is the one the screen worked on.
        const QUuid id = screen.file->ID();
        // Replaces the fixture's controller with one that gets its editors from this factory. The
        // text is captured by value, so each factory carries its own copy.
        screen.controller = std::make_unique<TControllerBuildinginfo>(
            screen.view, screen.kit.Context(), [typed] { return std::make_unique<TTypingDetailView>(typed); });
        screen.Enter();
        EXPECT_EQ(screen.file->BuildingInfo(), nullptr); // the editors' own until the leave
        EXPECT_TRUE(screen.Leave());
        TIBF_File* file = screen.ReloadFile();
        ASSERT_EQ(file->ID(), id);
        if (typed.isEmpty()) {
            EXPECT_EQ(file->BuildingInfo(), nullptr);
        } else {
            ASSERT_NE(file->BuildingInfo(), nullptr);
            EXPECT_EQ(file->BuildingInfo()->BuildingType(), typed);
        }
    }
}

TEST(ControllerBuildinginfoTest, AReadOnlyFileDisablesOnlyTheGeneratedEditors)
{
    BuildingInfo screen;
    // A done file counts as read-only for this screen, which is what disables the generated
    // editors.
    MarkFileAsDone(screen.file);
    screen.Enter();
    EXPECT_FALSE(screen.view.enabled);
    // The utilities are still saved on leaving.
    screen.view.texts[TFuel::Oil] = {"Heating Oil Inc", "", "100", "300", "", ""};
    EXPECT_TRUE(screen.Leave());
    EXPECT_EQ(
        screen.Utilities(),
        std::vector<TUtilityRow>({{QStringLiteral("Oil"), "Heating Oil Inc", "300", "100", "", "", QString("")}}));
}
