#pragma once

// Every popup class of the program, each with an opener that fills it as the
// program does, over a generated file with a catalog and a program library:
// the layout audit opens each at both window sizes, the damaged-document
// walk over documents that do not read. The classes are read from the
// headers under src/, so a popup without an opener is found.

#include "ClassMappingBuilder.h"
#include "components/controls/ComponentFonts.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/SignableDocuments.h"
#include "proposal/ItemsAndOptions.h"
#include "screens/inventory/itempopups/ItemInfoFixture.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "services/ClassMappingHelpers.h"
#include "shell/screenkit/PopupHost.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// An item of the mapped lighting class, as a recommendation's action holds it.
QString MappedItemText();

// The captions of two of the mapped class's editors.
inline const QString kHoursCaption = QStringLiteral("Hours per Year");
inline const QString kDemandCaption = QStringLiteral("Demand [W]");

// The item info popup on an item whose class maps its name to an editor.
struct MappedItemInfo : ItemInfoFixture {
    MappedItemInfo()
    {
        EXPECT_TRUE(app.LoadCatalog());
        auto* module = NewMappingModule(QStringLiteral("ItemInfo"));
        // A lighting class as catalogs map it: the hours and the demand come
        // after the name, the type and the quantity.
        const QString general = QStringLiteral("General");
        AddClassMapping(
            module, Shared(0)->ClassIdentifier(),
            {{QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("string"), general},
             {QStringLiteral("Fixture Type"), QStringLiteral("S100_1"), QStringLiteral("string"), general},
             {QStringLiteral("Quantity"), QStringLiteral("ItemCount"), QStringLiteral("int32"), general},
             {kHoursCaption, QStringLiteral("Operating_Schedule"), QStringLiteral("double"), general},
             {kDemandCaption, QStringLiteral("EnergyConsumptionRateElectricity"), QStringLiteral("double"), general},
             {QStringLiteral("Watts"), QStringLiteral("F1"), QStringLiteral("double"), QStringLiteral("Energy")},
             {QStringLiteral("Material Cost"), QStringLiteral("MaterialCost"), QStringLiteral("double"),
              QStringLiteral("Cost")}});
        kit.database.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        Shared(0)->SetName(QStringLiteral("Incandescent A19"));
    }
    ~MappedItemInfo() { ResetClassMappingRegistries(); }
};

// A generated file with areas, shared items with replacement options,
// photos of the file and of an item, the materials an installation takes
// along, a program library and a catalog, over which each popup is opened as
// its opener in the program fills it.
struct EveryPopupFile : MappedItemInfo {
    std::unique_ptr<TFileItemsAndOptionsForProposal> fileOptions;
    TExistingAndRecommendedDTO existing;
    TSignableDocument document;
    std::unique_ptr<TInventoryPopups> popups;

    EveryPopupFile()
    {
        LoadComponentFonts();
        fileOptions = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), false);
        existing.name = Shared(0)->Name();
        existing.itemHash = SharedHash();
        existing.occurenceAreas = made.areaIDs;
        for (const auto& item : fileOptions->itemsAndOptions)
            if (item->areaItemHash == existing.itemHash)
                existing.optionItem = item.get();
        document.Name = QStringLiteral("Customer Agreement");
        popups = std::make_unique<TInventoryPopups>(kit.Context(), &app.lookup);
        TakePhotos();
        ListMaterials();
    }

    // Two photos of the first shared item and two of the file, which the
    // photo popups list (their files are not there: no preview).
    void TakePhotos()
    {
        for (const auto& [column, hash] :
             {std::pair{TNotesColumn::AreaItemNotes, SharedHash()}, std::pair{TNotesColumn::FileNotes, QString()}}) {
            TAreaItemNoteHelper notes;
            notes.FromJson(NotesColumnText(*made.file, column).value_or(QString()));
            notes.AddPhotoNote(hash, QStringLiteral("0123456789ABCDEF0123456789ABCDEF.jpg"),
                               QStringLiteral("Nameplate"));
            notes.AddPhotoNote(hash, QStringLiteral("FEDCBA9876543210FEDCBA9876543210.jpg"), QStringLiteral("Wiring"));
            WriteNotesDocument(*made.file, column, notes);
        }
    }

    // Two materials in the file's last configuration stage, which the
    // material list shows.
    void ListMaterials()
    {
        auto configuration = JSONModel_FileConfigItems::FromString(made.file->Configuration().value_or(QString()));
        JSONModel_FileConfigItem* stage = configuration->GetEnsuredStage(configuration->GetLastStageID());
        if (!stage->AdditionalMaterials)
            stage->AdditionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
        for (const QString& name :
             {QStringLiteral("High bay mounting chain kit"), QStringLiteral("THHN wire 12 AWG")}) {
            auto material = std::make_unique<JSONModel_AdditionalMaterial>();
            material->Name = name;
            material->Quantity = 12;
            material->Unit = QStringLiteral("pc");
            material->Location = QStringLiteral("Van");
            stage->AdditionalMaterials->Items.push_back(std::move(material));
        }
        made.file->SetConfiguration(configuration->ToString());
        kit.database.ObjectManager()->SaveOrUpdate(made.file);
        kit.database.ObjectManager()->Flush();
    }

    // The first exchange of the first collector measure: (measure id, transformation id).
    std::pair<QString, QString> FirstExchange() const
    {
        for (const auto& measure : engine.GetMeasures()->items)
            for (const auto& transformation : measure->transformations)
                if (transformation->operation == QStringLiteral("exchange"))
                    return {measure->id, transformation->id};
        return {};
    }
};

struct TPopupOpener {
    const char* className;
    const char* scene;
    std::function<TPopupPtr<TPopupHost>(EveryPopupFile&)> make;
};

// Every popup class of the program, read from its headers.
QStringList PopupClassesInSource();
// One opener per popup class: the popup in the state its opener gives it.
const std::vector<TPopupOpener>& PopupOpeners();
// The opener's popup presented over f's page, its first events handled;
// onClose hears its close (nothing heard when empty). Null when the opener
// made none.
TPopupPtr<TPopupHost> PresentedPopup(const TPopupOpener& opener, EveryPopupFile& f,
                                     TPopupHost::TNotifyEvent onClose = {});

namespace qern::orm {
class TObjectManager;
}

// Every row of every table, as text, tables and rows in a fixed order.
QString StoredRows(qern::orm::TObjectManager& om);
