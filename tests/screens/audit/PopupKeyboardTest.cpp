// The keyboard over every popup of the program, each opened as its opener
// opens it over a generated file, with an edit of the page behind it: Tab
// and Backtab step through the popup's own controls and never reach the page;
// Escape is the popup's Cancel where it has one (a Cancel button, or a tap on
// the cover that cancels), storing nothing, and does nothing where it has none.

#include "PopupOpeners.h"
#include "platform/orm/ObjectManager.h"
#include "shell/window/PopupCover.h"

#include <QAbstractButton>
#include <QApplication>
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

        TPopupPtr<TPopupHost> popup = opener.make(f);
        ASSERT_TRUE(popup != nullptr);
        int closes = 0;
        popup->OnClose = [&closes](TPopupHost*) { ++closes; };
        popup->Present(&f.parent);
        QApplication::processEvents();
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
