// The results of one proposal: per merged item and for the whole file.
//
// Signs: in the file projection a reduction is new minus existing (negative
// when the proposal saves); in the item projections a saving is existing
// minus new (positive when it saves). Added items count their whole new use.
// Negations are written as 0 - x so that a zero stays +0 in the stored text.

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/QERNSettings.h"
#include "proposal/MeasuresEngine.h"
#include "services/CountUnits.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <map>

namespace {

using TFileEnergyArray = TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair>;

// The value is a target's count.
qint64 RoundHalfEven(double value) { return qint64(std::nearbyint(value)); }

// Turns the infinity or NaN of a division by zero into 0, so that the stored ratio is always a
// finite number.
double CleanNonFinite(double value) { return std::isfinite(value) ? value : 0; }

double DefaultLifetimeYears()
{
    // Falls back to five years when no application context exists.
    IApplicationContext* app = AppContext();
    return app ? app->DefaultLifetimeYears() : 5.0;
}

// A count change keeps its existing item, so it belongs here but not among the recommended ones.
// An exchange belongs to both groups, because it has an item before and another after.
bool HasExistingItem(TProposalViewItemType type)
{
    return type == TProposalViewItemType::original || type == TProposalViewItemType::removed
        || type == TProposalViewItemType::exchanged || type == TProposalViewItemType::changeCount;
}

bool HasRecommendedItem(TProposalViewItemType type)
{
    return type == TProposalViewItemType::added || type == TProposalViewItemType::exchanged
        || type == TProposalViewItemType::associated;
}

// These types have no item before the measure, so they have no earlier consumption to compare
// with. An exchange is left out although it brings in an item, since it does have one.
bool IsNewItem(TProposalViewItemType type)
{
    return type == TProposalViewItemType::added || type == TProposalViewItemType::associated;
}

// Fuel arrays are read in parallel by index and may differ in length; a missing entry counts as
// zero use.
double At(const TFuelConsumptionArray& array, size_t i) { return i < array.size() ? array[i].value : 0; }

// The photo's URI: its file name inside the photos folder. The note's path
// contributes nothing else, so it cannot point outside that folder.
QString PhotoURI(const QString& photoPath)
{
    QString rest = photoPath;
    rest.remove(QStringLiteral("mobile://"));
    rest.remove(QStringLiteral("portal://"));
    // On platforms where a backslash is an ordinary character, QFileInfo would take a whole
    // Windows path for the file name, so the separators are unified before the name is cut out.
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = QFileInfo(rest).fileName();
    QString path = QDir::fromNativeSeparators(GetPhotosFolder()) + QLatin1Char('/') + name;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return QStringLiteral("file://localhost/") + path;
}

// Adds to the running sums and derives the total from them again, so totalCost equals netCost plus
// margin after each call. Code that changes netCost directly has to set the total itself.
void AddCost(ProposalCostItem& item, double netCost, double margin)
{
    item.netCost += netCost;
    item.margin += margin;
    item.totalCost = item.netCost + item.margin;
}

// Per-fuel sums keyed by fuel name.
using TFuelSums = std::map<QString, double>;

// The fuel name comes from the names array at the same index, so value and names must share one
// order. An index past the end is dropped, because the value could not be assigned to a fuel.
void AddToSum(TFuelSums& sums, const TFuelConsumptionArray& names, size_t i, double value)
{
    if (i < names.size())
        sums[names[i].energyType] += value;
}

// Only fuels already listed in the array receive a value. A sum for an unlisted fuel is ignored,
// and an entry without a sum keeps what it had.
void FillFromSums(TFileEnergyArray& array, const TFuelSums& sums)
{
    for (const auto& entry : array) {
        auto it = sums.find(entry->energyType);
        if (it != sums.end())
            entry->value = it->second;
    }
}

} // namespace

// ---------------------------------------------------------------- prices

double TMeasuresEngine::GetCostPerEnergyUnit(const QString& fuel) const
{
    if (!fileRef)
        return 0;
    for (TIBF_Utility* utility : fileRef->Utilities()) {
        if (utility->FuelType() != fuel)
            continue;
        // The first utility of this fuel with a usage other than zero sets the price, for example
        // a cost of 300 for a usage of 1500 gives 0.2 per unit. One with zero usage is skipped,
        // which also avoids a division by zero, and a fuel without a usable utility costs 0.
        const double usage = utility->Usage().value_or(0);
        if (usage != 0)
            return utility->Cost().value_or(0) / usage;
    }
    return 0;
}

double TMeasuresEngine::GetCostPerEnergyUnitInPeak(const QString& fuel) const
{
    if (!fileRef)
        return 0;
    for (TIBF_Utility* utility : fileRef->Utilities()) {
        if (utility->FuelType() != fuel)
            continue;
        // Peak figures come first, and the same utility's general cost and usage stand in when it
        // has no peak usage. The fallback is taken before the next utility is looked at, so an
        // earlier general price beats a later peak price.
        const double usagePeak = utility->UsagePeak().value_or(0);
        if (usagePeak != 0)
            return utility->CostPeak().value_or(0) / usagePeak;
        const double usage = utility->Usage().value_or(0);
        if (usage != 0)
            return utility->Cost().value_or(0) / usage;
    }
    return 0;
}

// Lists the fuels whose savings would be valued at nothing because no utility prices them. Both
// the original and the modified rates of changed rows are searched, so a fuel that a measure
// removes or introduces is found too.
QStringList TMeasuresEngine::CollectUsedButMissingUtilities() const
{
    QStringList used;
    for (const auto& collection : areaViewItemDataCollections) {
        for (const auto& row : collection->items) {
            if (row->itemType == TProposalViewItemType::original)
                continue;
            // Untouched rows were skipped above because they add nothing to the savings. The
            // contains check keeps each fuel once, in the order it was first met.
            for (const TFuelConsumptionArray* rates :
                 {&row->originalEnergyConsumption, &row->modifiedEnergyConsumption})
                for (const TFuelConsumptionKeyValuePair& rate : *rates)
                    if (rate.value != 0 && !used.contains(rate.energyType))
                        used << rate.energyType;
        }
    }
    QStringList missing;
    for (const QString& fuel : used) {
        bool priced = false;
        if (fileRef)
            for (TIBF_Utility* utility : fileRef->Utilities())
                if (utility->FuelType() == fuel && utility->Usage().value_or(0) != 0
                    && utility->Cost().value_or(0) > 0) {
                    priced = true;
                    break;
                }
        if (!priced)
            missing << fuel;
    }
    return missing;
}

// ---------------------------------------------------------------- the result

void TMeasuresEngine::CalculateSavingsAndCost(const QString& proposalID)
{
    // The previous result is destroyed here, so pointers into it are no longer valid after this
    // call.
    resultProjections = std::make_unique<ProposalResultProjections>();
    ProposalResultProjections& result = *resultProjections;
    const Proposal* proposal = GetProposal(proposalID);

    result.usedButMissingUtilities = CollectUsedButMissingUtilities();

    TAreaItemNoteHelper notes;
    qern::model::ReadStoredDocument(fileRef, QStringLiteral("AreaItemNotes"),
                                    fileRef ? fileRef->AreaItemNotes().value_or(QString()) : QString(),
                                    [&](const QString& text) { notes.FromJson(text); });

    {
        // The merged rows are needed only for the item projections. The block releases them before
        // the file projection, which works on the per-area rows instead.
        std::unique_ptr<TFileVIDProjection> merged = GetUniqueViewItemData(false);
        for (const auto& item : merged->items)
            result.uniqueItemProjections.push_back(BuildUniqueItemProjection(*item, notes));
    }

    // Has to run before the funding source incentive is computed at the end, because that amount
    // is a share of the item cost found here.
    result.fileProjection = BuildFileProjection(proposal);

    // Created even without a client, so readers find an object with default fields instead of a
    // null pointer. Building info and user data follow the same pattern.
    result.clientInfo = std::make_unique<ProposalClientInfo>();
    if (TIBF_ClientInfo* client = fileRef ? fileRef->ClientInfo() : nullptr) {
        ProposalClientInfo& info = *result.clientInfo;
        info.Company = client->Company();
        info.FirstName = client->FirstName();
        info.LastName = client->LastName();
        info.StreetAddress1 = client->StreetAddress1();
        info.StreetAddress2 = client->StreetAddress2();
        info.SuiteOrUnit = client->SuiteOrUnit();
        info.City = client->City();
        info.State = client->State();
        info.Zip = client->Zip();
        result.fileID = fileRef->FileID();
    }

    result.buildingInfo = std::make_unique<ProposalBuildingInfo>();
    if (TIBF_BuildingInfo* building = fileRef ? fileRef->BuildingInfo() : nullptr) {
        result.buildingInfo->BuildingType = building->BuildingType();
        result.buildingInfo->BuildingStatus = building->BuildingStatus();
    }

    if (proposal) {
        for (const auto& cost : proposal->additionalCosts) {
            auto item = std::make_unique<ProposalResultCostItem>();
            item->name = cost->title;
            // This is the plain cost without its margin; the margin enters only the additional
            // costs total of the file projection.
            item->value = cost->cost;
            result.additionalCostItems.push_back(std::move(item));
        }
        for (const auto& incentive : proposal->additionalProposalIncentives) {
            auto item = std::make_unique<ProposalResultCostItem>();
            item->name = incentive->title;
            item->value = incentive->amount;
            result.additionalSavingsItems.push_back(std::move(item));
        }
        result.proposalID = proposal->id;
        result.proposalName = proposal->title;
        result.proposalDescription = proposal->assumptions;
    }

    // The external-system password stays out of the result.
    result.userData = std::make_unique<TQRXModel_User>();
    IApplicationContext* app = AppContext();
    TQXSettings* settings = app ? app->Settings() : nullptr;
    // Context, settings and user data may each be absent, and each step passes the null on, so the
    // fields are filled only when the whole chain exists.
    if (TQXUserData* user = settings ? settings->UserData() : nullptr) {
        TQRXModel_User& data = *result.userData;
        data.userName = settings->Username();
        data.fullName = user->FullName();
        data.address = user->address();
        data.zip = user->zip();
        data.email = user->email();
        data.phone1 = user->phone1();
        data.phone2 = user->phone2();
        data.fax = user->fax();
        data.organization = user->organization();
        data.city = user->city();
        data.state = user->state();
        data.organizationID = user->organizationID();
        data.role = user->role();
        data.appContainer = user->appContainer();
        data.ExternalSystemUserID = user->externalSystemUserID().value_or(QString());
    }

    if (proposal) {
        // The percentage applies to the item cost alone, without installation: an item total of
        // 2000 at 25 percent gives 500. Payback, SIR and NPV were computed earlier in
        // BuildFileProjection, so this amount does not enter them.
        result.fileProjection->proposalFundingSourceIncentiveAmount->totalCost
            = result.fileProjection->totalItemCost->totalCost * proposal->fundingSourceIncentivePercentage / 100;
        result.lastChanged = proposal->lastChanged;
        result.lastChangedUserOID = proposal->lastChangedUserOID;
    }
}

std::unique_ptr<ProposalResultProjectionToUniqueItem>
TMeasuresEngine::BuildUniqueItemProjection(const TUniqueVIDItem& merged, TAreaItemNoteHelper& notes) const
{
    auto projection = std::make_unique<ProposalResultProjectionToUniqueItem>();
    ProposalResultProjectionToUniqueItem& p = *projection;
    const TProposalViewItemData& row = *merged.item;
    const TCostAndSavingsList& totals = merged.totalMeasureCostAndSavings;
    // Both pointers come from the same list, so they are null together; a check of one also covers
    // the other. They are the states after the last and the first step, and with a single step
    // they point to the same entry.
    const TCostAndSavingsValueAfterMeasure* last = totals.empty() ? nullptr : totals.back().get();
    const TCostAndSavingsValueAfterMeasure* first = totals.empty() ? nullptr : totals.front().get();
    const TProposalViewItemType type = row.itemType;

    p.name = row.title;
    p.measureID = row.measureID;
    p.originalName = row.originalTitle;
    p.originalMeasureID = row.originalMeasureID;
    p.classIdentifier = row.ClassIdentifier;

    // A count change is reported as a difference: from 10 to 7 gives -3. The other changed types
    // report the final count.
    if (last && type != TProposalViewItemType::original)
        p.count = type == TProposalViewItemType::changeCount ? last->itemCount - first->itemCount : last->itemCount;

    p.hasExistingItem = HasExistingItem(type);
    p.hasRecommendedItem = HasRecommendedItem(type);
    p.isAssociatedItem = type == TProposalViewItemType::associated;
    p.associatedMeasureID = row.associatedMeasureID;
    p.associatedTransformationID = row.associatedTransformationID;

    // An unchanged item takes its count from its occurrences, added up over the areas. A changed
    // one takes it from the first step, and an added or associated item gets none because nothing
    // was there before.
    if (type == TProposalViewItemType::original) {
        for (const auto& occurence : merged.occurences)
            p.originalCount = qern::services::AddUnits(p.originalCount, occurence->count);
    } else if (first && !IsNewItem(type)) {
        p.originalCount = first->itemCount;
    }

    for (const auto& occurence : merged.occurences) {
        auto o = std::make_unique<ProposalResultProjectionToUniqueItemOccurence>();
        o->existingCount = occurence->count;
        o->recommendedCount = occurence->replaceCount;
        o->availableIndicator = occurence->availableIndicator;
        o->installationDateTime = occurence->installationDateTime;
        o->area = GetAreaNameForGUID(occurence->areaID);
        o->areaCompareId = occurence->areaID;
        // The operating schedule is taken from the most specific source: a change made by the
        // measure for this area, then the schedule recorded with the occurrence, then the file's
        // default.
        const AreaTarget* target = GetOccurence(row.transformationID, row.responsibleMeasureID, occurence->areaID);
        if (target && target->isOperatingScheduleChanged) {
            o->operatingSchedule = target->newOperatingSchedule;
            o->operatingScheduleInPeak = target->newOperatingScheduleInPeak;
        } else if (occurence->hasOperatingSchedule) {
            o->operatingSchedule = occurence->originalOperatingSchedule;
            o->operatingScheduleInPeak = occurence->originalOperatingScheduleInPeak;
        } else if (fileRef) {
            o->operatingSchedule = fileRef->Default_Operating_Schedule().value_or(0);
            o->operatingScheduleInPeak = fileRef->Default_Operating_ScheduleInPeak().value_or(0);
        }
        p.occurences.push_back(std::move(o));
    }

    // Notes are stored under the hash of the existing item, so a purely new item has none to look
    // up. Only the first text note is used, but all photos are taken over.
    if (p.hasExistingItem) {
        const QList<TAreaItemTextNote*> textNotes = notes.GetTextNotesForHash(row.originalItemHash);
        if (!textNotes.isEmpty())
            p.existingNote = textNotes.first()->Text;
        for (TAreaItemPhotoNote* photo : notes.GetPhotoNotesForHash(row.originalItemHash)) {
            auto uri = std::make_unique<ProposalResultProjectionToUniqueItemPhotoURI>();
            uri->text = photo->Text;
            uri->uri = PhotoURI(photo->PhotoPath);
            p.existingPhotos.push_back(std::move(uri));
        }
    }

    // The recommended note and IDs come from the transformation that produced the row, and they
    // are set only when its action can be found.
    if (p.hasRecommendedItem) {
        const TransformationV1* transformation = GetTransformation(row.responsibleMeasureID, row.transformationID);
        if (transformation && transformation->actionV1) {
            p.recommendedNote = transformation->actionV1->note;
            p.recommendedMeasureID = row.responsibleMeasureID;
            p.recommendedTransformationID = row.transformationID;
        }
    }

    // The row holds amounts for one unit, so these lines and the ones below scale them by the
    // count set above, which must therefore be final by now.
    p.materialCost = row.modifiedMaterialCost * p.count;
    p.installationCost = row.modifiedLaborCost * p.count;
    p.totalCost = row.GetTotalCost() * p.count;
    p.materialPrice = row.modifiedMaterialPrice * p.count;
    p.installationPrice = row.modifiedLaborPrice * p.count;
    p.totalPrice = row.GetTotalPrice() * p.count;
    p.taxMaterial = row.modifiedMaterialTax * p.count;
    p.taxInstallation = row.modifiedInstallationTax * p.count;

    if (last) {
        p.useDeemedSavings = last->useDeemedSavings;
        const TFuelConsumptionArray& lastNonPeak = *last->energyConsumptionTotalPerSingleAreaNonPeak;
        const TFuelConsumptionArray& lastInPeak = *last->energyConsumptionTotalPerSingleAreaInPeak;
        const TFuelConsumptionArray& firstNonPeak = *first->energyConsumptionTotalPerSingleAreaNonPeak;
        const TFuelConsumptionArray& firstInPeak = *first->energyConsumptionTotalPerSingleAreaInPeak;
        if (last->useDeemedSavings) {
            for (size_t j = 0; j < last->deemedSavings.size(); ++j) {
                auto s = std::make_unique<ProposalResultProjectionUniqueItemEnergySavings>();
                s->energyType = last->deemedSavings[j].energyType;
                s->energySavingsPerYear = At(lastNonPeak, j);
                s->deemedSavingsPerYear = last->deemedSavings[j].value;
                s->originalEnergyConsumptionPerYear = IsNewItem(type) ? 0 : At(firstNonPeak, j);
                const QString fuel = j < lastNonPeak.size() ? lastNonPeak[j].energyType : QString();
                s->energyCostSavingsPerYear = s->energySavingsPerYear * GetCostPerEnergyUnit(fuel);
                p.energySavingsAndCostPerYear.push_back(std::move(s));
            }
        } else {
            // The non-peak array of the last step leads: it sets which fuels are reported, and the
            // other arrays are read at the same index.
            for (size_t j = 0; j < lastNonPeak.size(); ++j) {
                auto s = std::make_unique<ProposalResultProjectionUniqueItemEnergySavings>();
                const QString fuel = lastNonPeak[j].energyType;
                s->energyType = fuel;
                s->deemedSavingsPerYear = At(last->deemedSavings, j);
                if (IsNewItem(type)) {
                    // A new item has no earlier use, so its whole consumption counts against the
                    // saving: a use of 300 gives -300.
                    s->energySavingsPerYear = 0 - lastNonPeak[j].value;
                    s->energySavingsPerYearInPeak = 0 - At(lastInPeak, j);
                } else {
                    // Existing minus new: a use of 1000 that falls to 400 saves 600, and at a
                    // price of 0.2 per unit this is worth 120 a year.
                    s->energySavingsPerYear = At(firstNonPeak, j) - lastNonPeak[j].value;
                    s->originalEnergyConsumptionPerYear = At(firstNonPeak, j);
                    s->energySavingsPerYearInPeak = At(firstInPeak, j) - At(lastInPeak, j);
                    s->originalEnergyConsumptionPerYearInPeak = At(firstInPeak, j);
                }
                // Each period is priced on its own saving.
                s->energyCostSavingsPerYear = s->energySavingsPerYear * GetCostPerEnergyUnit(fuel);
                s->energyCostSavingsPerYearInPeak = s->energySavingsPerYearInPeak * GetCostPerEnergyUnitInPeak(fuel);
                p.energySavingsAndCostPerYear.push_back(std::move(s));
            }
        }
    }

    p.simplePaybackYears = p.totalPrice / p.GetTotalCostSavingsPerYear();
    return projection;
}

// Adds up the per-area rows into one result for the file. Costs come first, then incentives, then
// energy per fuel, because the payback and value figures at the end need all three. A null
// proposal leaves out only its own incentives and extra costs.
std::unique_ptr<ProposalResultProjectionToFile> TMeasuresEngine::BuildFileProjection(const Proposal* proposal) const
{
    auto projection = std::make_unique<ProposalResultProjectionToFile>();
    ProposalResultProjectionToFile& f = *projection;

    // Costs.
    for (const auto& collection : areaViewItemDataCollections) {
        for (const auto& row : collection->items) {
            // Unchanged rows cost nothing. The test for an empty list also protects the back()
            // call below, which needs at least one step.
            if (row->itemType == TProposalViewItemType::original || row->measureCostAndSavings.empty())
                continue;
            const TCostAndSavingsValueAfterMeasure& last = *row->measureCostAndSavings.back();
            const int m = row->areaMultiplicty;
            if (row->itemType == TProposalViewItemType::changeCount) {
                // The change against the count of one area of the group, for all its areas.
                const qint64 singleAreaCount = row->itemCount / (m < 1 ? 1 : m);
                const qint64 d = (RoundHalfEven(row->multiplier) - singleAreaCount) * m;
                const double units = double(d < 0 ? -d : d);
                // Labor is charged for the size of the change in either direction, since taking
                // items out is work as well. Material is charged only when the count does not
                // fall: a change of -3 pays labor for 3 units and no material.
                AddCost(*f.totalInstallationCost, row->modifiedLaborCost * units,
                        (row->modifiedLaborPrice - row->modifiedLaborCost) * units);
                if (d >= 0)
                    AddCost(*f.totalItemCost, row->modifiedMaterialCost * units,
                            (row->modifiedMaterialPrice - row->modifiedMaterialCost) * units);
                continue;
            }
            // The step count is for a single area, so it is multiplied by the number of areas the
            // row stands for: 4 items in 3 areas are 12 units.
            const double units = double(last.itemCount) * m;
            AddCost(*f.totalItemCost, row->modifiedMaterialCost * units,
                    (row->modifiedMaterialPrice - row->modifiedMaterialCost) * units);
            AddCost(*f.totalInstallationCost, row->modifiedLaborCost * units,
                    (row->modifiedLaborPrice - row->modifiedLaborCost) * units);
        }
    }

    // Incentives and extra costs.
    for (const Measure* measure : analyzedMeasures)
        for (const auto& incentive : measure->manualIncentives)
            f.incentiveAmount->netCost += incentive->amount;
    // The sum above was added to netCost directly, not through AddCost, so margin and total are
    // set by hand. Incentives carry no margin.
    f.incentiveAmount->margin = 0;
    f.incentiveAmount->totalCost = f.incentiveAmount->netCost;
    if (proposal) {
        for (const auto& incentive : proposal->additionalProposalIncentives)
            f.proposalIncentiveAmount->netCost += incentive->amount;
        f.proposalIncentiveAmount->margin = 0;
        f.proposalIncentiveAmount->totalCost = f.proposalIncentiveAmount->netCost;
        // The margin is a percentage on top of the cost: 200 with 10 percent adds a margin of 20
        // and a total of 220.
        for (const auto& cost : proposal->additionalCosts)
            AddCost(*f.proposalTotalAdditonalCosts, cost->cost, cost->cost * cost->marginPercent / 100);
    }

    // Energy.
    TFuelSums reductionNonPeak, reductionInPeak, controlNonPeak, controlInPeak;
    for (const auto& collection : areaViewItemDataCollections) {
        for (const auto& row : collection->items) {
            if (row->itemType == TProposalViewItemType::original || row->measureCostAndSavings.empty())
                continue;
            // L and F are the states after the last and first step. Consumption is read after
            // control savings, so the effect of controls is already inside the reductions; the
            // control sums kept beside them show that part separately and must not be added again.
            const TCostAndSavingsValueAfterMeasure& L = *row->measureCostAndSavings.back();
            const TCostAndSavingsValueAfterMeasure& F = *row->measureCostAndSavings.front();
            const double m = row->areaMultiplicty;
            const TFuelConsumptionArray& lNP = *L.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak;
            const TFuelConsumptionArray& lIP = *L.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak;
            const TFuelConsumptionArray& fNP = *F.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak;
            const TFuelConsumptionArray& fIP = *F.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak;
            for (size_t i = 0; i < lNP.size(); ++i) {
                // The control saving is cumulative over the steps, so the first state is
                // subtracted to leave only what the later steps added.
                const double controlDeltaNonPeak
                    = At(*L.energySavingsTotalForControlNonPeak, i) - At(*F.energySavingsTotalForControlNonPeak, i);
                const double controlDeltaInPeak
                    = At(*L.energySavingsTotalForControlInPeak, i) - At(*F.energySavingsTotalForControlInPeak, i);
                switch (row->itemType) {
                case TProposalViewItemType::removed:
                case TProposalViewItemType::exchanged:
                    // New minus existing for one area, times the number of areas: from 1000 down
                    // to 400 in 3 areas gives -1800, negative because use falls.
                    AddToSum(reductionNonPeak, lNP, i, (lNP[i].value - At(fNP, i)) * m);
                    AddToSum(reductionInPeak, lIP, i, (At(lIP, i) - At(fIP, i)) * m);
                    if (row->isControl) {
                        AddToSum(controlNonPeak, lNP, i, controlDeltaNonPeak);
                        AddToSum(controlInPeak, lIP, i, controlDeltaInPeak);
                    }
                    break;
                case TProposalViewItemType::added:
                case TProposalViewItemType::associated:
                    AddToSum(reductionNonPeak, lNP, i, 0 - lNP[i].value * m);
                    AddToSum(reductionInPeak, lIP, i, 0 - At(lIP, i) * m);
                    if (row->isControl && row->itemType == TProposalViewItemType::added) {
                        AddToSum(controlNonPeak, lNP, i, 0 - At(*F.energySavingsTotalForControlNonPeak, i));
                        AddToSum(controlInPeak, lIP, i, 0 - At(*F.energySavingsTotalForControlInPeak, i));
                    } else if (row->isControl) {
                        AddToSum(controlNonPeak, lNP, i, controlDeltaNonPeak);
                        AddToSum(controlInPeak, lIP, i, controlDeltaInPeak);
                    }
                    break;
                case TProposalViewItemType::changeCount:
                    // The same difference as for an exchange, but no control saving is recorded
                    // for a count change.
                    AddToSum(reductionNonPeak, lNP, i, lNP[i].value * m - At(fNP, i) * m);
                    AddToSum(reductionInPeak, lIP, i, At(lIP, i) * m - At(fIP, i) * m);
                    break;
                // Not reached, since unchanged rows are skipped at the top of the loop; it keeps
                // the switch complete for the enumeration.
                case TProposalViewItemType::original: break;
                }
            }
        }
    }
    // The maps are moved into the projection only now, when every row has been added, because the
    // cost lines below read these arrays.
    FillFromSums(f.totalEnergyReductionPerYearNonPeak, reductionNonPeak);
    FillFromSums(f.totalEnergyReductionPerYearInPeak, reductionInPeak);
    FillFromSums(f.totalEnergySavingsOfControlsPerYearNonPeak, controlNonPeak);
    FillFromSums(f.totalEnergySavingsOfControlsPerYearInPeak, controlInPeak);

    f.savingsPerYear = 0;
    // All arrays here are read with one index k but only one fuel name, so they must list the same
    // fuels in the same order and have the same length.
    for (size_t k = 0; k < f.energyCostSavingsPerYearNonPeak.size(); ++k) {
        const QString fuel = f.energyCostSavingsPerYearNonPeak[k]->energyType;
        const double c = GetCostPerEnergyUnit(fuel);
        const double cp = GetCostPerEnergyUnitInPeak(fuel);
        // The sign carries over from the reduction: -1800 units at 0.2 give -360, so a negative
        // savingsPerYear means that money is saved.
        f.energyCostSavingsPerYearNonPeak[k]->value = f.totalEnergyReductionPerYearNonPeak[k]->value * c;
        f.energyCostSavingsPerYearInPeak[k]->value = f.totalEnergyReductionPerYearInPeak[k]->value * cp;
        f.energyCostSavingsOfControlsPerYearNonPeak[k]->value
            = f.totalEnergySavingsOfControlsPerYearNonPeak[k]->value * c;
        f.energyCostSavingsOfControlsPerYearInPeak[k]->value
            = f.totalEnergySavingsOfControlsPerYearInPeak[k]->value * cp;
        // Only the two consumption parts are added. The control amounts are already contained in
        // them and would otherwise count twice.
        f.savingsPerYear += f.energyCostSavingsPerYearNonPeak[k]->value + f.energyCostSavingsPerYearInPeak[k]->value;
    }

    // The gross investment including margins. Incentives are taken off only for the payback below,
    // while SIR and NPV use this full amount.
    const double total
        = f.totalItemCost->totalCost + f.totalInstallationCost->totalCost + f.proposalTotalAdditonalCosts->totalCost;
    const double lifetime = DefaultLifetimeYears();
    f.simplePaybackYears
        = (total - (f.incentiveAmount->totalCost + f.proposalIncentiveAmount->totalCost)) / f.savingsPerYear;
    // The 0 - x turns the negative yearly figure into a positive gain. With -200 a year, a
    // lifetime of 5 years and a total of 500, the gain is 1000 and the ratio is 2. A total of zero
    // gives 0 instead of infinity.
    f.SIR = CleanNonFinite((0 - f.savingsPerYear * lifetime) / total);
    // Gain over the lifetime minus the investment, without discounting: the same numbers give 1000
    // - 500 = 500.
    f.NPV = CleanNonFinite(0 - f.savingsPerYear * lifetime - total);
    return projection;
}
