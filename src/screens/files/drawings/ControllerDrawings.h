#pragma once

// Drawings: the sketches of the open file, kept as the drawings document in
// the file's FileDrawings. One drawing is shown at a time in the vector paint
// box; the strip above it switches, adds and (with Delete) removes drawings.
// The area tool pins named links on a drawing, for an existing area or a new
// name; a new name becomes an area of the file when the screen is left. A tap
// on a link with the view tool opens the inventory screen at that area.
// Everything is kept in a working copy and written once, on leaving; drawings
// that do not read are shown as one empty drawing and never written over.

#include "screens/files/drawings/DrawingPalette.h"
#include "screens/files/drawings/DrawingsView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <memory>

class IFileScreenApplication;
class TIBF_Area;

inline const QString kNewDrawingTitle = QStringLiteral("New Drawing");
inline const QString kNavigatingToAreaText = QStringLiteral("Navigating to Area. Please wait.");
inline const QString kDeleteDrawingQuestion = QStringLiteral("Do you want to delete the drawing?");
// After "The drawings of <file> cannot be read", then what a synchronization
// does (NextSynchronizationSentence) and the reader's detail.
inline const QString kUnreadableDrawingsText
    = QStringLiteral(", so they cannot be shown here and nothing drawn here can be saved; the rest of the file can be "
                     "used.");
inline const QString kDrawingNotSavedText
    = QStringLiteral(", so what was drawn here was not saved: saving it would replace them.");
inline const QString kAreaNameNotUniqueText
    = QStringLiteral("The Area Name is not unique.\r\nThe Area name must be unqiue. Please try again and enter a "
                     "different name.");

class TControllerDrawings : public TViewControllerBaseImpl {
public:
    TControllerDrawings(IDrawingsView& view, TScreenContext context, IFileScreenApplication& files);
    ~TControllerDrawings() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void BeforeLeaveView() override;

    // User actions, forwarded by the frame.
    void BackClick();
    // tag: the tile's tag text ("+" for the add tile, else a drawing's id).
    void DrawingTileClick(const QString& tag);
    void DeleteDrawingClick();
    // A press and release with the area tool, at (x, y) on the drawing.
    void AddAreaLinkClick(float x, float y);
    void AreaFilterChanged(const QString& text);
    void AreaListItemClick(const QString& name);
    void AreaDialogDone(const QString& text);
    void AreaDialogCancel();
    // A release on a link with the view tool.
    void AreaLinkClick(const TAreaLinkEntry& link);
    // A stroke ended on the drawing.
    void DrawingChanged();

    // The palette's buttons.
    void PenToolClick();
    void RectToolClick();
    void CircleToolClick();
    void ViewToolClick();
    void AreaToolClick();
    void MoveAreaToolClick();
    void UndoClick();
    void ForegroundColorClick(TAlphaColor color);
    void BackgroundColorClick(TAlphaColor color);
    void ThicknessClick(int thickness);
    void SmoothnessClick(double tolerance);

    const TDrawingPalette& Palette() const { return m_palette; }
    const TDrawingDTOs& AllDrawings() const { return *m_allDrawings; }
    const QString& CurrentDrawingID() const { return m_currentDrawingID; }
    TPointF LastItemClick() const { return m_lastItemClick; }

private:
    void SelectDrawing(const QString& id);
    // Puts what the paint box shows back into the working copy.
    void StoreShownDrawing();
    void RebuildDrawingStrip();
    void RefreshToolbar();
    void AppendNewDrawing();
    void DeleteDrawingConfirmed();
    void FillAreaList(const QString& text);
    TIBF_Area* FindAreaByName(const QString& name) const;
    // The area's compare id in braces; an area without one gets one first.
    QString CompareIDOf(TIBF_Area* area) const;
    void AddAreaLink(const QString& compareID, const QString& name);
    void CreateMissingAreas();
    void ShowNotSaved(const QString& sentence, const QString& reason);

    IDrawingsView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    TVectorPaintBoxSurface m_surface;
    TDrawingPalette m_palette;
    TPointF m_lastItemClick;
    QString m_currentDrawingID;
    std::unique_ptr<TDrawingDTOs> m_allDrawings;
    // The drawings as entering showed them: leaving writes the file's text
    // only when they differ (so an unreadable text, or one with members this
    // screen does not keep, stays as it was until the user draws).
    QString m_freshJSON;
    // The file held no drawing: the empty one shown is the screen's, not
    // the user's, and is stored only once something is drawn or named.
    bool m_enteredWithoutDrawings = false;
    // The stored drawings did not read ("The drawings of <file> cannot be
    // read") and why: they are shown as one empty drawing and never written.
    QString m_unreadable;
    QString m_unreadableReason;
};
