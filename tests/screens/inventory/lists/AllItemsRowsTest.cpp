// The all-items lists' rows as plain data, on small hand-made fixtures and
// a stand-in for the engine and the file: one table per list kind, the tint
// rules, the filter and empty texts, and the installation state of an item.

#include "screens/inventory/lists/AllItemsRows.h"
#include "FakeApplicationContext.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/lists/ItemInstallationState.h"
#include "screens/inventory/models/ExistingAndRecommendedBuilder.h"
#include "screens/inventory/models/InventoryViewModels.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// What the engine and the file answer, set by each test.
class TFakeAllItemsSources : public IAllItemsSources {
public:
    // The call counter lets a test prove that a list outside the progress modes does not ask for
    // progress at all. A hash the test did not set answers with default counts.
    TProgressCounts HashItemProgress(const QString& hash) override
    {
        ++hashProgressCalls;
        return hashProgress.count(hash) ? hashProgress.at(hash) : TProgressCounts{};
    }
    TProgressCounts FileItemProgress() override { return fileItemProgress; }
    TProgressCounts FileInstallationProgress() override { return fileInstallationProgress; }
    // The map keeps ownership and the caller gets a plain pointer. A pair that was not added gives
    // nullptr, which is how tests play a recommendation whose transformation is gone, such as "LED
    // 3".
    const TransformationV1* Transformation(const QString& measureID, const QString& transformationID) override
    {
        const auto found = transformations.find({measureID, transformationID});
        return found == transformations.end() ? nullptr : found->second.get();
    }
    // An unknown area has multiplicity 0, so a target there adds nothing: 5 units in "gone" count
    // as 5 x 0 = 0.
    int AreaMultiplicity(const QString& areaCompareID) override
    {
        return areaCounts.count(areaCompareID) ? areaCounts.at(areaCompareID) : 0;
    }
    // The result is never null: without a callback for the area's name it is an options object
    // that carries just the area id. A callback fills in items on each call, so repeated fills get
    // fresh objects.
    std::unique_ptr<TAreaItemsAndOptions> AreaOptions(TIBF_Area* area) override
    {
        auto options = std::make_unique<TAreaItemsAndOptions>();
        options->areaID = area->Name();
        if (areaOptions.count(area->Name()))
            areaOptions.at(area->Name())(*options);
        return options;
    }
    // Items are told apart by address, so a test must register the very object that it puts into
    // the area options. Others read as state 0.
    int ItemInstallationState(const TIBF_AreaItem* item) override { return states.count(item) ? states.at(item) : 0; }
    // The factor 10 sets this answer apart from the area's plain item count. An area without items
    // still gives 0.
    qint64 AreaItemCountInScope(TIBF_Area* area) override { return area->AreaItems().Count() * 10; }

    // A transformation with the operation and targets (area id, count, available).
    TransformationV1* Add(const QString& measureID, const QString& transformationID, const QString& operation,
                          const std::vector<std::tuple<QString, int, int>>& targets = {})
    {
        auto transformation = std::make_unique<TransformationV1>();
        transformation->id = transformationID;
        transformation->operation = operation;
        transformation->actionV1 = std::make_unique<TransformationActionV1>();
        for (const auto& [areaID, count, available] : targets) {
            auto target = std::make_unique<AreaTarget>();
            target->areaCompareID = areaID;
            target->count = count;
            target->availableIndicator = available;
            transformation->actionV1->targets.push_back(std::move(target));
        }
        // The local pointer is empty after the move, so the result is read from the slot. Adding
        // the same id pair again replaces the old transformation and leaves pointers to it
        // dangling.
        auto& slot = transformations[{measureID, transformationID}];
        slot = std::move(transformation);
        return slot.get();
    }

    std::map<QString, TProgressCounts> hashProgress;
    TProgressCounts fileItemProgress;
    TProgressCounts fileInstallationProgress;
    std::map<std::pair<QString, QString>, std::unique_ptr<TransformationV1>> transformations;
    std::map<QString, int> areaCounts;
    std::map<QString, std::function<void(TAreaItemsAndOptions&)>> areaOptions; // by area name
    std::map<const TIBF_AreaItem*, int> states;
    int hashProgressCalls = 0;
};

// An option of a file item: measure "M", transformation "T<title>", with
// its associated items ("A<title>"), counted per area.
struct OptionSpec {
    QString title;
    // With this default a spec such as {"LED 2"} is an exchange without associated items. Only
    // additions need to name their type.
    TProposalViewItemType type = TProposalViewItemType::exchanged;
    QStringList associated;
};

// A file item with options over the areas "A1" and "A2" (multiplicity 2 and 1);
// existingCount 0 makes it an addition.
std::unique_ptr<TFileItemWithOptions> FileItem(const QString& title, int existingCount,
                                               const std::vector<OptionSpec>& options)
{
    // The item is built in two halves that belong together by measure and transformation id: the
    // similarity group describes each option once, and the instances hold its counts for each
    // area.
    auto item = std::make_unique<TFileItemWithOptions>();
    item->areaItemTitle = title;
    item->areaItemDetail = title + QStringLiteral(" detail");
    // An addition has no existing item behind it, so its hash stays empty.
    item->areaItemHash = existingCount > 0 ? QStringLiteral("hash-") + title : QString();
    for (const OptionSpec& wanted : options) {
        auto option = std::make_unique<TOptionalFileReplacementSimilarityItem>();
        option->title = wanted.title;
        option->itemType = wanted.type;
        option->measureID = QStringLiteral("M");
        // Tests register transformations under these composed ids, so "LED 1" is found as "TLED 1"
        // and its sensor as "ASensor". A change of prefix here must be made in the Add calls too.
        option->transformationID = QStringLiteral("T") + wanted.title;
        for (const QString& name : wanted.associated) {
            auto associated = std::make_unique<TAssociationSimilarityItem>();
            associated->title = name;
            associated->measureID = QStringLiteral("M");
            associated->transformationID = QStringLiteral("A") + name;
            option->associatedItems.push_back(std::move(associated));
        }
        item->similarityGroup->items.push_back(std::move(option));
    }
    // An option has one unit per area instance, so over both areas it comes to 1 x 2 + 1 x 1 = 3
    // units. An existing count of 3 comes to 3 x 2 + 3 x 1 = 9.
    for (const auto& [areaID, multiplicity] :
         {std::pair{QStringLiteral("A1"), 2}, std::pair{QStringLiteral("A2"), 1}}) {
        auto instance = std::make_unique<TOptionalFileReplacementSimilarityInstance>();
        instance->areaID = areaID;
        for (const OptionSpec& wanted : options) {
            auto at = std::make_unique<TOptionalFileReplacementSimilarityInstanceItem>();
            at->areaID = areaID;
            at->areaMultiplicity = multiplicity;
            at->count = 1;
            // The existing count is repeated on each option of the area, not split between them.
            // The lamp has three options and still shows 9 units, not 27.
            at->existingItemCount = existingCount;
            at->responsibleMeasureID = QStringLiteral("M");
            at->transformationID = QStringLiteral("T") + wanted.title;
            for (const QString& name : wanted.associated) {
                auto associated = std::make_unique<TAssociationSimilarityInstance>();
                associated->areaID = areaID;
                associated->areaMultiplicity = multiplicity;
                associated->count = 1;
                associated->responsibleMeasureID = QStringLiteral("M");
                associated->transformationID = QStringLiteral("A") + name;
                at->associatedItems.push_back(std::move(associated));
            }
            instance->items.push_back(std::move(at));
        }
        item->similarityInstances.push_back(std::move(instance));
    }
    return item;
}

// The objects of an all-items lookup over DTOs or transformation items.
struct AllItemsLookup {
    std::vector<TAllItemsObject> objects;
    TItemLookup<TAllItemsObject> lookup;

    // The lookup is handed the addresses of the vector's elements, so objects must not grow or be
    // reassigned afterwards without calling Set again.
    void Set()
    {
        std::vector<TAllItemsObject*> pointers;
        for (TAllItemsObject& object : objects)
            pointers.push_back(&object);
        lookup.OnItemLookupObjectToString = AllItemsLookupText;
        lookup.SetItems(pointers, false);
    }
    // Wraps each DTO in list order, so a lookup index is also the DTO's index. The DTOs stay owned
    // by the caller and must outlive the lookup.
    void Set(TExistingAndRecommendedDTOs& dtos)
    {
        objects.clear();
        for (const auto& dto : dtos.items)
            objects.push_back({dto.get(), nullptr});
        Set();
    }
};

// The combined fixture: a lamp with three options (the first with a
// sensor), a fan with one, an added heater, and a plain existing chair.
struct CombinedFixture {
    // As the first member it is constructed before the others and destroyed after them.
    FakeApplicationContext app;
    TFileItemsAndOptionsForProposal options;
    std::unique_ptr<TExistingAndRecommendedDTOs> dtos;
    AllItemsLookup all;
    TFakeAllItemsSources sources;

    // The resulting rows, which the tests address by index, are: 0 Lamp, 1 LED 1, 2 Sensor, 3 LED
    // 2, 4 LED 3, 5 Fan, 6 Fan B, 7 Heat pump, 8 Chair. The heater has no existing units and so
    // gets no row of its own, only its recommendation does.
    CombinedFixture()
    {
        options.itemsAndOptions.push_back(
            FileItem(QStringLiteral("Lamp"), 3,
                     {{QStringLiteral("LED 1"), TProposalViewItemType::exchanged, {QStringLiteral("Sensor")}},
                      {QStringLiteral("LED 2")},
                      {QStringLiteral("LED 3")}}));
        options.itemsAndOptions.push_back(FileItem(QStringLiteral("Fan"), 1, {{QStringLiteral("Fan B")}}));
        options.itemsAndOptions.push_back(
            FileItem(QStringLiteral("Heater"), 0, {{QStringLiteral("Heat pump"), TProposalViewItemType::added}}));
        // The last argument asks for the recommendation rows as well; with false only the existing
        // items are built.
        dtos = TExistingAndRecommendedBuilder::Build(options, nullptr, true);
        // The chair is appended after the build, so it has no options and no recommendation. It
        // stands for an item that the progress and hide rules treat apart.
        auto chair = std::make_unique<TExistingAndRecommendedDTO>();
        chair->name = QStringLiteral("Chair");
        chair->isExistingItem = true;
        chair->itemHash = QStringLiteral("hash-Chair");
        chair->itemCount = 4;
        dtos->Append(std::move(chair));
        // Must follow the chair's Append, since the lookup covers only the DTOs present at this
        // moment.
        all.Set(*dtos);
        // These repeat the multiplicities that FileItem writes into its instances. The two must
        // agree, or target units and item units would be counted on different scales.
        sources.areaCounts = {{QStringLiteral("A1"), 2}, {QStringLiteral("A2"), 1}};
    }
};

struct RowExpectation {
    QString text;
    QString det1;
    QString det2;
    TAlphaColor tint;
    int count;
    bool replaceVisible;
};

// Compares the parts that vary between rows. It demands data for the right button even where the
// button is hidden, so it does not suit lists that leave that button out.
void ExpectRows(const TAllItemsList& list, const std::vector<RowExpectation>& expected)
{
    // Fatal because the loop indexes both vectors. It leaves this helper only; the calling test
    // goes on.
    ASSERT_EQ(list.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << " " << expected[i].text.toStdString());
        const TAllItemsRow& row = list.rows[i];
        EXPECT_EQ(row.text, expected[i].text);
        // An absent detail and an empty one are different results: the chair's second detail is
        // "", that of "LED 1" is absent.
        EXPECT_EQ(row.det1.value_or(QStringLiteral("<none>")), expected[i].det1);
        EXPECT_EQ(row.det2.value_or(QStringLiteral("<none>")), expected[i].det2);
        EXPECT_EQ(row.background.color, expected[i].tint) << std::hex << row.background.color;
        ASSERT_TRUE(row.buttonMiddleLeft);
        EXPECT_EQ(row.buttonMiddleLeft->foregroundGlyph, QString::number(expected[i].count));
        ASSERT_TRUE(row.buttonRight);
        EXPECT_EQ(row.buttonRight->visible, expected[i].replaceVisible);
    }
}

const QString kNone = QStringLiteral("<none>");
// The indent that sets an associated row under its option outside recommendation progress. It also
// makes up that row's whole second detail.
const QString kSix = QStringLiteral("      ");

} // namespace

// With the modes at their defaults the option rule picks the tints. The top byte is the alpha and
// drops by 0x32 per option: 0xFF for the existing item, then 0xCD, 0x9B and 0x69. An associated
// item shares the tint of its option, and the chair stays white for lack of a recommendation.
TEST(AllItemsRows, CombinedListOutsideTheProgressModesNamesEachOptionAndTintsByOption)
{
    CombinedFixture f;
    const TAllItemsList list = FillAllItemsCombined(f.all.lookup, QString(), {}, f.sources);
    EXPECT_EQ(list.countText, QStringLiteral("9 Items"));
    EXPECT_FALSE(list.emptyVisible);
    EXPECT_FALSE(list.progressText);
    ASSERT_TRUE(list.setupButtons);
    // The set-up names no left button, which matches the missing left button data checked on the
    // row below.
    EXPECT_EQ(*list.setupButtons, unsigned(ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight));
    // Units: the lamp 3 per area over multiplicities 2 and 1; each option 1 per area.
    ExpectRows(list,
               {
                   {"Lamp", "Existing item", "Lamp detail", 0xFF6CD468, 9, true},
                   {"LED 1", "Recommended item (option 1 of 3)", kNone, 0xCD6CD468, 3, false},
                   {kSix + "Sensor", kSix + "-- Associated --", kSix, 0xCD6CD468, 3, false},
                   {"LED 2", "Recommended item (option 2 of 3)", kNone, 0x9B6CD468, 3, false},
                   {"LED 3", "Recommended item (option 3 of 3)", kNone, 0x696CD468, 3, false},
                   {"Fan", "Existing item", "Fan detail", 0xFF6CD468, 3, true},
                   {"Fan B", "Recommended item", kNone, 0xCD6CD468, 3, false},
                   {"Heat pump", "-- Additional Recommendation --", "", 0xCD6CD468, 3, false},
                   {"Chair", "Existing item", "", 0xFFFFFFFF, 4, true},
               });
    const TAllItemsRow& row = list.rows[0];
    EXPECT_EQ(row.background, (TAllItemsBackground{0xFF6CD468, 0xFFFFFABD, 0xFF9E9E9E, 0xFFB3B3B3, 0}));
    EXPECT_EQ(*row.buttonMiddleLeft, (TAllItemsButton{true, "Items", "C", "9", 0xFFEEEEEE, 0xFF000000}));
    EXPECT_EQ(*row.buttonMiddleRight, (TAllItemsButton{true, "More...", "C", "#", 0xFFEEEEEE, 0xFF000000}));
    EXPECT_EQ(*row.buttonRight, (TAllItemsButton{true, "Replace", "C", "Z", 0xFF287D25, 0xFFFFFFFF}));
    EXPECT_FALSE(row.buttonLeft);
    for (int i = 0; i < int(list.rows.size()); ++i)
        EXPECT_EQ(list.rows[size_t(i)].tag, i);

    // The builder's rows: areas and units per area, and the hash index.
    const TExistingAndRecommendedDTO& lamp = *f.dtos->items[0];
    // The two lists run in parallel: 3 lamps in A1 with multiplicity 2 make 6, and 3 in A2 make 3.
    // Their sum is the 9 on the row's button.
    EXPECT_EQ(lamp.occurenceAreas, (QStringList{"A1", "A2"}));
    EXPECT_EQ(lamp.occurenceCount, (QList<qint64>{6, 3}));
    EXPECT_EQ(lamp.optionCount, 3);
    EXPECT_TRUE(lamp.hasRecommendation);
    const TExistingAndRecommendedDTO& sensor = *f.dtos->items[2];
    EXPECT_TRUE(sensor.isAssociatedItem);
    // The sensor does not count as a further option of the lamp, whose option count stays 3.
    EXPECT_EQ(sensor.optionCount, 1);
    EXPECT_EQ(sensor.occurenceCount, (QList<qint64>{2, 1}));
    EXPECT_TRUE(f.dtos->items[7]->isAddedItem);
    EXPECT_TRUE(f.dtos->HasDTOForHash(QStringLiteral("hash-Fan")));
    // Hashes are matched with case, unlike the filter text.
    EXPECT_FALSE(f.dtos->HasDTOForHash(QStringLiteral("hash-fan")));

    // Without recommendations only the existing rows are built.
    const auto existingOnly = TExistingAndRecommendedBuilder::Build(f.options, nullptr, false);
    // Lamp and Fan remain. The heater has no existing units, and the chair was appended to the
    // fixture's own DTOs, not to the options built from here.
    ASSERT_EQ(existingOnly->items.size(), 2u);
    EXPECT_EQ(existingOnly->items[1]->name, QStringLiteral("Fan"));
}

// Percentages weigh each target's count by its area's multiplicity, while the button keeps showing
// the units of the DTO. The green, yellow and orange tints stand for finished, partly done and not
// started.
TEST(AllItemsRows, CombinedListInRecommendationProgressCountsTargetUnitsAndHidesWhatIsInstalled)
{
    CombinedFixture f;
    // LED 1: 2 units in A1 (x2) available, 1 in A2 not, 5 in an unknown area (x0): 4 of 5.
    f.sources.Add("M", "TLED 1", "exchange", {{"A1", 2, 1}, {"A2", 1, 0}, {"gone", 5, 1}});
    // An indicator of 2 counts as installed just like 1, so the sensor reaches 2 + 1 = 3 of 3
    // units.
    f.sources.Add("M", "ASensor", "associated", {{"A1", 1, 1}, {"A2", 1, 2}});
    // One unit in an area that counts twice, not available: 0 of 2.
    f.sources.Add("M", "TLED 2", "exchange", {{"A1", 1, 0}});
    // LED 3 has no transformation: 0 of 0 reads 100 % but is tinted as not started.
    f.sources.Add("M", "TFan B", "exchange", {{"A2", 2, 1}});
    // Here 1 x 2 units are open and 1 x 1 is available, so 1 of 3 gives 33.33%. Without the
    // multiplicity it would read 50%.
    f.sources.Add("M", "THeat pump", "add", {{"A1", 1, 0}, {"A2", 1, 1}});
    f.sources.fileInstallationProgress = {3, 4};
    TAllItemsModes modes;
    modes.recommendationProgress = true;
    TAllItemsList list = FillAllItemsCombined(f.all.lookup, QString(), modes, f.sources);
    // Unstarted options still fade with their position: LED 2 at index 1 has alpha 0xCD and LED 3
    // at index 2 has 0x9B. Existing items with a recommendation step back to alpha 0x37, and the
    // sensor loses its indent.
    ExpectRows(list,
               {
                   {"Lamp", "Existing item", "Lamp detail", 0x376CD468, 9, true},
                   {"LED 1", "Recommended item (80.00% installed)", kNone, 0xFFFFEBBC, 3, false},
                   {"Sensor", "Associated Recommended item (100.00% installed)", kNone, 0xCD6CD468, 3, false},
                   {"LED 2", "Recommended item (0.00% installed)", kNone, 0xCDFFD777, 3, false},
                   {"LED 3", "Recommended item (100.00% installed)", kNone, 0x9BFFD777, 3, false},
                   {"Fan", "Existing item", "Fan detail", 0x376CD468, 3, true},
                   {"Fan B", "Recommended item (100.00% installed)", kNone, 0xCD6CD468, 3, false},
                   {"Heat pump", "Additional Recommended item (33.33% installed)", kNone, 0xFFFFEBBC, 3, false},
                   {"Chair", "Existing item", "", 0xFFFFFFFF, 4, true},
               });
    EXPECT_EQ(list.progressText, QStringLiteral("3 / 4\r\n (75.00% complete)"));
    // A file with nothing to install must not divide by zero; 0 of 0 reads as complete.
    f.sources.fileInstallationProgress = {};
    list = FillAllItemsCombined(f.all.lookup, QString(), modes, f.sources);
    EXPECT_EQ(list.progressText, QStringLiteral("0 / 0\r\n (100.00% complete)"));

    // Hidden: what is all installed, the existing items whose first option
    // is, the items without options and the recommendation without a transformation.
    modes.hideCompleted = true;
    // Lamp stays because its first option, LED 1, is at 80%. Fan goes because Fan B is at 100%,
    // and the finished sensor goes although its option stays.
    list = FillAllItemsCombined(f.all.lookup, QString(), modes, f.sources);
    // The count is that of the lookup, so hiding rows does not lower it.
    EXPECT_EQ(list.countText, QStringLiteral("9 Items"));
    QStringList texts;
    QList<int> tags;
    for (const TAllItemsRow& row : list.rows) {
        texts << row.text;
        tags << row.tag;
    }
    EXPECT_EQ(texts, (QStringList{"Lamp", "LED 1", "LED 2", "Heat pump"}));
    // The gaps show that a tag is the index in the lookup and not the position among the visible
    // rows, so a row still leads back to its object.
    EXPECT_EQ(tags, (QList<int>{0, 1, 3, 7}));
}

// The same three items are filled in several modes in turn. The modes object carries over from
// step to step, so each block only changes what it needs.
TEST(AllItemsRows, ExistingListAlternatesOrShowsEachHashsProgress)
{
    FakeApplicationContext app;
    TExistingAndRecommendedDTOs dtos;
    // The hashes are deliberately out of step with the row order, so a progress looked up by
    // position instead of by hash would show up.
    for (const auto& [name, hash, count] :
         {std::tuple{"Done", "H2", 2}, std::tuple{"Third", "H1", 3}, std::tuple{"Untouched", "H3", 1}}) {
        auto dto = std::make_unique<TExistingAndRecommendedDTO>();
        dto->name = QString::fromLatin1(name);
        dto->mainDetail = QStringLiteral("detail");
        dto->isExistingItem = true;
        dto->itemHash = QString::fromLatin1(hash);
        dto->itemCount = count;
        dtos.Append(std::move(dto));
    }
    AllItemsLookup all;
    all.Set(dtos);
    TFakeAllItemsSources sources;
    // Each pair is done and total units: 2 of 2 is finished, 1 of 3 is partly done and 0 of 1 is
    // not started.
    sources.hashProgress = {{"H2", {2, 2}}, {"H1", {1, 3}}, {"H3", {0, 1}}};
    sources.fileItemProgress = {3, 6};

    // Outside the progress modes: white and light grey in turn, a Replace button when recommending.
    TAllItemsModes modes;
    modes.replaceButton = true;
    TAllItemsList list = FillAllItemsExisting(all.lookup, QString(), modes, sources);
    ExpectRows(list,
               {{"Done", kNone, "detail", 0xFFFFFFFF, 2, true},
                {"Third", kNone, "detail", 0xFFF5F5F5, 3, true},
                {"Untouched", kNone, "detail", 0xFFFFFFFF, 1, true}});
    EXPECT_EQ(list.rows[0].background,
              (TAllItemsBackground{0xFFFFFFFF, 0xFFFFFABD, 0xFFB3B3B3, 0xFFB3B3B3, sideBottom}));
    EXPECT_FALSE(list.progressText);
    // Progress is asked for only when a mode shows it.
    EXPECT_EQ(sources.hashProgressCalls, 0);

    // Item progress in a file without transformations: no Replace button data at all.
    modes.replaceButton = false;
    modes.itemProgress = true;
    list = FillAllItemsExisting(all.lookup, QString(), modes, sources);
    ASSERT_EQ(list.rows.size(), 3u);
    // Checked field by field because ExpectRows requires right button data, which these rows do
    // not have.
    EXPECT_EQ(list.rows[0].det1, QStringLiteral("Recommended item (100.00% installed)"));
    EXPECT_EQ(list.rows[0].background.color, 0xCD6CD468u);
    EXPECT_EQ(list.rows[1].det1, QStringLiteral("Recommended item (33.33% installed)"));
    EXPECT_EQ(list.rows[1].background.color, 0xFFFFEBBCu);
    EXPECT_EQ(list.rows[2].det1, QStringLiteral("Recommended item (0.00% installed)"));
    EXPECT_EQ(list.rows[2].background.color, 0xFFFFD777u);
    EXPECT_FALSE(list.rows[0].buttonRight);
    // The label takes the file-wide counts, 3 of 6, and does not add up the rows.
    EXPECT_EQ(list.progressText, QStringLiteral("3 / 6\r\n (50.00% complete)"));

    // The hide box drops the finished item but the count keeps it; tags stay lookup indices.
    modes.hideCompleted = true;
    list = FillAllItemsExisting(all.lookup, QString(), modes, sources);
    EXPECT_EQ(list.countText, QStringLiteral("3 Items"));
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].text, QStringLiteral("Third"));
    EXPECT_EQ(list.rows[0].tag, 1);
    EXPECT_EQ(list.rows[1].tag, 2);
    // The alternation flag moves only with rows that are shown.
    EXPECT_EQ(list.rows[0].background.color, 0xFFFFEBBCu);

    // A filter keeps "Untouched" only: its tag is its index in the filtered lookup.
    list = FillAllItemsExisting(all.lookup, QStringLiteral("untou"), modes, sources);
    // A filter does lower the count, unlike the hide box: the count follows the filtered lookup.
    // The match ignores case, as "untou" finds "Untouched".
    EXPECT_EQ(list.countText, QStringLiteral("1 Items"));
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].tag, 0);
}

// The first detail comes from the operation of the item's transformation. An operation without a
// text of its own, and an item whose transformation is not found, both leave it absent.
TEST(AllItemsRows, RecommendedListNamesTheOperationAndNeverOffersReplace)
{
    FakeApplicationContext app;
    TFileTransformationItems items;
    for (const auto& [title, transformationID] :
         {std::pair{"Added", "T1"}, std::pair{"Exchanged", "T2"}, std::pair{"Associated", "T3"},
          std::pair{"Changed count", "T4"}, std::pair{"Gone", "T5"}}) {
        auto item = std::make_unique<TFileTransformationItem>();
        item->title = QString::fromLatin1(title);
        item->totalCount = 7;
        item->measureID = QStringLiteral("M");
        item->transformationID = QString::fromLatin1(transformationID);
        items.items.push_back(std::move(item));
    }
    AllItemsLookup all;
    // These objects carry a transformation item in place of a DTO, so the first pointer is null.
    // The objects are filled by hand, hence the Set without arguments.
    for (const auto& item : items.items)
        all.objects.push_back({nullptr, item.get()});
    all.Set();
    TFakeAllItemsSources sources;
    sources.Add("M", "T1", "add");
    sources.Add("M", "T2", "exchange");
    sources.Add("M", "T3", "associated");
    // T5 is not added, so "Gone" finds no transformation and still gets a row with its count and
    // tint.
    sources.Add("M", "T4", "changeCount");
    sources.fileInstallationProgress = {1, 2};
    TAllItemsModes modes;
    modes.recommendationProgress = true;
    const TAllItemsList list = FillAllItemsRecommended(all.lookup, QString(), sources);
    ExpectRows(list,
               {{"Added", "-- Additional Recommendation --", kNone, 0xFFFFFFFF, 7, false},
                {"Exchanged", "Recommended Item", kNone, 0xFFF5F5F5, 7, false},
                {"Associated", "-- Associated Item --", kNone, 0xFFFFFFFF, 7, false},
                {"Changed count", kNone, kNone, 0xFFF5F5F5, 7, false},
                {"Gone", kNone, kNone, 0xFFFFFFFF, 7, false}});
    // The button data is present but invisible, with its text and glyph empty.
    EXPECT_EQ(*list.rows[0].buttonRight, (TAllItemsButton{false, "", "C", "", 0xFF287D25, 0xFFFFFFFF}));
    // The list keeps its set-up and the progress label its text.
    EXPECT_FALSE(list.setupButtons);
    EXPECT_FALSE(list.progressText);
}

// Covers the captions first, then the two progress modes, which count different things:
// recommendation progress counts options by their targets, item progress counts units by
// installation state.
TEST(AllItemsRows, ByAreaListCountsEachAreasProgressAndLabelsItsMultiplicity)
{
    FakeApplicationContext app;
    struct Area {
        const char* name;
        std::optional<int> count;
    };
    std::vector<std::unique_ptr<TIBF_Area>> areas;
    for (const Area& wanted :
         {Area{"Whole Building (No Area)", std::nullopt}, Area{"Kitchen", 0}, Area{"Hall", 3}, Area{"Attic", -2}}) {
        auto area = std::make_unique<TIBF_Area>();
        area->SetName(QString::fromLatin1(wanted.name));
        // An area without a count is left untouched, which is not the same as a count of 0: the
        // captions below differ for the two.
        if (wanted.count)
            area->SetAreaCount(*wanted.count);
        areas.push_back(std::move(area));
    }
    TItemLookup<TIBF_Area> lookup;
    lookup.OnItemLookupObjectToString = AreaLookupText;
    std::vector<TIBF_Area*> pointers;
    for (const auto& area : areas)
        pointers.push_back(area.get());
    lookup.SetItems(pointers, false);

    TFakeAllItemsSources sources;
    // Hall: two items with options, the first one's target here available; one without options.
    TIBF_AreaItem counted;
    counted.SetItemCount(3);
    TIBF_AreaItem single;
    sources.states = {{&counted, 1}, {&single, 0}};
    // Runs whenever the fake is asked for Hall's options. It captures the test's locals by
    // reference, so sources must not be used beyond this test.
    sources.areaOptions["Hall"] = [&](TAreaItemsAndOptions& options) {
        for (const QString& transformationID : {QStringLiteral("T1"), QStringLiteral("T2"), QString()}) {
            auto item = std::make_unique<TAreaItemWithOptions>();
            // T1 belongs to the installed item. The T2 item and the one without options share the
            // item that is not installed.
            item->areaItem = transformationID == QStringLiteral("T1") ? &counted : &single;
            // The empty id yields an item without replacements. It is left out of the
            // recommendation progress but still counts in the item progress.
            if (!transformationID.isEmpty()) {
                auto option = std::make_unique<TOptionalReplacement>();
                option->responsibleMeasureID = QStringLiteral("M");
                option->transformationID = transformationID;
                item->optionalReplacements.push_back(std::move(option));
            }
            options.itemsAndOptions.push_back(std::move(item));
        }
    };
    // The last target of the area decides.
    sources.Add("M", "T1", "exchange", {{"Hall", 1, 0}, {"Kitchen", 1, 1}, {"Hall", 1, 1}});
    sources.Add("M", "T2", "exchange", {{"Hall", 1, 0}});
    sources.fileInstallationProgress = {1, 2};
    sources.fileItemProgress = {5, 10};

    TAllItemsList list = FillAllItemsByArea(lookup, QString(), {}, sources);
    ASSERT_EQ(list.rows.size(), 4u);
    QStringList captions;
    for (const TAllItemsRow& row : list.rows) {
        captions << row.buttonLeft->text;
        EXPECT_EQ(row.background.color, 0xFFFFFABDu);
        EXPECT_FALSE(row.det1);
    }
    // Counts of 0 and -2 are both labelled "1x", and the whole-building row has an empty caption.
    EXPECT_EQ(captions, (QStringList{"", "1x", "3x", "1x"}));
    EXPECT_EQ(*list.rows[2].buttonLeft, (TAllItemsButton{true, "3x", "C", "v", 0xFFEEEEEE, 0xFF000000}));
    // The fake multiplies the area's own items by 10, and these areas hold none. The items from
    // the options callback do not enter this number.
    EXPECT_EQ(list.rows[2].buttonMiddleLeft->foregroundGlyph, QStringLiteral("0")); // the sources' count
    EXPECT_EQ(*list.rows[2].buttonRight, (TAllItemsButton{false, "", "C", "", 0xFF287D25, 0xFF000000}));
    EXPECT_EQ(*list.setupButtons,
              unsigned(ActionButtonLeft | ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight));
    EXPECT_FALSE(list.progressText);

    // Recommendation progress: an area without items with options is not started, Hall 1 of 2.
    TAllItemsModes modes;
    modes.recommendationProgress = true;
    list = FillAllItemsByArea(lookup, QString(), modes, sources);
    ASSERT_EQ(list.rows.size(), 4u);
    // With nothing to count the area is tinted as not started, the same as LED 3 in the combined
    // list.
    EXPECT_EQ(list.rows[0].background.color, 0xFFFFD777u);
    EXPECT_EQ(list.rows[2].background.color, 0xFFFFEBBCu);
    EXPECT_FALSE(list.rows[2].det1);
    EXPECT_EQ(list.progressText, QStringLiteral("1 / 2\r\n (50.00% complete)"));
    modes.hideCompleted = true;
    list = FillAllItemsByArea(lookup, QString(), modes, sources);
    EXPECT_EQ(list.countText, QStringLiteral("4 Items"));
    // The areas with nothing to count are hidden along with finished ones, even though their tint
    // says not started. Only Hall, at 1 of 2, still has work open.
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].text, QStringLiteral("Hall"));
    EXPECT_EQ(list.rows[0].tag, 2);

    // Item progress: units are the area's count times each item's (at least 1): 9 + 3 + 3, 9 done.
    modes = {};
    modes.itemProgress = true;
    list = FillAllItemsByArea(lookup, QString(), modes, sources);
    // Hall's count is 3, so 9 of 15 units are done, which is 60%.
    EXPECT_EQ(list.rows[2].det1, QStringLiteral("Recommended items (60.00% installed)"));
    EXPECT_EQ(list.rows[0].det1, QStringLiteral("Recommended items (100.00% installed)"));
    // This mode takes the file's item counts, where recommendation progress took the installation
    // counts.
    EXPECT_EQ(list.progressText, QStringLiteral("5 / 10\r\n (50.00% complete)"));
}

// The empty text depends on whether the lookup holds objects at all, not on whether rows remain
// after filtering.
TEST(AllItemsRows, EmptyLookupsShowTheKindsTextAndFiltersThatKeepNothingDoNot)
{
    FakeApplicationContext app;
    TFakeAllItemsSources sources;
    AllItemsLookup empty;
    empty.Set();
    // No items are set, so the area lookup is empty from the start.
    TItemLookup<TIBF_Area> noAreas;
    noAreas.OnItemLookupObjectToString = AreaLookupText;
    const std::vector<std::pair<TAllItemsList, QString>> cases = {
        {FillAllItemsExisting(empty.lookup, QString(), {}, sources), "No items have been added to this file yet."},
        {FillAllItemsCombined(empty.lookup, QString(), {}, sources), "No items have been added to this file yet."},
        {FillAllItemsRecommended(empty.lookup, QString(), sources), "No items have been recommended yet."},
        {FillAllItemsByArea(noAreas, QString(), {}, sources), "No areas have been added to this file yet."},
    };
    for (const auto& [list, text] : cases) {
        EXPECT_TRUE(list.emptyVisible) << text.toStdString();
        EXPECT_EQ(list.emptyText, text);
        EXPECT_EQ(list.countText, QStringLiteral("0 Items"));
        EXPECT_TRUE(list.rows.empty());
    }

    // The same call on a filled lookup: the filter leaves 0 items, but the file is not empty, so
    // its text would mislead.
    CombinedFixture f;
    const TAllItemsList filtered = FillAllItemsCombined(f.all.lookup, QStringLiteral("nothing like it"), {}, f.sources);
    EXPECT_EQ(filtered.countText, QStringLiteral("0 Items"));
    EXPECT_FALSE(filtered.emptyVisible);
    EXPECT_TRUE(filtered.emptyText.isEmpty());
    EXPECT_TRUE(filtered.rows.empty());
}

// RowTint is called twice per case with one flag. Only white and grey depend on the flag, yet each
// call flips it, so a tinted row still moves the alternation on for the next one.
TEST(AllItemsRows, TintRulesAndTheAlternationFlag)
{
    struct Case {
        TRowTintRule rule;
        TRowTintInput input;
        TAlphaColor first; // with the flag True
        TAlphaColor second; // the same row again, the flag flipped
    };
    const Case cases[] = {
        {TRowTintRule::alternating, {}, 0xFFFFFFFF, 0xFFF5F5F5},
        {TRowTintRule::option, {false, 0, true}, 0xFF6CD468, 0xFF6CD468},
        {TRowTintRule::option, {true, 2, false}, 0x696CD468, 0x696CD468},
        {TRowTintRule::option, {true, 7, false}, 0x016CD468, 0x016CD468}, // alpha clamped to 1
        {TRowTintRule::option, {false, 0, false}, 0xFFFFFFFF, 0xFFF5F5F5},
        {TRowTintRule::progress, {false, 0, true, true, true}, 0x376CD468, 0x376CD468},
        {TRowTintRule::progress, {true, 1, false, false, false}, 0xCDFFD777, 0xCDFFD777},
        {TRowTintRule::progress, {true, 0, false, true, true}, 0xCD6CD468, 0xCD6CD468},
        {TRowTintRule::progress, {true, 0, false, true, false}, 0xFFFFEBBC, 0xFFFFEBBC},
        {TRowTintRule::progress, {false, 0, false, true, false, true}, 0xFFFFEBBC, 0xFFFFEBBC},
        {TRowTintRule::progress, {false, 0, false, true, false, false}, 0xFFFFFFFF, 0xFFF5F5F5},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so the first call starts from the same flag value.
        bool flag = true;
        EXPECT_EQ(RowTint(c.rule, c.input, flag), c.first) << std::hex << c.first;
        EXPECT_FALSE(flag);
        EXPECT_EQ(RowTint(c.rule, c.input, flag), c.second) << std::hex << c.second;
        EXPECT_TRUE(flag);
    }
    EXPECT_EQ(InstallationProgressText(1, 3), QStringLiteral("1 / 3\r\n (33.33% complete)"));
    // The first argument wins over the others. Without it, the second and third together give the
    // combined list, either one alone gives its own list, and neither falls back to the existing
    // items.
    EXPECT_EQ(AllItemsListKind(true, false, true), TAllItemsListKind::byArea);
    EXPECT_EQ(AllItemsListKind(false, true, true), TAllItemsListKind::combined);
    EXPECT_EQ(AllItemsListKind(false, true, false), TAllItemsListKind::existing);
    EXPECT_EQ(AllItemsListKind(false, false, true), TAllItemsListKind::recommended);
    EXPECT_EQ(AllItemsListKind(false, false, false), TAllItemsListKind::existing);
}

// States are 1 for done, 2 for failed and 0 for anything else. Which history result counts as done
// depends on the file type, so the same result can be 1 in one type and 0 in another.
TEST(AllItemsRows, ItemInstallationStateReadsTheLastStageByFileType)
{
    FakeApplicationContext app;
    using S = JSONModel_AreaItemHistoryItemState;
    using F = TEnumFileType;
    // Without a state the item is left with no history set, which differs from a history whose
    // stage has some other result.
    const auto itemWith = [](std::optional<S> state, int stageID = 2) {
        auto item = std::make_unique<TIBF_AreaItem>();
        if (state) {
            JSONModel_AreaItemHistoryItems history;
            history.GetEnsuredStage(stageID)->State = *state;
            // The history is stored on the item as text, so the function under test has to read it
            // back from there.
            item->SetHistory(history.ToString());
        }
        return item;
    };
    struct Case {
        F fileType;
        std::optional<S> state;
        int expected;
    };
    // Site assessment and installation files look at the install results, verification files at
    // the inspection results and callback files at the callback results. The two types whose names
    // lack NoTransformations give 0 even for a matching result.
    const Case cases[] = {
        {F::SiteAssessmentDataNoTransformations, S::hisInstalled, 1},
        {F::SiteAssessmentDataNoTransformations, S::hisInstallFailed, 2},
        {F::SiteAssessmentDataNoTransformations, S::hisAssessed, 0},
        {F::InstallationDataNoTransformations, S::hisInstalled, 1},
        {F::InstallationDataNoTransformations, S::hisInstallFailed, 2},
        {F::InstallationDataNoTransformations, S::hisInspected, 0},
        {F::VerificationDataNoTransformations, S::hisInspected, 1},
        {F::VerificationDataNoTransformations, S::hisInspectFailed, 2},
        {F::VerificationDataNoTransformations, S::hisInstalled, 0},
        {F::CallbackNoTransformations, S::hisInstalledCallback, 1},
        {F::CallbackNoTransformations, S::hisInstallCallbackFailed, 2},
        {F::CallbackNoTransformations, S::hisInstalled, 0},
        {F::InstallationData, S::hisInstalled, 0},
        {F::VerificationData, S::hisInspected, 0},
        {F::InstallationDataNoTransformations, std::nullopt, 0}, // no history at all
    };
    for (const Case& c : cases) {
        const auto item = itemWith(c.state);
        // Stage 2 is asked for, the stage that itemWith fills by default.
        EXPECT_EQ(GetItemInstallationState(item.get(), c.fileType, 2), c.expected)
            << int(c.fileType) << " " << (c.state ? int(*c.state) : -1);
    }
    // Another stage's result, and no item, count as nothing; nothing is written.
    const auto other = itemWith(S::hisInstalled, 1);
    // Kept to compare after the call: looking for a stage that is not there must not add it to the
    // item's history.
    const QString history = other->History().value_or(QString());
    EXPECT_EQ(GetItemInstallationState(other.get(), F::InstallationDataNoTransformations, 2), 0);
    EXPECT_EQ(other->History().value_or(QString()), history);
    EXPECT_EQ(GetItemInstallationState(nullptr, F::InstallationDataNoTransformations, 2), 0);
}
