// The recommendations popup of an existing item over a real frame, on a
// generated inventory with the real measures engine and catalog: what it
// opens with, picks and deletes in both lists, and what Done (or the cover)
// writes into the file's measures.

#include "ClassMappingBuilder.h"
#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/itempopups/SubViewFrmAllItemsExistingRecommend.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "services/ExpressionEngine.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using TRecommendPopup = TSubControllerAllItemsExistingRecommend;
// Rows of both lists act through this one button name; which list's handler is called decides
// whether it adds or deletes.
const QString kAction = TRecommendPopup::kActionButton;

// Two areas; the shared "Item 0" (counts 1 and 2) has two options ("LED
// 0-0" and "LED 1-0", one per collector measure, each with an associated
// sensor) targeting both areas.
TInventoryWorkloadSizes TwoOptionsInventory(int catalogEntries = 40)
{
    // Two collector measures with one exchange each give the two options. Adds and proposals are
    // switched off so that they do not enter the transformation counts the tests compare.
    TInventoryWorkloadSizes sizes;
    sizes.areas = 2;
    sizes.itemsPerArea = 3;
    sizes.sharedItemsPerArea = 1;
    sizes.collectorMeasures = 2;
    sizes.exchangesPerMeasure = 1;
    sizes.addsPerMeasure = 0;
    sizes.proposals = 0;
    sizes.templates = 4;
    sizes.catalogEntries = catalogEntries;
    return sizes;
}

// Holds everything the popup works on and drives it as a user would. Members are destroyed in
// reverse order, so the popup goes first, before the parent, the engine, the options and the item
// it was given pointers to. Keep that order when adding members, and keep kit ahead of made, which
// is generated from it.
struct Fixture {
    TScreenTestContext kit;
    TFakeInventoryScreenApplication app;
    TInventoryWorkload made;
    TMeasuresEngine engine;
    std::unique_ptr<TFileItemsAndOptionsForProposal> fileOptions;
    TExistingAndRecommendedDTO existing;
    QWidget parent;
    TPopupPtr<TRecommendPopup> popup;
    int closed = 0;

    explicit Fixture(const TInventoryWorkloadSizes& sizes = TwoOptionsInventory())
        : made(GenerateInventoryWorkload(sizes, kit.application))
    {
        kit.application.hashOnUpdate = true;
        // The file is made known in two places, the application and the selection, and both must
        // name the same one.
        kit.application.currentFile = made.file;
        kit.selection.file = made.file;
        EXPECT_TRUE(app.LoadCatalog());
        engine.SetFile(made.file);
        // This object owns the collected options, and existing.optionItem points into it. It must
        // therefore live as long as the popup and not be collected again while one is open.
        fileOptions = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), false);
        existing.name = QStringLiteral("Item 0");
        existing.itemHash = made.sharedHashes.first();
        existing.occurenceAreas = made.areaIDs;
        // Looks for the entry of the shared hash. If there is none, optionItem stays as it was,
        // and the first test asserts on it before relying on it.
        for (const auto& item : fileOptions->itemsAndOptions)
            if (item->areaItemHash == existing.itemHash)
                existing.optionItem = item.get();
        parent.resize(1024, 760);
        parent.show();
    }

    // Builds the popup through the same factory as the program and shows it over the parent. The
    // request carries pointers to the fixture's item and engine, so what Done changes can be read
    // directly from f.engine.
    TRecommendPopup& Open()
    {
        TSubControllerAllItemsExistingRecommendDTO request;
        request.existingItem = &existing;
        request.measureEngine = &engine;
        TPopupPtr<TPopupHost> made = TInventoryPopups(kit.Context(), &app.lookup).CreateExistingRecommend(request);
        // The factory returns the popup as its base type. Ownership passes from that pointer to
        // the member, which the tests use with its full type. The local name made hides the
        // fixture's inventory here.
        popup.reset(dynamic_cast<TRecommendPopup*>(made.release()));
        // Set before the popup is shown, so that no close can go uncounted.
        popup->OnClose = [this](TPopupHost*) { ++closed; };
        popup->Present(&parent);
        return *popup;
    }
    // Presses a row's button and lets the deferred refresh run.
    void PressSearch(int row)
    {
        // The click changes the recommended items at once, but the rows are built again by a
        // scheduled task. Without running it a test would still read the old rows.
        popup->SearchListButtonClick(row, kAction);
        kit.scheduler.RunAll();
    }
    void PressOption(int row)
    {
        popup->OptionsListButtonClick(row, kAction);
        kit.scheduler.RunAll();
    }
    // The row of the search list with that text; -1 when none.
    int SearchRow(const QString& text) const
    {
        // Compares the whole text and returns the first hit, so an option is found before a
        // catalog entry of the same text.
        const auto& rows = popup->SearchRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].text == text)
                return int(i);
        return -1;
    }
    int FirstCatalogRow() const
    {
        // Captions of generated catalog entries begin with this word, so the first such row marks
        // where the options end. It is also the number of options listed above it.
        const auto& rows = popup->SearchRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].text.startsWith(QStringLiteral("Catalog ")))
                return int(i);
        return -1;
    }
    // The measures as the file holds them.
    std::unique_ptr<TMeasuresEngine> Stored() const
    {
        // A new engine reads the measures from the file, so it sees what was saved. f.engine may
        // hold changes that were not, and the tests compare the two to tell a save from a change
        // in memory.
        auto stored = std::make_unique<TMeasuresEngine>();
        stored->SetFile(made.file);
        return stored;
    }
};

// The exchanges of the item's hash carrying an item of that name, over all measures.
std::vector<const TransformationV1*> ExchangesOf(const TMeasuresEngine& engine, const QString& hash,
                                                 const QString& itemName)
{
    // Matches by the filter's hash and the decoded item's name; the operation is not looked at.
    // Filter and action are tested first because either may be missing. The pointers point into
    // the engine passed in, so a caller keeps that engine in a variable while using them.
    std::vector<const TransformationV1*> found;
    for (const auto& measure : engine.GetMeasures()->items)
        for (const auto& transformation : measure->transformations)
            if (transformation->filter && transformation->filter->filterHash == hash && transformation->actionV1
                && TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(transformation->actionV1->jsonObject)
                        ->Name()
                    == itemName)
                found.push_back(transformation.get());
    return found;
}

// Gives -1 when the area is not a target, so a missing target cannot be taken for one with a count
// of 0.
int TargetCount(const TransformationV1& transformation, const QString& areaID)
{
    for (const auto& target : transformation.actionV1->targets)
        if (target->areaCompareID == areaID)
            return target->count;
    return -1;
}

// Counts every transformation of every measure, the associated sensors included, so removing one
// option lowers it by 2.
int AllTransformations(const TMeasuresEngine& engine)
{
    int count = 0;
    for (const auto& measure : engine.GetMeasures()->items)
        count += int(measure->transformations.size());
    return count;
}

} // namespace

// Checks both lists before anything is picked: the item's own options above with a Delete button,
// and below the options and catalog entries that can be added with Replace.
TEST(RecommendationsPopup, OpensWithTheItemsOptionsAndTheirCountsAboveTheNewOptions)
{
    Fixture f;
    ASSERT_NE(f.existing.optionItem, nullptr);
    TRecommendPopup& popup = f.Open();
    EXPECT_EQ(popup.Title(), QStringLiteral("Recommendations for\r\n") + f.existing.optionItem->areaItemTitle);

    ASSERT_EQ(popup.recommendedItems().size(), 2u);
    ASSERT_EQ(popup.OptionRows().size(), 2u);
    QStringList titles;
    for (const TPopupListRow& row : popup.OptionRows()) {
        titles << row.text;
        ASSERT_TRUE(row.buttonMiddleRight && row.buttonMiddleLeft);
        EXPECT_EQ(row.buttonMiddleRight->text, QStringLiteral("Delete"));
        EXPECT_EQ(row.buttonMiddleRight->foregroundGlyph, QStringLiteral("t"));
        EXPECT_EQ(row.buttonMiddleRight->backgroundGlyphColor, 0xFFBF4343u);
        EXPECT_EQ(row.buttonMiddleRight->foregroundGlyphColor, 0xFFFFFFFFu);
        EXPECT_EQ(row.buttonMiddleLeft->foregroundGlyph, QStringLiteral("3")); // 1 + 2 over both areas
        // The count is set on a button that is not visible, so the number has to be checked apart
        // from its visibility.
        EXPECT_FALSE(row.buttonMiddleLeft->visible);
    }
    EXPECT_EQ(titles, (QStringList{"LED 0-0", "LED 1-0"}));

    // Lower list: the options, then the catalog entries of the item's class,
    // with one alternation over both parts (matching rows green).
    const auto& rows = popup.SearchRows();
    const int catalogRow = f.FirstCatalogRow();
    ASSERT_GT(catalogRow, 0);
    EXPECT_EQ(f.SearchRow(QStringLiteral("LED 0-0")), 0); // same-hash options first
    EXPECT_EQ(rows[0].buttonMiddleLeft->foregroundGlyph, QStringLiteral("3"));
    bool sawMatch = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The index runs on over both parts and does not start again at the first catalog row, so
        // a catalog part that began its own alternation would fail after an odd number of options.
        const bool even = i % 2 == 0;
        const bool match = rows[i].text.startsWith(QStringLiteral("Automatic "));
        sawMatch = sawMatch || match;
        // A row has one of four colors. Row 0, \"LED 0-0\", is even and no match, so it is
        // 0xFFFFFFFF; a matching row at an odd index would be 0xFF6CD468.
        const TAlphaColor expected = match ? (even ? 0x9B6CD468 : 0xFF6CD468) : (even ? 0xFFFFFFFF : 0xFFF5F5F5);
        EXPECT_EQ(rows[i].background.color, expected) << i;
        EXPECT_EQ(rows[i].buttonMiddleRight->text, QStringLiteral("Replace"));
        EXPECT_FALSE(rows[i].buttonRight->visible);
    }
    // Without a matching row the green colors would never have been compared.
    EXPECT_TRUE(sawMatch);
    // The rows from the first catalog row to the end are the whole filtered catalog. This holds
    // because the small inventory stays below the limit tested further down.
    EXPECT_EQ(int(rows.size()) - catalogRow, f.app.lookup.FilterCount());
    // No transformation uses a catalog entry yet, so its count is 0 and not empty.
    EXPECT_EQ(rows[size_t(catalogRow)].buttonMiddleLeft->foregroundGlyph, QStringLiteral("0"));

    // The search narrows both parts.
    popup.View()->edtSearch()->setText(QStringLiteral("led 1"));
    // The search ignores case, as \"led 1\" finds \"LED 1-0\". One row in total also means that no
    // catalog entry passed the text.
    ASSERT_EQ(popup.SearchRows().size(), 1u);
    EXPECT_EQ(popup.SearchRows()[0].text, QStringLiteral("LED 1-0"));
}

// Tapping the cover saves the picks just as Done does. The test picks one catalog entry, checks
// that it is held in the popup alone at first, and then reads the stored exchange from the file
// for both ways of closing.
TEST(RecommendationsPopup, ACatalogPickThenDoneOrTheCoverAddsOneExchangeInEveryAreaOfTheItem)
{
    for (const bool cover : {false, true}) {
        SCOPED_TRACE(cover ? "cover" : "Done");
        Fixture f;
        // The item's counts: 3 in the first area, none in the second (which counts 1).
        f.made.file->Areas()[0]->AreaItems()[0]->SetItemCount(3);
        // With these values the targets must come out as 3 and 1: a count of 0 still gives one
        // unit.
        f.made.file->Areas()[1]->AreaItems()[0]->SetItemCount(0);
        TRecommendPopup& popup = f.Open();
        const int row = f.FirstCatalogRow();
        ASSERT_GE(row, 0);
        const QString caption = popup.SearchRows()[size_t(row)].text;
        f.PressSearch(row);
        // The two options the item already had, plus the entry just picked, which stands last.
        ASSERT_EQ(popup.recommendedItems().size(), 3u);
        const TSCRecommendedItem& added = *popup.recommendedItems().back();
        EXPECT_EQ(added.itemType, TSCRecommendedItemType::ritAdded);
        EXPECT_EQ(added.originType, TViewModelReplacementTableDataType::fromCatalog);
        EXPECT_TRUE(added.needsManualDelete);
        ASSERT_EQ(popup.OptionRows().size(), 3u);
        EXPECT_EQ(popup.OptionRows().back().text, caption);
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 0); // nothing written yet

        if (cover)
            popup.CoverTapped();
        else
            popup.View()->btnDone()->click();
        EXPECT_EQ(f.closed, 1);
        // One added entry means one save.
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 1);

        const auto stored = f.Stored();
        const auto exchanges = ExchangesOf(*stored, f.existing.itemHash, caption);
        ASSERT_EQ(exchanges.size(), 1u);
        const TransformationActionV1& action = *exchanges[0]->actionV1;
        EXPECT_EQ(exchanges[0]->operation, QStringLiteral("exchange"));
        EXPECT_EQ(TargetCount(*exchanges[0], f.made.areaIDs[0]), 3);
        EXPECT_EQ(TargetCount(*exchanges[0], f.made.areaIDs[1]), 1);
        // Both areas and no other: the exchange reaches every area in which the item occurs.
        EXPECT_EQ(action.targets.size(), 2u);
        EXPECT_DOUBLE_EQ(action.unitItemCost, added.UnitCost);
        EXPECT_DOUBLE_EQ(action.unitInstallationCost, added.InstallationCost);
        // Guards the comparison above, which would also hold if the cost had been lost on both
        // sides.
        EXPECT_GT(action.unitItemCost, 0);
        EXPECT_DOUBLE_EQ(action.estimatedUnitLifetimeYears, 0);
        EXPECT_DOUBLE_EQ(action.unitItemPrice, 0);
    }
}

// Picking an option again is not merged with the first pick: each click is an entry of its own and
// becomes an exchange of its own.
TEST(RecommendationsPopup, TheSameOptionPickedTwiceGivesTwoExchangesAtEachAreasCount)
{
    Fixture f;
    f.Open();
    const int row = f.SearchRow(QStringLiteral("Automatic 0-0"));
    ASSERT_GE(row, 0);
    // Called directly and not through PressSearch, so that the scheduled refresh does not run
    // between the two clicks.
    f.popup->SearchListButtonClick(row, kAction);
    f.popup->SearchListButtonClick(row, kAction); // before the tick: the same rows
    // Both clicks share one scheduled refresh, so exactly one task is run.
    EXPECT_EQ(f.kit.scheduler.RunAll(), 1);
    // The two options the item had and one row for each of the two clicks.
    EXPECT_EQ(f.popup->OptionRows().size(), 4u);
    f.popup->View()->btnDone()->click();
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 2); // one save per entry

    const auto stored = f.Stored();
    const auto exchanges = ExchangesOf(*stored, f.existing.itemHash, QStringLiteral("Automatic 0-0"));
    ASSERT_EQ(exchanges.size(), 2u);
    for (const TransformationV1* exchange : exchanges) {
        // Each target copies the count of its own area, 1 and 2, and not the sum of 3 that the
        // list shows.
        EXPECT_EQ(TargetCount(*exchange, f.made.areaIDs[0]), 1);
        EXPECT_EQ(TargetCount(*exchange, f.made.areaIDs[1]), 2);
        EXPECT_DOUBLE_EQ(exchange->actionV1->unitItemCost, 10);
        EXPECT_DOUBLE_EQ(exchange->actionV1->estimatedUnitLifetimeYears, 12);
    }
}

// An option added copies the item's count into each of its areas: one that
// would take the file's units past what its figures hold is refused in
// words, adds nothing and leaves the popup open.
TEST(RecommendationsPopup, AnAddedOptionCopiesTheItemsCountsOnlyWhileTheFilesFiguresHoldThem)
{
    Fixture f;
    TIBF_Area* area = f.made.file->Areas()[0];
    TIBF_AreaItem* item = nullptr;
    // The area's items are searched by hash, because the refusal depends on the very item whose
    // count the new target will copy.
    for (TIBF_AreaItem* candidate : area->AreaItems())
        if (candidate->AreaItemHashID() == f.existing.itemHash)
            item = candidate;
    ASSERT_NE(item, nullptr);
    // The item counted as many as the file still holds.
    const qint64 room = TMeasuresEngine::kLargestFileUnits - f.engine.FileUnits();
    // What the file can still hold is divided by the area's own count: with 900 units left and an
    // area that stands for 3, the item's count grows by 300. Rounding down keeps the file within
    // its limit, and an area count that is unset or 0 is taken as 1.
    item->SetItemCount(int(item->ItemCount().value_or(1) + room / std::max(1, area->AreaCount().value_or(1))));
    ASSERT_LE(f.engine.FileUnits(), TMeasuresEngine::kLargestFileUnits);
    const int transformations = AllTransformations(f.engine);
    f.Open();
    const int row = f.SearchRow(QStringLiteral("Automatic 0-0"));
    ASSERT_GE(row, 0);
    // The pick itself is accepted; the limit is checked on Done, when the targets would be
    // written.
    f.PressSearch(row);

    f.popup->View()->btnDone()->click();

    EXPECT_EQ(f.closed, 0);
    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{CountBeyondFileUnitsText()});
    // Counted in the engine and not in the file, so an exchange added and then left behind by the
    // refusal would be found.
    EXPECT_EQ(AllTransformations(f.engine), transformations);
}

// An item added to an area runs its expressions, while an option applied as a replacement must
// not. The test gives one automatic item an expression that writes 7, shows that it works, and
// then expects the applied option to lack the value.
TEST(RecommendationsPopup, AnAppliedOptionSkipsTheProgramsAddExpressions)
{
    {
        Fixture f;
        // The expression names its result \"Watts\", and this mapping leads that name to the field
        // F1. Without it the expression would have nowhere to store the 7.
        auto* module = NewMappingModule(QStringLiteral("Recommend"));
        AddClassMapping(module, QStringLiteral("Lighting"),
                        {{QStringLiteral("Watts"), QStringLiteral("F1"), QStringLiteral("double")}});
        f.kit.database.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        // "Automatic 0-0" would write 7 Watts when added to an area.
        for (const auto& measure : f.engine.GetMeasures()->items)
            for (const auto& automatic : measure->automaticAreaItems) {
                auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(automatic->jsonObject);
                if (item->Name() != QStringLiteral("Automatic 0-0"))
                    continue;
                item->SetSExpressions(
                    1,
                    QStringLiteral(R"({"evaluateOnAddToArea":true,"isStoreResultInItem":true,"_expressions":[)"
                                   R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"7"},)"
                                   R"("resultStoragePropertyName":"Watts"}]})"));
                // The item was decoded into a copy, so it is written back into the automatic item;
                // otherwise the popup would offer the unchanged one. This comes before the
                // evaluation below, so the stored text does not already contain the 7.
                automatic->jsonObject = SerializeAreaItemToString(item.get());
                // What the add-items tab's flow would store.
                TModifiedProperties modified;
                TExpressionEngine::HandleOnAddAreaItem(f.made.file, f.made.file->Areas()[0], item.get(), modified);
                // The counterpart to the last check: the expression does give 7 when it is run, so
                // its absence later is due to the popup and not to a broken expression.
                EXPECT_EQ(item->F(1), 7);
            }
        f.Open();
        f.PressSearch(f.SearchRow(QStringLiteral("Automatic 0-0")));
        f.popup->View()->btnDone()->click();

        const auto stored = f.Stored();
        const auto exchanges = ExchangesOf(*stored, f.existing.itemHash, QStringLiteral("Automatic 0-0"));
        ASSERT_EQ(exchanges.size(), 1u);
        // The field must be unset, as it was in the item before the expression was added.
        EXPECT_FALSE(
            TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(exchanges[0]->actionV1->jsonObject)->F(1));
    }
    // Done after the block has ended the fixture. The registries are shared by the whole test
    // program and would otherwise carry the Watts mapping into later tests.
    ResetClassMappingRegistries();
}

// Picking an option of the item's own hash extends the transformation it stands for. The target
// removed here must come back, while the price and tax stored in that transformation stay.
TEST(RecommendationsPopup, ASameHashOptionKeepsItsOwnTransformationAndStoredPrices)
{
    Fixture f;
    const auto before = f.Stored();
    const int transformationsBefore = AllTransformations(*before);
    TransformationV1* own = nullptr;
    // Stops changing own after the first exchange found, which belongs to the first measure and so
    // to the option \"LED 0-0\".
    for (const auto& measure : f.engine.GetMeasures()->items)
        for (const auto& transformation : measure->transformations)
            if (transformation->actionV1 && transformation->operation == QStringLiteral("exchange") && !own)
                own = transformation.get();
    ASSERT_NE(own, nullptr);
    // Values set by hand, so a transformation built anew from the item would not carry them.
    own->actionV1->unitItemPrice = 44;
    own->actionV1->unitMaterialTax = 7;
    own->actionV1->targets.erase(own->actionV1->targets.begin()); // gone from the first area
    f.Open();
    f.PressSearch(0); // "LED 0-0", the same-hash option of that transformation
    f.popup->View()->btnDone()->click();

    const auto stored = f.Stored();
    // The same number as before: the pick went into the existing transformation and did not create
    // another.
    EXPECT_EQ(AllTransformations(*stored), transformationsBefore);
    // The picked entry remembers the measure and transformation it came from, and these ids are
    // used to find the same transformation in the stored file.
    const TransformationV1* kept = stored->GetTransformation(f.popup->recommendedItems().back()->measureID,
                                                             f.popup->recommendedItems().back()->transformationID);
    ASSERT_NE(kept, nullptr);
    // The first area is a target again with the item's count of 1; the second was never removed
    // and keeps its 2.
    EXPECT_EQ(TargetCount(*kept, f.made.areaIDs[0]), 1);
    EXPECT_EQ(TargetCount(*kept, f.made.areaIDs[1]), 2);
    EXPECT_DOUBLE_EQ(kept->actionV1->unitItemPrice, 44);
    EXPECT_DOUBLE_EQ(kept->actionV1->unitMaterialTax, 7);
    EXPECT_DOUBLE_EQ(kept->actionV1->unitItemCost, 20);
}

// An entry that was added and deleted before Done was never written, so it is dropped from the
// list at once and Done has nothing to save.
TEST(RecommendationsPopup, DeletingAJustAddedEntryLeavesNoTrace)
{
    Fixture f;
    const int before = AllTransformations(*f.Stored());
    f.Open();
    f.PressSearch(f.FirstCatalogRow());
    ASSERT_EQ(f.popup->OptionRows().size(), 3u);
    // Row 2 is the entry just picked, since added entries follow the two existing options.
    f.PressOption(2);
    // The entry itself is gone. An option that already exists in the file stays here marked as
    // removed, as the next test shows.
    EXPECT_EQ(f.popup->recommendedItems().size(), 2u);
    EXPECT_EQ(f.popup->OptionRows().size(), 2u);
    f.popup->View()->btnDone()->click();
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
    EXPECT_EQ(AllTransformations(f.engine), before);
    EXPECT_EQ(AllTransformations(*f.Stored()), before);
}

// Deleting an existing option is carried out on Done. It takes the targets in both areas, and the
// measure goes too once its exchange and the associated sensor are gone.
TEST(RecommendationsPopup, DeletingAnExistingOptionRemovesItsTargetsInBothAreasAndTheEmptiedMeasure)
{
    Fixture f;
    const TOptionalFileReplacementSimilarityItem& option = *f.existing.optionItem->similarityGroup->items[0];
    // Copied as text, because the id is still needed after the measure has been removed.
    const QString measureID = option.measureID;
    ASSERT_NE(f.engine.GetMeasure(measureID), nullptr);
    ASSERT_EQ(f.engine.GetMeasure(measureID)->transformations.size(), 2u); // the exchange and its sensor
    f.Open();
    f.PressOption(0);
    ASSERT_EQ(f.popup->OptionRows().size(), 1u); // hidden, not gone
    EXPECT_EQ(f.popup->OptionRows()[0].text, QStringLiteral("LED 1-0"));
    // The entry stays in the list marked as removed, so that Done knows what to delete; the upper
    // list merely leaves it out.
    EXPECT_EQ(f.popup->recommendedItems()[0]->itemType, TSCRecommendedItemType::ritRemoved);
    f.popup->View()->btnDone()->click();

    // The engine's document only: the screen writes it back.
    EXPECT_EQ(f.engine.GetMeasure(measureID), nullptr);
    const QString otherMeasure = f.existing.optionItem->similarityGroup->items[1]->measureID;
    ASSERT_NE(f.engine.GetMeasure(otherMeasure), nullptr);
    // The other option's measure still has its exchange and sensor, so the deletion did not reach
    // past its own measure.
    EXPECT_EQ(f.engine.GetMeasure(otherMeasure)->transformations.size(), 2u);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
}

// The engine's documents are the inventory's, which its leave writes back:
// a Done whose save fails (an option deleted, a catalog entry added) gives
// them back what they held, so Cancel then the leave stores nothing, and
// Done again deletes the option and adds the exchange once.
TEST(RecommendationsPopup, AFailedDoneLeavesTheEnginesDocumentsAsTheyWere)
{
    // A deletion and an addition are made in the same Done, so undoing a failed save means
    // restoring a removed measure as well as dropping a new exchange. The retry and the cancel
    // both start from that state.
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "Done again" : "Cancel, then the leave");
        Fixture f;
        // Brings the file to the engine's own wording of the measures, so that the text
        // comparisons after the failure show real differences only.
        f.engine.UpdateFile(); // the engine's own text of the documents, as a leave writes it
        const Nullable<QString> storedMeasures = f.made.file->FileMeasures();
        const int before = AllTransformations(f.engine);
        const QString deleted = f.existing.optionItem->similarityGroup->items[0]->measureID;
        TRecommendPopup& popup = f.Open();
        f.PressOption(0);
        const int row = f.FirstCatalogRow();
        ASSERT_GE(row, 0);
        const QString caption = popup.SearchRows()[size_t(row)].text;
        f.PressSearch(row);
        f.kit.application.saveAnchorError = QStringLiteral("The data file is in use by another program");
        // Done is called directly and not through a click, because Qt does not support exceptions
        // that pass through signals and slots.
        EXPECT_ANY_THROW(popup.Done());
        // Cleared here so that the second Done can save and the later write of the file is not
        // disturbed.
        f.kit.application.saveAnchorError.clear();
        EXPECT_EQ(f.made.file->FileMeasures(), storedMeasures);
        EXPECT_EQ(qern::dto::WriteDocument(*f.engine.GetMeasures()), storedMeasures.value_or(QString()));

        if (retry) {
            // The picks outlive the failure: nothing is chosen again, and the popup still knows
            // the deletion and the addition.
            popup.Done();
            EXPECT_EQ(ExchangesOf(*f.Stored(), f.existing.itemHash, caption).size(), 1u);
            EXPECT_EQ(f.engine.GetMeasure(deleted), nullptr);
            // With two measures of two transformations each this is 4 - 2 + 1 = 3. A failed
            // attempt that had left its exchange behind would give 4.
            EXPECT_EQ(AllTransformations(f.engine), before - 2 + 1); // the option and its sensor gone, one added
        } else {
            popup.Cancel();
            f.engine.UpdateFile(); // the inventory's leave
            EXPECT_EQ(f.made.file->FileMeasures(), storedMeasures);
        }
        EXPECT_EQ(f.closed, 1);
    }
}

// An item that no transformation replaces yet has no option entry. The popup then takes its title
// from the row's name and still offers options and catalog entries to add.
TEST(RecommendationsPopup, AnItemWithoutOptionsShowsTheRowsNameAndAnEmptyUpperList)
{
    Fixture f;
    f.existing.optionItem = nullptr;
    f.existing.name = QStringLiteral("Item 0 (row)");
    f.Open();
    EXPECT_EQ(f.popup->Title(), QStringLiteral("Recommendations for\r\nItem 0 (row)"));
    EXPECT_TRUE(f.popup->OptionRows().empty());
    EXPECT_FALSE(f.popup->SearchRows().empty());
    // With nothing picked or deleted, Done simply closes the popup.
    f.popup->View()->btnDone()->click();
    EXPECT_EQ(f.closed, 1);
}

TEST(RecommendationsPopup, TheCatalogPartEndsAfter201Rows)
{
    // 5000 entries: every twentieth is a recommended item of the item's class.
    Fixture f(TwoOptionsInventory(5000));
    f.Open();
    // 5000 entries with one in twenty fitting give 250, which is more than the list will show.
    EXPECT_EQ(f.app.lookup.FilterCount(), 250);
    const int catalogRow = f.FirstCatalogRow();
    ASSERT_GT(catalogRow, 0);
    // The lookup keeps its 250 matches; it is the list that ends after 201 of them.
    EXPECT_EQ(int(f.popup->SearchRows().size()) - catalogRow, 201);
    // A row past the list adds nothing.
    f.PressSearch(int(f.popup->SearchRows().size()));
    // Valid rows end at size - 1, so the row pressed above is the first one past the end. The two
    // existing options remain and no entry is added.
    EXPECT_EQ(f.popup->recommendedItems().size(), 2u);
}

// Writes a picture for looking at and compares nothing. It runs only when the environment names a
// folder, so an ordinary run reports it as skipped.
TEST(RecommendationsPopup, Screenshot)
{
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QERN_SCREENSHOTS not set";
    ASSERT_TRUE(LoadComponentFonts()); // the glyphs as the program draws them
    Fixture f;
    f.Open();
    f.PressSearch(f.SearchRow(QStringLiteral("Automatic 0-0")));
    // Lets Qt handle its waiting layout and paint events, so the picture shows the list after the
    // pick.
    QApplication::processEvents();
    f.parent.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/inventory_recommendations.png"));
}
