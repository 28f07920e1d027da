// The controlled-items popups over a real frame: the candidates a control's
// class mapping offers, their order, the quantity and percentage edits, and
// what Done keeps: link rows for an existing control, control targets for a
// recommended one.

#include "model/ItemTransport.h"
#include "model/LocalDatabase.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/ControlledItemsRows.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsExisting.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsRecommended.h"
#include "screens/inventory/popups/InventoryPopupsFixture.h"
#include "services/ClassMappingHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A typed savings percentage is a finite number, held to 0..100; the stored
// files' "NAN" and "INF" are no number here.
TEST(ControlledItemsRows, SavingsPercentageTakesFiniteNumbersOnly)
{
    // The last field is what the caller's variable holds after the call, whether or not the text
    // was read.
    struct PercentCase {
        const char* text;
        bool read;
        double percentage;
    };
    // Numbers out of range are read and clamped, 150 to 100 and -3 to 0. "1e999" is too large for
    // a double, so it is refused like the spelled-out infinities.
    for (const PercentCase& c : {PercentCase{"12.5", true, 12.5}, PercentCase{"150", true, 100},
                                 PercentCase{"-3", true, 0}, PercentCase{"nan", false, 7}, PercentCase{"INF", false, 7},
                                 PercentCase{"-inf", false, 7}, PercentCase{"1e999", false, 7}}) {
        SCOPED_TRACE(c.text);
        // No readable case gives 7, so finding it afterwards proves that a refused text leaves the
        // caller's value alone.
        double percentage = 7;
        EXPECT_EQ(ParseSavingsPercentage(QString::fromLatin1(c.text), percentage), c.read);
        EXPECT_EQ(percentage, c.percentage);
    }
}

// The file with a control "Sensor" in the kitchen; the kitchen's other items
// are lights ("Item 1" to "Item 3", counts 4, none, 2), the office holds a
// "Desk Lamp" (light, 3) and a "Fan" (2). The class "Sensor" controls the
// classes given (no mapping at all for null).
struct ControlledItems : InventoryPopupsFile {
    // These point into the file's own objects. StoredLinks clears the object manager that holds
    // them, so a test reads them before that call.
    TIBF_AreaItem* control = nullptr;
    TIBF_AreaItem* item1 = nullptr;
    TIBF_AreaItem* item2 = nullptr;
    TIBF_AreaItem* deskLamp = nullptr;
    TIBF_AreaItem* fan = nullptr;

    // The default argument is a mapping row with an empty list of classes, which is not the same
    // as std::nullopt, where no row is stored at all.
    explicit ControlledItems(const std::optional<QString>& controllable = QString())
    {
        // The first of the kitchen's items becomes the control, and the loop below needs three
        // more after it.
        control = kitchen->AreaItems().At(0);
        control->SetName(QStringLiteral("Sensor"));
        control->SetClassIdentifier(QStringLiteral("Sensor"));
        control->SetItemCount(1);
        item1 = kitchen->AreaItems().At(1);
        item2 = kitchen->AreaItems().At(2);
        // The middle count is unset on purpose: the popup has to offer such an item as one unit.
        // The index is shifted by one because item 0 is the control.
        const Nullable<int> counts[] = {4, Nullable<int>(), 2};
        for (int i = 1; i <= 3; ++i) {
            kitchen->AreaItems().At(i)->SetClassIdentifier(QStringLiteral("Lighting"));
            kitchen->AreaItems().At(i)->SetItemCount(counts[i - 1]);
        }
        deskLamp = AddItem(office, "Desk Lamp", "Lighting", 3);
        fan = AddItem(office, "Fan", "HVAC", 2);
        auto* manager = kit.database.ObjectManager();
        if (controllable) {
            auto* module = new TIBF_AreaItemClassMappingModule;
            module->SetMappingModule(QStringLiteral("Controls"));
            auto* row = new TIBF_AreaItemClassMapping;
            row->SetClassIdentifier(QStringLiteral("Sensor"));
            row->SetIsControl(true);
            row->SetControllableClassIdentifiers(*controllable);
            module->ClassMappings().Add(row);
            // Nothing here ties the module to the file, so it gets its own Save.
            manager->Save(module);
        }
        manager->SaveOrUpdate(file);
        manager->Flush();
        // Comes after the flush, so that the mapping row is already in the database when the
        // shared mappings are set up again.
        AreaItemClassMappings().Initialize();
    }
    // The mappings are shared between tests. Initializing them with no database set keeps this
    // test's "Sensor" row from being read again. The database is then put back, because the base
    // fixture is torn down only after this body.
    ~ControlledItems()
    {
        TLocalDatabase* database = SetLocalDatabase(nullptr);
        AreaItemClassMappings().Initialize();
        SetLocalDatabase(database);
    }

    // Sets both sides of the relation, the item's area and the area's list. It does not save; the
    // constructor does that for the whole file afterwards.
    static TIBF_AreaItem* AddItem(TIBF_Area* area, const char* name, const char* classIdentifier, int count)
    {
        auto* item = new TIBF_AreaItem;
        item->SetName(QString::fromLatin1(name));
        item->SetClassIdentifier(QString::fromLatin1(classIdentifier));
        item->SetItemCount(count);
        item->SetArea(area);
        area->AreaItems().Add(item);
        return item;
    }

    // The link knows its item by ID only, and its count is separate from the item's own. Tests
    // call this before they open the popup, so that the row starts out checked.
    void Link(TIBF_AreaItem* item, int count)
    {
        auto* link = new TIBF_ControlAreaItem;
        link->SetControl(control);
        link->SetAreaItemLinkID(item->ID());
        link->SetControlledCount(count);
        control->ControlledItems().Add(link);
        kit.database.ObjectManager()->SaveOrUpdate(file);
        kit.database.ObjectManager()->Flush();
    }

    // The caller owns the popup. Keep it in a variable declared after the fixture, so that it goes
    // before the file and the control it points to.
    TPopupPtr<TSubControllerControlledItemsExisting> OpenExisting()
    {
        auto popup = MakePopup<TSubControllerControlledItemsExisting>(kit.Context());
        popup->dto().currentFile = file;
        popup->dto().currentControlItem = control;
        Open(*popup);
        return popup;
    }

    // The link rows as the database holds them: "item name=count".
    QStringList StoredLinks()
    {
        // The names are gathered while the file's objects are still there; the links read back
        // later carry only the item's ID.
        QHash<QUuid, QString> names;
        for (TIBF_Area* area : file->Areas())
            for (TIBF_AreaItem* item : area->AreaItems())
                names.insert(item->ID(), item->Name());
        // Without this the search below could answer from the objects in memory, and a link that
        // was never written would go unnoticed.
        kit.database.ClearObjectManager();
        QStringList links;
        for (TIBF_ControlAreaItem* link : kit.database.ObjectManager()->FindAll<TIBF_ControlAreaItem>())
            links << QStringLiteral("%1=%2").arg(names.value(link->AreaItemLinkID())).arg(*link->ControlledCount());
        // The rows come back in no promised order, so they are sorted to compare as a fixed list.
        links.sort();
        return links;
    }
};

// The model is the one on screen, so a search narrows its rows and changes their numbers. Look
// rows up again after setting the search text.
QAbstractItemModel& Grid(TSubViewControlledItemsExisting& view) { return *view.sgControlledItems()->model(); }

QStringList Column(TSubViewControlledItemsExisting& view, int column)
{
    QStringList texts;
    for (int row = 0; row < Grid(view).rowCount(); ++row)
        texts << Grid(view).data(Grid(view).index(row, column)).toString();
    return texts;
}

// The item's name is in the last column of both popups, column 3 for the existing items and column
// 2 for the recommended ones. Gives -1 when no row has the text.
int RowOf(TSubViewControlledItemsExisting& view, const QString& text)
{
    return int(Column(view, Grid(view).columnCount() - 1).indexOf(text));
}

// Writes as a cell editor would. Whether the model took the value is not returned; tests look at
// the text shown afterwards.
void Edit(TSubViewControlledItemsExisting& view, int row, int column, const QString& text)
{
    Grid(view).setData(Grid(view).index(row, column), text, Qt::EditRole);
}

// The check mark is a picture in the first column, not a Qt check state, so an unchecked row is
// one without a decoration.
bool Checked(TSubViewControlledItemsExisting& view, int row)
{
    return !Grid(view).data(Grid(view).index(row, 0), Qt::DecorationRole).isNull();
}

} // namespace

TEST(ControlledItemsExistingPopup, OffersTheControllableClassesInOrderAndNeverTheControl)
{
    struct Case {
        const char* what;
        std::optional<QString> controllable;
        QStringList names;
    };
    // The linked desk lamp leads as the only checked row. After it come the kitchen's items, then
    // the office's fan. The sensor itself is missing, even where every class is offered.
    const QStringList all{"[Office] - Desk Lamp", "[Kitchen] - Item 1", "[Kitchen] - Item 2", "[Kitchen] - Item 3",
                          "[Office] - Fan"};
    // No mapping and an empty list both offer everything. In the last case "LIGHTING" matches the
    // class "Lighting" despite its case, "Pump" matches nothing, and the fan drops out because its
    // class is "HVAC".
    for (const Case& c :
         {Case{"no mapping", std::nullopt, all}, Case{"an empty list", QString(), all},
          Case{"lights, another case",
               QStringLiteral("LIGHTING, Pump"),
               {"[Office] - Desk Lamp", "[Kitchen] - Item 1", "[Kitchen] - Item 2", "[Kitchen] - Item 3"}}}) {
        SCOPED_TRACE(c.what);
        ControlledItems f(c.controllable);
        // Linking 2 of the 3 lamps makes the quantity column differ from the units column in the
        // first row.
        f.Link(f.deskLamp, 2);
        auto popup = f.OpenExisting();
        TSubViewControlledItemsExisting& view = *popup->View();
        EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Controlled Items of [Kitchen] - Sensor"));
        EXPECT_EQ(view.btnCancel(), nullptr);
        EXPECT_EQ(view.edtSearch()->placeholderText(), QStringLiteral("Search the Items"));
        EXPECT_EQ(Column(view, 3), c.names);
        // Checked: its link's count; unchecked: the item's units. The item
        // counted 0 stands for one unit in both columns.
        EXPECT_EQ(Column(view, 1).mid(0, 4), (QStringList{"2", "4", "1", "2"}));
        // Only the first four rows are compared, since the list with lights alone has no fifth.
        EXPECT_EQ(Column(view, 2).mid(0, 4), (QStringList{"3", "4", "1", "2"}));
        EXPECT_TRUE(Checked(view, 0));
        EXPECT_FALSE(Checked(view, 1));
        // One case is enough for the sizes and the picture. The optional is tested first, as it
        // holds nothing in the case without a mapping.
        if (c.controllable && c.controllable->isEmpty()) {
            EXPECT_EQ(view.sgControlledItems()->columnWidth(0), 40);
            EXPECT_EQ(view.sgControlledItems()->verticalHeader()->defaultSectionSize(), 50);
            f.Screenshot(QStringLiteral("inventory_controlled_items_existing.png"));
        }
    }
}

TEST(ControlledItemsExistingPopup, QuantityEditsKeepToTheItemsCountAndRefuseText)
{
    ControlledItems f;
    auto popup = f.OpenExisting();
    TSubViewControlledItemsExisting& view = *popup->View();
    // The number is looked up once and stays right, because this test neither checks a row nor
    // searches.
    const int row = RowOf(view, QStringLiteral("[Kitchen] - Item 1")); // 4 units
    struct Case {
        const char* typed;
        const char* shown;
        bool message;
    };
    // The cases build on each other. 9 is cut to the item's 4 units, and 0 and -5 are raised to 1.
    // The 2 is then what must still show after "two" and "1.5" are refused, each with one message.
    for (const Case& c : {Case{"3", "3", false}, Case{"9", "4", false}, Case{"0", "1", false}, Case{"-5", "1", false},
                          Case{"2", "2", false}, Case{"two", "2", true}, Case{"1.5", "2", true}}) {
        SCOPED_TRACE(c.typed);
        f.kit.prompts.Clear();
        Edit(view, row, 1, QString::fromLatin1(c.typed));
        EXPECT_EQ(Column(view, 1).at(row), QString::fromLatin1(c.shown));
        EXPECT_EQ(f.kit.prompts.Texts().size(), c.message ? 1 : 0);
    }
}

TEST(ControlledItemsExistingPopup, DoneDeletesUncheckedLinksAndKeepsOrMakesTheCheckedOnesFilteredOrNot)
{
    ControlledItems f;
    f.Link(f.deskLamp, 2);
    f.Link(f.item1, 3);
    auto popup = f.OpenExisting();
    TSubViewControlledItemsExisting& view = *popup->View();
    // Both linked rows lead the list, the kitchen's before the office's, although the desk lamp
    // was linked first.
    EXPECT_EQ(Column(view, 3).mid(0, 2), (QStringList{"[Kitchen] - Item 1", "[Office] - Desk Lamp"}));
    view.ClickCell(RowOf(view, QStringLiteral("[Kitchen] - Item 1")), 0); // unchecks
    // A click in the quantity column must not check the row, so Item 2 may not turn up among the
    // stored links.
    view.ClickCell(RowOf(view, QStringLiteral("[Kitchen] - Item 2")), 1); // not the check column
    view.edtSearch()->setText(QStringLiteral("fan"));
    // An assertion that stops the test: the clicks below go to row 0 and would check some other
    // item if the search had failed.
    ASSERT_EQ(Column(view, 3), QStringList{"[Office] - Fan"});
    view.ClickCell(0, 0); // Fan, its count of 2 untouched
    view.edtSearch()->setText(QStringLiteral("item 3"));
    ASSERT_EQ(Column(view, 3), QStringList{"[Kitchen] - Item 3"});
    view.ClickCell(0, 0);
    Edit(view, 0, 1, QStringLiteral("1"));
    // Done is clicked while the search still shows Item 3 alone. The fan and the desk lamp are
    // hidden then and have to be kept all the same.
    view.btnDone()->click();

    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 1);
    // Two links, less the unchecked Item 1, plus Fan and Item 3. This comes before StoredLinks,
    // which drops the objects.
    EXPECT_EQ(f.control->ControlledItems().Count(), 3);
    EXPECT_EQ(f.StoredLinks(), (QStringList{"Desk Lamp=2", "Fan=2", "Item 3=1"}));
}

namespace {

// The controlled items file with measures: "MC" adds the control "TC" (a
// sensor saving 30 %) to the kitchen, whose target already controls the
// kitchen's "Item 3" by hash at 45 %; "ML" exchanges "Item 1" for an "LED"
// ("TX") and adds a "Panel" to the office ("TA").
struct RecommendedControl : ControlledItems {
    TMeasuresEngine engine;

    // Gives each item a hash for the filters to name: H0 is the sensor, H1 to H3 are Item 1 to
    // Item 3, H4 is the desk lamp and H5 the fan.
    RecommendedControl()
    {
        const char* hashes[] = {"H0", "H1", "H2", "H3"};
        for (int i = 0; i < 4; ++i)
            kitchen->AreaItems().At(i)->SetAreaItemHashID(QString::fromLatin1(hashes[i]));
        deskLamp->SetAreaItemHashID(QStringLiteral("H4"));
        fan->SetAreaItemHashID(QStringLiteral("H5"));

        TMeasures measures;
        auto sensor = Transformation("TC", "add", {}, ItemText("Sensor", "Sensor", 30), KitchenID(), 1);
        // Its 45 % differs from the control's own 30 %, so a test can tell a stored percentage
        // from an offered one.
        auto existing = std::make_unique<ControlTarget>();
        existing->controlSavingsPercentage = 45;
        existing->areaCompareID = KitchenID();
        existing->filter = std::make_unique<Filter>();
        existing->filter->filterMode = QStringLiteral("hash");
        existing->filter->filterHash = QStringLiteral("H3");
        sensor->actionV1->targets[0]->controlTargets.push_back(std::move(existing));
        measures.items.push_back(NewMeasure("MC", std::move(sensor)));
        auto lights
            = NewMeasure("ML", Transformation("TX", "exchange", "H1", ItemText("LED", "Lighting"), KitchenID(), 4));
        // An addition has no item in the file to filter by, hence no hash. A control target can
        // name the panel only through the transformation "TA".
        lights->transformations.push_back(Transformation("TA", "add", {}, ItemText("Panel", "Lighting"),
                                                         qern::GuidToString(office->CompareID().value_or(QUuid())), 2));
        measures.items.push_back(std::move(lights));
        // The text has to be in the file before the engine is given it. From then on tests look at
        // the engine's own documents, not at this local list.
        file->SetFileMeasures(TMeasuresEngine::MeasuresToJSON(&measures));
        engine.SetFile(file);
    }

    QString KitchenID() const { return qern::GuidToString(kitchen->CompareID().value_or(QUuid())); }

    // The item lives only for this call and joins no area, so it never becomes part of the file;
    // just its text is used.
    static QString ItemText(const char* name, const char* classIdentifier, std::optional<double> savings = {})
    {
        TIBF_AreaItem item;
        item.SetName(QString::fromLatin1(name));
        item.SetClassIdentifier(QString::fromLatin1(classIdentifier));
        item.SetItemCount(1);
        item.SetControlEnergyConsumptionRateSavingsPercentage(savings);
        return SerializeAreaItemToString(&item);
    }
    // A null hash leaves the transformation without a filter, as the additions need. There is
    // always exactly one target, which the constructor and Targets rely on when they take the
    // first.
    static std::unique_ptr<TransformationV1> Transformation(const char* id, const char* operation, const char* hash,
                                                            const QString& itemText, const QString& areaID, int count)
    {
        auto t = std::make_unique<TransformationV1>();
        t->id = QString::fromLatin1(id);
        t->operation = QString::fromLatin1(operation);
        if (hash) {
            t->filter = std::make_unique<Filter>();
            t->filter->filterMode = QStringLiteral("hash");
            t->filter->filterHash = QString::fromLatin1(hash);
        }
        t->actionV1 = std::make_unique<TransformationActionV1>();
        t->actionV1->jsonObject = itemText;
        auto target = std::make_unique<AreaTarget>();
        target->areaCompareID = areaID;
        target->count = count;
        t->actionV1->targets.push_back(std::move(target));
        return t;
    }
    static std::unique_ptr<Measure> NewMeasure(const char* id, std::unique_ptr<TransformationV1> first)
    {
        auto m = std::make_unique<Measure>();
        m->id = QString::fromLatin1(id);
        m->usage = QStringLiteral("Collection");
        m->transformations.push_back(std::move(first));
        return m;
    }

    // The popup works on the fixture's engine through a pointer, so its changes show in Targets.
    // An ID that the measure does not have opens the popup with an empty list.
    TPopupPtr<TSubControllerControlledItemsRecommended> OpenRecommended(const char* transformationID = "TC")
    {
        auto popup = MakePopup<TSubControllerControlledItemsRecommended>(kit.Context());
        auto& dto = popup->dto();
        dto.measureEngine = &engine;
        dto.currentFile = file;
        dto.controlname = QStringLiteral("Sensor");
        dto.controlMeasureID = QStringLiteral("MC");
        dto.controlTransformationID = QString::fromLatin1(transformationID);
        dto.controlAreaID = KitchenID();
        dto.controlAreaName = QStringLiteral("Kitchen");
        dto.controlClassIdentifier = QStringLiteral("Sensor");
        Open(*popup);
        return popup;
    }

    // The control targets of the kitchen as "area:mode:hash-or-transformation:class=percent".
    QStringList Targets() const
    {
        QStringList texts;
        // A filter names its item by hash or by transformation, and joining the two texts shows
        // whichever is set. The fan at 100 % reads "Office:hash:H5:HVAC=100", the panel at 12.5 %
        // "Office:transformation:TA:=12.5".
        for (const auto& target : engine.GetTransformation("MC", "TC")->actionV1->targets[0]->controlTargets)
            texts << QStringLiteral("%1:%2:%3:%4=%5")
                         .arg(target->areaCompareID == KitchenID() ? "Kitchen" : "Office", target->filter->filterMode,
                              target->filter->filterHash + target->filter->transformationID,
                              target->filter->classIdentifier)
                         .arg(target->controlSavingsPercentage);
        return texts;
    }
};

} // namespace

TEST(ControlledItemsRecommendedPopup, ListsExistingAndRecommendedItemsButNeverItself)
{
    RecommendedControl f;
    auto popup = f.OpenRecommended();
    TSubViewControlledItemsExisting& view = *popup->View();
    EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Controlled Items of [Kitchen] - Sensor"));
    // There is no units column here: the check mark, the percentage, then the name.
    EXPECT_EQ(Grid(view).columnCount(), 3);
    EXPECT_EQ(Grid(view).headerData(1, Qt::Horizontal).toString(), QStringLiteral("Savings %"));
    EXPECT_EQ(view.sgControlledItems()->columnWidth(1), 64);
    const QStringList names = Column(view, 2);
    // Item 1 shows as its exchange; the kitchen first among the unchecked rows.
    EXPECT_EQ(names,
              (QStringList{"[Kitchen] - Item 3", "[Kitchen] - Item 2", "[Kitchen] - LED", "[Kitchen] - Sensor",
                           "[Office] - Desk Lamp", "[Office] - Fan", "[Office] - Panel"}));
    EXPECT_TRUE(Checked(view, 0));
    // The percentage comes from the stored target, not from the control's own savings.
    EXPECT_EQ(Column(view, 1).first(), QStringLiteral("45"));
    EXPECT_TRUE(names.contains(QStringLiteral("[Office] - Panel"))) << names.join('|').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("[Office] - Fan")));
    // The control's own addition is no candidate; the existing sensor item is.
    EXPECT_EQ(names.count(QStringLiteral("[Kitchen] - Sensor")), 1);
    // Unchecked rows offer the control's own savings; the kitchen comes first.
    EXPECT_EQ(Column(view, 1).at(1), QStringLiteral("30"));
    EXPECT_TRUE(names.at(1).startsWith(QStringLiteral("[Kitchen]")));
    f.Screenshot(QStringLiteral("inventory_controlled_items_recommended.png"));
}

TEST(ControlledItemsRecommendedPopup, DoneRemovesUncheckedTargetsAndAddsFiltersForNewOnes)
{
    RecommendedControl f;
    auto popup = f.OpenRecommended();
    TSubViewControlledItemsExisting& view = *popup->View();
    view.ClickCell(RowOf(view, QStringLiteral("[Kitchen] - Item 3")), 0); // unchecks the stored target
    // The number is taken after Item 3 is unchecked and used again for the edit, so checking the
    // panel must not move its row.
    const int panel = RowOf(view, QStringLiteral("[Office] - Panel"));
    view.ClickCell(panel, 0);
    // Unlike a quantity, a percentage may have a fraction.
    Edit(view, panel, 1, QStringLiteral("12.5"));
    view.edtSearch()->setText(QStringLiteral("fan"));
    view.ClickCell(0, 0);
    Edit(view, 0, 1, QStringLiteral("150"));
    EXPECT_EQ(Column(view, 1).first(), QStringLiteral("100"));
    // Cleared so that the one message counted below can only come from the text that is no number.
    f.kit.prompts.Clear();
    Edit(view, 0, 1, QStringLiteral("lots"));
    EXPECT_EQ(f.kit.prompts.Texts().size(), 1);
    EXPECT_EQ(Column(view, 1).first(), QStringLiteral("100"));
    view.btnDone()->click();

    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 1);
    // The target for Item 3 is gone. The fan, which is in the file, is named by hash and class,
    // the panel by its transformation without a class. The fan comes first although the panel was
    // checked before it.
    EXPECT_EQ(f.Targets(), (QStringList{"Office:hash:H5:HVAC=100", "Office:transformation:TA:=12.5"}));
    // Done also writes the engine's documents back into the file's text, not just into the engine.
    EXPECT_TRUE(f.file->FileMeasures().value_or(QString()).contains(QStringLiteral("\"H5\"")));
}

// The engine's documents are the inventory's, which its leave writes back:
// a Done whose save fails gives them their targets back, so Cancel then the
// leave stores nothing of the ticks, and Done again stores them once.
TEST(ControlledItemsRecommendedPopup, AFailedDoneLeavesTheEnginesTargetsAsTheyWere)
{
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "Done again" : "Cancel, then the leave");
        RecommendedControl f;
        auto popup = f.OpenRecommended();
        TSubViewControlledItemsExisting& view = *popup->View();
        const QStringList stored = f.Targets();
        f.engine.UpdateFile(); // the engine's own text of the documents, as a leave writes it
        // Taken after UpdateFile, because the fixture's text was written by another call and might
        // differ in form. Any later difference then comes from the targets.
        const Nullable<QString> storedMeasures = f.file->FileMeasures();
        view.ClickCell(RowOf(view, QStringLiteral("[Kitchen] - Item 3")), 0);
        view.ClickCell(RowOf(view, QStringLiteral("[Office] - Panel")), 0);
        f.kit.application.saveAnchorError = QStringLiteral("The data file is in use by another program");
        // Done is called directly, not through the button, so that the exception reaches the test
        // without passing through a Qt signal.
        EXPECT_ANY_THROW(popup->Done());
        // Cleared so that the second Done can save.
        f.kit.application.saveAnchorError.clear();
        // Done has to undo its work in two places, the engine's targets and the file's text.
        EXPECT_EQ(f.Targets(), stored);
        EXPECT_EQ(f.file->FileMeasures(), storedMeasures);

        if (retry) {
            popup->Done();
            // The popup kept its check marks through the failure: Item 3 stays unchecked, and the
            // panel is added once, at the 30 % offered.
            EXPECT_EQ(f.Targets(), QStringList{QStringLiteral("Office:transformation:TA:=30")});
        } else {
            popup->Cancel();
            f.engine.UpdateFile(); // the inventory's leave
            EXPECT_EQ(f.file->FileMeasures(), storedMeasures);
        }
        // One closing on either path also shows that the failed Done left the popup open.
        EXPECT_EQ(f.closed, 1);
    }
}

TEST(ControlledItemsRecommendedPopup, WithoutTheControlsTransformationTheListIsEmptyAndDoneOnlyCloses)
{
    RecommendedControl f;
    const QString before = f.file->FileMeasures().value_or(QString());
    // The measure "MC" exists but has no such transformation, so there is nothing to hang targets
    // on.
    auto popup = f.OpenRecommended("T-missing");
    EXPECT_EQ(Grid(*popup->View()).rowCount(), 0);
    popup->View()->btnDone()->click();
    EXPECT_EQ(f.closed, 1);
    // Closing without a save is the point here: Done must neither store the file nor rewrite its
    // measures.
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
    EXPECT_EQ(f.file->FileMeasures().value_or(QString()), before);
}
