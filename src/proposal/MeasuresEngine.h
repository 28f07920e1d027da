#pragma once

// The measures engine: the one object through which screens and services work
// on the measures and proposals of one file. Create it, bind it to a file with
// SetFile, edit or calculate, write the documents back with UpdateFile (the
// caller saves the file), and drop it. It is used by one thread at a time.
//
// Lookups by id compare exact, case-sensitive text and take the first match;
// an id that matches nothing makes an operation do nothing and a lookup return
// null, false or empty text.
//
// Every place a count is set (the count dialogs, Item Info's Quantity with the
// copies an edit carries over to, a replacement chosen there or in the
// recommendations popup, which copies the item's count into its targets,
// Recommended Info's Quantity) asks the one rule (TakesAreaCount,
// TakesItemCount, TakesItemCounts, and TakesLoneCount for a recommended item's
// own quantity, which no total takes in) before anything is stored; a refusal
// is said in words (CountBeyondFileUnitsText).

#include "proposal/ItemsAndOptions.h"
#include "proposal/ProposalViewItems.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/ProposalDTOs.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TIBF_File;
class TIBF_Area;
class TIBF_AreaItem;
class TAreaItemNoteHelper;
class TExpressionEngine;
class JSONModel_FileConfigItems;
class JSONModel_FileConfigItem;
class TOptionItemCache;

// One recommendation carrying a note (see GetRecommendedNotes).
struct TRecommendedNoteInfo {
    QString measureID;
    QString transformationID;
    QString note;
    QString recommendedItemName;
};

class TMeasuresEngine {
public:
    TMeasuresEngine();
    ~TMeasuresEngine();
    TMeasuresEngine(const TMeasuresEngine&) = delete;
    TMeasuresEngine& operator=(const TMeasuresEngine&) = delete;

    // ---- binding

    // Binds the engine to the file and parses its documents. The documents are
    // parsed first and bound only when all of them read: text that is not a
    // JSON object raises, and the engine keeps its previous binding (none
    // after construction), so a later UpdateFile cannot overwrite the file's
    // text with empty documents. A successful bind drops the view items and
    // the applied measures (they refer into the replaced documents); the last
    // result is kept.
    void SetFile(TIBF_File* theFile);
    // Writes the measures and proposals back into the bound file's columns
    // (through the notifying setters); nothing without a bound file.
    void UpdateFile();
    // The engine lets go of the file: its parsed documents (and the
    // summaries of the items they carry) are kept for the next SetFile of
    // the same file while it holds the very texts last written (told by
    // their fingerprints, which are known without reading the texts once
    // they are saved: call it after the save), which takes them instead of
    // parsing and decoding. The engine is left unbound with empty documents.
    // For a screen that leaves the file.
    void Release();
    // UpdateFile, then Release.
    void UpdateFileAndRelease();
    // Forgets the documents Release kept (the objects they were written to
    // are gone: the object manager was cleared or replaced).
    static void DropReleasedDocuments();

    // The documents' text, to give them back after edits that are not kept
    // (a popup's Done whose save failed; see TKeptEngineDocuments).
    struct TDocumentsText {
        QString measures;
        QString proposals;
    };
    TDocumentsText DocumentsText() const;
    // The documents read again from the text where they no longer write as
    // it. Replaced, they take the view items and applied measures (which
    // point into them) with them, as a new binding does.
    void PutBackDocuments(const TDocumentsText& kept);

    // The result of the last CalculateSavingsAndCost (owned by the engine).
    const ProposalResultProjections& ResultProjection() const { return *resultProjections; }
    // The same, to fill in the proposal's id, title and assumptions before
    // publishing it to the report service.
    ProposalResultProjections& ResultProjection() { return *resultProjections; }
    // The configuration of the file's last stage (never null once bound) and its id (0 without stages).
    JSONModel_FileConfigItem* ConfigItem() const { return configItem; }
    int LastFileStageID() const { return lastFileStageID; }
    TIBF_File* FileRef() const { return fileRef; }

    // The rows of the area group whose id is areaID (exact text), or null.
    TProposalViewItemDataList* GetAreaViewItemData(const QString& areaID);

    // ---- areas

    // The last area of the file whose CompareID text is areaID; null when none or unbound.
    TIBF_Area* GetAreaForID(const QString& areaID) const;
    // Name of the first area whose CompareID text is theGUID; empty when none.
    QString GetAreaNameForGUID(const QString& theGUID) const;

    // ---- lookups

    Proposals* GetProposals() const { return fileProposals.get(); }
    Proposal* GetProposal(const QString& id) const;
    TMeasures* GetMeasures() const { return fileMeasures.get(); }
    Measure* GetMeasure(const QString& measureID) const;
    TransformationV1* GetTransformation(const QString& measureID, const QString& transformationID) const;
    AreaTarget* GetOccurence(const QString& transformationID, const QString& measureID, const QString& areaID) const;
    Measure* FindMeasureForTransformation(const QString& transformationID) const;
    Measure* FindMeasureForIncentive(const QString& incentiveID) const;
    ManualIncentive* GetMeasureIncentiveManual(const QString& measureID, const QString& itemID) const;
    CalculatedIncentive* GetMeasureIncentiveCalculated(const QString& measureID, const QString& itemID) const;
    std::vector<ManualIncentive*> GetMeasureIncentivesForProposalManual(const QString& proposalID) const;
    std::vector<CalculatedIncentive*> GetMeasureIncentivesForProposalCalculated(const QString& proposalID) const;
    AdditionalCostItem* GetAddtionalProposalItem(const QString& proposalID, const QString& itemID) const;
    ManualIncentive* GetAdditionalProposalIncentive(const QString& proposalID, const QString& itemID) const;
    // Measures whose usage is empty or "Collection", in file order.
    std::vector<Measure*> GetCollectorMeasures() const;
    // The measure's dependencies (each after those it depends on), then the
    // measure; each once. A dependency cycle is cut where it closes.
    std::vector<Measure*> GetMeasureDependencyList(const QString& measureID) const;
    std::vector<Measure*> GetMeasuresForProposal(const QString& proposalID) const;
    bool CheckProposalOnlyContainsProposalMeasures(const QString& proposalD) const;
    std::vector<TransformationV1*> FindAssociatedItems(const QString& searchMeasureID,
                                                       const QString& associatedTransformationID,
                                                       const QString& areaID) const;
    QString FindChangeCountTransformation(const QString& itemHash, const QString& measureID) const;
    std::vector<TRecommendedNoteInfo> GetRecommendedNotes() const;
    int GetRecommendedNoteCount() const;

    // ---- proposals

    QString AddProposal(const QString& title, const QString& assumptions);
    // Deletes the proposal and the measures that belong to it (usage
    // "Proposal"); collector measures it names stay in the file.
    void DeleteProposal(const QString& id);
    void AddMeasureToProposal(const QString& proposalID, const QString& measureID);
    void AddCollectorMeasureClonesToProposal(const QString& proposalID);
    void UpdateLastChanged(const QString& proposalID);
    AdditionalCostItem* AddAddtionalProposalItem(const QString& proposalID);
    void DeleteAddtionalProposalItem(const QString& proposalID, const QString& itemID);
    ManualIncentive* AddAdditionalProposalIncentive(const QString& proposalID);
    void DeleteAdditionalProposalIncentive(const QString& proposalID, const QString& itemID);

    // ---- measures and incentives

    // Appends a copy with new ids (measure and incentives; transformation ids
    // kept) and returns the copy's id.
    QString AddMeasure(const Measure& theMeasure, bool useForProposal);
    void DeleteMeasure(const QString& measureID);
    ManualIncentive* AddMeasureIncentive(const QString& measureID);
    void DeleteMeasureIncentive(const QString& measureID, const QString& itemID);

    // ---- transformations
    //
    // The append operations and ExchangeJSONItemInTransformation decode the
    // item first; text that is no area item raises EProposalEngineError and
    // changes nothing. A transformation id already in the measure raises
    // "Transformation with same id detected". The new id is returned even
    // when no measure has measureID (nothing is stored then).

    QString AppendAddItem(const QString& itemJSON, const QString& measureID);
    QString AppendExchangeItem(const QString& itemHash, const QString& itemJSON, const QString& measureID);
    QString AppendAssociateItem(const QString& associatedItemTransformationID, const QString& itemJSON,
                                const QString& measureID);
    QString AppendChangeCountItem(const QString& itemHash, const QString& measureID);
    void DeleteTransformation(const QString& itemID, const QString& measureID);
    QString ExchangeJSONItemInTransformation(const QString& itemJSON, const QString& measureID,
                                             const QString& transformationID);
    void ChangeHashInAllTransformations(const QString& areaItemHash, const QString& newHash);
    void UpdateItemCosts(const QString& itemID, double unitCost, double installationCost, double maintananceItemCost,
                         double maintananceItemInstallationCost, double maintananceItemOtherCost, double unitPrice,
                         double installationPrice, double taxMaterial, double taxInstallation, const QString& measureID,
                         const QString& fundingSourceName);
    void UpdateItemLifetime(const QString& itemID, double newLifetime, const QString& measureID);
    // The targets move into the transformation when it has an action; otherwise they are dropped.
    void UpdateItemAreaTargets(const QString& itemID, const QString& measureID, TDtoList<AreaTarget> targets);
    // Transformations carry no multiplier: finds the transformation and changes nothing.
    void UpdateItemMultiplier(const QString& itemID, double newMultiplier, const QString& measureID);

    // ---- occurrences

    void AppendAreaTargetCount(const QString& transformationID, const QString& measureID, const QString& areaID,
                               int newCOunt);
    void UpdateSpecificItemAreaTargetCount(const QString& itemID, const QString& measureID, const QString& areaID,
                                           int newCOunt);
    void UpdateOperatingScheduleInOccurence(const QString& transformationID, const QString& measureID,
                                            const QString& areaID, bool useOperatingSchedule,
                                            double newOperatingSchedule, double newOperatingScheduleInPeak);
    // Removes the area's target of the transformation and of its "associated"
    // companions; true when the transformation is left without targets. The
    // companions emptied by it are reported, not deleted.
    bool RemoveOccurence(const QString& transformationID, const QString& measureID, const QString& areaID,
                         QStringList& removableAssociatedTransformationIDs);
    void RemoveOccurenceInAllTransformations(const QString& areaID);
    void RemoveOccurencesForHashInAllTransformations(const QString& areaItemHash, const QStringList& areas);

    // ---- view items
    //
    // Rows per area group: InitializeViewItemData builds the existing rows,
    // each measure applied afterwards changes them and adds rows for new
    // items. Callers initialize before each full calculation.

    void InitializeViewItemData();
    void CalculateViewItemDataForMeasure(const QString& measureID);
    void CalculateViewItemDataForProposal(const QString& proposalID);
    void CalculateViewItemDataForMeasureRecursively(const QString& measureID);
    const std::vector<std::unique_ptr<TAreaViewItemDataCollection>>& AreaViewItemDataCollections() const
    {
        return areaViewItemDataCollections;
    }
    const std::vector<Measure*>& AnalyzedMeasures() const { return analyzedMeasures; }

    // ---- rows merged across areas (the projection refers to the engine's rows)

    std::unique_ptr<TFileVIDProjection> GetUniqueViewItemData(bool onlyModifiedItems);
    TUniqueVIDItem* GetUniqueVIDItemsForTransformationAndHash(TFileVIDProjection& items,
                                                              const QString& transformationID);
    void PostProcessUniqueViewItemDataForAreaMeasure(TFileVIDProjection& items, const QString& selectedAreaID);
    void PostProcessUniqueViewItemDataForDisplay(TFileVIDProjection& items);

    // ---- savings and costs

    // Replaces ResultProjection with the results of the proposal over the
    // present view items (run CalculateViewItemDataForProposal first).
    void CalculateSavingsAndCost(const QString& proposalID);
    double GetCostPerEnergyUnit(const QString& fuel) const;
    double GetCostPerEnergyUnitInPeak(const QString& fuel) const;

    // ---- qualification (conditions hold only on a Boolean true result; an
    // evaluation that fails counts as not holding and is logged)

    bool IsMeasureQualified(const Measure& theMeasure, TExpressionEngine& exengine, bool& level1Qualification,
                            bool& level2Qualification, TIBF_Area* testArea, TIBF_AreaItem* testAreaItem,
                            bool usePostQualification);
    // Against the added and exchanged items of the view items last calculated.
    bool IsMeasurePostQualified(const Measure& theMeasure, bool& level1Qualification, bool& level2Qualification,
                                TIBF_Area* testArea, TIBF_AreaItem* testAreaItem);
    void GetListOfPrequalifiedMeasures(const std::vector<Measure*>& testMeasures,
                                       std::vector<Measure*>& qualifiedMeasures,
                                       TDtoList<TMeasureQualificationResult>& qualificationResults);
    // Pre-conditions scoped exactly "scopeFile" or "scopeArea" (or none) only.
    void GetListOfPrequalifiedMeasuresForSpecificArea(const std::vector<Measure*>& testMeasures, TIBF_Area* testArea,
                                                      std::vector<Measure*>& qualifiedMeasures);
    void GetListOfPrequalifiedMeasuresForSpecificAreaItem(const std::vector<Measure*>& testMeasures,
                                                          TIBF_AreaItem* testItem, TIBF_Area* testArea,
                                                          std::vector<Measure*>& qualifiedMeasures,
                                                          TDtoList<TMeasureQualificationResult>& qualificationResults);
    bool IsMeasureConcurrentWithProposal(const QString& proposalID, const QString& measureID,
                                         QStringList& concurrencies);
    // Both raise "Method needs to be converted to class identifiers".
    bool IsMeasureApplicableForPreCondition(const Measure& theMeasure, const QList<TIBF_AreaItem*>& qualifiedItems);
    bool IsMeasureApplicableForPreConditionAndSpecificAreaItem(const Measure& theMeasure, TIBF_AreaItem* testItem);

    // ---- automatic replacement items

    std::vector<AutomaticAreaItemReplacement*>
    GetAutomaticReplacementItems(Measure* theMeasure, TIBF_AreaItem* testItem, TIBF_Area* testArea);
    bool TryGetAutomaticReplacementItem(Measure* theMeasure, TIBF_AreaItem* testItem,
                                        AutomaticAreaItemReplacement*& replacementItem);
    bool CheckProgramHasAutomaticReplacementItemsForAreaItem(TIBF_AreaItem* testItem);

    // ---- items and replacement options
    //
    // The measure set of these views is the proposal's measures (with their
    // dependencies) when useProposalMeasures is true, else the collector
    // measures. Each view is new and owned by the caller.

    // Every existing item of the area that takes part, with its replacements,
    // then one entry per addition; empty when no area has the id or the area is deleted.
    std::unique_ptr<TAreaItemsAndOptions> CollectItemsAndReplacementOptionsForArea(const QString& areaID,
                                                                                   bool useProposalMeasures,
                                                                                   const QString& proposalID);
    // The same for each of several area ids, matched through one index of the
    // targets instead of one walk of every target per area.
    std::vector<std::unique_ptr<TAreaItemsAndOptions>>
    CollectItemsAndReplacementOptionsForAreas(const QStringList& areaIDs, bool useProposalMeasures,
                                              const QString& proposalID);
    // Display rows of an area view; they point into aio, which must outlive them.
    TFlattenedAreaItemsAndOptionsList FlattenItemsAndReplacementOptionsForArea(TAreaItemsAndOptions& aio) const;
    // Items with the same options merged across areas; additions after the existing items.
    std::unique_ptr<TFileItemsAndOptionsForProposal> CollectItemsAndReplacementOptionsForFile(bool useProposalMeasures,
                                                                                              const QString& proposalID,
                                                                                              bool deleteExistingOnly);
    std::unique_ptr<TFileTransformationItems> CollectTransformationItemsForFile(bool useProposalMeasures,
                                                                                const QString& proposalID);
    void CollectInstallationProgressForFile(bool useProposalMeasures, const QString& proposalID, qint64& installedCount,
                                            qint64& totalCount);
    // ---- units: counts times area counts

    // The most units a file counts. Every money figure is units times money
    // per unit, shown to the cent and stored with 15 significant digits, so
    // it stays exact below 10^13 (9,999,999,999,999.99 has 15 digits). The
    // largest money per unit the program meets, a catalog unit's material
    // and labor prices with their taxes, and an incentive per unit, stays
    // below 1,000,000: 10^7 units x 10^6 = 10^13. Every sum and product of
    // the counts is then exact in 64-bit integers, in doubles and in the
    // report page's numbers (2^53), and each quantity, at most 10^7, in the
    // stored documents' 15 digits.
    static constexpr qint64 kLargestFileUnits = 10'000'000;
    static constexpr double kLargestMoneyPerUnit = 1'000'000;
    // Every area's count times one and its items' units, and every target of
    // every measure (the proposals' copies too) times its area's count,
    // summed: a bound of every total built from the file's counts.
    // kLargestFileUnits + 1 when the sum passes that.
    qint64 FileUnits() const;

    // The one rule every count set anywhere is held to: a change that does
    // not raise the file's units is always taken (a file already past the
    // bound, as a synchronization may bring it, can still be lowered); one
    // that raises them is taken while they stay within kLargestFileUnits.
    //
    // Whether the area can take that area count.
    bool TakesAreaCount(TIBF_Area* area, qint64 count) const;
    // Whether an item or a target of the area can go from presentUnits (its
    // count, at least 1; 0 for one not there yet) to count, as every target
    // of the area could follow it; without an area (one not made yet), in the
    // file's largest area.
    bool TakesItemCount(TIBF_Area* area, qint64 count, qint64 presentUnits = 0) const;
    // One count given to several items or targets at once, none followed by
    // others: each goes from its presentUnits to count in its area (without
    // one, the file's largest); made: the item holds the count already (an
    // editor writes as typed), the file's units counting it.
    struct TItemCountChange {
        TIBF_Area* area = nullptr;
        qint64 presentUnits = 0;
        qint64 count = 0;
        bool made = false;
    };
    bool TakesItemCounts(const std::vector<TItemCountChange>& changes) const;
    // A count that no total of the file takes in (a recommended item's own
    // quantity, for which its targets' counts stand), held to the bound alone.
    static bool TakesLoneCount(qint64 presentUnits, qint64 count);

    // Whether any measure of the file filters on the hash: the first such
    // measure and how many there are.
    bool TryGetMeasureForAreaItem(const QString& areaItemHash, QString& measureID, int& measureCount) const;
    // The measure's first transformation filtering on the hash (any filter mode).
    bool TryGetTransformationForAreaItem(const QString& measureID, const QString& areaItemHash,
                                         QString& transformationID) const;

    // ---- proposal maintenance

    // Brings the proposal's copies in step with the collector measures,
    // keeping what the proposal decides for itself (used occurrences, unit
    // costs, prices, taxes, maintenance, funding source, lifetime, incentives).
    void EqualizeProposalMeasures(const QString& proposalID);
    // The unit costs and prices of every transformation, from one proposal's
    // copies to the other's copies of the same collector measures.
    void CopyProposalCostAndPricing(const QString& fromProposalID, const QString& toProposalID);
    // Marks every occurrence of the first option of each item as used.
    void UseAllFirstOptionsInProposal(const QString& proposalID);
    // Appends one merged row for each transformation of the measure that no
    // row of items refers to (rows made here are owned by items).
    void CalculateUnresolvedMeasureItems(TFileVIDProjection& items, const QString& measureID);

    // ---- document text

    static std::unique_ptr<TMeasures> MeasuresFromJSON(const QString& text);
    static std::unique_ptr<Proposals> ProposalsFromJSON(const QString& text);

    // What a summary counts of a file, read from its documents alone: the
    // same numbers and the same errors as binding the file and asking, without
    // the grouping of its areas and items (binding loads every one of them).
    struct TDocumentCounts {
        int measures = 0;
        int proposals = 0;
        int recommendedNotes = 0;
    };
    static TDocumentCounts CountDocuments(const TIBF_File* file);
    static QString MeasuresToJSON(const TMeasures* measures);
    static QString ProposalsToJSON(const Proposals* proposals);

private:
    // Appends the transformation to the measure (nothing when the measure is
    // null) and returns the transformation's id either way.
    QString AppendTransformation(Measure* measure, std::unique_ptr<TransformationV1> transformation);
    // A new transformation carrying the item: action costs and filter class from the decoded item.
    std::unique_ptr<TransformationV1> NewItemTransformation(const QString& operation, const QString& itemJSON);
    // Deletes the gathered companions from the measure, then the measure when it is left empty.
    void DeleteEmptiedAfterOccurenceRemoval(const QString& measureID, const QStringList& gathered);
    TAreaViewItemDataCollection* TryGetAreaCollection(const QString& areaID) const;
    std::vector<TAreaVIDProjection> CollectOriginalRowsForHash(const QString& hash) const;
    void ApplyRemove(const TransformationV1& transformation, const QString& measureID);
    void ApplyNewItem(TransformationV1& transformation, const QString& measureID, TProposalViewItemType type);
    void ApplyExchange(TransformationV1& transformation, const QString& measureID);
    void ApplyChangeCount(TransformationV1& transformation, const QString& measureID);
    void AppendMeasureEntry(int count, TProposalViewItemData& row, const TOperatingScheduleAndCountPair& pair,
                            const QString& measureID);
    TCostAndSavingsValueAfterMeasure& GetOrCreateMeasureEntry(TProposalViewItemData& row, int count,
                                                              const QString& measureID);
    TProposalViewItemData* TryGetControlledRow(const Filter* filter, const QString& areaID);
    QStringList CollectUsedButMissingUtilities() const;
    std::unique_ptr<ProposalResultProjectionToUniqueItem> BuildUniqueItemProjection(const TUniqueVIDItem& merged,
                                                                                    TAreaItemNoteHelper& notes) const;
    std::unique_ptr<ProposalResultProjectionToFile> BuildFileProjection(const Proposal* proposal) const;

    std::vector<AutomaticAreaItemReplacement*> AutomaticItemsWith(TExpressionEngine& exengine, Measure* theMeasure,
                                                                  TIBF_AreaItem* testItem, TIBF_Area* testArea);
    bool Qualify(const Measure& theMeasure, TExpressionEngine& exengine, bool local, bool& level1, bool& level2,
                 TIBF_Area* testArea, TIBF_AreaItem* testAreaItem, bool usePostQualification);

    void CollectDependencies(const QString& measureID, std::vector<Measure*>& result,
                             std::vector<const Measure*>& path) const;

    std::vector<Measure*> OptionMeasureSet(bool useProposalMeasures, const QString& proposalID) const;
    struct TAreaTargetIndex;
    std::unique_ptr<TAreaItemsAndOptions> CollectAreaOptions(const QString& areaID,
                                                             const std::vector<Measure*>& measures);
    std::unique_ptr<TAreaItemsAndOptions> CollectAreaOptions(TIBF_Area* area, const QString& areaID,
                                                             const TAreaTargetIndex& index);
    bool TakesPartInOptions(TIBF_AreaItem* item) const;

    std::unique_ptr<TMeasures> fileMeasures;
    std::unique_ptr<Proposals> fileProposals;
    TIBF_File* fileRef = nullptr;
    std::vector<std::unique_ptr<TAreaViewItemDataCollection>> areaViewItemDataCollections;
    std::unique_ptr<TUniqueAreas> uniqueAreas;
    std::unique_ptr<ProposalResultProjections> resultProjections;
    std::vector<Measure*> analyzedMeasures;
    std::unique_ptr<JSONModel_FileConfigItems> fileConfigItems;
    JSONModel_FileConfigItem* configItem = nullptr;
    int lastFileStageID = 0;
    std::unique_ptr<TOptionItemCache> optionItems; // by item text; kept across bindings
};
