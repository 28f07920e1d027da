// The client info and building info frames with a realistic file: what the
// assessor sees and types reaches the file. With QERN_SCREENSHOTS set,
// each test saves a picture of its screen there.

#include "components/controls/ComponentFonts.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraExpander.h"
#include "components/headers/NavigationHeader.h"
#include "screens/files/fileinfo/BuildingInfo.h"
#include "screens/files/fileinfo/ClientInfo.h"
#include "screens/files/fileinfo/InfoScreensFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QValidator>
#include <gtest/gtest.h>

namespace {

void SaveScreenshot(QWidget& frame, const char* name)
{
    // An unset variable gives an empty text, and the tests then run without writing any picture.
    const QString folder = qEnvironmentVariable("QERN_SCREENSHOTS");
    if (!folder.isEmpty())
        frame.grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name));
}

// Works for both frames, as each offers its controller through Controller(). The frame is shown
// before the controller runs because a widget counts as visible only when its parents are shown,
// and the tests ask for visibility.
template <typename Frame>
void Enter(Frame& frame)
{
    LoadComponentFonts(); // as the application does at start-up
    frame.resize(1024, 900);
    frame.show();
    frame.Controller().BeforeEnterView();
    frame.Controller().AfterEnterView();
    // Lets the pending layout and show events run, so that sizes and positions are settled before
    // they are checked.
    QApplication::processEvents();
}

} // namespace

TEST(InfoFramesTest, BuildingInfoShowsTheProgramsFuelsAndSavesWhatIsTyped)
{
    InfoScreensFixture fixture;
    TIBF_Program* program = fixture.program;
    // Electricity and gas are on, oil and water off, so the expander has to make room for two
    // sections.
    program->SetBuildingInfoFlags(
        QStringLiteral(R"({"useFuelTypeElectricity":true,"useFuelTypeWater":false,"useFuelTypeOil":false,)"
                       R"("useFuelTypeGas":true})"));
    program->SetValueListValues(QStringLiteral(
        R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","Values":["Ohio Edison","AEP Ohio"]},)"
        R"({"ValueListTypeName":"IBF_VL_FuelProvider_Gas","Values":["Columbia Gas","Dominion Energy"]}]})"));
    program->SetValueListOverrideManualEntries(
        QStringLiteral(R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Gas","value":true}]})"));
    // Cost 18250 comes before usage 152000. The provider is in the program's list, so the
    // drop-down can select it without an added entry.
    TIBF_Utility* power = fixture.AddUtility(QStringLiteral("Electricity"), QStringLiteral("AEP Ohio"), 18250, 152000);
    power->SetAccountNumber(QStringLiteral("110-448-2031"));
    power->SetUsagePeak(41000);
    auto* building = new TIBF_BuildingInfo;
    building->SetClassIdentifier(kBuildingInfoMappingID);
    building->SetBuildingType(QStringLiteral("Dental office"));
    building->SetFacilityLabel(QStringLiteral("Main clinic"));
    building->SetTotalArea(6400);
    building->SetYearBuilt(1987);
    fixture.file->SetBuildingInfo(building);
    // Saved before the frame is made, so the screen starts from a file whose utility and building
    // info are already stored.
    fixture.kit.application.SaveAnchor();

    TBuildingInfo frame(fixture.kit.Context());
    Enter(frame);

    EXPECT_EQ(frame.NavigationHeader1->lblTitle->text(), QStringLiteral("Building Info"));
    EXPECT_EQ(frame.NavigationHeader1->lblSubTitle->text(), QStringLiteral("Riverside Dental"));
    EXPECT_EQ(frame.Expander1->Text(), QStringLiteral("Utility Bill Info"));
    // Two sections of 146 give 292, to which the expander adds the space above its content.
    EXPECT_EQ(frame.Expander1->height(), 2 * 146 + TQuendraExpander::kContentTop);
    EXPECT_TRUE(frame.Section(TFuel::Electricity).layout->isVisible());
    EXPECT_FALSE(frame.Section(TFuel::Oil).layout->isVisible());
    EXPECT_FALSE(frame.Section(TFuel::Water).layout->isVisible());
    const TFuelSectionWidgets& electricity = frame.Section(TFuel::Electricity);
    // A section has three provider controls, and the one shown depends on the program. Electricity
    // has a list without manual entry and so shows cbProvider, while gas allows typing and shows
    // ceProvider.
    EXPECT_TRUE(electricity.cbProvider->isVisible());
    EXPECT_FALSE(electricity.edtProvider->isVisible());
    EXPECT_EQ(electricity.cbProvider->currentText(), QStringLiteral("AEP Ohio"));
    EXPECT_EQ(electricity.edtUsage->text(), QStringLiteral("152000"));
    EXPECT_EQ(electricity.edtUsagePeak->text(), QStringLiteral("41000"));
    EXPECT_EQ(electricity.edtAccountNumber->text(), QStringLiteral("110-448-2031"));
    EXPECT_GT(DetailLines(*frame.layGeneratedContent), 0);

    // The gas section's number edits keep their propane names.
    for (const char* name :
         {"edtUsagePropane", "edtCostPropane", "edtUsagePropanePeak", "edtCostPropanePeak", "edtProviderGas",
          "cbProviderGas", "ceProviderGas", "edtAccountNumberGas", "edtUsageElectricityPeak", "layWater"})
        EXPECT_NE(frame.findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    const TFuelSectionWidgets& gas = frame.Section(TFuel::Gas);
    EXPECT_EQ(gas.edtUsage->objectName(), QStringLiteral("edtUsagePropane"));
    EXPECT_TRUE(gas.ceProvider->isVisible());

    // Digits and points only.
    const TNumberEntry* usage = TNumberEntry::Of(gas.edtUsage);
    // The number handling sits beside the line edit and is looked up from it, so null would mean
    // the edit takes any text.
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->Takes(), kDecimalNumberCharacters);

    // This name is not in the gas list, which shows that a provider typed into the editable
    // drop-down is taken as it stands.
    gas.ceProvider->setEditText(QStringLiteral("Town Gas Co-op"));
    gas.edtUsage->setText(QStringLiteral("2400"));
    gas.edtCost->setText(QStringLiteral("2160"));
    SaveScreenshot(frame, "building-info.png");

    ASSERT_TRUE(frame.Controller().CanLeaveView());
    frame.Controller().BeforeLeaveView();
    frame.Controller().AfterLeaveView();
    EXPECT_EQ(DetailLines(*frame.layGeneratedContent), 0);
    TIBF_File* file = fixture.ReloadFile();
    // Electricity was stored before and gas is added on leaving, so the new utility comes second.
    ASSERT_EQ(file->Utilities().Count(), 2);
    TIBF_Utility* saved = file->Utilities()[1];
    EXPECT_EQ(saved->FuelType(), QStringLiteral("Gas"));
    EXPECT_EQ(saved->Name(), QStringLiteral("Town Gas Co-op"));
    EXPECT_EQ(saved->Usage(), 2400);
    EXPECT_EQ(saved->Cost(), 2160);
}

TEST(InfoFramesTest, ClientInfoShowsTheClientsEditors)
{
    InfoScreensFixture fixture;
    TIBF_ClientInfo* client = fixture.file->ClientInfo();
    client->SetPhoneBusiness(QStringLiteral("(937) 555-0142"));
    client->SetEmailPrimary(QStringLiteral("office@riversidedental.example"));
    client->SetState(QStringLiteral("OH"));
    client->SetZip(QStringLiteral("45501"));

    TClientInfo frame(fixture.kit.Context());
    Enter(frame);
    EXPECT_EQ(frame.NavigationHeader1->lblTitle->text(), QStringLiteral("Client info"));
    EXPECT_EQ(frame.NavigationHeader1->lblSubTitle->text(), QStringLiteral("Riverside Dental"));
    // Counts the editor lines in the real frame. The expected number is the one the controller
    // test finds with its fake view.
    EXPECT_EQ(DetailLines(*frame.layGeneratedContent), 9);
    EXPECT_TRUE(frame.layGeneratedContent->isEnabled());
    SaveScreenshot(frame, "client-info.png");
    frame.Controller().BeforeLeaveView();
    frame.Controller().AfterLeaveView();
    EXPECT_EQ(DetailLines(*frame.layGeneratedContent), 0);
}

TEST(InfoFramesTest, BuildingInfoLinesUpEveryFuelsEditsAtTheNarrowWindow)
{
    InfoScreensFixture fixture;
    fixture.program->SetBuildingInfoFlags(
        QStringLiteral(R"({"useFuelTypeElectricity":true,"useFuelTypeWater":true,"useFuelTypeOil":true,)"
                       R"("useFuelTypeGas":true})"));
    // A drop-down list, an editable drop-down and plain edits side by side.
    fixture.program->SetValueListValues(
        QStringLiteral(R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","Values":["AEP Ohio"]},)"
                       R"({"ValueListTypeName":"IBF_VL_FuelProvider_Gas","Values":["Columbia Gas"]}]})"));
    fixture.program->SetValueListOverrideManualEntries(
        QStringLiteral(R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Gas","value":true}]})"));
    fixture.kit.application.SaveAnchor();

    TBuildingInfo frame(fixture.kit.Context());
    Enter(frame);
    // Narrowed only after entering at 1024, so the sections have to arrange themselves again at
    // the smaller width.
    frame.resize(768, 800);
    QApplication::processEvents();
    SaveScreenshot(frame, "building-info-768.png");

    // Every section has its own coordinates, so positions are translated to the frame before they
    // are compared. Otherwise edits shifted by their section would seem lined up.
    const auto left = [&frame](const QWidget* widget) { return widget->mapTo(&frame, QPoint()).x(); };
    // Finds the provider control in use, which differs from section to section. It asks isHidden,
    // which reflects the control's own state and does not depend on whether its parents are shown.
    const auto provider = [](const TFuelSectionWidgets& w) -> QWidget* {
        for (QWidget* control : std::initializer_list<QWidget*>{w.edtProvider, w.cbProvider, w.ceProvider})
            if (!control->isHidden())
                return control;
        return nullptr;
    };
    // Electricity sets the measure: the other three sections are compared with it, so together
    // they show that all four line up.
    const TFuelSectionWidgets& first = frame.Section(TFuel::Electricity);
    for (const TFuel fuel : {TFuel::Oil, TFuel::Water, TFuel::Gas}) {
        const TFuelSectionWidgets& w = frame.Section(fuel);
        SCOPED_TRACE(FuelName(fuel).toStdString());
        ASSERT_TRUE(w.layout->isVisible());
        // Has to stop the test here, as the following lines use the control without a further
        // check.
        ASSERT_NE(provider(w), nullptr);
        EXPECT_EQ(left(provider(w)), left(provider(first)));
        EXPECT_EQ(provider(w)->width(), provider(first)->width());
        // Left edge and width are both compared, so the right edges agree too. The edits are
        // paired by purpose, because their object names differ between fuels.
        for (const auto& [edit, firstEdit] : {std::pair{w.edtAccountNumber, first.edtAccountNumber},
                                              {w.edtUsage, first.edtUsage},
                                              {w.edtCost, first.edtCost},
                                              {w.edtUsagePeak, first.edtUsagePeak},
                                              {w.edtCostPeak, first.edtCostPeak}}) {
            EXPECT_EQ(left(edit), left(firstEdit)) << edit->objectName().toStdString();
            EXPECT_EQ(edit->width(), firstEdit->width()) << edit->objectName().toStdString();
        }
        // The title still reads whole.
        EXPECT_GE(w.title->width(), w.title->sizeHint().width());
    }
}

// At a small window the last number box of the scroll box, scrolled to as
// the assessor scrolls, refuses a text it cannot take with words that show
// whole inside what the scroll box shows.
TEST(InfoFramesTest, BuildingInfoShowsTheWordsOfItsLastBoxWholeAtASmallWindow)
{
    InfoScreensFixture fixture;
    fixture.program->SetBuildingInfoFlags(
        QStringLiteral(R"({"useFuelTypeElectricity":true,"useFuelTypeWater":true,"useFuelTypeOil":false,)"
                       R"("useFuelTypeGas":false})"));
    // With a class identifier the building info gets generated editors, which can place number
    // boxes below the utility sections.
    auto* building = new TIBF_BuildingInfo;
    building->SetClassIdentifier(kBuildingInfoMappingID);
    building->SetTotalArea(6400);
    building->SetYearBuilt(1987);
    fixture.file->SetBuildingInfo(building);
    fixture.kit.application.SaveAnchor();

    TBuildingInfo frame(fixture.kit.Context());
    Enter(frame);
    // Small enough that the content has to be scrolled, which brings the last box close to the
    // lower edge where there is little room for words.
    frame.resize(700, 560);
    QApplication::processEvents();
    QScrollArea& scroll = *frame.VertScrollBox1;
    QWidget* content = scroll.widget();
    ASSERT_NE(content, nullptr);
    // The box lowest in the scroll box.
    TNumberEntry* last = nullptr;
    // Measures the lower edge within the scrolled content, so the result does not change with the
    // scroll position.
    const auto bottom = [content](const TNumberEntry* entry) {
        return entry->Box()->mapTo(content, QPoint(0, entry->Box()->height())).y();
    };
    // All() is not limited to this scroll box, so entries elsewhere are left out, as are hidden
    // ones such as those of the fuels that are switched off.
    for (TNumberEntry* entry : TNumberEntry::All())
        if (content->isAncestorOf(entry->Box()) && entry->Box()->isVisible() && (!last || bottom(entry) > bottom(last)))
            last = entry;
    ASSERT_NE(last, nullptr);
    // Scrolled before typing, so the words have to find their place in the position the assessor
    // would be in.
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    QApplication::processEvents();

    QLineEdit* edit = last->Edit();
    edit->setFocus();
    // Selects what the box holds, so that the first key replaces it and the text becomes just what
    // is typed here.
    edit->selectAll();
    // The keys go straight to the edit as events, so checks on typed keys take part, which setText
    // would pass by. "1" becomes Key_0 + 1, and the comma is the character the box does not take.
    for (const QChar ch : QStringLiteral("1,5")) {
        QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_Comma, Qt::NoModifier,
                        QString(ch));
        QApplication::sendEvent(edit, &press);
    }
    QApplication::processEvents();
    ASSERT_TRUE(last->HoldsRefused());
    ASSERT_FALSE(last->RefusalText().isEmpty());
    const QLabel* words = nullptr;
    // Several labels may share this object name, so the one wanted is picked by being visible and
    // by showing this box's own text.
    for (const QLabel* label : frame.findChildren<QLabel*>(QStringLiteral("NumberBoxRefusal")))
        if (label->isVisible() && label->text() == last->RefusalText())
            words = label;
    ASSERT_NE(words, nullptr);
    SaveScreenshot(frame, "building-info-700-refused.png");
    // Taken in the coordinates of the viewport, the part of the content on display, so a label
    // scrolled out of sight would fail the next check.
    const QRect shown(words->mapTo(scroll.viewport(), QPoint()), words->size());
    EXPECT_TRUE(scroll.viewport()->rect().contains(shown)) << "the words stand outside what the scroll box shows";
    // The box is checked as well, because bringing the words into view by scrolling could push out
    // the box they belong to.
    const QRect box(last->Box()->mapTo(scroll.viewport(), QPoint()), last->Box()->size());
    EXPECT_TRUE(scroll.viewport()->rect().contains(box)) << "the box went out of view";
    // The text wraps, so the height it needs depends on its width. A label lower than that would
    // hide its last lines even while it lies inside the viewport.
    EXPECT_GE(words->height(), words->heightForWidth(words->width())) << "the words are cut";
}
