/*
 * Runs the screen that shows and edits the drawings of the current file. The full list lives in
 * m_allDrawings, while the paint box holds just the drawing on show, so the box must be copied
 * back with StoreShownDrawing before the list is compared, saved or switched to another drawing.
 * Entering reads the list and keeps its JSON; leaving compares with that JSON and writes the
 * document only after a change. Links to areas the file lacks get their areas just before that
 * write. Tool clicks go to the palette, and the toolbar is then drawn from the palette's state.
 */
#include "screens/files/drawings/ControllerDrawings.h"

#include "components/drawing/VectorPaintBox.h"
#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/documents/FileDrawings.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "screens/files/FileScreenApplication.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "shell/app/QXApplication.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

#include <algorithm>
#include <cmath>

namespace {

// The selected tile is orange with a blue edge; the others are silver in both.
constexpr TAlphaColor kSelectedTileFill = 0xFFFFA500;
constexpr TAlphaColor kSelectedTileStroke = 0xFF6495ED;
constexpr TAlphaColor kTileSilver = 0xFFC0C0C0;

QString NewBracedGuid() { return qern::GuidToString(qern::NewGuid()); }

// The pointer belongs to the list and goes stale when StoreShownDrawing replaces that entry. Null
// means no drawing has the id.
TDrawingDTO* FindDrawing(const TDrawingDTOs& drawings, const QString& id)
{
    for (const auto& drawing : drawings.drawings)
        if (drawing->id == id)
            return drawing.get();
    return nullptr;
}

// What entering shows when the stored drawings do not read: one empty new drawing.
bool IsOnlyAnEmptyNewDrawing(const TDrawingDTOs& drawings)
{
    if (drawings.drawings.size() != 1)
        return false;
    const TDrawingDTO& drawing = *drawings.drawings.front();
    // The title counts too: an empty drawing the user has renamed is no longer taken for an
    // untouched one.
    return drawing.data.empty() && drawing.areaLinks.empty() && drawing.title == kNewDrawingTitle;
}

} // namespace

// The add tile comes first, so n drawings give n + 1 tiles. Each drawing's tile carries its id as
// the tag, which DrawingTileClick uses to find the drawing again.
std::vector<TDrawingTile> BuildDrawingTiles(const TDrawingDTOs& drawings, const QString& selectedID)
{
    std::vector<TDrawingTile> tiles;
    tiles.reserve(drawings.drawings.size() + 1);
    tiles.push_back({QStringLiteral("c"), QStringLiteral("Add new Drawing"), kAddDrawingTag, kTileSilver, kTileSilver});
    for (const auto& drawing : drawings.drawings) {
        const bool selected = drawing->id == selectedID;
        tiles.push_back({QStringLiteral("e"), drawing->title, drawing->id, selected ? kSelectedTileFill : kTileSilver,
                         selected ? kSelectedTileStroke : kTileSilver});
    }
    return tiles;
}

int DrawingStripHeight(int drawingCount, double stripWidth)
{
    const int step = kDrawingTileGap + kDrawingTileSize;
    // At least one tile a row, or a strip narrower than a tile, or of no width, would lead to a
    // division by zero below.
    const int perRow = std::max(1, int(std::trunc(stripWidth / step)));
    const int tiles = drawingCount + 1;
    // Division rounded up. With 6 drawings and 3 tiles a row there are 7 tiles, (7 + 3 - 1) / 3 =
    // 3 rows, and the strip is three steps high.
    const int rows = (tiles + perRow - 1) / perRow;
    return step * rows;
}

TControllerDrawings::TControllerDrawings(IDrawingsView& view, TScreenContext context, IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files), m_surface(view.DrawBox()), m_palette(m_surface),
      m_allDrawings(std::make_unique<TDrawingDTOs>())
{ }

TControllerDrawings::~TControllerDrawings() = default;

void TControllerDrawings::PrepareView()
{
    TVectorPaintBox& box = m_view.DrawBox();
    box.ResizeBitmap();
    m_palette.Setup();
    // The handlers hold this controller, so it has to live as long as the box can call them.
    box.SetOnAddAreaLinkClick(
        [this](TVectorPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) { AddAreaLinkClick(x, y); });
    box.SetOnAreaLinkClick([this](TVectorPaintBox*, TAreaLinkEntry* link) {
        if (link)
            AreaLinkClick(*link);
    });
    box.SetOnChanged([this](TVectorPaintBox*) { DrawingChanged(); });
}

void TControllerDrawings::BeforeEnterView()
{
    m_view.ShowClientHeader(QStringLiteral("Drawings"));
    m_view.HideAreaDialog();
    m_palette.HideCallout();

    m_allDrawings = std::make_unique<TDrawingDTOs>();
    // The id must be empty before the first SelectDrawing. StoreShownDrawing then returns at once,
    // and what the box still shows from an earlier visit isn't copied into the new list.
    m_currentDrawingID.clear();
    m_freshJSON.clear();
    m_unreadable.clear();
    if (const TIBF_File* file = m_context.application.CurrentFile()) {
        try {
            m_allDrawings = qern::model::ReadFileDrawings(*file);
        } catch (const qern::model::EUnreadableDocument& e) {
            // The read threw before the assignment, so the list is still the empty one made above
            // and the screen goes on with a new drawing. A filled m_unreadable later stops
            // BeforeLeaveView from writing over the stored text.
            m_unreadable = e.Sentence();
            m_unreadableReason = e.Reason();
            m_context.prompts.ShowMessage(m_unreadable + kUnreadableDrawingsText + NextSynchronizationSentence(file)
                                          + QLatin1Char('\n') + m_unreadableReason);
        }
    }
    // Also true when there is no current file or the drawings did not read. From the next step on
    // the list holds at least one drawing, which the front() calls rely on.
    m_enteredWithoutDrawings = m_allDrawings->drawings.empty();
    if (m_enteredWithoutDrawings)
        AppendNewDrawing();

    RebuildDrawingStrip();
    SelectDrawing(m_allDrawings->drawings.front()->id);

    const TVectorPaintBox& box = m_view.DrawBox();
    const bool emptyDrawing = box.FPathDataEntries.empty() && box.FLinkAreaEntries.empty();
    // A single empty drawing opens ready for placing area links. In other cases no tool is active,
    // so a click on a link leads to its area; two drawings open that way even if the first is
    // empty.
    m_view.DrawBox().SetFuncDraw(m_allDrawings->drawings.size() == 1 && emptyDrawing ? TVectorPaintBox::fdLinkArea
                                                                                     : TVectorPaintBox::fdNone);
    RefreshToolbar();

    // What leaving compares with: the document is written back only when
    // the user changed something in it.
    StoreShownDrawing();
    // Taken after the drawing has gone through the box and back. Differences that come from
    // FromDTO and ToDTO alone are then on both sides of the comparison and don't count as an edit.
    m_freshJSON = m_allDrawings->ToJSON();
}

void TControllerDrawings::BeforeLeaveView()
{
    // Selecting the shown drawing again copies the box into the list first. Without it, strokes
    // made since the last switch would be missing from the comparison and from the save.
    SelectDrawing(m_currentDrawingID);
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        return;
    // Unchanged, the stored text stays as it was, with members this screen
    // does not keep.
    if (m_allDrawings->ToJSON() == m_freshJSON)
        return;
    // Only the empty drawing entering made (its size follows the window).
    if (m_enteredWithoutDrawings && IsOnlyAnEmptyNewDrawing(*m_allDrawings))
        return;
    // Drawings that did not read are kept as stored: what was drawn over
    // them is not saved, and the assessor is told so. Nothing is said when
    // only the empty drawing shown was left (its size follows the window).
    if (!m_unreadable.isEmpty()) {
        if (!IsOnlyAnEmptyNewDrawing(*m_allDrawings))
            ShowNotSaved(m_unreadable, m_unreadableReason);
        return;
    }
    // Must come before the write, because it puts the new areas' compare ids into the links that
    // are about to be stored.
    CreateMissingAreas();
    try {
        qern::model::WriteFileDrawings(*file, *m_allDrawings);
    } catch (const qern::model::EUnreadableDocument& e) {
        ShowNotSaved(e.Sentence(), e.Reason());
        return;
    }
    m_context.application.SaveAnchor();
}

// Serves both ways a save can fail: the drawings did not read on entering, or the write on leaving
// threw.
void TControllerDrawings::ShowNotSaved(const QString& sentence, const QString& reason)
{
    m_context.prompts.ShowMessage(sentence + kDrawingNotSavedText
                                  + NextSynchronizationSentence(m_context.application.CurrentFile()) + QLatin1Char('\n')
                                  + reason);
}

void TControllerDrawings::BackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

// Only extends the list. Callers rebuild the strip and select the new drawing themselves.
void TControllerDrawings::AppendNewDrawing()
{
    auto drawing = std::make_unique<TDrawingDTO>();
    drawing->id = NewBracedGuid();
    drawing->title = kNewDrawingTitle;
    m_allDrawings->drawings.push_back(std::move(drawing));
}

// The box's content replaces the whole list entry, so pointers to the old entry are dead
// afterwards. Title and id are filled in from the view and the controller. If the id is no longer
// in the list, as after a delete, the copy is dropped.
void TControllerDrawings::StoreShownDrawing()
{
    if (m_currentDrawingID.isEmpty())
        return;
    auto shown = m_view.DrawBox().ToDTO();
    shown->title = m_view.DrawingTitle();
    shown->id = m_currentDrawingID;
    for (auto& drawing : m_allDrawings->drawings)
        if (drawing->id == m_currentDrawingID) {
            drawing = std::move(shown);
            return;
        }
}

// Storing comes first, while m_currentDrawingID still names the drawing in the box, and the lookup
// follows because storing frees the shown drawing's old entry. For the same reason a caller that
// passes a reference into the list must pass another drawing's id, never that of the entry being
// replaced.
void TControllerDrawings::SelectDrawing(const QString& id)
{
    StoreShownDrawing();
    if (const TDrawingDTO* drawing = FindDrawing(*m_allDrawings, id)) {
        m_view.DrawBox().FromDTO(drawing);
        m_view.SetDrawingTitle(drawing->title);
    }
    m_currentDrawingID = id;
    // Rebuilt after the id has changed, so that the highlight moves to the new tile.
    RebuildDrawingStrip();
    m_view.DrawBox().DrawPathes();
}

// The width is asked of the view each time, so the number of rows follows the strip's current
// width.
void TControllerDrawings::RebuildDrawingStrip()
{
    m_view.ShowDrawingTiles(BuildDrawingTiles(*m_allDrawings, m_currentDrawingID),
                            DrawingStripHeight(int(m_allDrawings->drawings.size()), m_view.DrawingStripWidth()));
}

void TControllerDrawings::RefreshToolbar() { m_view.ShowToolbar(m_palette.Toolbar()); }

void TControllerDrawings::DrawingTileClick(const QString& tag)
{
    if (tag == kAddDrawingTag) {
        AppendNewDrawing();
        RebuildDrawingStrip();
        // Scrolling waits for the rebuild, since the new tile isn't in the strip before it.
        m_view.ScrollDrawingStripToEnd();
        SelectDrawing(m_allDrawings->drawings.back()->id);
    } else if (FindDrawing(*m_allDrawings, tag)) {
        SelectDrawing(tag);
    }
}

void TControllerDrawings::DeleteDrawingClick()
{
    if (m_context.prompts.ConfirmYesNo(kDeleteDrawingQuestion))
        DeleteDrawingConfirmed();
}

void TControllerDrawings::DeleteDrawingConfirmed()
{
    auto& drawings = m_allDrawings->drawings;
    if (!m_currentDrawingID.isEmpty())
        drawings.erase(std::remove_if(drawings.begin(), drawings.end(),
                                      [this](const auto& drawing) { return drawing->id == m_currentDrawingID; }),
                       drawings.end());
    // The list is never left empty: deleting the last drawing puts a new one in its place, which
    // front() below needs.
    if (drawings.empty())
        AppendNewDrawing();
    RebuildDrawingStrip();
    // The removed drawing is no longer in the list: selecting drops what the box shows.
    SelectDrawing(drawings.front()->id);
    RefreshToolbar();
}

void TControllerDrawings::AddAreaLinkClick(float x, float y)
{
    // The link is made only when the dialog is answered, so the clicked point is kept until
    // AddAreaLink uses it.
    m_lastItemClick = TPointF{x, y};
    m_view.ShowAreaDialog();
    m_view.SetAreaFilterText(QString());
    FillAreaList(QString());
}

void TControllerDrawings::AreaFilterChanged(const QString& text) { FillAreaList(text); }

// Matches the text anywhere in a name, ignoring case: "kit" finds both "Kitchen" and "Old
// KITCHEN". Empty text matches every area, which is how the dialog opens with the full list.
// Without a current file the list is empty.
void TControllerDrawings::FillAreaList(const QString& text)
{
    QStringList names;
    const QString wanted = text.toLower();
    if (TIBF_File* file = m_context.application.CurrentFile())
        for (TIBF_Area* area : file->Areas())
            if (area->Name().toLower().contains(wanted))
                names << area->Name();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    m_view.ShowAreaNames(names);
}

// Unlike the filter, this needs the whole name, though case is still ignored. If two areas share a
// name, the first one is returned.
TIBF_Area* TControllerDrawings::FindAreaByName(const QString& name) const
{
    const QString wanted = name.toLower();
    if (TIBF_File* file = m_context.application.CurrentFile())
        for (TIBF_Area* area : file->Areas())
            if (area->Name().toLower() == wanted)
                return area;
    return nullptr;
}

QString TControllerDrawings::CompareIDOf(TIBF_Area* area) const
{
    // An area without a compare id could not be found from its link: it gets
    // one, saved with the file when the screen is left.
    if (!area->CompareID().has_value() || area->CompareID()->isNull())
        area->SetCompareID(qern::NewGuid());
    return qern::GuidToString(*area->CompareID());
}

void TControllerDrawings::AreaListItemClick(const QString& name)
{
    m_view.HideAreaDialog();
    if (name.isEmpty())
        return;
    m_view.SetAreaFilterText(name);
    TIBF_Area* area = FindAreaByName(name);
    // If no area has the name, the link is added with an empty compare id.
    AddAreaLink(area ? CompareIDOf(area) : QString(), name);
}

// Empty text just closes the dialog. The name of an existing area links to that area without the
// uniqueness check. A name no area has must be unique to the paint box, because leaving the screen
// can turn such a link into a new area.
void TControllerDrawings::AreaDialogDone(const QString& text)
{
    if (text.isEmpty()) {
        m_view.HideAreaDialog();
        return;
    }
    QString compareID;
    if (TIBF_Area* area = FindAreaByName(text)) {
        compareID = CompareIDOf(area);
    } else if (!m_view.DrawBox().IsAreaNameUnique(text)) {
        m_context.prompts.ShowMessageAndWait(kAreaNameNotUniqueText);
        m_view.HideAreaDialog();
        return;
    }
    AddAreaLink(compareID, text);
    m_view.HideAreaDialog();
}

void TControllerDrawings::AreaDialogCancel() { m_view.HideAreaDialog(); }

void TControllerDrawings::AddAreaLink(const QString& compareID, const QString& name)
{
    m_view.DrawBox().AddAreaLink(compareID, name, m_lastItemClick, TSizeF{1, 1});
    RefreshToolbar();
}

void TControllerDrawings::AreaLinkClick(const TAreaLinkEntry& link)
{
    // While a tool is active, clicks are for drawing or placing, so links lead to their areas only
    // with no tool chosen.
    if (m_view.DrawBox().FuncDraw() != TVectorPaintBox::fdNone)
        return;
    TListViewStartup startup;
    startup.mode = TListViewStartupMode::area;
    startup.areaName = link.name;
    // Handed over before the view is presented, so that the area's name is already there when the
    // list opens.
    m_files.SetListViewStartup(startup);
    m_context.presentation.PresentViewWithWaitMessage(TViewEnum::ListViewDisplay, kNavigatingToAreaText);
}

// Only the toolbar follows at once. The change itself stays in the box until StoreShownDrawing
// copies it.
void TControllerDrawings::DrawingChanged() { RefreshToolbar(); }

// Gives every link whose compare id finds no area in the file a new area with the link's name. It
// alters both the file and the links in m_allDrawings.
void TControllerDrawings::CreateMissingAreas()
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        return;
    auto* manager = m_context.database.ObjectManager();
    for (const auto& drawing : m_allDrawings->drawings)
        for (const auto& link : drawing->areaLinks) {
            if (FindAreaByCompareID(file, link->areaCompareID))
                continue;
            const QUuid compareID = qern::NewGuid();
            auto area = std::make_unique<TIBF_Area>();
            area->SetCompareID(compareID);
            area->SetName(link->name);
            // Takes over the file's default schedule, or 0 if the file has none.
            area->SetDefault_Operating_Schedule(file->Default_Operating_Schedule().value_or(0));
            file->Areas().Add(area.get());
            area->SetFile(file);
            InitializeNewAreaHistory(area.get(), m_context.application.GetLastFileStageID());
            // Ownership moves to the manager here and the local pointer becomes null, so
            // everything that uses the area has to come before this line.
            manager->Save(std::move(area));
            // The link gets the same id as the area, so the next visit finds the area and doesn't
            // create another.
            link->areaCompareID = qern::GuidToString(compareID);
        }
}

// The palette changes first and the toolbar is read from it afterwards; the other way round, the
// buttons would show the state before the click. The handlers below keep this order.
void TControllerDrawings::PenToolClick()
{
    m_palette.PenToolClick();
    RefreshToolbar();
}

void TControllerDrawings::RectToolClick()
{
    m_palette.RectToolClick();
    RefreshToolbar();
}

void TControllerDrawings::CircleToolClick()
{
    m_palette.CircleToolClick();
    RefreshToolbar();
}

void TControllerDrawings::ViewToolClick()
{
    m_palette.ViewToolClick();
    RefreshToolbar();
}

void TControllerDrawings::AreaToolClick()
{
    m_palette.AreaToolClick();
    RefreshToolbar();
}

void TControllerDrawings::MoveAreaToolClick()
{
    m_palette.MoveAreaToolClick();
    RefreshToolbar();
}

void TControllerDrawings::UndoClick()
{
    m_palette.UndoClick();
    RefreshToolbar();
}

void TControllerDrawings::ForegroundColorClick(TAlphaColor color)
{
    m_palette.ForegroundColorClick(color);
    RefreshToolbar();
}

void TControllerDrawings::BackgroundColorClick(TAlphaColor color)
{
    m_palette.BackgroundColorClick(color);
    RefreshToolbar();
}

// The thickness goes to the palette as given; no range is applied here.
void TControllerDrawings::ThicknessClick(int thickness)
{
    m_palette.ThicknessClick(thickness);
    RefreshToolbar();
}

void TControllerDrawings::SmoothnessClick(double tolerance)
{
    m_palette.SmoothnessClick(tolerance);
    RefreshToolbar();
}
