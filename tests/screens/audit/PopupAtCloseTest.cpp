// A close or a stop over an open popup answers it as its Cancel would before
// the screen's leave saves. Every popup of the program, opened as its opener
// opens it over a generated file, gets a digit typed into each of its edit
// boxes (the focus then leaves the box, as a Tab does); then it is answered
// as the close answers it and the data is saved as the leave saves it: what
// is stored is what was stored before the popup opened, never the typed
// values without what Done does with them (Item Info's history and
// recompute).

#include "PopupChanges.h"
#include "PopupOpeners.h"
#include "platform/orm/ObjectManager.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(PopupAtClose, EveryPopupOpenAtACloseStoresWhatWasStoredBeforeItOpened)
{
    int typedPopups = 0;
    for (const TPopupOpener& opener : PopupOpeners()) {
        SCOPED_TRACE(opener.className);
        EveryPopupFile f;
        auto& om = *f.kit.database.ObjectManager();
        om.Flush();
        const QString before = StoredRows(om);

        TPopupPtr<TPopupHost> popup = PresentedPopup(opener, f);
        ASSERT_TRUE(popup != nullptr);
        int typed = 0;
        for (QLineEdit* edit : popup->Frame()->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
                TypeAndLeave(edit);
                ++typed;
            }
        typedPopups += typed > 0 ? 1 : 0;
        QApplication::processEvents();

        // What the window's close and a stop do first, then the leave's save.
        TPopupHost::CancelEveryOpenPopup();
        popup.reset();
        f.kit.scheduler.RunAll();
        om.Flush();
        EXPECT_EQ(StoredRows(om), before) << "typed into " << typed << " boxes";
    }
    EXPECT_GE(typedPopups, 5);
}
