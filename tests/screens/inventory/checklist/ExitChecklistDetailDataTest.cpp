// The exit checklist's "Missing Detail Data" on a generated file whose
// program requires a label on lighting items: the failing item's row, and
// what an item info popup opened from it (a stand-in here) leaves behind:
// a fixed item loses its row, and a changed hash reaches the file's measures.

#include "ClassMappingBuilder.h"
#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/checklist/SubControllerExitCheckList.h"
#include "screens/inventory/checklist/SubViewFrmExitChecklist.h"
#include "screens/inventory/itempopups/RecommendedInfoResult.h"
#include "screens/inventory/popups/InventoryPopupFactory.h"
#include "services/AreaItemPermissions.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The program's rule: a lighting item's Label must read "ok".
const char* const kLabelIsOk = R"({"_operator":"==","_operand1":{"_type":"variable","_variable":"Label"},)"
                               R"("_operand2":{"_type":"literal","_literal":"ok"}})";

// Marks a request whose item cannot be found: CreateItemInfo puts it into the copy it hands the
// popup, and AfterPresent raises on it. It must differ from each hash the generator gives out.
const QString kMissingHash = QStringLiteral("HASH-OF-NO-ITEM");

// Stands in for the item info popup: Done labels the items and, when asked,
// gives them a new hash and moves it in the opener's engine as the real one does.
class TFakeItemInfo : public TPopupHost {
public:
    // The request is copied into the popup, so it stays usable when Done runs long after the
    // factory call returned. An empty newHash means the items keep their hash.
    TFakeItemInfo(const TSubControllerItemInfoDTO& request, TIBF_File* file, QString newHash)
        : TPopupHost(TPopupCoverAction::Done), m_request(request), m_file(file), m_newHash(std::move(newHash))
    { }
    QWidget* CreateFrame(QWidget* cover) override
    {
        // The cover is the frame's parent, so Qt deletes the frame and its button along with the
        // cover.
        auto* frame = new QWidget(cover);
        m_done = new QPushButton(QStringLiteral("Done"), frame);
        ConnectButtons(m_done, nullptr);
        return frame;
    }
    // As the real one when it finds no item: the cover is up when it raises.
    void AfterPresent() override
    {
        // Raising here rather than in the constructor leaves the opener with a popup already on
        // screen, which it has to take down itself.
        if (m_request.areaItemHash == kMissingHash)
            throw qern::Exception(QStringLiteral("Item info: item not found"));
    }
    // Changes the file's items first and the engine second. It writes nothing to the database;
    // saving is left to the checklist that opened the popup.
    bool DoDone() override
    {
        // A shared item has one copy per area under the same hash, so with three areas Item 0 is
        // met three times. Stopping at the first match would leave two copies without a label.
        for (TIBF_Area* area : m_file->Areas())
            for (TIBF_AreaItem* item : area->AreaItems())
                if (item->AreaItemHashID() == m_request.areaItemHash) {
                    // S8000_1 is the property that Mapped() ties to Label, so this value is the
                    // one the program's rule compares with "ok".
                    item->SetS8000_1(QStringLiteral("ok"));
                    if (!m_newHash.isEmpty())
                        item->SetAreaItemHashID(m_newHash);
                }
        // The measures refer to items by hash as well, so changing the items alone would leave
        // them pointing at the old one. The engine belongs to the opener and is reached through
        // the request's pointer, so the opener sees the change.
        if (!m_newHash.isEmpty())
            m_request.measureEngine->ChangeHashInAllTransformations(m_request.areaItemHash, m_newHash);
        return true;
    }
    // Public so that a test can click it. It is null until CreateFrame has run.
    QPushButton* m_done = nullptr;

private:
    TSubControllerItemInfoDTO m_request;
    TIBF_File* m_file;
    QString m_newHash;
};

// Stands in for the recommended info popup: Done labels the item in its text
// and notes the check.
class TFakeRecommendedInfo : public TPopupHost, public IRecommendedInfoResult {
public:
    // The result starts as a copy of the request, so the measure and transformation ids go back
    // unchanged and tell the opener which transformation to write to.
    explicit TFakeRecommendedInfo(const TAutomationDataRecommended& request)
        : TPopupHost(TPopupCoverAction::Done), m_result(request)
    { }
    QWidget* CreateFrame(QWidget* cover) override
    {
        auto* frame = new QWidget(cover);
        m_done = new QPushButton(QStringLiteral("Done"), frame);
        ConnectButtons(m_done, nullptr);
        return frame;
    }
    bool DoDone() override
    {
        // The recommended item exists here as text: it is read into a temporary item, labelled and
        // written back to text. No item of the file is touched.
        auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(m_result.jsonString);
        item->SetS8000_1(QStringLiteral("ok"));
        m_result.jsonString = SerializeAreaItemToString(item.get());
        m_result.note = QStringLiteral("checked");
        return true;
    }
    // Gives a reference into the popup, so a caller that needs the text after the popup is freed
    // must copy it first.
    const TAutomationDataRecommended& RecommendedInfoResult() const override { return m_result; }
    QPushButton* m_done = nullptr;

private:
    TAutomationDataRecommended m_result;
};

// Records what the checklist asks for and keeps plain pointers to the popups it makes. The
// returned TPopupPtr owns the popup, so last and lastRecommended may be used just until the
// checklist frees it.
struct FakePopups : IInventoryPopupFactory {
    TIBF_File* file = nullptr;
    // Copied into the popup when it is made, so a test must set it before clicking the row's
    // button.
    QString newHash;
    bool itemMissing = false; // the item info finds no item
    std::vector<TSubControllerItemInfoDTO> requests;
    TFakeItemInfo* last = nullptr;
    std::vector<TAutomationDataRecommended> recommendedRequests;
    TFakeRecommendedInfo* lastRecommended = nullptr;

    TPopupPtr<TPopupHost> CreateRecommendedInfo(const TAutomationDataRecommended& request) override
    {
        recommendedRequests.push_back(request);
        auto popup = MakePopup<TFakeRecommendedInfo>(request);
        lastRecommended = popup.get();
        return popup;
    }

    TPopupPtr<TPopupHost> CreateItemInfo(const TSubControllerItemInfoDTO& request) override
    {
        // The request is stored before the hash is swapped, so the tests see what the checklist
        // sent even when itemMissing is set.
        requests.push_back(request);
        TSubControllerItemInfoDTO changed = request;
        if (itemMissing)
            changed.areaItemHash = kMissingHash;
        auto popup = MakePopup<TFakeItemInfo>(changed, file, newHash);
        last = popup.get();
        return popup;
    }
};

// Resets the class mappings after the context is gone (declared before it).
struct MappingGuard {
    ~MappingGuard() { ResetClassMappingRegistries(); }
};

// A small file with one existing lighting item: Lighting is among the two shared classes, so all
// areas hold copies of the same item and the label rule fails for one item, not three. The single
// collector measure supplies the transformations whose hashes and recommended items the tests look
// at.
TInventoryWorkloadSizes Sizes()
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = 3;
    sizes.itemsPerArea = 4; // Lighting and Motors shared, Pumps and Windows per area
    sizes.sharedItemsPerArea = 2;
    sizes.collectorMeasures = 1;
    sizes.exchangesPerMeasure = 1;
    sizes.addsPerMeasure = 1;
    sizes.proposals = 0;
    sizes.templates = 4;
    sizes.autoItemsPerTemplate = 0;
    sizes.catalogEntries = 4;
    return sizes;
}

// The order of the members matters. They are destroyed in reverse, so the popup goes first, while
// the factory, parent, permissions and context it was given still exist, and the guard resets the
// mappings last.
struct DetailData {
    MappingGuard guard;
    TScreenTestContext kit;
    TAreaItemPermissions permissions;
    TInventoryWorkload made;
    FakePopups popups;
    QWidget parent;
    TPopupPtr<TSubControllerExitCheckList> popup;

    // Mapped() runs in the initialiser list and uses kit, which works because kit is declared
    // before made. The argument decides whether the label rule also covers recommended items;
    // existing items are checked either way.
    explicit DetailData(bool validateRecommended = false) : made(Mapped())
    {
        kit.selection.file = made.file;
        kit.application.currentFile = made.file;
        made.program->SetClassIdentifiers(QStringLiteral(R"({"items":["Lighting"]})"));
        // %1 becomes true or false and %2 the label rule. With the default argument the text reads
        // "validateOnExisting":true,"validateOnRecommended":false, followed by the rule.
        made.program->SetModulePermissions(
            QStringLiteral(R"({"areaItemProperties":[{"typeName":"Lighting","propertyName":"Label","validator":)"
                           R"({"validateOnExisting":true,"validateOnRecommended":%1,"validator":%2}}]})")
                .arg(validateRecommended ? "true" : "false", QString::fromUtf8(kLabelIsOk)));
        // Comes after the two setters above, so the program already carries its classes and its
        // rule when the permissions take it.
        permissions.SetPermissionsForProgram(made.program);
        kit.application.permissions = &permissions;
        popups.file = made.file;
        parent.resize(1024, 700);
        parent.show();
    }
    // The lighting mapping goes in before the file is made: rebuilding the registries clears the objects.
    TInventoryWorkload Mapped()
    {
        auto* module = NewMappingModule(QStringLiteral("m"));
        AddClassMapping(module, QStringLiteral("Lighting"), {{"Label", "S8000_1", "string"}});
        // The registries are rebuilt from the database, so the module has to be saved before the
        // rebuild for Label to be known.
        kit.database.ObjectManager()->Save(module);
        RebuildClassMappingRegistries(kit.database);
        return GenerateInventoryWorkload(Sizes(), kit.application);
    }
    // Makes a new checklist and shows it over the parent. The returned view belongs to the popup
    // and is gone once the popup is reset.
    TSubViewFrmExitChecklist& Open()
    {
        popup = MakePopup<TSubControllerExitCheckList>(kit.Context(), popups);
        popup->Present(&parent);
        return *popup->View();
    }
    QStringList ExistingRows() const
    {
        QStringList names;
        for (const auto& row : popup->MissingDetailData())
            if (!row->isRecommendedItem)
                names << row->name;
        return names;
    }
    // The pointers lead into rows the popup owns. Copy a row before anything refreshes the list.
    std::vector<const TControllerControllerExitChecklistDTO*> RecommendedRows() const
    {
        std::vector<const TControllerControllerExitChecklistDTO*> rows;
        for (const auto& row : popup->MissingDetailData())
            if (row->isRecommendedItem)
                rows.push_back(row.get());
        return rows;
    }
    // Drops both pointers to the file before the object manager is cleared, because clearing frees
    // the objects they point to. Find then loads the file again by its id, so the caller sees what
    // was saved and not what was in memory. Reset the popup before calling this.
    TIBF_File* Reload()
    {
        kit.selection.file = nullptr;
        kit.application.currentFile = nullptr;
        kit.database.ClearObjectManager();
        return kit.database.ObjectManager()->Find<TIBF_File>(made.fileOID);
    }
    // The index serves both the data rows and the tree, which show the same order. Recommended
    // rows of the same name are passed over, and -1 means no such row.
    int RowOf(const QString& name) const
    {
        for (size_t i = 0; i < popup->MissingDetailData().size(); ++i)
            if (popup->MissingDetailData()[i]->name == name && !popup->MissingDetailData()[i]->isRecommendedItem)
                return int(i);
        return -1;
    }
    void ClickItemInfo(int row) const
    {
        QTreeWidget* list = popup->View()->lvMissingDetailData();
        // The button sits in column 2 as an item widget. The row must exist, since topLevelItem
        // gives null for an index outside the list.
        qobject_cast<QPushButton*>(list->itemWidget(list->topLevelItem(row), 2))->click();
    }
};

} // namespace

TEST(ExitChecklistDetailData, FixingAnItemThroughItemInfoRemovesItsRowAndLowersTheCount)
{
    // Each pass builds its own file, because Done changes the items and the measures for good.
    for (bool changeHash : {false, true}) {
        DetailData f;
        const QString oldHash = f.made.sharedHashes.first();
        const QString newHash = QStringLiteral("NEW-HASH-OF-ITEM-0");
        if (changeHash)
            f.popups.newHash = newHash;
        TSubViewFrmExitChecklist& view = f.Open();
        ASSERT_EQ(f.ExistingRows(), QStringList{QStringLiteral("Item 0")});
        // Taken before the fix, so the later checks can ask for exactly one row fewer.
        const int rows = int(f.popup->MissingDetailData().size());
        EXPECT_EQ(view.tcExitChecklist()->tabText(1), QStringLiteral("Missing Detail Data (%1)").arg(rows));
        EXPECT_EQ(view.lvMissingDetailData()->topLevelItemCount(), rows);
        const int row = f.RowOf(QStringLiteral("Item 0"));
        // Item 0 is in every area; its units are the counts times the area counts.
        EXPECT_GT(f.popup->MissingDetailData()[size_t(row)]->totalCount, 0);

        if (const QByteArray folder = qgetenv("QERN_SCREENSHOTS"); !folder.isEmpty() && !changeHash) {
            view.tcExitChecklist()->setCurrentIndex(1);
            QApplication::processEvents();
            f.parent.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/exit-checklist-detail-rows.png"));
        }
        f.ClickItemInfo(row);
        ASSERT_EQ(f.popups.requests.size(), 1u);
        const TSubControllerItemInfoDTO& request = f.popups.requests.front();
        EXPECT_EQ(request.areaItemHash, oldHash);
        EXPECT_EQ(request.areaIDs, f.made.areaIDs); // one per copy, one copy per area
        EXPECT_FALSE(request.isAllowRecommendation);
        EXPECT_EQ(request.aiWithOptions, nullptr);
        // Fatal, because the popup's Done calls through this pointer when the hash changes.
        ASSERT_NE(request.measureEngine, nullptr);

        f.popups.last->m_done->click();
        EXPECT_TRUE(f.ExistingRows().isEmpty());
        EXPECT_EQ(view.tcExitChecklist()->tabText(1), QStringLiteral("Missing Detail Data (%1)").arg(rows - 1));
        EXPECT_EQ(view.lvMissingDetailData()->topLevelItemCount(), rows - 1);
        // The checklist's engine went back into the file and was saved.
        EXPECT_GE(f.kit.application.saveAnchorCalls, 1);
        // The closed popup is freed by a scheduled call, so the child is gone after this and
        // popups.last must not be used any more.
        f.kit.scheduler.RunAll();
        EXPECT_EQ(f.popup->ChildPopup(), nullptr);

        // The checklist goes first because it works on the file that the next lines let go of and
        // free.
        f.popup.reset();
        f.kit.selection.file = nullptr;
        f.kit.application.currentFile = nullptr;
        f.kit.database.ClearObjectManager();
        TIBF_File* reloaded = f.kit.database.ObjectManager()->Find<TIBF_File>(f.made.fileOID);
        ASSERT_NE(reloaded, nullptr);
        const QString measures = reloaded->FileMeasures().value_or(QString());
        // Without a new hash the saved measures still hold the old one and not the new. With one
        // it is the other way round, so no mention of the old hash may be left behind.
        EXPECT_EQ(measures.contains(newHash), changeHash);
        EXPECT_EQ(measures.contains(oldHash), !changeHash);
    }
}

TEST(ExitChecklistDetailData, ARecommendedItemFixedInItsPopupIsWrittenIntoItsTransformation)
{
    DetailData f(true);
    TSubViewFrmExitChecklist& view = f.Open();
    const auto recommended = f.RecommendedRows();
    ASSERT_FALSE(recommended.empty());
    // A copy, since Done rebuilds the rows and the pointers in recommended are then no longer
    // valid.
    const TControllerControllerExitChecklistDTO first = *recommended.front();
    const int rows = int(f.popup->MissingDetailData().size());
    int row = 0;
    // Compares addresses, not names, as several rows may share a name. The loop ends because the
    // pointer was taken from this same list.
    while (f.popup->MissingDetailData()[size_t(row)].get() != recommended.front())
        ++row;

    f.ClickItemInfo(row);
    ASSERT_EQ(f.popups.recommendedRequests.size(), 1u);
    const TAutomationDataRecommended& request = f.popups.recommendedRequests.front();
    EXPECT_EQ(request.measureID, first.measureID);
    EXPECT_EQ(request.tranformationID, first.transformationID);
    EXPECT_EQ(request.jsonString, first.jsonString);
    f.popups.lastRecommended->m_done->click();
    EXPECT_EQ(int(f.popup->MissingDetailData().size()), rows - 1);
    EXPECT_EQ(view.tcExitChecklist()->tabText(1), QStringLiteral("Missing Detail Data (%1)").arg(rows - 1));
    // Copied before the scheduler runs, which frees the popup holding the text.
    const QString fixedText = f.popups.lastRecommended->RecommendedInfoResult().jsonString;
    f.kit.scheduler.RunAll();

    f.popup.reset();
    TIBF_File* reloaded = f.Reload();
    ASSERT_NE(reloaded, nullptr);
    // A fresh engine reads the reloaded file, so the checks below depend on what was saved and not
    // on the checklist's own engine.
    TMeasuresEngine engine;
    engine.SetFile(reloaded);
    TransformationV1* transformation = engine.GetTransformation(first.measureID, first.transformationID);
    ASSERT_NE(transformation, nullptr);
    EXPECT_EQ(transformation->actionV1->jsonObject, fixedText);
    EXPECT_EQ(transformation->actionV1->note, QStringLiteral("checked"));
}

TEST(ExitChecklistDetailData, AnItemInfoThatCannotOpenIsFreedAtOnce)
{
    DetailData f;
    f.popups.itemMissing = true;
    f.Open();
    const int row = f.RowOf(QStringLiteral("Item 0"));
    ASSERT_GE(row, 0);
    // Calls the handler directly instead of clicking the button, because Qt does not support
    // exceptions passing through a signal into its event code.
    EXPECT_THROW(f.popup->ItemInfoClick(row), qern::Exception);
    // No cover is left over the checklist that could run the close steps.
    EXPECT_EQ(f.popup->ChildPopup(), nullptr);
    // The one request shows that the popup was really made and failed afterwards, not that the
    // click did nothing.
    EXPECT_EQ(f.popups.requests.size(), 1u);
    EXPECT_TRUE(f.popup->View()->isEnabled());
}
