#pragma once

// The item info popup over a real parent on a generated file: by default
// three areas holding the shared item "Item 0" (one content hash) beside one
// item of their own, one collector measure whose exchanges filter on the
// shared hash and target every area, a small program library and catalog.
// The popup works on this fixture's measures engine, as the inventory screen
// hands it its own. Screenshots go to $QERN_SCREENSHOTS when set.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/itempopups/SubViewFrmItemInfo.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

inline TInventoryWorkloadSizes ItemInfoInventory()
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = 3;
    sizes.itemsPerArea = 2;
    sizes.sharedItemsPerArea = 1;
    sizes.collectorMeasures = 1;
    sizes.exchangesPerMeasure = 1;
    sizes.addsPerMeasure = 1;
    sizes.proposals = 0;
    sizes.templates = 4;
    sizes.autoItemsPerTemplate = 2;
    sizes.catalogEntries = 40;
    return sizes;
}

struct ItemInfoFixture {
    TScreenTestContext kit;
    TFakeInventoryScreenApplication app;
    TInventoryWorkload made;
    TMeasuresEngine engine;
    QWidget parent;
    TPopupPtr<TSubControllerItemInfo> popup;
    std::unique_ptr<TAreaItemWithOptions> withOptions;
    int closed = 0;

    explicit ItemInfoFixture(const TInventoryWorkloadSizes& sizes = ItemInfoInventory())
        : made(GenerateInventoryWorkload(sizes, kit.application))
    {
        kit.application.hashOnUpdate = true;
        kit.application.userFullname = QStringLiteral("Pat Assessor");
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        kit.application.currentFileType = sizes.fileType;
        engine.SetFile(made.file);
        parent.resize(1024, 700);
        parent.show();
    }

    TIBF_Area* Area(int index) const { return made.file->Areas()[index]; }
    TIBF_AreaItem* Shared(int area) const { return Area(area)->AreaItems()[0]; }
    QString SharedHash() const { return made.sharedHashes.value(0); }

    TSubControllerItemInfo& Make()
    {
        popup = MakePopup<TSubControllerItemInfo>(kit.Context(), app);
        popup->dto().measureEngine = &engine;
        popup->OnClose = [this](TPopupHost*) { ++closed; };
        return *popup;
    }
    // As the all-items list opens it: by hash, for the given areas.
    TSubControllerItemInfo& OpenByHash(const QString& hash, const QStringList& areaIDs, bool allowReplace = false)
    {
        Make();
        popup->dto().areaItemHash = hash;
        popup->dto().areaIDs = areaIDs;
        popup->dto().isAllowRecommendation = allowReplace;
        popup->Present(&parent);
        return *popup;
    }
    // As the add-items list opens it: with the item and its options in the area.
    TSubControllerItemInfo& OpenWithOptions(int area)
    {
        Make();
        withOptions = std::make_unique<TAreaItemWithOptions>();
        withOptions->areaItem = Shared(area);
        withOptions->itemHash = Shared(area)->AreaItemHashID();
        withOptions->areaID = made.areaIDs[area];
        popup->dto().aiWithOptions = withOptions.get();
        popup->dto().areaIDs = QStringList{made.areaIDs[area]};
        popup->Present(&parent);
        return *popup;
    }

    // The exchanges of the collector measures (hash mode, from the workload).
    std::vector<const TransformationV1*> Exchanges() const
    {
        std::vector<const TransformationV1*> found;
        for (const auto& measure : engine.GetMeasures()->items)
            for (const auto& transformation : measure->transformations)
                if (transformation->operation == QStringLiteral("exchange"))
                    found.push_back(transformation.get());
        return found;
    }
    static QStringList TargetAreas(const TransformationV1& transformation)
    {
        QStringList areas;
        for (const auto& target : transformation.actionV1->targets)
            areas << target->areaCompareID;
        return areas;
    }
    // The text notes the file holds for the hash.
    QStringList NotesFor(const QString& hash) const
    {
        TAreaItemNoteHelper helper;
        helper.FromJson(made.file->AreaItemNotes().value_or(QString()));
        QStringList texts;
        for (TAreaItemTextNote* note : helper.GetTextNotesForHash(hash))
            texts << note->Text;
        return texts;
    }
    void AddNote(const QString& hash, const QString& text)
    {
        TAreaItemNoteHelper helper;
        helper.FromJson(made.file->AreaItemNotes().value_or(QString()));
        helper.AddTextNote(hash, text);
        made.file->SetAreaItemNotes(helper.ToJson());
    }

    void Screenshot(const QString& name)
    {
        const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QApplication::processEvents();
        parent.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
    }
};
