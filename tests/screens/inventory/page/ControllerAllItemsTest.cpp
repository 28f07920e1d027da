// The all-items page of the inventory screen's controller on a generated
// inventory: the four list kinds the switches choose, the text filter, and
// the progress of installation and inspection files against what the file
// services and the engine count.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/lists/AllItemsEngineSources.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "services/FileStates.h"
#include "services/UniqueAreas.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TInventoryWorkloadSizes SmallInventory(TEnumFileType fileType)
{
    TInventoryWorkloadSizes sizes;
    sizes.fileType = fileType;
    sizes.areas = 6;
    sizes.itemsPerArea = 4;
    sizes.sharedItemsPerArea = 2;
    sizes.collectorMeasures = 2;
    sizes.proposals = 1;
    sizes.templates = 2;
    sizes.catalogEntries = 10;
    return sizes;
}

struct Fixture {
    TScreenTestContext kit;
    TFakeListViewDisplayView view;
    TFakeInventoryScreenApplication app;
    TFakeInventoryPopupFactory popups;
    TInventoryWorkload made;
    std::unique_ptr<TControllerListViewDisplay> controller;

    explicit Fixture(TEnumFileType fileType = TEnumFileType::SiteAssessmentData)
        : made(GenerateInventoryWorkload(SmallInventory(fileType), kit.application))
    {
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = fileType;
        kit.application.lastFileStageID = made.lastStageID;
        controller = std::make_unique<TControllerListViewDisplay>(view, kit.Context(), app, popups);
        controller->PrepareView();
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    void Switch(TAllItemsSwitch which, bool checked)
    {
        view.switches[which] = checked;
        controller->DoAllItemsSwitchChanged(which, checked);
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const TAllItemsRow& row : view.allItems.rows)
            texts << row.text;
        return texts;
    }
};

QString PercentText(qint64 done, qint64 total)
{
    return QString::number(total == 0 ? 100.0 : double(done) / total * 100.0, 'f', 2);
}

} // namespace

TEST(ControllerAllItems, TheSwitchesChooseTheListKind)
{
    Fixture f;
    // Existing items: one row per distinct item, a Replace button as the program recommends.
    EXPECT_EQ(f.view.allItems.kind, TAllItemsListKind::existing);
    EXPECT_EQ(f.view.allItems.rows.size(), size_t(f.made.distinctHashCount));
    EXPECT_EQ(f.view.allItems.countText, QStringLiteral("%1 Items").arg(f.made.distinctHashCount));
    EXPECT_FALSE(f.view.allItems.emptyVisible);
    QSet<QString> names;
    for (const TAllItemsRow& row : f.view.allItems.rows) {
        names.insert(row.text);
        ASSERT_TRUE(row.buttonRight);
        EXPECT_TRUE(row.buttonRight->visible);
    }
    EXPECT_EQ(names.size(), f.made.distinctHashCount);
    for (const auto& dto : f.controller->existingAndRecommendedDTOs()->items)
        EXPECT_TRUE(f.controller->HasDTOForHash(dto->itemHash));

    // Combined: each shared item with options is followed by its recommendations.
    f.Switch(TAllItemsSwitch::swAllShowRecommended, true);
    EXPECT_EQ(f.view.allItems.kind, TAllItemsListKind::combined);
    const auto& dtos = f.controller->existingAndRecommendedDTOs()->items;
    ASSERT_GT(dtos.size(), size_t(f.made.distinctHashCount));
    ASSERT_EQ(f.view.allItems.rows.size(), dtos.size());
    EXPECT_TRUE(dtos[0]->isExistingItem);
    EXPECT_TRUE(dtos[0]->hasRecommendation);
    EXPECT_EQ(f.view.allItems.rows[0].det1, QStringLiteral("Existing item"));
    EXPECT_FALSE(dtos[1]->isExistingItem);
    EXPECT_EQ(f.view.allItems.rows[0].background.color, 0xFF6CD468u);
    int existing = 0;
    for (const auto& dto : dtos)
        existing += dto->isExistingItem ? 1 : 0;
    EXPECT_EQ(existing, f.made.distinctHashCount);

    // Recommended only: one row per transformation, the list keeps its set-up.
    f.Switch(TAllItemsSwitch::swAllShowExisting, false);
    EXPECT_EQ(f.view.allItems.kind, TAllItemsListKind::recommended);
    EXPECT_FALSE(f.view.allItems.setupButtons);
    ASSERT_NE(f.controller->fileTransformationItems(), nullptr);
    EXPECT_EQ(f.view.allItems.rows.size(), f.controller->fileTransformationItems()->items.size());
    EXPECT_FALSE(f.view.allItems.rows.empty());

    // Both off: the existing list, the switches left as they are.
    f.Switch(TAllItemsSwitch::swAllShowRecommended, false);
    EXPECT_EQ(f.view.allItems.kind, TAllItemsListKind::existing);
    EXPECT_EQ(f.view.allItems.rows.size(), size_t(f.made.distinctHashCount));
    EXPECT_FALSE(f.controller->SwitchChecked(TAllItemsSwitch::swAllShowExisting));
    EXPECT_FALSE(f.controller->SwitchChecked(TAllItemsSwitch::swAllShowRecommended));
    EXPECT_FALSE(f.view.switches[TAllItemsSwitch::swAllShowExisting]);

    // By area: the areas, with the other switches disabled.
    f.Switch(TAllItemsSwitch::swAllShowArea, true);
    EXPECT_EQ(f.view.allItems.kind, TAllItemsListKind::byArea);
    EXPECT_FALSE(f.view.existingAndRecommendedEnabled);
    ASSERT_EQ(f.view.allItems.rows.size(), size_t(f.made.areaCount));
    EXPECT_EQ(f.view.allItems.rows[1].text, QStringLiteral("Area 1"));
    EXPECT_EQ(f.view.allItems.rows[1].buttonLeft->text, QStringLiteral("2x"));
    EXPECT_EQ(f.view.allItems.rows[1].buttonMiddleLeft->foregroundGlyph, QStringLiteral("10")); // 2 + 3 + 4 + 1

    // A refresh of the by-area list leaves the item rows until the area switch is off again.
    f.controller->RefreshAllItems();
    EXPECT_EQ(f.controller->existingAndRecommendedDTOs(), nullptr);
    EXPECT_EQ(f.view.allItems.rows.size(), size_t(f.made.areaCount));
    f.Switch(TAllItemsSwitch::swAllShowArea, false);
    ASSERT_NE(f.controller->existingAndRecommendedDTOs(), nullptr);
    EXPECT_EQ(f.view.allItems.rows.size(), size_t(f.made.distinctHashCount));
}

TEST(ControllerAllItems, TheFilterNarrowsTheListAndADeletedAreaIsNotListed)
{
    Fixture f;
    f.view.searchText = QStringLiteral("AREA 5");
    f.controller->DoSearchChange();
    EXPECT_EQ(f.view.allItems.countText, QStringLiteral("2 Items"));
    QStringList texts = f.Texts();
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Item 2 of Area 5"), QStringLiteral("Item 3 of Area 5")}));
    // Tags are indices in the filtered lookup.
    EXPECT_EQ(f.view.allItems.rows[1].tag, 1);
    f.view.searchText = QStringLiteral("no such item");
    f.controller->DoSearchChange();
    EXPECT_EQ(f.view.allItems.countText, QStringLiteral("0 Items"));
    EXPECT_FALSE(f.view.allItems.emptyVisible);

    // A refresh empties the filter; a deleted area leaves the by-area list.
    f.view.searchText.clear();
    JSONModel_AreaHistoryItems history;
    history.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    history.GetEnsuredStage(f.made.lastStageID);
    f.made.file->Areas()[3]->SetHistory(history.ToString());
    f.Switch(TAllItemsSwitch::swAllShowArea, true);
    EXPECT_EQ(f.view.allItems.rows.size(), size_t(f.made.areaCount - 1));
    EXPECT_FALSE(f.Texts().contains(QStringLiteral("Area 3")));
}

TEST(ControllerAllItems, ItemProgressCountsEachHashAsTheFileServicesDo)
{
    Fixture f(TEnumFileType::InstallationDataNoTransformations);
    EXPECT_EQ(f.view.allItems.kind, TAllItemsListKind::existing);
    qint64 done = 0, total = 0;
    GetFileProgressCounts(f.made.file, done, total);
    ASSERT_GT(done, 0);
    ASSERT_LT(done, total);
    EXPECT_EQ(f.view.allItems.progressText,
              QStringLiteral("%1 / %2\r\n (%3% complete)").arg(done).arg(total).arg(PercentText(done, total)));

    // Each row's share equals the one-hash count; no Replace button in such a file.
    const auto& dtos = f.controller->existingAndRecommendedDTOs()->items;
    ASSERT_EQ(f.view.allItems.rows.size(), dtos.size());
    int finished = 0;
    for (size_t i = 0; i < dtos.size(); ++i) {
        GetHashItemProgressCounts(f.made.file, dtos[i]->itemHash, done, total);
        finished += done == total ? 1 : 0;
        EXPECT_EQ(f.view.allItems.rows[i].det1,
                  QStringLiteral("Recommended item (%1% installed)").arg(PercentText(done, total)));
        EXPECT_FALSE(f.view.allItems.rows[i].buttonRight);
    }
    ASSERT_GT(finished, 0);

    // The hide box drops the finished hashes; the count keeps them.
    f.view.hideCompleted = true;
    f.controller->DoHideCompletedChange();
    EXPECT_EQ(f.view.allItems.rows.size(), dtos.size() - size_t(finished));
    EXPECT_EQ(f.view.allItems.countText, QStringLiteral("%1 Items").arg(dtos.size()));

    // By area: the same file counts per area, and the label stays the file's.
    f.Switch(TAllItemsSwitch::swAllShowArea, true);
    f.view.hideCompleted = false;
    f.controller->DoHideCompletedChange();
    ASSERT_EQ(f.view.allItems.rows.size(), size_t(f.made.areaCount));
    for (const TAllItemsRow& row : f.view.allItems.rows)
        EXPECT_TRUE(row.det1 && row.det1->startsWith(QStringLiteral("Recommended items (")));
}

TEST(ControllerAllItems, RecommendationProgressFollowsTheEnginesTargets)
{
    Fixture f(TEnumFileType::InstallationData);
    EXPECT_EQ(f.view.allItems.kind, TAllItemsListKind::combined);
    TMeasuresEngine* engine = f.controller->measureEngine();
    qint64 installed = 0, total = 0;
    engine->CollectInstallationProgressForFile(false, QString(), installed, total);
    ASSERT_GT(total, 0);
    EXPECT_EQ(f.view.allItems.progressText, QStringLiteral("0 / %1\r\n (0.00% complete)").arg(total));

    // Every target of the first collector's first transformation installed.
    Measure* collector = engine->GetCollectorMeasures()[0];
    TransformationV1* first = collector->transformations[0].get();
    for (const auto& target : first->actionV1->targets)
        target->availableIndicator = 1;
    engine->CollectInstallationProgressForFile(false, QString(), installed, total);
    f.controller->DoSearchChange();
    EXPECT_EQ(
        f.view.allItems.progressText,
        QStringLiteral("%1 / %2\r\n (%3% complete)").arg(installed).arg(total).arg(PercentText(installed, total)));
    int fullyInstalled = 0;
    for (const TAllItemsRow& row : f.view.allItems.rows)
        if (row.det1 == QStringLiteral("Recommended item (100.00% installed)")) {
            ++fullyInstalled;
            EXPECT_EQ(row.background.color & 0xFFFFFF, 0x6CD468u);
        }
    EXPECT_EQ(fullyInstalled, 1);

    // The hide box keeps the rows with work left: no fully installed row stays.
    f.view.hideCompleted = true;
    f.controller->DoHideCompletedChange();
    for (const TAllItemsRow& row : f.view.allItems.rows)
        EXPECT_NE(row.det1, QStringLiteral("Recommended item (100.00% installed)"));
}

namespace {

// The sources as they were: every area's options asked for on their own.
class TPerAreaSources : public TAllItemsEngineSources {
public:
    TPerAreaSources(TMeasuresEngine* engine, TIBF_File* file, TEnumFileType fileType, int lastStageID)
        : TAllItemsEngineSources(engine, file, fileType, lastStageID), m_engine(engine)
    { }
    std::unique_ptr<TAreaItemsAndOptions> AreaOptions(TIBF_Area* area) override
    {
        return m_engine->CollectItemsAndReplacementOptionsForArea(qern::GuidToString(*area->CompareID()), false,
                                                                  QString());
    }

private:
    TMeasuresEngine* m_engine;
};

QStringList RowSignatures(const TAllItemsList& list)
{
    QStringList lines;
    for (const TAllItemsRow& row : list.rows)
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(row.text, row.det1.value_or(QStringLiteral("-")))
                     .arg(row.background.color, 0, 16)
                     .arg(row.buttonLeft ? row.buttonLeft->text : QString())
                     .arg(row.buttonMiddleLeft ? row.buttonMiddleLeft->text : QString());
    return lines;
}

// Per entry of the view, each exchange's associated items (transformation
// and count), as the view lists them.
QStringList AssociatedSignature(const TAreaItemsAndOptions& view)
{
    QStringList lines;
    for (const auto& entry : view.itemsAndOptions)
        for (const auto& option : entry->optionalReplacements) {
            QString line
                = option->responsibleMeasureID + QLatin1Char('/') + option->transformationID + QLatin1Char(':');
            for (const auto& associated : option->associatedItems)
                line += QStringLiteral(" %1/%2").arg(associated->transformationID).arg(associated->count);
            lines << line;
        }
    return lines;
}

// The same found by walking: the targets in the view's area of every
// transformation the engine finds accompanying each exchange.
QStringList WalkedAssociatedSignature(const TMeasuresEngine& engine, const TAreaItemsAndOptions& view)
{
    QStringList lines;
    for (const auto& entry : view.itemsAndOptions)
        for (const auto& option : entry->optionalReplacements) {
            QString line
                = option->responsibleMeasureID + QLatin1Char('/') + option->transformationID + QLatin1Char(':');
            if (option->itemType == TProposalViewItemType::exchanged)
                for (TransformationV1* companion :
                     engine.FindAssociatedItems(option->responsibleMeasureID, option->transformationID, view.areaID))
                    if (companion->actionV1)
                        for (const auto& target : companion->actionV1->targets)
                            if (target->areaCompareID == view.areaID)
                                line += QStringLiteral(" %1/%2").arg(companion->id).arg(target->count);
            lines << line;
        }
    return lines;
}

// Gives the first exchange a second associated item in the first two areas,
// takes the area at position 3 from its first associated item, and gives the
// last area the id of the one before it.
void VaryTheCompanions(TMeasuresEngine& engine, TInventoryWorkload& made)
{
    Measure* measure = engine.GetCollectorMeasures().at(0);
    const TransformationV1& exchange = *measure->transformations.at(0);
    TransformationV1& first = *engine.FindAssociatedItems(measure->id, exchange.id, QString()).at(0);
    std::erase_if(first.actionV1->targets,
                  [&](const auto& target) { return target->areaCompareID == made.areaIDs.at(3); });
    const QString secondID = engine.AppendAssociateItem(exchange.id, first.actionV1->jsonObject, measure->id);
    TransformationV1* second = engine.GetTransformation(measure->id, secondID);
    for (int a = 0; a < 2; ++a) {
        auto target = std::make_unique<AreaTarget>();
        target->areaCompareID = made.areaIDs.at(a);
        target->count = 2 + a;
        second->actionV1->targets.push_back(std::move(target));
    }
    const auto areas = made.file->Areas();
    areas.At(areas.Count() - 1)->SetCompareID(areas.At(areas.Count() - 2)->CompareID());
}

// The tint of each by-area row with recommendation progress, each area
// counting its items with options and of them those whose first option's
// transformation has its last target of the area installed, found by
// walking the transformation's targets.
QList<TAlphaColor> WalkedProgressTints(TMeasuresEngine& engine, const TItemLookup<TIBF_Area>& lookup)
{
    QList<TAlphaColor> tints;
    bool alternation = true;
    const auto areas = lookup.FilteredList();
    for (qsizetype index = 0; index < areas.count(); ++index) {
        const QString areaID = qern::GuidToString(*areas[index].object->CompareID());
        TProgressCounts counts;
        const auto view = engine.CollectItemsAndReplacementOptionsForArea(areaID, false, QString());
        for (const auto& entry : view->itemsAndOptions) {
            if (entry->optionalReplacements.empty())
                continue;
            ++counts.total;
            const TOptionalReplacement& first = *entry->optionalReplacements.front();
            const AreaTarget* last = nullptr;
            if (const TransformationV1* t
                = engine.GetTransformation(first.responsibleMeasureID, first.transformationID))
                for (const auto& target : t->actionV1->targets)
                    if (target->areaCompareID == areaID)
                        last = target.get();
            counts.done += last && last->availableIndicator > 0 ? 1 : 0;
        }
        tints << RowTint(TRowTintRule::progress, {true, 0, false, counts.done > 0, counts.done == counts.total, false},
                         alternation);
    }
    return tints;
}

} // namespace

// The by-area list with progress shows the same rows whether the areas'
// options come from one index for the whole fill or are collected per area,
// with part of the recommendations installed and with the hide box on. The
// views the fill reads list the associated items walking every companion's
// targets finds: with several for one exchange, an area none of an
// exchange's companions names, and two areas sharing an id. Each area's
// progress takes the last target of the area in a transformation, as
// walking its targets finds it.
TEST(ControllerAllItems, ByAreaProgressRowsMatchTheOptionsCollectedPerArea)
{
    for (const TEnumFileType fileType :
         {TEnumFileType::InstallationData, TEnumFileType::InstallationDataNoTransformations}) {
        SCOPED_TRACE(int(fileType));
        Fixture f(fileType);
        TMeasuresEngine* engine = f.controller->measureEngine();
        if (!engine->GetCollectorMeasures().empty()) {
            auto& targets = engine->GetCollectorMeasures()[0]->transformations[0]->actionV1->targets;
            for (const auto& target : targets)
                target->availableIndicator = 1;
            // A later target of the first area, not installed: the area counts its last.
            auto later = std::make_unique<AreaTarget>();
            later->areaCompareID = f.made.areaIDs.at(0);
            later->count = 1;
            targets.push_back(std::move(later));
            VaryTheCompanions(*engine, f.made);
        }
        TAllItemsModes modes;
        modes.recommendationProgress = fileType == TEnumFileType::InstallationData;
        modes.itemProgress = !modes.recommendationProgress;
        for (const bool hide : {false, true}) {
            modes.hideCompleted = hide;
            TAllItemsEngineSources indexed(engine, f.made.file, fileType, f.made.lastStageID);
            TPerAreaSources perArea(engine, f.made.file, fileType, f.made.lastStageID);
            const TAllItemsList expected
                = FillAllItemsByArea(*f.controller->itemLookupAllAreas(), QString(), modes, perArea);
            const TAllItemsList actual
                = FillAllItemsByArea(*f.controller->itemLookupAllAreas(), QString(), modes, indexed);
            if (!hide)
                EXPECT_EQ(expected.rows.size(), size_t(f.made.areaCount));
            EXPECT_EQ(RowSignatures(actual), RowSignatures(expected));
            EXPECT_EQ(actual.progressText, expected.progressText);
            if (modes.recommendationProgress && !hide) {
                QList<TAlphaColor> tints;
                for (const TAllItemsRow& row : actual.rows)
                    tints << row.background.color;
                EXPECT_EQ(tints, WalkedProgressTints(*engine, *f.controller->itemLookupAllAreas()));
            }
        }

        TAllItemsEngineSources sources(engine, f.made.file, fileType, f.made.lastStageID);
        int withSeveral = 0;
        int exchangesWithout = 0;
        for (TIBF_Area* area : f.made.file->Areas()) {
            const std::unique_ptr<TAreaItemsAndOptions> view = sources.AreaOptions(area);
            SCOPED_TRACE(view->areaID.toStdString());
            EXPECT_EQ(AssociatedSignature(*view), WalkedAssociatedSignature(*engine, *view));
            for (const auto& entry : view->itemsAndOptions)
                for (const auto& option : entry->optionalReplacements) {
                    withSeveral += option->associatedItems.size() > 1 ? 1 : 0;
                    exchangesWithout
                        += option->itemType == TProposalViewItemType::exchanged && option->associatedItems.empty();
                }
        }
        if (modes.recommendationProgress) {
            EXPECT_GT(withSeveral, 0);
            EXPECT_GT(exchangesWithout, 0);
        }
    }
}
