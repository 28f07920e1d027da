// The areas popup of an existing item and the recommended info popup over a
// real frame: the area rows and what each way out hands back; the detail
// view of a recommended item, what Done writes into the data object, the
// flattened note and an empty data object.

#include "ClassMappingBuilder.h"
#include "components/controls/ComponentFonts.h"
#include "model/ItemTransport.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/itempopups/SubControllerRecommendedInfo.h"
#include "screens/inventory/itempopups/SubViewFrmAllItemsExistingAreas.h"
#include "screens/inventory/itempopups/SubViewFrmRecommendedInfo.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "screens/inventory/popups/InventoryPopupsFixture.h"
#include "services/ClassMappingHelpers.h"
#include "shell/detailview/DefaultViewController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Area ids travel as braced, upper-case text. QUuid prints lower-case digits, so a comparison
// against the plain toString result would miss.
QString CompareIDText(const TIBF_Area* area) { return area->CompareID()->toString(QUuid::WithBraces).toUpper(); }

// Holds the popup beside the inherited file and kit. As a member of the derived struct it is
// destroyed before them, so the popup never outlives the areas it lists.
struct Areas : InventoryPopupsFile {
    TIBF_Area* basement = nullptr;
    TPopupPtr<TSubControllerAllItemsExistingAreas> popup;

    Areas()
    {
        // Multiplicities 1, 2 and unset.
        kitchen->SetAreaCount(1);
        office->SetAreaCount(2);
        // The area count is left alone on purpose: this is the unset case, which the row is
        // expected to show as "1x".
        basement = new TIBF_Area;
        basement->SetName(QStringLiteral("Basement"));
        basement->SetCompareID(QUuid::createUuid());
        basement->SetFile(file);
        file->Areas().Add(basement);
    }
    // Goes through the factory like a real opener. The two lists run in parallel, so ids[i] takes
    // counts[i]. Ownership moves from the host pointer to the typed member, which keeps the popup
    // alive after it closes so its data object can still be read.
    TSubControllerAllItemsExistingAreas& Open(const QStringList& ids, const QList<qint64>& counts)
    {
        TSubControllerAllItemsExistingAreasDTO request;
        request.title = QStringLiteral("Item 1");
        request.areaIDs = ids;
        request.areaCounts = counts;
        TPopupPtr<TPopupHost> made = TInventoryPopups(kit.Context()).CreateExistingAreas(request);
        popup.reset(dynamic_cast<TSubControllerAllItemsExistingAreas*>(made.release()));
        // The qualifier is needed because this struct's own Open hides the inherited one.
        InventoryPopupsFile::Open(*popup);
        return *popup;
    }
};

} // namespace

TEST(ExistingAreasPopup, OneRowPerKnownAreaWithItsMultiplicityAndTheItemsCount)
{
    Areas f;
    // A fresh id that no area of the file carries. Its row must be left out together with its
    // count of 9, without shifting the counts of the areas after it.
    const QString unknown = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    TSubControllerAllItemsExistingAreas& popup
        = f.Open({CompareIDText(f.kitchen), unknown, CompareIDText(f.office), CompareIDText(f.basement)}, {3, 9, 0, 1});
    EXPECT_EQ(popup.Title(), QStringLiteral("Areas for\r\nItem 1"));
    const auto& rows = popup.AreaRows();
    // Fatal rather than an EXPECT, because the loop below indexes the three expected entries by
    // the row count.
    ASSERT_EQ(rows.size(), 3u);
    struct Expected {
        QString name;
        QString multiplicity;
        QString used;
        TAlphaColor color;
    };
    // The request's counts 3, 9, 0, 1 become 3, 1, 1: the 9 goes with the unknown id and Office's
    // 0 is shown as 1. The shading follows the shown rows, not the request: Office is third in the
    // request but second in the list, so it gets the grey.
    const Expected expected[]
        = {{"Kitchen", "1x", "3", 0xFFFFFFFF}, {"Office", "2x", "1", 0xFFF5F5F5}, {"Basement", "1x", "1", 0xFFFFFFFF}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].text, expected[i].name);
        EXPECT_EQ(rows[i].buttonLeft->text, expected[i].multiplicity);
        EXPECT_EQ(rows[i].buttonLeft->foregroundGlyph, QStringLiteral("v"));
        EXPECT_EQ(rows[i].buttonMiddleLeft->text, QStringLiteral("Used"));
        EXPECT_EQ(rows[i].buttonMiddleLeft->foregroundGlyph, expected[i].used);
        EXPECT_EQ(rows[i].buttonMiddleRight->text, QStringLiteral("-> Area"));
        EXPECT_EQ(rows[i].buttonMiddleRight->foregroundGlyph, QStringLiteral("q"));
        EXPECT_FALSE(rows[i].buttonRight->visible);
        EXPECT_EQ(rows[i].background.color, expected[i].color);
    }
    // The row's detail carries the area id, in the same text form that the next test expects back
    // in returnAreaID.
    EXPECT_EQ(rows[1].detail, CompareIDText(f.office));
    // The fonts are loaded only when screenshots are wanted, and without them no picture is taken.
    if (!qgetenv("QERN_SCREENSHOTS").isEmpty() && LoadComponentFonts())
        f.Screenshot(QStringLiteral("inventory_item_areas.png"));
}

TEST(ExistingAreasPopup, ToAreaReturnsTheAreasIdAndEveryOtherWayOutNone)
{
    enum class Way { toArea, otherButton, done, cover };
    // Each way out closes its popup for good, so each one starts from a new fixture.
    for (const Way way : {Way::toArea, Way::otherButton, Way::done, Way::cover}) {
        SCOPED_TRACE(int(way));
        Areas f;
        TSubControllerAllItemsExistingAreas& popup
            = f.Open({CompareIDText(f.kitchen), CompareIDText(f.office)}, {1, 1});
        switch (way) {
        // Row 1 is Office, the second id of the request, so returning the first area by mistake
        // would be noticed.
        case Way::toArea: popup.AreasListButtonClick(1, QStringLiteral("ButtonMiddleRight")); break;
        // A different button of the same row must neither close the popup nor leave an id behind.
        // Done then closes it, so the checks after the switch hold for this case too.
        case Way::otherButton:
            popup.AreasListButtonClick(1, QStringLiteral("ButtonLeft"));
            EXPECT_EQ(f.closed, 0);
            popup.View()->btnDone()->click();
            break;
        case Way::done: popup.View()->btnDone()->click(); break;
        case Way::cover: popup.CoverTapped(); break;
        }
        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(popup.dto().returnAreaID, way == Way::toArea ? CompareIDText(f.office) : QString());
        // Closed: a second tap does nothing.
        popup.AreasListButtonClick(0, QStringLiteral("ButtonMiddleRight"));
        EXPECT_EQ(f.closed, 1);
    }
}

namespace {

// An item of a mapped class whose item-info-close expression stores 7 Watts.
struct RecommendedInfo : InventoryPopupsFile {
    // Filled by Open and kept after closing, since the tests read the result from the closed
    // popup.
    TPopupPtr<TSubControllerRecommendedInfo> popup;

    RecommendedInfo()
    {
        // The Done test expects the stored hash to be replaced, so the fake application has to
        // rehash on update.
        kit.application.hashOnUpdate = true;
        auto* module = NewMappingModule(QStringLiteral("Recommended"));
        // Ties the display name Watts to the property F1. The expression stores under "Watts",
        // while the tests set and read the value as F(1).
        AddClassMapping(
            module, QStringLiteral("Lighting"),
            {{QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("string"), QStringLiteral("General")},
             {QStringLiteral("Watts"), QStringLiteral("F1"), QStringLiteral("double"), QStringLiteral("Energy")}});
        // The module is saved before the registries initialise, so that they can find the mapping.
        kit.database.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }
    // The registries are reached through free functions and not owned by the fixture, so the
    // mapping has to be cleared here to keep it out of later tests.
    ~RecommendedInfo() { ResetClassMappingRegistries(); }

    // The popup receives its item as text, so the item built here is only a local that is gone
    // once serialized.
    static QString ItemText()
    {
        TIBF_AreaItem item;
        item.SetName(QStringLiteral("LED Troffer"));
        item.SetClassIdentifier(QStringLiteral("Lighting"));
        item.SetF(1, 40.0);
        // A recognisable marker: if it is still there after Done, the item was not rehashed.
        item.SetAreaItemHashID(QStringLiteral("OLD"));
        // Two flags matter here: one has the expression run when the info closes, the other has
        // its result written into the item. Starting from 40, F1 therefore reads 7 after Done and
        // still 40 if the expression was skipped.
        item.SetSExpressions(
            1,
            QStringLiteral(R"({"evaluateOnItemInfoClose":true,"isStoreResultInItem":true,"_expressions":[)"
                           R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"7"},)"
                           R"("resultStoragePropertyName":"Watts"}]})"));
        return SerializeAreaItemToString(&item);
    }
    TSubControllerRecommendedInfo& Open(const TAutomationDataRecommended& request)
    {
        TPopupPtr<TPopupHost> made = TInventoryPopups(kit.Context()).CreateRecommendedInfo(request);
        popup.reset(dynamic_cast<TSubControllerRecommendedInfo*>(made.release()));
        InventoryPopupsFile::Open(*popup);
        return *popup;
    }
};

// The two notes differ so that a test can tell which one the memo shows and which one comes back.
// The ids are plain markers that must pass through unchanged.
TAutomationDataRecommended Request(const QString& json, bool flattened)
{
    TAutomationDataRecommended request;
    request.jsonString = json;
    request.measureID = QStringLiteral("M");
    request.tranformationID = QStringLiteral("T");
    request.note = QStringLiteral("Mount on the north wall");
    request.isFlattened = flattened;
    request.originalNote = QStringLiteral("Original: two tubes");
    return request;
}

} // namespace

TEST(RecommendedInfoPopup, DoneRunsTheCloseExpressionsRehashesAndHandsTextAndNoteBack)
{
    for (const bool flattened : {false, true}) {
        SCOPED_TRACE(flattened ? "flattened" : "editable note");
        RecommendedInfo f;
        TSubControllerRecommendedInfo& popup = f.Open(Request(RecommendedInfo::ItemText(), flattened));
        EXPECT_EQ(popup.Title(), QStringLiteral("Recommended Info for\r\nLED Troffer"));
        ASSERT_NE(popup.testAreaItem(), nullptr);
        ASSERT_NE(popup.generatedViewController(), nullptr);
        // The generated view edits the popup's own deserialized item, not the text in the request.
        EXPECT_EQ(popup.generatedViewController()->GetBO(), popup.testAreaItem());
        EXPECT_FALSE(popup.View()->layoutGeneratedContent()->findChildren<QWidget*>().isEmpty());
        // A flattened recommendation shows the original note read-only; otherwise the memo holds
        // the editable note.
        EXPECT_EQ(popup.View()->memNote()->toPlainText(),
                  flattened ? QStringLiteral("Original: two tubes") : QStringLiteral("Mount on the north wall"));
        EXPECT_EQ(popup.View()->memNote()->isReadOnly(), flattened);
        EXPECT_EQ(popup.View()->lblNote()->text(),
                  flattened ? QStringLiteral("Original Note") : QStringLiteral("Note"));
        if (!flattened)
            f.Screenshot(QStringLiteral("inventory_recommended_info.png"));
        // Read-only stops typing but not setPlainText, so the memo changes in both runs. In the
        // flattened run the result must still carry the request's note, which proves that the memo
        // is not written back there.
        popup.View()->memNote()->setPlainText(QStringLiteral("edited"));
        popup.View()->btnDone()->click();

        EXPECT_EQ(f.closed, 1);
        const auto& result = popup.RecommendedInfoResult();
        // The item is handed back as text, so it is parsed again to look at its fields.
        const auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(result.jsonString);
        EXPECT_EQ(item->Name(), QStringLiteral("LED Troffer"));
        EXPECT_EQ(item->F(1), 7); // the close expression ran
        EXPECT_NE(item->AreaItemHashID(), QStringLiteral("OLD"));
        // An empty hash would also differ from "OLD", so the check above is not enough by itself.
        EXPECT_FALSE(item->AreaItemHashID().isEmpty());
        EXPECT_EQ(result.note, flattened ? QStringLiteral("Mount on the north wall") : QStringLiteral("edited"));
        EXPECT_EQ(result.measureID, QStringLiteral("M"));
        EXPECT_EQ(result.tranformationID, QStringLiteral("T"));
        EXPECT_EQ(popup.generatedViewController(), nullptr); // the view went with Done
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 0); // the opener writes it
    }
}

TEST(RecommendedInfoPopup, WithoutAnItemItOpensEmptyAndLeavesTheDataObjectAsItCame)
{
    // Neither text yields an item: one is empty, the other cannot be read as one. Both must open
    // the popup without raising.
    for (const QString& json : {QString(), QStringLiteral("not an item")}) {
        SCOPED_TRACE(json.toStdString());
        RecommendedInfo f;
        // Kept as a local so that the data object can be compared with exactly what was passed in.
        TAutomationDataRecommended request = Request(json, false);
        TSubControllerRecommendedInfo& popup = f.Open(request);
        // The heading and its line break stay, with no item name after them.
        EXPECT_EQ(popup.Title(), QStringLiteral("Recommended Info for\r\n"));
        EXPECT_EQ(popup.testAreaItem(), nullptr);
        EXPECT_TRUE(popup.View()->layoutGeneratedContent()->findChildren<QWidget*>().isEmpty());
        popup.View()->memNote()->setPlainText(QStringLiteral("edited"));
        // With an item, Done writes the edited memo back. Here the popup closes just the same, but
        // the note must remain "Mount on the north wall" and not become "edited".
        popup.CoverTapped();
        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(popup.dto().jsonString, request.jsonString);
        EXPECT_EQ(popup.dto().note, request.note);
    }
}
