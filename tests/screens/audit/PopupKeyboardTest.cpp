// The keyboard over every popup of the program, each opened as its opener
// opens it over a generated file, with an edit of the page behind it: Tab
// and Backtab step through the popup's own controls and never reach the page;
// Escape is the popup's Cancel where it has one (a Cancel button, or a tap on
// the cover that cancels), storing nothing, and does nothing where it has none.
// In a popup with a table whose cells are edited, Escape in a cell's open
// editor ends only that edit, and the next Escape answers the popup.

#include "PopupOpeners.h"
#include "platform/orm/ObjectManager.h"
#include "shell/window/PopupCover.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &release);
}

bool HasCancelButton(const QWidget* frame)
{
    for (const QAbstractButton* button : frame->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("Cancel"))
            return true;
    return false;
}

// A cell's editor shows in the view.
bool EditorOpen(const QAbstractItemView* view)
{
    for (const QWidget* child : view->viewport()->findChildren<QWidget*>())
        if (child->isVisible())
            return true;
    return false;
}

// The focused control is a cell's open editor.
bool InCellEditor(const QWidget* focus)
{
    const QWidget* viewport = focus ? focus->parentWidget() : nullptr;
    const auto* view = qobject_cast<const QAbstractItemView*>(viewport ? viewport->parentWidget() : nullptr);
    return view && view->viewport() == viewport;
}

// The cells a user may edit in the popup's tables, table by table in the
// order of the frame's children. A table's header is an item view over the
// table's model too, but edits nothing.
std::vector<std::pair<QAbstractItemView*, QModelIndex>> EditableCells(const QWidget* frame)
{
    std::vector<std::pair<QAbstractItemView*, QModelIndex>> cells;
    for (QAbstractItemView* view : frame->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (qobject_cast<QHeaderView*>(view) || !view->isVisible() || !model
            || view->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (model->flags(index) & Qt::ItemIsEditable)
                    cells.emplace_back(view, index);
            }
    }
    return cells;
}

// The cell's editor opened as a tap opens it, and a digit typed into it: a
// change of the current cell opens it, and on the current cell (its edit
// just confirmed) the view opens it as a second tap or F2 does.
void OpenAndType(QWidget* window, QAbstractItemView* view, const QModelIndex& cell, Qt::Key digit)
{
    view->setFocus();
    view->setCurrentIndex(cell);
    if (!EditorOpen(view))
        view->edit(cell);
    ASSERT_TRUE(EditorOpen(view)) << "no editor opened";
    QWidget* editor = window->focusWidget();
    ASSERT_TRUE(editor && view->isAncestorOf(editor)) << "the editor has no focus";
    QKeyEvent press(QEvent::KeyPress, digit, Qt::NoModifier, QString(QChar(char16_t(digit))));
    QApplication::sendEvent(editor, &press);
}

// The popups whose lists or grids are edited in their cells.
const QStringList kPopupsWithCellEditors = {
    QStringLiteral("TSubControllerAreaItemPhotos"),
    QStringLiteral("TSubControllerControlledItemsExisting"),
    QStringLiteral("TSubControllerControlledItemsRecommended"),
    QStringLiteral("TSubControllerFilePhotos"),
    QStringLiteral("TSubControllerMaterialList"),
};

} // namespace

TEST(PopupKeyboard, TabStaysInEveryPopupAndEscapeIsItsCancelWhereItHasOne)
{
    int withCancel = 0;
    int withoutCancel = 0;
    for (const TPopupOpener& opener : PopupOpeners()) {
        SCOPED_TRACE(opener.className);
        EveryPopupFile f;
        auto& om = *f.kit.database.ObjectManager();
        om.Flush();
        auto* behind = new QLineEdit(&f.parent);
        behind->setGeometry(10, 10, 200, 30);
        behind->show();
        behind->setFocus();

        int closes = 0;
        TPopupPtr<TPopupHost> popup = PresentedPopup(opener, f, [&closes](TPopupHost*) { ++closes; });
        ASSERT_TRUE(popup != nullptr);
        QWidget* cover = popup->Cover();
        const auto inPopup = [&] {
            QWidget* focus = f.parent.focusWidget();
            return focus && (focus == cover || cover->isAncestorOf(focus));
        };
        EXPECT_TRUE(inPopup()) << "the page's edit kept the keyboard";

        for (const bool forward : {true, false})
            for (int step = 0; step < 30; ++step) {
                Press(&f.parent, forward ? Qt::Key_Tab : Qt::Key_Backtab);
                ASSERT_TRUE(inPopup()) << (forward ? "Tab " : "Backtab ") << step + 1 << " reached "
                                       << (f.parent.focusWidget() == behind ? "the page's edit" : "nothing");
            }

        const bool hasCancel = popup->CoverAction() == TPopupCoverAction::Cancel || HasCancelButton(popup->Frame());
        (hasCancel ? withCancel : withoutCancel) += 1;
        const int anchorSaves = f.kit.application.saveAnchorCalls;
        // Tab into a grid that edits its current cell opens that cell's
        // editor: its Escape ends the edit, and the next one is the popup's.
        if (InCellEditor(f.parent.focusWidget())) {
            Press(&f.parent, Qt::Key_Escape);
            ASSERT_EQ(closes, 0) << "Escape in a cell's editor closed the popup";
            ASSERT_FALSE(InCellEditor(f.parent.focusWidget())) << "Escape left the cell's editor open";
        }
        Press(&f.parent, Qt::Key_Escape);
        EXPECT_EQ(closes, hasCancel ? 1 : 0) << (hasCancel ? "Escape left the popup open" : "Escape closed it");
        EXPECT_EQ(popup->IsClosed(), hasCancel);
        EXPECT_EQ(f.kit.application.saveAnchorCalls, anchorSaves) << "Escape saved";
        if (hasCancel)
            EXPECT_FALSE(popup->Cover()->isVisible());
    }
    EXPECT_GE(withCancel, 10);
    EXPECT_GE(withoutCancel, 5);
}

// A cell confirmed with Return, then another cell's edit (or the same
// cell's again) given up with Escape: the edit ends, the confirmed one stays,
// the popup stays open; the next Escape is the popup's own, and its Cancel
// stores nothing.
TEST(PopupKeyboard, EscapeInACellsEditorEndsTheEditAndTheNextEscapeAnswersThePopup)
{
    QStringList withCellEditor;
    for (const TPopupOpener& opener : PopupOpeners()) {
        const QString name = QString::fromLatin1(opener.className);
        SCOPED_TRACE(opener.className);
        EveryPopupFile f;
        auto& om = *f.kit.database.ObjectManager();
        om.Flush();
        const QString storedBefore = StoredRows(om);
        f.parent.activateWindow(); // a closed editor hands the focus back only in an active window
        int closes = 0;
        TPopupPtr<TPopupHost> popup = PresentedPopup(opener, f, [&closes](TPopupHost*) { ++closes; });
        ASSERT_TRUE(popup != nullptr);
        const auto cells = EditableCells(popup->Frame());
        EXPECT_EQ(!cells.empty(), kPopupsWithCellEditors.contains(name))
            << opener.scene << (cells.empty() ? " has no cell to edit" : " has cells to edit and is not listed");
        if (cells.empty())
            continue;
        withCellEditor << name;
        const auto [confirmedView, confirmed] = cells.front();
        const auto [abandonedView, abandoned] = cells.size() > 1 ? cells[1] : cells.front();
        const int anchorSaves = f.kit.application.saveAnchorCalls;

        // A digit the cell takes as a change (a count is held to the items there).
        const QString before = confirmed.data().toString();
        OpenAndType(&f.parent, confirmedView, confirmed, before == QStringLiteral("1") ? Qt::Key_2 : Qt::Key_1);
        if (HasFatalFailure())
            return;
        Press(&f.parent, Qt::Key_Return);
        QApplication::processEvents(); // the editor closes on a later tick
        ASSERT_FALSE(EditorOpen(confirmedView)) << "Return left the editor open";
        ASSERT_EQ(closes, 0) << "Return in the cell's editor closed the popup";
        const QString confirmedText = confirmed.data().toString();
        EXPECT_NE(confirmedText, before) << "Return did not confirm the cell";
        const QString abandonedText = abandoned.data().toString();

        OpenAndType(&f.parent, abandonedView, abandoned, Qt::Key_9);
        if (HasFatalFailure())
            return;
        const QString shot = QStringLiteral("cell-editor-%1-%2.png").arg(name);
        f.Screenshot(shot.arg(QStringLiteral("open")));
        Press(&f.parent, Qt::Key_Escape);
        f.Screenshot(shot.arg(QStringLiteral("after-escape")));
        EXPECT_FALSE(EditorOpen(abandonedView)) << "Escape left the editor open";
        EXPECT_EQ(closes, 0) << "Escape in the cell's editor closed the popup";
        EXPECT_FALSE(popup->IsClosed());
        EXPECT_EQ(abandoned.data().toString(), abandonedText) << "the given up edit was taken";
        EXPECT_EQ(confirmed.data().toString(), abandoned == confirmed ? abandonedText : confirmedText)
            << "the confirmed edit was lost";
        QWidget* focus = f.parent.focusWidget();
        EXPECT_TRUE(focus && popup->Cover()->isAncestorOf(focus)) << "the keyboard left the popup";

        const bool hasCancel = popup->CoverAction() == TPopupCoverAction::Cancel || HasCancelButton(popup->Frame());
        Press(&f.parent, Qt::Key_Escape);
        EXPECT_EQ(closes, hasCancel ? 1 : 0)
            << (hasCancel ? "the next Escape left the popup open" : "Escape closed it");
        EXPECT_EQ(popup->IsClosed(), hasCancel);
        EXPECT_EQ(f.kit.application.saveAnchorCalls, anchorSaves) << "Escape saved";
        if (!hasCancel)
            continue;
        popup.reset();
        f.kit.scheduler.RunAll();
        om.Flush();
        EXPECT_TRUE(StoredRows(om) == storedBefore) << "the popup's Cancel stored its edits";
    }
    withCellEditor.sort();
    EXPECT_EQ(withCellEditor.join(QStringLiteral(", ")).toStdString(),
              QStringList(kPopupsWithCellEditors).join(QStringLiteral(", ")).toStdString());
}
