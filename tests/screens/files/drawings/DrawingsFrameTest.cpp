// The Drawings frame with its controller: the strip, the tool buttons, the
// option callout and the area dialog as the user works them. With
// QERN_SCREENSHOTS naming a folder, pictures are saved there.

#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "screens/files/documents/DocumentToolButton.h"
#include "screens/files/drawings/DrawingOptionButton.h"
#include "screens/files/drawings/DrawingShapeButton.h"
#include "screens/files/drawings/DrawingTileButton.h"
#include "screens/files/drawings/Drawings.h"
#include "screens/files/home/HomeFixture.h"
#include "shell/window/CalloutPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Does nothing unless the variable is set, so the tests run the same without it. Posted events are
// sent first so that pending layout work is done before the picture is taken.
void Screenshot(QWidget& widget, const char* name)
{
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::sendPostedEvents();
    widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

// Qt's mouse events carry the button that caused the event and the buttons held after it. A press
// has left for both, a move has none and left, a release has left and none. sendEvent delivers
// before it returns, so the event can live on the stack and the caller can check results at once.
void Send(QWidget& w, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// Needs at least one point, since front and back are read unchecked. The last point is sent twice,
// as a move and as the release: three points give press, move, move, release.
void Drag(QWidget& w, const std::vector<QPointF>& points)
{
    Send(w, QEvent::MouseButtonPress, points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        Send(w, QEvent::MouseMove, points[i]);
    Send(w, QEvent::MouseButtonRelease, points.back());
}

void Tap(QWidget& w, QPointF at)
{
    Send(w, QEvent::MouseButtonPress, at);
    Send(w, QEvent::MouseButtonRelease, at);
}

// Member order matters: files is built from kit, and frame comes last so that it is destroyed
// while both still exist. The file pointer does not own anything, because ownership went to Save.
struct DrawingsFrame {
    TScreenTestContext kit;
    TFakeFileScreenApplication files{kit};
    TIBF_File* file = nullptr;
    std::unique_ptr<TDrawings> frame;

    DrawingsFrame()
    {
        LoadComponentFonts();
        auto* manager = kit.database.ObjectManager();
        file = manager->Save(std::make_unique<TIBF_File>());
        auto client = std::make_unique<TIBF_ClientInfo>();
        client->SetCompany(QStringLiteral("Riverside Bakery"));
        client->SetFile(file);
        file->SetClientInfo(manager->Save(std::move(client)));
        // The names are deliberately out of alphabetical order, so the dialog test can tell a
        // sorted list from one in order of creation.
        for (const char* name : {"Kitchen", "Basement", "Office", "Boiler room"}) {
            auto area = std::make_unique<TIBF_Area>();
            area->SetName(QString::fromLatin1(name));
            area->SetCompareID(QUuid::createUuid());
            area->SetFile(file);
            // The raw pointer has to be taken before the move below, which leaves area null.
            file->Areas().Add(area.get());
            manager->Save(std::move(area));
        }
        manager->Flush();
        kit.application.currentFile = file;
        frame = std::make_unique<TDrawings>(kit.Context(), files);
        // A fixed size, because the tests tap and drag at fixed coordinates inside the paint box.
        frame->resize(768, 1024);
        // Without this the visibility checks would all be false, as Qt reports a child of a hidden
        // window as not visible.
        frame->show();
        QCoreApplication::sendPostedEvents();
        // The test enters the screen by hand, preparing the view first.
        frame->Controller().PrepareView();
        frame->Controller().BeforeEnterView();
    }

    TVectorPaintBox& Box() { return *frame->fDrawBox; }

    // Goes through the dialog as a user would: choose the tool, tap the drawing, give a name,
    // confirm. The name need not be one of the file's areas.
    void LinkArea(QPointF at, const QString& name)
    {
        frame->pLinkArea->click();
        Tap(Box(), at);
        frame->edtFilter->setText(name);
        frame->btnOkArea->click();
    }
};

TEST(DrawingsFrame, ShowsTheStripToolsAndHeader)
{
    DrawingsFrame f;
    EXPECT_EQ(f.frame->NavigationHeader1->lblTitle->text(), "Drawings");
    EXPECT_EQ(f.frame->NavigationHeader1->lblSubTitle->text(), "Riverside Bakery");
    ASSERT_EQ(f.frame->Tiles().size(), 2u);
    EXPECT_EQ(f.frame->Tiles()[1]->Tile().caption, "New Drawing");
    EXPECT_EQ(f.frame->edtTitle->text(), "New Drawing");
    // Thickness 3 marks the chosen tool, so the frame opens with the area tool.
    EXPECT_EQ(f.frame->pLinkArea->StrokeThickness(), 3);
    EXPECT_EQ(f.frame->pPen->Glyph(), "&");
    EXPECT_FALSE(f.frame->pUndo->isEnabled());
    EXPECT_FALSE(f.frame->cpPen->isVisible());
    // Strip order: View, Area, Pen, Circle, Rect from the left; Move Area,
    // Undo and Delete at the right end.
    const std::vector<QWidget*> order
        = {f.frame->imgSelect, f.frame->pLinkArea, f.frame->pPen,  f.frame->pCircle,
           f.frame->pRect,     f.frame->pMove,     f.frame->pUndo, f.frame->pDeleteDrawing};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->x(), order[i]->x()) << i;
    // With the order checked above, this also puts Undo and Delete in the right half.
    EXPECT_GT(f.frame->pMove->x(), f.frame->width() / 2);
    Screenshot(*f.frame, "qern_drawings_new.png");

    // The first tile adds a drawing: the count goes from 2 to 3 and the new one is last.
    f.frame->Tiles()[0]->click();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(f.frame->Tiles().size(), 3u);
    EXPECT_EQ(f.frame->Tiles()[2]->Tile().fill, 0xFFFFA500u);
}

TEST(DrawingsFrame, TheAreaDialogPicksAnArea)
{
    DrawingsFrame f;
    // No tool click is needed, since the area tool is chosen from the start.
    Tap(f.Box(), {200, 150});
    EXPECT_TRUE(f.frame->rectItemSelection->isVisible());
    EXPECT_EQ(f.frame->lbItems->count(), 4);
    EXPECT_EQ(f.frame->lbItems->item(0)->text(), "Basement");
    f.frame->edtFilter->setText(QString());
    f.frame->edtFilter->insert(QStringLiteral("o"));
    // textEdited follows typing, not setText: insert counts as typing.
    EXPECT_EQ(f.frame->lbItems->count(), 2); // Boiler room, Office
    Screenshot(*f.frame, "qern_drawings_area_dialog.png");
    // Emits the list's signal directly instead of clicking in the row. Row 1 is Office because
    // Boiler room sorts before it.
    f.frame->lbItems->itemClicked(f.frame->lbItems->item(1));
    EXPECT_FALSE(f.frame->rectItemSelection->isVisible());
    // ASSERT rather than EXPECT, so that the entry below is not read from an empty list.
    ASSERT_EQ(f.Box().FLinkAreaEntries.size(), 1u);
    EXPECT_EQ(f.Box().FLinkAreaEntries[0]->name, "Office");
}

TEST(DrawingsFrame, APenCalloutOverADrawing)
{
    DrawingsFrame f;
    f.frame->edtTitle->setText(QStringLiteral("Ground floor"));
    f.frame->pPen->click();
    EXPECT_EQ(f.frame->pPen->StrokeThickness(), 3);
    Drag(f.Box(), {{40, 260}, {120, 250}, {220, 262}, {320, 255}, {420, 265}});
    Drag(f.Box(), {{60, 420}, {160, 380}, {260, 430}, {360, 390}});
    // The first click chooses the rectangle, the second opens its callout.
    f.frame->pRect->click();
    f.frame->pRect->click();
    EXPECT_TRUE(f.frame->cpPen->isVisible());
    EXPECT_EQ(f.frame->cpPen->width(), 460);
    f.frame->foregroundColorBtns[3]->click(); // red
    EXPECT_FALSE(f.frame->cpPen->isVisible());
    Drag(f.Box(), {{460, 220}, {560, 300}, {660, 380}});
    f.frame->pCircle->click();
    f.frame->pCircle->click();
    f.frame->backgroundColorBtns[6]->click(); // yellow fill
    Drag(f.Box(), {{480, 480}, {560, 540}, {640, 600}});
    f.LinkArea({130, 330}, QStringLiteral("Kitchen"));
    // Storage is not among the four areas created by the fixture, yet it must be linked as well.
    f.LinkArea({600, 620}, QStringLiteral("Storage"));
    ASSERT_EQ(f.Box().FLinkAreaEntries.size(), 2u);
    // Two pen strokes, one rectangle and one ellipse; links are counted in their own list.
    EXPECT_EQ(f.Box().FPathDataEntries.size(), 4u);

    // The area tool was in use last, so this click only chooses the pen. The thickness is then set
    // with the callout closed, and the next click opens it.
    f.frame->pPen->click();
    f.frame->thicknessBtns[2]->click();
    f.frame->pPen->click();
    EXPECT_TRUE(f.frame->cpPen->isVisible());
    EXPECT_EQ(f.frame->cpPen->width(), 360);
    EXPECT_TRUE(f.frame->laySmoothing->isVisible());
    EXPECT_FALSE(f.frame->LayFill->isVisible());
    EXPECT_TRUE(f.frame->thicknessBtns[2]->IsMarked());
    // Still the first colour, although red was picked for the rectangle in between.
    EXPECT_TRUE(f.frame->foregroundColorBtns[0]->IsMarked());
    EXPECT_TRUE(f.frame->SmoothnessBtns[0]->IsMarked());
    // Four paths are there, more than the one that undo leaves in place.
    EXPECT_TRUE(f.frame->pUndo->isEnabled());
    EXPECT_DOUBLE_EQ(f.frame->cpPen->CalloutOffset(), TDrawingPalette::ToolButtonX(TDrawingToolButton::Pen) + 5);
    Screenshot(*f.frame, "qern_drawings_pen_callout.png");
}

} // namespace
