#include "screens/files/fileinfo/ControllerBuildinginfo.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "platform/json/JsonText.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "services/NullableDoubleText.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

namespace {

// The fuel whose name the utility's FuelType is, exactly; none for others.
std::optional<TFuel> FuelOfUtility(const TIBF_Utility& utility)
{
    for (const TFuel fuel : kFuelsInOrder)
        if (utility.FuelType() == FuelName(fuel))
            return fuel;
    return std::nullopt;
}

TIBF_Utility* FindUtility(TIBF_File& file, const QString& fuel)
{
    const QString wanted = fuel.toLower();
    for (TIBF_Utility* utility : file.Utilities())
        if (utility->FuelType().toLower() == wanted)
            return utility;
    return nullptr;
}

} // namespace

TControllerBuildinginfo::TControllerBuildinginfo(IBuildingInfoView& view, TScreenContext context,
                                                 TDetailViewControllerFactory factory)
    : view(view), m_context(context), generatedView(std::move(factory))
{
    for (const TFuel fuel : kFuelsInOrder)
        m_sections[fuel] = TFuelSection{};
}

TIBF_File* TControllerBuildinginfo::CurrentFile() const { return m_context.application.CurrentFile(); }

void TControllerBuildinginfo::BeforeEnterView() { view.ShowClientHeader(kBuildingInfoTitle); }

void TControllerBuildinginfo::AfterEnterView()
{
    LoadUtilities();
    CreateGeneratedView();
}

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
    EnsureBuildingInfo();
    m_context.application.UpdateHash(file, false, true);
    m_context.application.SaveAnchor();
}

void TControllerBuildinginfo::AfterLeaveView() { generatedView.Free(); }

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

    int sectionsHeight = 0;
    for (const TFuel fuel : kFuelsInOrder) {
        TFuelSection section;
        section.visible = flags.Uses(fuel);
        if (section.visible) {
            bool isManualEntry = false;
            section.choices = GetValueListValues(program, FuelProviderValueList(fuel), isManualEntry);
            section.providerControl = ProviderControlFor(!section.choices.isEmpty(), isManualEntry);
            sectionsHeight += kFuelSectionHeight;
        }
        m_sections[fuel] = section;
        view.ShowFuelSection(fuel, section);
    }

    if (file)
        for (TIBF_Utility* utility : file->Utilities()) {
            const std::optional<TFuel> fuel = FuelOfUtility(*utility);
            if (!fuel || !m_sections.at(*fuel).visible)
                continue;
            TUtilityTexts texts;
            texts.provider = utility->Name();
            texts.accountNumber = utility->AccountNumber().value_or(QString());
            texts.usage = NullableDoubleToStr(utility->Usage());
            texts.cost = NullableDoubleToStr(utility->Cost());
            texts.usagePeak = NullableDoubleToStr(utility->UsagePeak());
            texts.costPeak = NullableDoubleToStr(utility->CostPeak());
            view.ShowUtility(*fuel, texts);
        }
    view.SetUtilitySectionsHeight(sectionsHeight);
}

void TControllerBuildinginfo::SaveUtilities()
{
    for (const TFuel fuel : kFuelsInOrder) {
        const TUtilityTexts texts = view.UtilityTexts(fuel);
        // A fuel the program hides loses its utility too.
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
    file->Utilities().Remove(utility);
    auto* manager = m_context.database.ObjectManager();
    if (manager->IsManaged(utility))
        manager->Remove(utility);
    m_context.application.UpdateHash(file, true, true);
    m_context.application.SaveAnchor();
}

void TControllerBuildinginfo::EnsureBuildingInfo()
{
    TIBF_File* file = CurrentFile();
    if (!file || file->BuildingInfo())
        return;
    file->SetBuildingInfo(m_context.database.ObjectManager()->Save(std::make_unique<TIBF_BuildingInfo>()));
}

void TControllerBuildinginfo::CreateGeneratedView()
{
    TIBF_File* file = CurrentFile();
    if (!file)
        return;
    EnsureBuildingInfo();
    generatedView.Create(view, file->BuildingInfo(), IsFileDone(file));
}
