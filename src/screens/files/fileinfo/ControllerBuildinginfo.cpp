/*
 * Loads the open file's utilities into the fuel sections on entering and writes changed ones back
 * on leaving. LoadUtilities keeps two records per fuel, the section's setup and the texts it
 * showed; SaveUtilities compares the view with them to decide between keep, update, create and
 * remove. CanLeaveView has to pass before BeforeLeaveView, since saving converts the texts to
 * numbers without warning anyone. The generated editors work on the file's building information or
 * on a temporary object, which moves to the file only if edited.
 */
#include "screens/files/fileinfo/ControllerBuildinginfo.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/Log.h"
#include "platform/json/JsonText.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "services/NullableDoubleText.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

namespace {

// The file's first utility of the fuel, its FuelType compared without
// letter case, as a server or an older program may have spelled it.
TIBF_Utility* FindUtility(TIBF_File& file, const QString& fuel)
{
    // Both sides are lowered, so a stored "GAS" matches a wanted "Gas"; with duplicates the first
    // in list order wins.
    const QString wanted = fuel.toLower();
    for (TIBF_Utility* utility : file.Utilities())
        if (utility->FuelType().toLower() == wanted)
            return utility;
    return nullptr;
}

TUtilityTexts TextsOf(const TIBF_Utility& utility)
{
    TUtilityTexts texts;
    texts.provider = utility.Name();
    texts.accountNumber = utility.AccountNumber().value_or(QString());
    texts.usage = NullableDoubleToStr(utility.Usage());
    texts.cost = NullableDoubleToStr(utility.Cost());
    texts.usagePeak = NullableDoubleToStr(utility.UsagePeak());
    texts.costPeak = NullableDoubleToStr(utility.CostPeak());
    return texts;
}

} // namespace

TControllerBuildinginfo::TControllerBuildinginfo(IBuildingInfoView& view, TScreenContext context,
                                                 TDetailViewControllerFactory factory)
    : view(view), m_context(context), generatedView(std::move(factory))
{
    // Each fuel gets an entry at once, so lookups with at(), which throws on a missing key, work
    // even before LoadUtilities has run.
    for (const TFuel fuel : kFuelsInOrder) {
        m_sections[fuel] = TFuelSection{};
        m_shownTexts[fuel] = TUtilityTexts{};
    }
}

// Defaulted here because the header only declares TIBF_BuildingInfo, and unique_ptr needs the full
// type to delete it. Members die in reverse order of declaration, so generatedView goes before the
// object its editors write into.
TControllerBuildinginfo::~TControllerBuildinginfo() = default;

TIBF_File* TControllerBuildinginfo::CurrentFile() const { return m_context.application.CurrentFile(); }

void TControllerBuildinginfo::BeforeEnterView() { view.ShowClientHeader(kBuildingInfoTitle); }

void TControllerBuildinginfo::AfterEnterView()
{
    LoadUtilities();
    CreateGeneratedView();
}

// Stops at the first fuel with a warning: the assessor sees one message at a time, and nothing has
// been written yet.
bool TControllerBuildinginfo::CanLeaveView()
{
    for (const TFuel fuel : kFuelsInOrder) {
        const QString warning = FuelSectionWarning(fuel, m_sections.at(fuel), view.UtilityTexts(fuel));
        if (!warning.isEmpty()) {
            m_context.prompts.ShowMessageAndWait(warning);
            return false;
        }
    }
    return true;
}

void TControllerBuildinginfo::BeforeLeaveView()
{
    TIBF_File* file = CurrentFile();
    if (!file)
        return;
    SaveUtilities();
    KeepEditedBuildingInfo();
    m_context.application.UpdateHash(file, false, true);
    m_context.application.SaveAnchor();
}

void TControllerBuildinginfo::AfterLeaveView()
{
    // The editors may point at the temporary object, so they are freed before it. If
    // KeepEditedBuildingInfo has moved it to the database, the reset finds null and does nothing.
    generatedView.Free();
    m_newBuildingInfo.reset();
}

void TControllerBuildinginfo::BackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

void TControllerBuildinginfo::LoadUtilities()
{
    TIBF_File* file = CurrentFile();
    TIBF_Program* program = file ? file->Program() : nullptr;
    const QString flagsText = program ? program->BuildingInfoFlags().value_or(QString()) : QString();
    JSONBuildingInfoFlags flags;
    try {
        flags = qern::model::ReadStoredDocument(
            program, QStringLiteral("BuildingInfoFlags"), flagsText, [](const QString& text) {
                // Bad text is reported through a flag, not thrown; the exception below turns it
                // into a failure that ReadStoredDocument can notice.
                bool malformed = false;
                JSONBuildingInfoFlags read = ReadBuildingInfoFlags(text, &malformed);
                if (malformed)
                    throw qern::json::EJsonParseError(QStringLiteral("Not a JSON object of Booleans"));
                return read;
            });
    } catch (const qern::model::EUnreadableDocument& e) {
        // The program's fault: every fuel is shown, as without flags.
        flags = {};
        qern::model::TellUnreadableDocument(e,
                                            QStringLiteral("every fuel is shown until the next synchronization "
                                                           "replaces it"));
    }

    // Grows by one kFuelSectionHeight per visible fuel: three shown fuels give three times that
    // height, none gives 0.
    int sectionsHeight = 0;
    for (const TFuel fuel : kFuelsInOrder) {
        TFuelSection section;
        section.visible = flags.Uses(fuel);
        TIBF_Utility* utility = file && section.visible ? FindUtility(*file, FuelName(fuel)) : nullptr;
        if (section.visible) {
            bool isManualEntry = false;
            section.choices = GetValueListValues(program, FuelProviderValueList(fuel), isManualEntry);
            // The control is chosen from the program's own list, before a stored provider may be
            // appended. With choices A and B and a stored C, a drop-down list then offers A, B and
            // C.
            section.providerControl = ProviderControlFor(!section.choices.isEmpty(), isManualEntry);
            // A provider the list no longer holds is still the stored one:
            // shown as such, it stays when the assessor changes nothing.
            if (utility && section.providerControl == TProviderControl::DropDownList && !utility->Name().isEmpty()
                && !section.choices.contains(utility->Name()))
                section.choices << utility->Name();
            sectionsHeight += kFuelSectionHeight;
        }
        m_sections[fuel] = section;
        // This empties the edits and fills the choices, so it has to come before ShowUtility,
        // which selects among them.
        view.ShowFuelSection(fuel, section);
        if (utility)
            view.ShowUtility(fuel, TextsOf(*utility));
        // Read back from the view rather than taken from the utility, so a text the widgets alter
        // or cannot show does not count as an edit in SaveUtilities.
        m_shownTexts[fuel] = view.UtilityTexts(fuel);
    }
    view.SetUtilitySectionsHeight(sectionsHeight);
}

void TControllerBuildinginfo::SaveUtilities()
{
    for (const TFuel fuel : kFuelsInOrder) {
        // A fuel the program hides, and a section the assessor left as it
        // was shown, keep their utility as stored: a visit changes only what
        // was typed.
        if (!m_sections.at(fuel).visible)
            continue;
        const TUtilityTexts texts = view.UtilityTexts(fuel);
        if (texts == m_shownTexts.at(fuel))
            continue;
        // A changed section without utility data or without a provider removes the stored utility
        // instead of leaving a partly blank one; if none is stored, RemoveUtility does nothing.
        if (!HasUtilityData(m_sections.at(fuel), texts) || !HasProvider(texts)) {
            RemoveUtility(FuelName(fuel));
            continue;
        }
        TIBF_Utility* utility = GetOrCreateUtility(FuelName(fuel));
        utility->SetName(texts.provider);
        utility->SetCost(StrToNullableDouble(texts.cost));
        utility->SetUsage(StrToNullableDouble(texts.usage));
        utility->SetCostPeak(StrToNullableDouble(texts.costPeak));
        utility->SetUsagePeak(StrToNullableDouble(texts.usagePeak));
        // An empty account number is kept as an empty text, not as none.
        utility->SetAccountNumber(texts.accountNumber.isNull() ? QString(QLatin1String("")) : texts.accountNumber);
    }
}

TIBF_Utility* TControllerBuildinginfo::GetOrCreateUtility(const QString& fuel)
{
    TIBF_File* file = CurrentFile();
    if (TIBF_Utility* found = FindUtility(*file, fuel))
        return found;
    auto created = std::make_unique<TIBF_Utility>();
    created->SetFuelType(fuel);
    // Save takes over ownership and returns the plain pointer used from here on; created is null
    // after the move.
    TIBF_Utility* utility = m_context.database.ObjectManager()->Save(std::move(created));
    file->Utilities().Add(utility);
    utility->SetFile(file);
    m_context.application.UpdateHash(file, false, true);
    m_context.application.SaveAnchor();
    return utility;
}

void TControllerBuildinginfo::RemoveUtility(const QString& fuel)
{
    TIBF_File* file = CurrentFile();
    TIBF_Utility* utility = FindUtility(*file, fuel);
    if (!utility)
        return;
    // Taken off the file's list before the database removes it, so the list does not keep a
    // removed utility.
    file->Utilities().Remove(utility);
    auto* manager = m_context.database.ObjectManager();
    if (manager->IsManaged(utility))
        manager->Remove(utility);
    m_context.application.UpdateHash(file, true, true);
    m_context.application.SaveAnchor();
}

void TControllerBuildinginfo::CreateGeneratedView()
{
    TIBF_File* file = CurrentFile();
    if (!file)
        return;
    TIBF_BuildingInfo* info = file->BuildingInfo();
    if (!info) {
        // Entered again without leaving: the editors over the earlier one go first.
        generatedView.Free();
        m_newBuildingInfo = std::make_unique<TIBF_BuildingInfo>();
        // Serialized before any editor can touch it: KeepEditedBuildingInfo compares against this
        // text, so the defaults of a new object do not count as input.
        m_newBuildingInfoAsShown = TQuendraJsonSerializer().ToJson(m_newBuildingInfo.get());
        info = m_newBuildingInfo.get();
    }
    generatedView.Create(view, info, IsFileDone(file));
}

// Does nothing when no temporary object was made, or when its text equals the one taken at
// creation. An entry typed and then undone also compares equal, so the file still gets no building
// information.
void TControllerBuildinginfo::KeepEditedBuildingInfo()
{
    TIBF_File* file = CurrentFile();
    if (!m_newBuildingInfo || !file || file->BuildingInfo()
        || TQuendraJsonSerializer().ToJson(m_newBuildingInfo.get()) == m_newBuildingInfoAsShown)
        return;
    file->SetBuildingInfo(m_context.database.ObjectManager()->Save(std::move(m_newBuildingInfo)));
}
