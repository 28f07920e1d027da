// The Drawings screen's controller over a fake view that holds a real (never
// shown) vector paint box: the file's drawings read and written, the strip's
// tiles, the area dialog, the areas created on leaving and the jump to an
// area.

#include "screens/files/drawings/ControllerDrawings.h"
#include "model/documents/JSONModelHistory.h"
#include "platform/TextFormats.h"
#include "screens/files/home/HomeFixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using TFunctionDraw = TVectorPaintBox::TFunctionDraw;

// Stands in for the screen: what the controller shows is stored in public fields that the tests
// read. The tests also write to drawingTitle, as a user typing a title would.
class FakeDrawingsView : public IDrawingsView {
public:
    // The box is never shown, so it gets its size here. The points that the tests tap and drag lie
    // within these 600 by 500 pixels.
    FakeDrawingsView() { box.resize(600, 500); }

    void ShowClientHeader(const QString& value) override { title = value; }
    TVectorPaintBox& DrawBox() override { return box; }
    double DrawingStripWidth() const override { return stripWidth; }
    void ShowDrawingTiles(const std::vector<TDrawingTile>& value, int height) override
    {
        tiles = value;
        stripHeight = height;
    }
    void ScrollDrawingStripToEnd() override { ++scrolledToEnd; }
    QString DrawingTitle() const override { return drawingTitle; }
    void SetDrawingTitle(const QString& value) override { drawingTitle = value; }
    void ShowAreaDialog() override { dialogVisible = true; }
    void HideAreaDialog() override { dialogVisible = false; }
    void SetAreaFilterText(const QString& text) override { filterText = text; }
    void ShowAreaNames(const QStringList& names) override { areaNames = names; }
    void ShowToolbar(const TDrawingToolbar& value) override { toolbar = value; }

    TVectorPaintBox box;
    QString title;
    double stripWidth = 480;
    std::vector<TDrawingTile> tiles;
    int stripHeight = 0;
    int scrolledToEnd = 0;
    QString drawingTitle;
    // Starts as visible so that the tests can see the controller hide the dialog on entry.
    bool dialogVisible = true;
    QString filterText;
    QStringList areaNames;
    TDrawingToolbar toolbar;
};

// Follows Qt's rule for mouse events. A press names the left button and holds it, a move names
// none but still holds it, and a release names it with nothing held any more. sendEvent delivers
// at once, so the box has handled the event when this returns.
void Send(QWidget& w, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// Two moves, one to the halfway point and one to the end, so the box sees a path and not a single
// jump. From (20, 20) to (200, 120) the first move is to (110, 70).
void Drag(QWidget& w, QPointF from, QPointF to)
{
    Send(w, QEvent::MouseButtonPress, from);
    Send(w, QEvent::MouseMove, (from + to) / 2);
    Send(w, QEvent::MouseMove, to);
    Send(w, QEvent::MouseButtonRelease, to);
}

void Tap(QWidget& w, QPointF at)
{
    Send(w, QEvent::MouseButtonPress, at);
    Send(w, QEvent::MouseButtonRelease, at);
}

// The controller is built from the view, the kit and the files application, so it has to be
// declared after them. It is also destroyed before them.
struct Drawings {
    TScreenTestContext kit;
    TFakeFileScreenApplication files{kit};
    TIBF_File* file = nullptr;
    FakeDrawingsView view;
    TControllerDrawings controller{view, kit.Context(), files};

    // Without an argument the file's drawings are null, which is not the same as an empty text.
    // The current file is set before PrepareView. Entering the screen is left to each test, so
    // areas, stages and other file data can be prepared first.
    explicit Drawings(const Nullable<QString>& drawings = {})
    {
        // Save takes over the object and returns a plain pointer, which the fixture uses from here
        // on without owning it.
        file = kit.database.ObjectManager()->Save(std::make_unique<TIBF_File>());
        file->SetFileDrawings(drawings);
        kit.database.ObjectManager()->Flush();
        kit.application.currentFile = file;
        controller.PrepareView();
    }

    TIBF_Area* AddArea(const QString& name, Nullable<QUuid> compareID)
    {
        auto area = std::make_unique<TIBF_Area>();
        area->SetName(name);
        area->SetCompareID(compareID);
        area->SetFile(file);
        // The area is tied to its file from both sides. The raw pointer is added before the move
        // below, after which the local variable is empty.
        file->Areas().Add(area.get());
        return kit.database.ObjectManager()->Save(std::move(area));
    }

    // A press and release with the area tool, then Done with the name.
    void LinkArea(QPointF at, const QString& name)
    {
        // The tool is chosen on each call, because a pen or rectangle tool left from an earlier
        // step would draw instead of opening the dialog. The area tool stays selected afterwards.
        controller.AreaToolClick();
        Tap(view.box, at);
        controller.AreaDialogDone(name);
    }

    QStringList TileCaptions() const
    {
        QStringList captions;
        for (const TDrawingTile& tile : view.tiles)
            captions << tile.caption;
        return captions;
    }

    // Null and empty both read as an empty text here. Tests that must tell them apart compare
    // FileDrawings() itself.
    QString Stored() const { return file->FileDrawings().value_or(QString()); }
};

bool IsBracedUpperGuid(const QString& text)
{
    // 38 characters are 32 hex digits, 4 hyphens and 2 braces. QUuid::fromString gives the null id
    // for text it can't parse, so the last condition refuses malformed text as well as the
    // all-zero id.
    return text.size() == 38 && text.startsWith('{') && text.endsWith('}') && text == text.toUpper()
        && !QUuid::fromString(text).isNull();
}

TEST(ControllerDrawings, AFileWithoutDrawingsStartsWithOneNewDrawingAndTheAreaTool)
{
    // Three ways of having no drawings, which must all lead to the same fresh start.
    const std::pair<const char*, Nullable<QString>> cases[] = {
        {"null", std::nullopt},
        {"empty", QString()},
        {"no drawings", QStringLiteral(R"({"drawings":[]})")},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        Drawings d(stored);
        d.controller.BeforeEnterView();
        EXPECT_EQ(d.view.title, "Drawings");
        EXPECT_FALSE(d.view.dialogVisible);
        // The tile for adding comes first, so a drawing's tile is at its index in the document
        // plus one.
        ASSERT_EQ(d.view.tiles.size(), 2u);
        EXPECT_EQ(d.view.tiles[0], (TDrawingTile{"c", "Add new Drawing", "+", 0xFFC0C0C0, 0xFFC0C0C0}));
        EXPECT_EQ(d.view.tiles[1].caption, "New Drawing");
        EXPECT_EQ(d.view.tiles[1].fill, 0xFFFFA500u);
        EXPECT_EQ(d.view.tiles[1].stroke, 0xFF6495EDu);
        EXPECT_EQ(d.view.tiles[1].tag, d.controller.CurrentDrawingID());
        EXPECT_TRUE(IsBracedUpperGuid(d.controller.CurrentDrawingID()));
        EXPECT_EQ(d.view.drawingTitle, "New Drawing");
        // The box holds the tool that acts and the toolbar shows which one is chosen. Both are
        // checked because they are set separately and must agree.
        EXPECT_EQ(d.view.box.FuncDraw(), TFunctionDraw::fdLinkArea);
        EXPECT_EQ(d.view.toolbar.Button(TDrawingToolButton::Area).strokeThickness, 3);
        // A file with no drawings is normal and must not be reported as unreadable.
        EXPECT_TRUE(d.kit.prompts.Prompts().empty());
    }
}

TEST(ControllerDrawings, StoredDrawingsShowTheFirstWithTheViewTool)
{
    // The first session writes the text that the second one reads. Only the stored text passes
    // between the two fixtures, so what shows up below must have survived saving and loading.
    Drawings first;
    first.controller.BeforeEnterView();
    first.LinkArea({100, 100}, "Kitchen");
    // The added drawing is the current one when the first session ends. The second session must
    // still open with the first drawing, the one that carries the Kitchen link.
    first.controller.DrawingTileClick(kAddDrawingTag);
    first.controller.BeforeLeaveView();

    Drawings d(first.Stored());
    d.controller.BeforeEnterView();
    EXPECT_EQ(d.TileCaptions(), QStringList({"Add new Drawing", "New Drawing", "New Drawing"}));
    EXPECT_EQ(d.controller.CurrentDrawingID(), first.controller.AllDrawings().drawings[0]->id);
    ASSERT_EQ(d.view.box.FLinkAreaEntries.size(), 1u);
    EXPECT_EQ(d.view.box.FLinkAreaEntries[0]->name, "Kitchen");
    // A file that already has drawings opens for viewing, so a first tap doesn't place an area
    // link by accident.
    EXPECT_EQ(d.view.box.FuncDraw(), TFunctionDraw::fdNone);
}

TEST(ControllerDrawings, StripHeightCountsRowsOfTiles)
{
    struct Case {
        int drawings;
        double width;
        int height;
    };
    // The tile for adding takes a place too. These heights fit tiles 100 wide in rows 100 high,
    // with at least one tile a row. Five drawings at width 480 make 6 tiles, 4 to a row, so 2 rows
    // and 200. At 99.9 there is one a row, so 6 rows and 600. Width 0 must give a usable height as
    // well.
    const Case cases[] = {
        {5, 480, 200}, // four tiles a row
        {3, 480, 100}, {4, 480, 200},  {0, 480, 100}, {5, 50, 600}, // narrower than a tile: one a row
        {2, 0, 300},   {5, 99.9, 600}, {5, 100, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 drawings, width %2").arg(c.drawings).arg(c.width).toStdString());
        EXPECT_EQ(DrawingStripHeight(c.drawings, c.width), c.height);
    }
}

TEST(ControllerDrawings, TilesAddSwitchAndKeepTitles)
{
    Drawings d;
    d.controller.BeforeEnterView();
    const QString firstID = d.controller.CurrentDrawingID();
    // The typed title is in the view alone at this point. The controller has to read it back
    // before it switches to the new drawing, or "Ground floor" would be lost.
    d.view.drawingTitle = QStringLiteral("Ground floor");
    d.controller.DrawingTileClick(kAddDrawingTag);
    EXPECT_EQ(d.view.scrolledToEnd, 1);
    EXPECT_EQ(d.TileCaptions(), QStringList({"Add new Drawing", "Ground floor", "New Drawing"}));
    // The fill marks the current drawing, so it has to move from the first tile to the added one.
    EXPECT_EQ(d.view.tiles[1].fill, 0xFFC0C0C0u);
    EXPECT_EQ(d.view.tiles[2].fill, 0xFFFFA500u);
    EXPECT_EQ(d.view.drawingTitle, "New Drawing");
    EXPECT_NE(d.controller.CurrentDrawingID(), firstID);

    d.controller.DrawingTileClick(firstID);
    EXPECT_EQ(d.controller.CurrentDrawingID(), firstID);
    // The title field follows the switch and shows the name kept for the first drawing.
    EXPECT_EQ(d.view.drawingTitle, "Ground floor");
    // An unknown tag changes nothing.
    d.controller.DrawingTileClick(QStringLiteral("{nothing}"));
    EXPECT_EQ(d.controller.CurrentDrawingID(), firstID);
}

TEST(ControllerDrawings, DeletingAsksAndReplacesTheLastDrawing)
{
    Drawings d;
    d.controller.BeforeEnterView();
    d.LinkArea({100, 100}, "Kitchen");
    const QString onlyID = d.controller.CurrentDrawingID();

    // Script sets the answer to the coming question. After a refusal both the drawing and its link
    // must still be there.
    d.kit.prompts.Script({false});
    d.controller.DeleteDrawingClick();
    EXPECT_EQ(d.controller.CurrentDrawingID(), onlyID);
    EXPECT_EQ(d.view.box.FLinkAreaEntries.size(), 1u);

    d.kit.prompts.Script({true});
    d.controller.DeleteDrawingClick();
    EXPECT_EQ(d.kit.prompts.Texts(),
              QStringList({"Do you want to delete the drawing?", "Do you want to delete the drawing?"}));
    EXPECT_EQ(d.TileCaptions(), QStringList({"Add new Drawing", "New Drawing"}));
    // The screen is never left without a drawing. Deleting the last one puts a new, empty one in
    // its place, with an id of its own and not the old one cleared.
    EXPECT_NE(d.controller.CurrentDrawingID(), onlyID);
    EXPECT_TRUE(d.view.box.FLinkAreaEntries.empty());
    EXPECT_EQ(d.controller.AllDrawings().drawings.size(), 1u);
    // Nothing is written before leaving.
    EXPECT_EQ(d.file->FileDrawings(), std::nullopt);

    // With two drawings the other one stays and is shown.
    d.controller.DrawingTileClick(kAddDrawingTag);
    const QString secondID = d.controller.CurrentDrawingID();
    // Tile 0 is the one for adding, so tile 1 is the first drawing. It is selected and deleted,
    // which must leave the second.
    d.controller.DrawingTileClick(d.view.tiles[1].tag);
    d.kit.prompts.Script({true});
    d.controller.DeleteDrawingClick();
    EXPECT_EQ(d.controller.CurrentDrawingID(), secondID);
    EXPECT_EQ(d.controller.AllDrawings().drawings.size(), 1u);
}

TEST(ControllerDrawings, TheAreaDialogListsMatchingAreasAndLinksThem)
{
    Drawings d;
    const QUuid kitchenID = QUuid::createUuid();
    // The names mix upper and lower case on purpose. Ignoring case the order is Attic, basement,
    // Kitchen, while a plain comparison would put basement last.
    d.AddArea(QStringLiteral("Kitchen"), kitchenID);
    TIBF_Area* basement = d.AddArea(QStringLiteral("basement"), std::nullopt);
    d.AddArea(QStringLiteral("Attic"), QUuid::createUuid());
    d.controller.BeforeEnterView();

    // No tool is chosen first: the file has no drawings, so the area tool is already active on
    // entry.
    Tap(d.view.box, {120, 80});
    EXPECT_TRUE(d.view.dialogVisible);
    EXPECT_EQ(d.view.filterText, "");
    EXPECT_EQ(d.view.areaNames, QStringList({"Attic", "basement", "Kitchen"}));
    // The filter looks for the text anywhere in the name and ignores case. All three names contain
    // a "t", but just Kitchen contains "it"; Attic has the two letters the other way round.
    d.controller.AreaFilterChanged(QStringLiteral("T"));
    EXPECT_EQ(d.view.areaNames, QStringList({"Attic", "basement", "Kitchen"}));
    d.controller.AreaFilterChanged(QStringLiteral("IT"));
    EXPECT_EQ(d.view.areaNames, QStringList({"Kitchen"}));

    // A typed name that exists in another case links that area.
    d.controller.AreaDialogDone(QStringLiteral("kitCHEN"));
    EXPECT_FALSE(d.view.dialogVisible);
    ASSERT_EQ(d.view.box.FLinkAreaEntries.size(), 1u);
    const TAreaLinkEntry& link = *d.view.box.FLinkAreaEntries[0];
    // The link points to the existing area through its compare id but keeps the name as it was
    // typed, so the two spellings may differ.
    EXPECT_EQ(link.areaCompareID, qern::GuidToString(kitchenID));
    EXPECT_EQ(link.name, "kitCHEN");
    EXPECT_EQ(link.position, (TPointF{120, 80}));
    EXPECT_EQ(link.scale, (TSizeF{1, 1}));

    // An area picked from the list without a compare id gets one.
    Tap(d.view.box, {300, 200});
    // Picking from the list links at once, with no Done afterwards, and puts the name in the
    // filter field.
    d.controller.AreaListItemClick(QStringLiteral("basement"));
    EXPECT_FALSE(d.view.dialogVisible);
    EXPECT_EQ(d.view.filterText, "basement");
    // The new id is stored on the area as well as in the link. If just one of them had it, the
    // link couldn't be matched to its area later.
    ASSERT_TRUE(basement->CompareID().has_value());
    ASSERT_EQ(d.view.box.FLinkAreaEntries.size(), 2u);
    EXPECT_EQ(d.view.box.FLinkAreaEntries[1]->areaCompareID, qern::GuidToString(*basement->CompareID()));
    EXPECT_TRUE(d.view.toolbar.undoEnabled);

    // Empty text and Cancel add nothing.
    Tap(d.view.box, {300, 300});
    d.controller.AreaDialogDone(QString());
    EXPECT_FALSE(d.view.dialogVisible);
    Tap(d.view.box, {300, 300});
    d.controller.AreaDialogCancel();
    EXPECT_FALSE(d.view.dialogVisible);
    // Still the two links from before: a tap alone places nothing until the dialog is confirmed
    // with a name.
    EXPECT_EQ(d.view.box.FLinkAreaEntries.size(), 2u);

    // Nothing new is made on leaving: every link names an area.
    d.controller.BeforeLeaveView();
    EXPECT_EQ(d.file->Areas().Count(), 3);
}

TEST(ControllerDrawings, ANewNameIsUniqueOnItsDrawing)
{
    Drawings d;
    d.controller.BeforeEnterView();
    d.LinkArea({100, 100}, "Attic");
    // Differs from the first name in case alone, which counts as the same name on one drawing. The
    // message is shown, the dialog closes and no second link is added.
    d.LinkArea({200, 200}, "attic");
    EXPECT_EQ(d.kit.prompts.Prompts(),
              (std::vector<TRecordedPrompt>{{TPromptKind::MessageAndWait, kAreaNameNotUniqueText}}));
    EXPECT_EQ(kAreaNameNotUniqueText,
              "The Area Name is not unique.\r\nThe Area name must be unqiue. Please try again and enter a different "
              "name.");
    EXPECT_FALSE(d.view.dialogVisible);
    ASSERT_EQ(d.view.box.FLinkAreaEntries.size(), 1u);
    // A new name has no area yet, so its compare id stays empty until the screen is left.
    EXPECT_EQ(d.view.box.FLinkAreaEntries[0]->areaCompareID, "");
}

TEST(ControllerDrawings, LeavingCreatesAnAreaForEveryNewName)
{
    // New areas take the file's default operating schedule, and a file without one gives 0.
    const std::pair<Nullable<double>, double> schedules[] = {{2500.0, 2500.0}, {std::nullopt, 0.0}};
    for (const auto& [fileSchedule, expected] : schedules) {
        SCOPED_TRACE(expected);
        Drawings d;
        d.file->SetDefault_Operating_Schedule(fileSchedule);
        d.kit.application.lastFileStageID = 3;
        d.controller.BeforeEnterView();
        d.LinkArea({100, 100}, "Attic");
        d.controller.DrawingTileClick(kAddDrawingTag);
        // The same name is allowed here because names must be unique within one drawing, not
        // across the file. It also leads to a second area and not to a shared one.
        d.LinkArea({150, 150}, "Attic");
        d.controller.BeforeLeaveView();

        ASSERT_EQ(d.file->Areas().Count(), 2);
        QStringList ids;
        for (TIBF_Area* area : d.file->Areas()) {
            EXPECT_EQ(area->Name(), "Attic");
            // Has to stop the test when it fails, since the id is dereferenced on the next line.
            ASSERT_TRUE(area->CompareID().has_value());
            ids << qern::GuidToString(*area->CompareID());
            EXPECT_EQ(area->Default_Operating_Schedule(), expected);
            EXPECT_EQ(area->File(), d.file);
            // The history is stored as text. A new area must start with an entry marked as newly
            // created that carries the stage the application was at, 3 in this test.
            auto history = JSONModel_AreaHistoryItems::FromString(area->History().value_or(QString()));
            EXPECT_EQ(history->ItemState, JSONModel_AreaItemObjectState::iosNewlyCreated);
            ASSERT_NE(history->GetLast(), nullptr);
            EXPECT_EQ(history->GetLast()->StageID, 3);
        }
        EXPECT_NE(ids[0], ids[1]);
        // The stored links name the new areas.
        auto stored = TDrawingDTOs::FromJSON(d.Stored());
        ASSERT_EQ(stored->drawings.size(), 2u);
        // Areas are made in the order of the drawings, so ids[0] belongs to the link on the first
        // drawing and ids[1] to the one on the second.
        EXPECT_EQ(stored->drawings[0]->areaLinks[0]->areaCompareID, ids[0]);
        EXPECT_EQ(stored->drawings[1]->areaLinks[0]->areaCompareID, ids[1]);
        EXPECT_TRUE(IsBracedUpperGuid(ids[0]));
        // Leaving must also have saved the area: no change may still be waiting in the object
        // manager.
        EXPECT_FALSE(d.kit.database.ObjectManager()->IsObjectChanged(d.file->Areas()[0]));
    }
}

TEST(ControllerDrawings, LeavingWritesTheDrawingsDocument)
{
    Drawings d;
    d.controller.BeforeEnterView();
    // One pen stroke and one rectangle make the two "data" entries. The area link is kept apart
    // from them in "areaLinks".
    d.controller.PenToolClick();
    Drag(d.view.box, {20, 20}, {200, 120});
    d.controller.RectToolClick();
    Drag(d.view.box, {250, 250}, {350, 320});
    d.LinkArea({100, 300}, "Office");
    // Set just before leaving, with no other call to the controller in between, so leaving itself
    // must collect the title from the view.
    d.view.drawingTitle = QStringLiteral("First floor");
    d.controller.BeforeLeaveView();

    const QJsonObject root = QJsonDocument::fromJson(d.Stored().toUtf8()).object();
    // A missing or misspelt key gives an empty array here and not an error, so the size check that
    // follows is what catches it.
    const QJsonArray drawings = root.value("drawings").toArray();
    ASSERT_EQ(drawings.size(), 1);
    const QJsonObject drawing = drawings[0].toObject();
    EXPECT_EQ(drawing.value("title").toString(), "First floor");
    EXPECT_TRUE(IsBracedUpperGuid(drawing.value("id").toString()));
    EXPECT_TRUE(drawing.value("targetSize").isArray());
    const QJsonArray data = drawing.value("data").toArray();
    ASSERT_EQ(data.size(), 2);
    // The stroke colour's key is spelt as the server's documents spell it
    // (the drawing documents' own choice, kept by them).
    for (const char* key :
         {"pathType", "pathData", "oreGroundColor", "backGroundColor", "lineThickness", "noFill", "boundingRectangle"})
        EXPECT_TRUE(data[0].toObject().contains(key)) << key;
    const QJsonArray links = drawing.value("areaLinks").toArray();
    ASSERT_EQ(links.size(), 1);
    for (const char* key : {"areaCompareID", "name", "position", "scale"})
        EXPECT_TRUE(links[0].toObject().contains(key)) << key;
    EXPECT_EQ(links[0].toObject().value("name").toString(), "Office");
    // The name was new, so this id exists only because leaving made the area first and wrote the
    // document afterwards.
    EXPECT_TRUE(IsBracedUpperGuid(links[0].toObject().value("areaCompareID").toString()));
}

TEST(ControllerDrawings, UndoRemovesTheSecondStrokeOnly)
{
    Drawings d;
    d.controller.BeforeEnterView();
    d.controller.PenToolClick();
    Drag(d.view.box, {20, 20}, {200, 120});
    EXPECT_EQ(d.view.box.FPathDataEntries.size(), 1u);
    EXPECT_FALSE(d.view.toolbar.undoEnabled);
    // Called although the button is disabled: with a single entry undo must do nothing by itself.
    d.controller.UndoClick();
    EXPECT_EQ(d.view.box.FPathDataEntries.size(), 1u);

    Drag(d.view.box, {40, 200}, {300, 220});
    EXPECT_TRUE(d.view.toolbar.undoEnabled); // refreshed by the stroke's end
    // Remembered before the undo, because the count alone wouldn't show which of the two strokes
    // was removed.
    const auto firstSerial = d.view.box.FPathDataEntries[0]->Serial();
    d.controller.UndoClick();
    ASSERT_EQ(d.view.box.FPathDataEntries.size(), 1u);
    EXPECT_EQ(d.view.box.FPathDataEntries[0]->Serial(), firstSerial);
    EXPECT_FALSE(d.view.toolbar.undoEnabled);
}

TEST(ControllerDrawings, ALinkOpensItsAreaWithTheViewToolOnly)
{
    Drawings d;
    TStubScreen inventory;
    // Gives the navigation a screen to switch to when the link is tapped.
    d.kit.presentation.RegisterViewController(TViewEnum::ListViewDisplay, &inventory);
    d.controller.BeforeEnterView();
    d.LinkArea({100, 100}, "Attic");

    struct Case {
        const char* name;
        void (TControllerDrawings::*tool)();
        bool navigates;
    };
    // The cases share one fixture and the startups add up, so the view tool, the one that
    // navigates, has to come last. Before it the count must still be 0.
    const Case cases[] = {
        {"pen", &TControllerDrawings::PenToolClick, false},
        {"move", &TControllerDrawings::MoveAreaToolClick, false},
        {"view", &TControllerDrawings::ViewToolClick, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (d.controller.*c.tool)();
        // Five pixels off the link's position in both directions, so a hit near the point must be
        // enough.
        Tap(d.view.box, {105, 95});
        EXPECT_EQ(d.files.listViewStartups.size(), c.navigates ? 1u : 0u);
        EXPECT_EQ(d.kit.presentation.IsWaitSwitchUnderWay(), c.navigates);
    }
    ASSERT_EQ(d.files.listViewStartups.size(), 1u);
    EXPECT_EQ(d.files.listViewStartups[0].mode, TListViewStartupMode::area);
    EXPECT_EQ(d.files.listViewStartups[0].areaName, "Attic");
    // The area tool's release opens the dialog instead.
    EXPECT_FALSE(d.view.dialogVisible);
}

// Drawings that do not read are named on entry with what still works and are
// never written over: what is drawn on the empty drawing shown is not saved
// (no area is made from its links), and leaving says so.
TEST(ControllerDrawings, UnreadableDrawingsAreNamedAndNeverWrittenOver)
{
    // Malformed text, and JSON whose root or list is of another kind.
    const QStringList brokenTexts
        = {QStringLiteral(R"({"drawings":[{"title":)"), QStringLiteral(R"({"drawings":{"title":"Attic"}})"),
           QStringLiteral("[1,2]"), QStringLiteral(R"({"drawings":"none"})")};
    // Things a user may do on the empty drawing that is shown instead. Each is tried with each
    // broken text, which makes 16 combinations.
    const struct {
        const char* name;
        std::function<void(Drawings&)> draw;
    } ways[] = {
        {"untouched", [](Drawings&) {}},
        {"area linked",
         [](Drawings& d) {
             d.LinkArea({100, 100}, "Attic");
         }},
        {"pen stroke",
         [](Drawings& d) {
             d.controller.PenToolClick();
             Drag(d.view.box, {20, 20}, {80, 60});
         }},
        {"drawing added", [](Drawings& d) { d.controller.DrawingTileClick(kAddDrawingTag); }},
    };
    for (const QString& broken : brokenTexts) {
        for (const auto& way : ways) {
            SCOPED_TRACE((broken + " " + way.name).toStdString());
            Drawings d(broken);
            // The message names the file by this id.
            d.file->SetFileID(QStringLiteral("F-7"));
            d.controller.BeforeEnterView();
            ASSERT_EQ(d.kit.prompts.Prompts().size(), 1u);
            EXPECT_EQ(d.kit.prompts.Prompts()[0].kind, TPromptKind::Message);
            // Kept because the message on leaving must repeat the same detail from the reader.
            const QString entered = d.kit.prompts.Prompts()[0].text;
            EXPECT_EQ(entered.section('\n', 0, 0),
                      "The drawings of F-7 cannot be read" + kUnreadableDrawingsText
                          + " The next synchronization brings the server's copy.");
            EXPECT_FALSE(entered.section('\n', 1).isEmpty()) << "the reader's detail on its own line";
            EXPECT_EQ(d.TileCaptions(), QStringList({"Add new Drawing", "New Drawing"}));
            way.draw(d);
            d.controller.BeforeLeaveView();
            // Compared as the exact text: the broken document must stay as it is, whatever was
            // drawn.
            EXPECT_EQ(d.Stored(), broken);
            EXPECT_EQ(d.file->Areas().Count(), 0);
            // Converted to std::string because comparing two char pointers would compare addresses
            // and not the text.
            const bool drawn = std::string(way.name) != "untouched";
            // The second message comes only when something would be lost. Adding an empty drawing
            // counts as such a change too.
            ASSERT_EQ(d.kit.prompts.Prompts().size(), drawn ? 2u : 1u);
            if (drawn)
                EXPECT_EQ(d.kit.prompts.Prompts()[1].text,
                          "The drawings of F-7 cannot be read" + kDrawingNotSavedText
                              + " The next synchronization brings the server's copy." + "\n"
                              + entered.section('\n', 1));
        }
    }
}

// Entering and leaving without a change writes nothing: members this screen
// does not keep stay in the file, and a file without drawings gets none.
TEST(ControllerDrawings, LeavingUnchangedKeepsTheStoredText)
{
    // "layer" and "v" would vanish if the document were read and written again, so the first case
    // passes only when the stored text is left alone.
    const std::pair<const char*, Nullable<QString>> cases[] = {
        {"unknown members",
         QStringLiteral(R"({"drawings":[{"id":"{0A}","title":"Plan","data":[],"areaLinks":[],"layer":3}],"v":2})")},
        {"null", std::nullopt},
        {"no drawings", QStringLiteral(R"({"drawings":[]})")},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        Drawings d(stored);
        d.controller.BeforeEnterView();
        d.controller.BeforeLeaveView();
        // Compares the nullable value and not Stored(), so a null that turned into an empty text
        // would be noticed.
        EXPECT_EQ(d.file->FileDrawings(), stored);
        EXPECT_TRUE(d.kit.prompts.Prompts().empty());
    }
}

} // namespace
