/*
 * Builds a device's entities in memory and saves them through the application's object manager.
 * FillDevice saves the settings first, then hangs all files with their utilities, areas and items
 * on one anchor and saves that once at the end. When the shape asks for documents, the areas also
 * get compare IDs and the items their hashes, and AddDeviceDocuments reads both to build measures,
 * proposals and notes, so that order must stay. Names and numbers come from the loop indexes and
 * repeat from run to run; only the compare IDs are random.
 */
#pragma once

// A device as an assessor's season leaves it: a signed-in user whose first
// synchronization is done, and files of 30 areas x 50 items, each item with a
// few generic columns set. A device with documents has files of 20 areas x
// 20 items, each file with its measures, proposals and notes.

#include "model/ItemTransport.h"
#include "model/LocalDatabase.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/ObjectManager.h"
#include "proposal/MeasuresEngine.h"
#include "shell/app/QXApplication.h"

#include <QUuid>

// The start-up benchmark computes its items counter from these two, so they have to stay the
// default shape: 50 files x 30 x 50 are 75,000 items.
constexpr int kDeviceAreasPerFile = 30;
constexpr int kDeviceItemsPerArea = 50;

struct TDeviceShape {
    int areasPerFile = kDeviceAreasPerFile;
    int itemsPerArea = kDeviceItemsPerArea;
    bool documents = false;
};
// This shape and the next differ only in the documents flag, so the difference between two
// measurements is the cost of the documents. Both have 400 items per file.
constexpr TDeviceShape kDocumentsDeviceShape{20, 20, true};
constexpr TDeviceShape kDocumentsDeviceShapeWithout{20, 20, false};

// A file's documents over its items' hashes: 5 collector measures, each with 4
// exchanges of shared items targeting every area (each with an associated
// item) and 2 additions targeting every third area, 3 proposals holding
// copies of them; notes on items, on the file and on areas.
inline void AddDeviceDocuments(TIBF_File* file)
{
    // Distinct item hashes in the order first met, and one entry per area, at the area's own
    // index. An area without a compare ID adds the text of a null GUID, so the IDs should be set
    // before the call.
    QStringList hashes;
    QStringList areaIDs;
    for (TIBF_Area* area : file->Areas()) {
        areaIDs << qern::GuidToString(area->CompareID().value_or(QUuid()));
        for (TIBF_AreaItem* item : area->AreaItems())
            if (!hashes.contains(item->AreaItemHashID()))
                hashes << item->AreaItemHashID();
    }
    // The item is a temporary that only supplies the text; it never joins the file.
    const auto itemText = [](const QString& name, double watts) {
        TIBF_AreaItem item;
        item.SetName(name);
        item.SetClassIdentifier(QStringLiteral("LIGHTING"));
        item.SetEnergyConsumptionRateElectricity(watts);
        return SerializeAreaItemToString(&item);
    };
    // The target names its area by compare ID, not by pointer or index.
    const auto target = [](TransformationV1* transformation, const QString& areaID, int count) {
        auto entry = std::make_unique<AreaTarget>();
        entry->areaCompareID = areaID;
        entry->count = count;
        entry->usedInProposal = true;
        transformation->actionV1->targets.push_back(std::move(entry));
    };
    TMeasuresEngine engine;
    engine.SetFile(file);
    int shared = 0;
    for (int m = 0; m < 5; ++m) {
        Measure blank;
        blank.title = QStringLiteral("Collector %1").arg(m);
        const QString measureID = engine.AddMeasure(blank, false);
        for (int e = 0; e < 4; ++e) {
            // The counter runs on across the measures, so the 20 exchanges walk through the hashes
            // and wrap round: measure 2, exchange 1 is number 9 and takes index 3 of 6 hashes. The
            // file needs at least one item, as the list's size is the divisor.
            const QString hash = hashes[shared++ % hashes.size()];
            const QString exchangeID
                = engine.AppendExchangeItem(hash, itemText(QStringLiteral("LED %1-%2").arg(m).arg(e), 9), measureID);
            TransformationV1* exchange = engine.GetTransformation(measureID, exchangeID);
            exchange->actionV1->unitItemCost = 20 + e;
            exchange->actionV1->note = QStringLiteral("Replace with LED %1").arg(e);
            // The counts cycle through 1, 2, 3, 4, so 20 areas add up to 50 pieces.
            for (int a = 0; a < areaIDs.size(); ++a)
                target(exchange, areaIDs[a], 1 + a % 4);
            // The associated item is attached by the exchange's ID, so the exchange has to exist
            // first. It gets its own transformation and its own targets.
            const QString associatedID = engine.AppendAssociateItem(
                exchangeID, itemText(QStringLiteral("Sensor %1-%2").arg(m).arg(e), 1), measureID);
            TransformationV1* associated = engine.GetTransformation(measureID, associatedID);
            for (int a = 0; a < areaIDs.size(); ++a)
                target(associated, areaIDs[a], 1);
        }
        for (int d = 0; d < 2; ++d) {
            const QString addID
                = engine.AppendAddItem(itemText(QStringLiteral("Added %1-%2").arg(m).arg(d), 30), measureID);
            TransformationV1* add = engine.GetTransformation(measureID, addID);
            add->actionV1->unitItemCost = 50;
            // With 20 areas these are areas 0, 3, 6 and so on to 18: 7 targets.
            for (int a = 0; a < areaIDs.size(); a += 3)
                target(add, areaIDs[a], 1);
        }
    }
    // Added after the measures have all their targets and costs, since the proposals hold copies
    // of them.
    for (int p = 0; p < 3; ++p)
        engine.AddProposal(QStringLiteral("Proposal %1").arg(p + 1), QString());
    engine.UpdateFile();
    TAreaItemNoteHelper notes;
    for (int n = 0; n < 30; ++n) {
        // 30 notes, 10 with a photo (every third) and 20 with text. They wrap round the hashes, so
        // with 20 hashes note 20 lands on the first item again.
        const QString hash = hashes[n % hashes.size()];
        if (n % 3 == 0)
            notes.AddPhotoNote(hash, QStringLiteral("photo-%1.jpg").arg(n), QStringLiteral("Photo %1").arg(n));
        else
            notes.AddTextNote(hash, QStringLiteral("Note %1 on the fixture by the north wall").arg(n));
    }
    file->SetAreaItemNotes(notes.ToJson());
    TAreaItemNoteHelper fileNotes;
    for (int n = 0; n < 3; ++n)
        fileNotes.AddTextNote(QString(), QStringLiteral("File note %1").arg(n));
    file->SetFileNotes(fileNotes.ToJson());
    TAreaItemNoteHelper areaNotes;
    // Area notes are keyed by compare ID instead of a hash; 20 areas get 5 notes, on areas 0, 4,
    // 8, 12 and 16.
    for (int n = 0; n < areaIDs.size(); n += 4)
        areaNotes.AddTextNote(areaIDs[n], QStringLiteral("Area note %1").arg(n));
    file->SetAreaNotes(areaNotes.ToJson());
}

// Stores the settings row and the files through the application's open database.
inline void FillDevice(TQXApplication& app, int files, const TDeviceShape& shape = {})
{
    auto& om = *app.Database()->ObjectManager();
    auto* settings = new TQXSettings;
    settings->SetUserID(QStringLiteral("bench"));
    settings->SetUsername(QStringLiteral("bench"));
    settings->SetIsUserAndPasswordCorrect(true);
    auto* syncState = new TQXSyncState;
    syncState->SetIsFirstSyncDone(true);
    settings->SetSyncState(syncState);
    settings->SetUserData(new TQXUserData);
    om.Save(settings);
    auto* anchor = new TIBF_UserExtension;
    for (int f = 0; f < files; ++f) {
        auto* file = new TIBF_File;
        file->SetFileID(QStringLiteral("F%1").arg(f));
        file->SetGoogleAddress(QStringLiteral("%1 Main Street").arg(f));
        anchor->TransferFiles().Add(file);
        auto* utility = new TIBF_Utility;
        utility->SetFuelType(QStringLiteral("Electricity"));
        // The link is set on both sides, here and for areas and items below: the child points to
        // its parent and the parent's list holds the child.
        utility->SetFile(file);
        file->Utilities().Add(utility);
        for (int a = 0; a < shape.areasPerFile; ++a) {
            auto* area = new TIBF_Area;
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->SetAreaCount(1 + a % 3);
            if (shape.documents)
                area->SetCompareID(QUuid::createUuid());
            area->SetFile(file);
            file->Areas().Add(area);
            for (int i = 0; i < shape.itemsPerArea; ++i) {
                auto* item = new TIBF_AreaItem;
                // Names and watts repeat after 20 items while the texts below carry the full
                // index, so items within an area still differ. Item 25 is named "Item 5", with
                // count 2, schedule 1000 and 25 watts.
                item->SetName(QStringLiteral("Item %1").arg(i % 20));
                item->SetClassIdentifier(QStringLiteral("LIGHTING"));
                item->SetItemCount(1 + i % 4);
                item->SetOperating_Schedule(double(1000 + i % 5));
                item->SetEnergyConsumptionRateElectricity(20.0 + i % 20);
                for (int n = 1; n <= 5; ++n)
                    item->SetS100(n, QStringLiteral("Text %1 of item %2").arg(n).arg(i));
                for (int n = 1; n <= 5; ++n)
                    item->SetF(n, n * 1.5 + i);
                item->SetArea(area);
                area->AreaItems().Add(item);
                // The documents name the items by their hashes.
                if (shape.documents)
                    item->OnSaving();
            }
        }
        // Runs once the file's areas and items are complete, and before the anchor is saved, so
        // the documents are stored with the file.
        if (shape.documents)
            AddDeviceDocuments(file);
    }
    // The files were only added to the anchor, never saved singly; this one save has to take the
    // whole graph with it.
    om.Save(anchor);
    om.Flush();
}
