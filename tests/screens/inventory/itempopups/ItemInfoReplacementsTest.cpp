// The item info popup's replacement list on a generated file: its sources
// and their order, the search, the catalog part and its limit, and what a
// Replace writes into the measures engine for each kind of row.

#include "ClassMappingBuilder.h"
#include "components/controls/QuendraButton.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/TextLayout.h"
#include "components/listview/items/ListItemText.h"
#include "model/CatalogItemLoader.h"
#include "proposal/EngineItems.h"
#include "proposal_dto/DocumentText.h"
#include "screens/inventory/itempopups/ItemInfoFixture.h"
#include "screens/inventory/lists/AddItemsRows.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "services/AreaItemLookup.h"
#include "shell/detailview/DefaultViewController.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

using TOrigin = TViewModelReplacementTableDataType;
// The name under which a row reports its Replace button. DoItemsButtonClick tells a row's buttons
// apart by this text, and the first test shows that another name leaves the popup open.
const QString kReplace = QStringLiteral("ButtonMiddleRight");

// Adds the catalog to the popup fixture and reads the list back in the order the popup builds it:
// the options first, then the catalog entries. A row below Options().size() is therefore an
// option, and the rows from there on belong to the catalog.
struct Replacements : ItemInfoFixture {
    explicit Replacements(const TInventoryWorkloadSizes& sizes = ItemInfoInventory()) : ItemInfoFixture(sizes)
    {
        // Loaded before a popup opens, because the catalog part of the list is read from
        // app.lookup. EXPECT is used since googletest's ASSERT macros cannot stand in a
        // constructor.
        EXPECT_TRUE(app.LoadCatalog());
    }
    // Opens the popup for the shared item of the area (by hash, that area only) and shows the list.
    TSubControllerItemInfo& ShowFor(int area)
    {
        // Opening alone does not show the replacements; the click on the recommendations button
        // does, so every helper that reads the list needs this call, or the same two steps, first.
        OpenByHash(SharedHash(), QStringList{made.areaIDs[area]}, true);
        popup->View()->btnRecommendations()->click();
        return *popup;
    }
    // Reads the options through the search lookup, so a text in the search box narrows the result.
    // The pointers are borrowed from the popup's own objects: call this again after a search or an
    // edit, and copy what is needed before a Replace.
    std::vector<const TViewModelReplacementTableData*> Options() const
    {
        std::vector<const TViewModelReplacementTableData*> options;
        const auto list = popup->vmAddItem().addItemSearchLookup->FilteredList();
        for (qsizetype i = 0; i < list.count(); ++i)
            options.push_back(list[i].object->option.get());
        return options;
    }
    // Counts the rows the view really shows. The catalog part is cut at 200 there, while the
    // lookup's FilterCount() gives the uncut number.
    int ListRows() const { return int(popup->View()->lvItems()->Items().Count()); }
    // The list row of a catalog entry.
    int CatalogRow(const QUuid& id) const
    {
        // The row is the number of options plus the entry's place in the filtered catalog: with 3
        // options, the entry at index 2 is row 5. An entry filtered out gives -1. The 200 row
        // limit is not considered, so an entry at index 200 or later gets a row the view does not
        // have.
        const TSearchItemList list = app.lookup.FilteredList();
        for (int i = 0; i < list.count(); ++i)
            if (list[i].itemID == id)
                return int(Options().size()) + i;
        return -1;
    }
    // A recommended catalog entry of the shared item's class.
    TInventoryCatalogEntry RecommendedLightingEntry() const
    {
        // Tries the entries 0, 10, 20 and so on and takes the first of the shared item's class, so
        // the result depends on where the generator places its recommended entries.
        for (size_t n = 0; n < made.catalog.size(); n += 10)
            if (made.catalog[n].className == Shared(0)->ClassIdentifier())
                return made.catalog[n];
        // ADD_FAILURE marks the test as failed but does not leave the function, so an empty entry
        // is returned to let the caller run on.
        ADD_FAILURE() << "no recommended catalog entry of the class";
        return {};
    }
    // Hands out the engine's first exchange for changing in place, which is why the const is cast
    // away. Null when there is none, so callers assert on it before use.
    TransformationV1* TheExchange() const
    {
        const auto exchanges = Exchanges();
        return exchanges.empty() ? nullptr : const_cast<TransformationV1*>(exchanges.front());
    }
    // Titles need not be unique, hence a list: its size tells whether a Replace made one measure,
    // several or none. The pointers belong to the engine's document.
    std::vector<const Measure*> MeasuresTitled(const QString& title) const
    {
        std::vector<const Measure*> found;
        for (const auto& measure : engine.GetMeasures()->items)
            if (measure->title == title)
                found.push_back(measure.get());
        return found;
    }
};

// Null means that the transformation does not reach the area, which is different from a target
// whose count is zero.
const AreaTarget* TargetFor(const TransformationV1& transformation, const QString& areaID)
{
    for (const auto& target : transformation.actionV1->targets)
        if (target->areaCompareID == areaID)
            return target.get();
    return nullptr;
}

} // namespace

// A same-hash option is applied by extending the exchange it came from. The test takes area 1 out
// of that exchange, marks its costs with values set by hand, and expects the Replace to add the
// target again and leave the costs alone.
TEST(ItemInfoReplacements, AnExchangeOfTheItemComesFirstAndTakesItsAreaWithTheStoredCosts)
{
    Replacements f;
    TransformationV1* exchange = f.TheExchange();
    ASSERT_NE(exchange, nullptr);
    // Without this the exchange would already target area 1, and the target found after the
    // Replace would prove nothing.
    f.engine.RemoveOccurencesForHashInAllTransformations(f.SharedHash(), QStringList{f.made.areaIDs[1]});
    // These three fields and the unit cost are compared again at the end, so a Replace that
    // rebuilt the costs from the item would be noticed.
    exchange->actionV1->unitMaintenanceItemCost = 3;
    exchange->actionV1->unitMaterialTax = 7.5;
    exchange->actionV1->selectedFundingSourceName = QStringLiteral("Utility Fund");
    const double unitCost = exchange->actionV1->unitItemCost;
    int units = 0;
    // Summed after area 1 was removed, so it holds the units the exchange still covers, which is
    // what the option must show as its use count.
    for (const auto& target : exchange->actionV1->targets)
        units += target->count;
    // Set after the sum above, so it does not enter the expected use count. The new target has to
    // copy this 4.
    f.Shared(1)->SetItemCount(4);

    TSubControllerItemInfo& popup = f.ShowFor(1);
    EXPECT_FALSE(popup.View()->layRecommendations()->isHidden());
    EXPECT_FALSE(popup.View()->btnRecommendations()->isEnabled());
    EXPECT_EQ(popup.aiClassName(), f.Shared(1)->ClassIdentifier());
    const auto options = f.Options();
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options[0]->itemType, TOrigin::fromExistingMeasureWithSameHash);
    // The two flags are independent: isSame says the option belongs to the item's own hash, while
    // isMatch is carried by automatic items, as the next test shows.
    EXPECT_TRUE(options[0]->isUsed && options[0]->isSame && !options[0]->isMatch);
    EXPECT_EQ(options[0]->useCount, units);
    EXPECT_TRUE(options[0]->hash.isEmpty()); // this list carries no hashes
    // The view holds the options uncut and at most 200 catalog entries: 3 options and 250 entries
    // would give 203 rows.
    EXPECT_EQ(f.ListRows(), int(options.size()) + std::min(200, f.app.lookup.FilterCount()));
    f.Screenshot(QStringLiteral("inventory_item_info_replace.png"));
    // Compared after the Replace: an unchanged number means the area went into the existing
    // exchange and no second one was made beside it.
    const size_t transformations = f.engine.GetMeasures()->items[0]->transformations.size();

    popup.DoItemsButtonClick(0, QStringLiteral("ButtonMiddleLeft")); // only Replace acts
    EXPECT_EQ(f.closed, 0);
    popup.DoItemsButtonClick(0, kReplace);

    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.engine.GetMeasures()->items[0]->transformations.size(), transformations);
    // The exchange pointer was taken before the Replace and is read again here, so the engine has
    // to extend that same object and not put a new one in its place.
    const AreaTarget* added = TargetFor(*exchange, f.made.areaIDs[1]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->count, 4);
    // Its costs came from this very exchange: none is wiped.
    EXPECT_EQ(exchange->actionV1->unitItemCost, unitCost);
    EXPECT_EQ(exchange->actionV1->unitMaintenanceItemCost, 3);
    EXPECT_EQ(exchange->actionV1->unitMaterialTax, 7.5);
    EXPECT_EQ(exchange->actionV1->selectedFundingSourceName, QStringLiteral("Utility Fund"));
    // The file's text equals the engine's document written out, so the Replace has also stored its
    // change and not just altered the document in memory.
    EXPECT_EQ(f.made.file->FileMeasures().value_or(QString()), qern::dto::WriteDocument(*f.engine.GetMeasures()));
}

// The same automatic item can be reached through the file's measure and through the program
// template that measure was copied from. The list must show it once, with the file's measure as
// its source.
TEST(ItemInfoReplacements, AnAutomaticItemOfAFileMeasureAndItsTemplateIsListedOnceAndMatchKeepsOnlyThose)
{
    Replacements f;
    f.ShowFor(0);
    // The file's collector is a copy of the program template for the item's class.
    const Measure& collector = *f.engine.GetMeasures()->items[0];
    ASSERT_FALSE(collector.automaticAreaItems.empty());
    const auto options = f.Options();
    for (const auto& automatic : collector.automaticAreaItems) {
        const TDecodedItem item = TryDecodeItem(automatic->jsonObject);
        ASSERT_TRUE(item);
        // Counted by title over the whole list, so both faults show: 0 would mean the item was
        // dropped, 2 that the template's copy was listed as well.
        int listed = 0;
        for (const TViewModelReplacementTableData* option : options)
            if (option->title == item->Name()) {
                ++listed;
                EXPECT_EQ(option->itemType, TOrigin::fromExistingMeasureAutoItem);
                EXPECT_EQ(option->measureID, collector.id);
                EXPECT_TRUE(option->isMatch);
                EXPECT_EQ(option->useCount, 0);
            }
        EXPECT_EQ(listed, 1) << item->Name().toStdString();
    }
    size_t matches = 0;
    for (const TViewModelReplacementTableData* option : options)
        matches += option->isMatch ? 1 : 0;
    // At least one option must not be a match, or the search below could keep everything and still
    // pass.
    ASSERT_LT(matches, options.size()); // the exchange is no automatic item

    // For the options this word selects by the isMatch flag and not by title: what remains is
    // exactly the number counted above. The catalog takes it as its filter text.
    f.popup->View()->edtSearch()->setText(QStringLiteral("match"));
    const auto matching = f.Options();
    EXPECT_EQ(matching.size(), matches);
    for (const TViewModelReplacementTableData* option : matching)
        EXPECT_TRUE(option->isMatch);
    // The catalog part reads the same text.
    EXPECT_EQ(f.app.lookup.currentFilter(), QStringLiteral("match"));
    // No limit is applied to the catalog's part here, so the sum holds as long as the text leaves
    // at most 200 catalog entries.
    EXPECT_EQ(f.ListRows(), int(matches) + f.app.lookup.FilterCount());
}

// Checks the limit with far more matches than it allows: 10040 entries with one in twenty fitting
// give 502, of which the view takes 200.
TEST(ItemInfoReplacements, ManyCatalogMatchesShowTwoHundredRows)
{
    TInventoryWorkloadSizes sizes = ItemInfoInventory();
    sizes.catalogEntries = 10040; // one recommended item of the class in twenty
    Replacements f(sizes);
    f.ShowFor(0);
    // Shows that the limit has something to cut; with fewer than 200 matches the row count below
    // would say nothing about it.
    ASSERT_GE(f.app.lookup.FilterCount(), 500);
    EXPECT_EQ(f.ListRows(), int(f.Options().size()) + 200);
}

// A catalog entry has no measure of its own, so its Replace creates the collection measure and
// puts one exchange for the one area into it. It runs with an unset count and with 3, which must
// give targets of 1 and 3.
TEST(ItemInfoReplacements, ACatalogEntryBecomesAnExchangeInANewCollectionMeasure)
{
    for (const Nullable<int>& count : {Nullable<int>(), Nullable<int>(3)}) {
        SCOPED_TRACE(count ? "count 3" : "count unset");
        Replacements f;
        const TInventoryCatalogEntry entry = f.RecommendedLightingEntry();
        // Writes a known cost into the stored item, so the 12.5 found in the exchange must have
        // been read from the loaded catalog item.
        RewriteInventoryCatalogItem(entry, [](TIBF_AreaItem& item) { item.SetMaterialCost(12.5); });
        f.Shared(2)->SetItemCount(count);
        // Makes sure that the measure found afterwards was created by this Replace.
        ASSERT_TRUE(f.MeasuresTitled(QStringLiteral("Custom Measure")).empty()); // no collection measure yet

        f.ShowFor(2);
        // The row can be worked out only once the popup is open, since CatalogRow counts the
        // popup's options.
        f.popup->DoItemsButtonClick(f.CatalogRow(entry.id), kReplace);

        EXPECT_EQ(f.closed, 1);
        const auto collectors = f.MeasuresTitled(QStringLiteral("Custom Measure"));
        ASSERT_EQ(collectors.size(), 1u);
        EXPECT_EQ(collectors[0]->usage, QStringLiteral("Collection"));
        ASSERT_EQ(collectors[0]->transformations.size(), 1u);
        const TransformationV1& exchange = *collectors[0]->transformations[0];
        EXPECT_EQ(exchange.operation, QStringLiteral("exchange"));
        EXPECT_EQ(exchange.filter->filterHash, f.SharedHash());
        EXPECT_EQ(TryDecodeItem(exchange.actionV1->jsonObject)->Name(), entry.caption);
        EXPECT_EQ(exchange.actionV1->unitItemCost, 12.5);
        EXPECT_EQ(exchange.actionV1->unitInstallationCost, 0);
        EXPECT_EQ(exchange.actionV1->estimatedUnitLifetimeYears, 0);
        ASSERT_EQ(exchange.actionV1->targets.size(), 1u);
        EXPECT_EQ(exchange.actionV1->targets[0]->areaCompareID, f.made.areaIDs[2]);
        // An item whose count is unset stands for one unit, so the target gets 1 and not 0.
        EXPECT_EQ(exchange.actionV1->targets[0]->count, count.value_or(1));
    }
}

// The catalog item is loaded when Replace is pressed. If that fails the user gets one message, the
// popup stays open, and neither the engine's document nor the file's text changes.
TEST(ItemInfoReplacements, ACatalogEntryThatDoesNotLoadWritesNothing)
{
    Replacements f;
    const TInventoryCatalogEntry entry = f.RecommendedLightingEntry();
    // Passing no editing function leaves the entry in the catalog list but makes its item
    // impossible to load.
    RewriteInventoryCatalogItem(entry, nullptr);
    // The engine's document and the file's text are kept separately, because they need not be the
    // same text until the engine has written the file.
    const QString before = qern::dto::WriteDocument(*f.engine.GetMeasures());
    const QString stored = f.made.file->FileMeasures().value_or(QString());
    f.ShowFor(0);
    const int row = f.CatalogRow(entry.id);
    // The row is there although its item cannot be loaded; the failure shows only on Replace.
    ASSERT_GE(row, 0);

    f.popup->DoItemsButtonClick(row, kReplace);

    EXPECT_EQ(f.closed, 0);
    EXPECT_FALSE(f.popup->IsClosed());
    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{TSubControllerItemInfo::kCatalogItemNotLoadedText});
    EXPECT_EQ(qern::dto::WriteDocument(*f.engine.GetMeasures()), before);
    EXPECT_EQ(f.made.file->FileMeasures().value_or(QString()), stored);
}

// The engine's documents are the inventory's, which its leave writes back:
// a Replace whose save fails leaves them and the file's measures as they
// were and the popup open, so Cancel then the leave stores nothing of it,
// and Replace again stores the exchange once.
TEST(ItemInfoReplacements, AFailedReplaceLeavesTheEnginesDocumentsAsTheyWere)
{
    // Both ways out of a failed save are run: trying again and giving up.
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "Replace again" : "Cancel, then the leave");
        Replacements f;
        const TInventoryCatalogEntry entry = f.RecommendedLightingEntry();
        // Without this first write the file could hold the same measures in a different text, and
        // the string comparisons after the failure would differ for no real reason.
        f.engine.UpdateFile(); // the engine's own text of the documents, as a leave writes it
        f.kit.database.ObjectManager()->Flush();
        const Nullable<QString> storedMeasures = f.made.file->FileMeasures();
        f.ShowFor(2);
        const int row = f.CatalogRow(entry.id);
        ASSERT_GE(row, 0);
        f.kit.application.saveAnchorError = QStringLiteral("The data file is in use by another program");
        // The error has to reach the caller; a popup that swallowed it would fail here.
        EXPECT_ANY_THROW(f.popup->DoItemsButtonClick(row, kReplace));
        // Cleared before either way out, since the retry needs a save that works.
        f.kit.application.saveAnchorError.clear();
        EXPECT_FALSE(f.popup->IsClosed());
        EXPECT_EQ(f.made.file->FileMeasures(), storedMeasures);
        EXPECT_EQ(qern::dto::WriteDocument(*f.engine.GetMeasures()), storedMeasures.value_or(QString()));

        if (retry) {
            // The row is looked up again instead of reusing the earlier number, so the retry does
            // not depend on the list having stayed as it was.
            f.popup->DoItemsButtonClick(f.CatalogRow(entry.id), kReplace);
            const auto collectors = f.MeasuresTitled(QStringLiteral("Custom Measure"));
            ASSERT_EQ(collectors.size(), 1u);
            // One measure with one transformation shows that the failed attempt left nothing
            // behind for the retry to double.
            EXPECT_EQ(collectors[0]->transformations.size(), 1u);
            EXPECT_EQ(f.made.file->FileMeasures().value_or(QString()),
                      qern::dto::WriteDocument(*f.engine.GetMeasures()));
        } else {
            f.popup->Cancel();
            f.engine.UpdateFile(); // the inventory's leave
            EXPECT_EQ(f.made.file->FileMeasures(), storedMeasures);
        }
        // The failed attempt must not have reported a close, so both ways end with exactly one.
        EXPECT_EQ(f.closed, 1);
    }
}

// A replacement's target takes the item's count: one that would take the
// file's units past what its figures hold is refused in words, writes
// nothing and leaves the popup open.
TEST(ItemInfoReplacements, AReplacementCopiesTheItemsCountOnlyWhileTheFilesFiguresHoldIt)
{
    Replacements f;
    const TInventoryCatalogEntry entry = f.RecommendedLightingEntry();
    // The item counted as many as the file still holds.
    const qint64 factor = std::max(1, f.Area(2)->AreaCount().value_or(1));
    // The units left are divided by the factor because each item counts once for every area its
    // area stands for: with 1000 units left and a factor of 4 the count grows by 250. The division
    // rounds down, so the file itself stays within the limit.
    const qint64 room = TMeasuresEngine::kLargestFileUnits - f.engine.FileUnits();
    f.Shared(2)->SetItemCount(int(f.Shared(2)->ItemCount().value_or(1) + room / factor));
    // The starting state must be allowed, so that the refusal below comes from the replacement's
    // copied count and not from the item's.
    ASSERT_LE(f.engine.FileUnits(), TMeasuresEngine::kLargestFileUnits);
    const QString before = qern::dto::WriteDocument(*f.engine.GetMeasures());
    f.ShowFor(2);

    f.popup->DoItemsButtonClick(f.CatalogRow(entry.id), kReplace);

    EXPECT_EQ(f.closed, 0);
    EXPECT_FALSE(f.popup->IsClosed());
    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{CountBeyondFileUnitsText()});
    EXPECT_EQ(qern::dto::WriteDocument(*f.engine.GetMeasures()), before);
}

// An edit gives the item a new hash, so the exchange kept under the old hash is no longer its own.
// The open list has to be rebuilt without closing the popup.
TEST(ItemInfoReplacements, AnEditorChangeRebuildsTheOptionsForTheNewHash)
{
    Replacements f;
    TSubControllerItemInfo& popup = f.ShowFor(0);
    ASSERT_TRUE(f.Options().front()->isSame);
    // The name changes but the class does not, so the catalog part is expected to keep this size.
    const int catalogRows = f.app.lookup.FilterCount();

    f.Shared(0)->SetName(QStringLiteral("Renamed"));
    // Setting the name changes just the object. This call is the report on which the popup works
    // out the new hash and builds its options again.
    popup.generatedViewController()->OnBOHadChanged(f.Shared(0)); // as the editor reports an edit

    EXPECT_NE(f.Shared(0)->AreaItemHashID(), f.SharedHash());
    const auto options = f.Options();
    ASSERT_FALSE(options.empty()); // the automatic items still qualify
    for (const TViewModelReplacementTableData* option : options)
        EXPECT_FALSE(option->isSame) << option->title.toStdString();
    EXPECT_EQ(f.ListRows(), int(options.size()) + std::min(200, catalogRows));
}

TEST(ItemInfoReplacements, ScreenshotWithNotesAndTheList)
{
    {
        Replacements f;
        // The inner block ends the fixture and its popup before the registries are reset below.
        // The mapping module is saved first, then both registries are initialized, and the popup
        // is opened last, so that its generated editors find the mapped fields.
        auto* module = NewMappingModule(QStringLiteral("ItemInfo"));
        AddClassMapping(module, f.Shared(0)->ClassIdentifier(),
                        {{QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("string")},
                         {QStringLiteral("Watts"), QStringLiteral("F1"), QStringLiteral("double")},
                         {QStringLiteral("Material Cost"), QStringLiteral("MaterialCost"), QStringLiteral("double")}});
        f.kit.database.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        // Notes belong to a hash and not to one item, so they are stored under the shared hash
        // before the popup opens for it.
        f.AddNote(f.SharedHash(), QStringLiteral("Fixture is yellowed; two lamps out."));
        f.AddNote(f.SharedHash(), QStringLiteral("Customer asks for warmer light."));
        f.ShowFor(0);
        EXPECT_GT(f.ListRows(), 0);
        f.Screenshot(QStringLiteral("inventory_item_info.png"));
    }
    // The registries outlive the fixture; without the reset the mappings made here would reach the
    // tests that run later.
    ResetClassMappingRegistries();
}

TEST(ItemInfoReplacements, AtTheNarrowWindowTheNameAndEveryReplacementReadWhole)
{
    {
        Replacements f;
        auto* module = NewMappingModule(QStringLiteral("ItemInfo"));
        AddClassMapping(module, f.Shared(0)->ClassIdentifier(),
                        {{QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("string")},
                         {QStringLiteral("Watts"), QStringLiteral("F1"), QStringLiteral("double")}});
        f.kit.database.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        const QString name = QStringLiteral("Incandescent A19 60W");
        f.Shared(0)->SetName(name);
        // The hash is brought up to date after the renaming. The popup is then opened with the
        // item's new hash, which is why ShowFor, which uses the shared one, is not used here.
        f.kit.application.UpdateHash(f.Shared(0), true, false);
        f.parent.resize(768, 800); // the window's default size
        f.OpenByHash(f.Shared(0)->AreaItemHashID(), QStringList{f.made.areaIDs[0]}, true);
        f.popup->View()->btnRecommendations()->click();
        ASSERT_GT(f.ListRows(), 0);
        f.Screenshot(QStringLiteral("inventory_item_info_768.png"));

        QLineEdit* nameEditor = nullptr;
        // The editors are generated from the mapping, so the name's editor is found by the text it
        // shows.
        for (QLineEdit* edit : f.popup->View()->layoutGeneratedContent()->findChildren<QLineEdit*>())
            if (edit->text() == name)
                nameEditor = edit;
        ASSERT_NE(nameEditor, nullptr);
        // Room for the text, the frame and the edit's own margins.
        EXPECT_LE(nameEditor->fontMetrics().horizontalAdvance(name) + 12, nameEditor->width());

        // The rows the popup made, then catalog names as long as the real
        // ones, which differ only in their maker.
        TQXListView* list = f.popup->View()->lvItems();
        // Checks the rows now in the list for shortened text. Rows out of view may have no text
        // layout and are passed over, so the count at the end makes sure that something was
        // checked at all.
        const auto expectWhole = [list] {
            (void)list->grab(); // the rows in view get their text layouts
            int laidOut = 0;
            for (int row = 0; row < list->Items().Count(); ++row)
                for (TQXListItemObject* object : list->Items()[row]->ItemList())
                    if (auto* text = dynamic_cast<TQXListItemText*>(object); text && text->TextLayout()) {
                        ++laidOut;
                        EXPECT_FALSE(text->TextLayout()->Shortened()) << text->Text().toStdString();
                    }
            EXPECT_GT(laidOut, 0);
        };
        expectWhole();
        // Puts the rows straight into the view, past the lookup: no options and three catalog
        // names. The first two differ only in their last word, which a shortened text would hide.
        f.popup->View()->ShowReplacementRows(
            RecommendSearchRows({},
                                {QStringLiteral("LED A19 Omnidirectional Lamp 9W 2700K Dimmable Philips"),
                                 QStringLiteral("LED A19 Omnidirectional Lamp 9W 2700K Dimmable Cree"),
                                 QStringLiteral("LED Troffer Retrofit Kit 2x4 40W 4000K Lithonia")}));
        expectWhole();
    }
    ResetClassMappingRegistries();
}

// The kind of option decides which measure receives the exchange: the file's own measure, a new
// copy of the program template, or the collection measure. The exchange itself must look the same
// for all three.
TEST(ItemInfoReplacements, EachKindOfOptionBecomesAnExchangeOfTheItemInItsArea)
{
    struct Case {
        TOrigin origin;
        const char* what;
    };
    for (const Case& c : {Case{TOrigin::fromExistingMeasureAutoItem, "a file measure's automatic item"},
                          Case{TOrigin::fromProgramMeasureAutoItem, "a program template's automatic item"},
                          Case{TOrigin::fromUsedInOtherMeasure, "an item another transformation uses"}}) {
        SCOPED_TRACE(c.what);
        TInventoryWorkloadSizes sizes = ItemInfoInventory();
        sizes.templates = 8; // the second template of the item's class is not in the file
        Replacements f(sizes);
        f.Shared(1)->SetItemCount(2);
        f.ShowFor(1);
        const auto options = f.Options();
        // Takes the first option of the wanted kind. Its place in the options is also its row,
        // since the options stand at the top of the list.
        const auto found = std::find_if(options.begin(), options.end(),
                                        [&c](const auto* option) { return option->itemType == c.origin; });
        ASSERT_NE(found, options.end());
        const TViewModelReplacementTableData& option = **found;
        // Copied before the click, because the option belongs to the popup's list and the Replace
        // closes the popup.
        const QString title = option.title;
        const QString measureID = option.measureID;
        const double unitCost = option.UnitCost;
        const double lifetime = option.LifetimeYears;
        const size_t measures = f.engine.GetMeasures()->items.size();

        f.popup->DoItemsButtonClick(int(found - options.begin()), kReplace);

        EXPECT_EQ(f.closed, 1);
        const Measure* receiver = nullptr;
        switch (c.origin) {
        case TOrigin::fromExistingMeasureAutoItem: receiver = f.engine.GetMeasure(measureID); break;
        case TOrigin::fromProgramMeasureAutoItem:
            ASSERT_EQ(f.engine.GetMeasures()->items.size(), measures + 1); // a copy of the template
            receiver = f.engine.GetMeasures()->items.back().get();
            // The copy must have an id of its own, or the file's measure and the program's
            // template could not be told apart.
            EXPECT_NE(receiver->id, measureID);
            break;
        default:
            ASSERT_EQ(f.MeasuresTitled(QStringLiteral("Custom Measure")).size(), 1u);
            receiver = f.MeasuresTitled(QStringLiteral("Custom Measure"))[0];
            break;
        }
        ASSERT_NE(receiver, nullptr);
        // The new exchange is added at the end, after those the measure may already hold, so it is
        // read from the back.
        const TransformationV1* exchange = receiver->transformations.back().get();
        EXPECT_EQ(exchange->operation, QStringLiteral("exchange"));
        EXPECT_EQ(exchange->filter->filterHash, f.SharedHash());
        EXPECT_EQ(TryDecodeItem(exchange->actionV1->jsonObject)->Name(), title);
        EXPECT_EQ(exchange->actionV1->unitItemCost, unitCost);
        EXPECT_EQ(exchange->actionV1->estimatedUnitLifetimeYears, lifetime);
        // The option supplies cost and lifetime; the price is not taken from it and starts at 0.
        EXPECT_EQ(exchange->actionV1->unitItemPrice, 0);
        ASSERT_EQ(exchange->actionV1->targets.size(), 1u);
        EXPECT_EQ(exchange->actionV1->targets[0]->areaCompareID, f.made.areaIDs[1]);
        EXPECT_EQ(exchange->actionV1->targets[0]->count, 2);
    }
}
