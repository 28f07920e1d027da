// A close or a stop over an open popup answers it as its Cancel would before
// the screen's leave saves. Every popup of the program, opened as its opener
// opens it over a generated file, gets a digit typed into each of its edit
// boxes (the focus then leaves the box, as a Tab does); then it is answered
// as the close answers it and the data is saved as the leave saves it: what
// is stored is what was stored before the popup opened, never the typed
// values without what Done does with them (Item Info's history and
// recompute).

#include "PopupOpeners.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/SqliteConnection.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Every row of every table, as text, tables and rows in a fixed order.
QString StoredRows(qern::orm::TObjectManager& om)
{
    QStringList tables;
    {
        auto st = om.Connection().Prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (st->Step())
            tables << st->ColumnText(0);
    }
    QString rows;
    for (const QString& table : tables) {
        auto st = om.Connection().Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
        while (st->Step()) {
            rows += table + QLatin1Char(':');
            for (int c = 0; c < st->ColumnCount(); ++c)
                rows += QLatin1Char('|') + (st->IsNull(c) ? QStringLiteral("<null>") : st->ColumnText(c));
            rows += QLatin1Char('\n');
        }
    }
    return rows;
}

// A digit typed over the box's text, then the focus leaves it.
void TypeAndLeave(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
    QWidget* target = edit;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
        target = spin;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(target, &release);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(target, &tab);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

} // namespace

TEST(PopupAtClose, EveryPopupOpenAtACloseStoresWhatWasStoredBeforeItOpened)
{
    int typedPopups = 0;
    for (const TPopupOpener& opener : PopupOpeners()) {
        SCOPED_TRACE(opener.className);
        EveryPopupFile f;
        auto& om = *f.kit.database.ObjectManager();
        om.Flush();
        const QString before = StoredRows(om);

        TPopupPtr<TPopupHost> popup = opener.make(f);
        ASSERT_TRUE(popup != nullptr);
        popup->OnClose = [](TPopupHost*) {};
        popup->Present(&f.parent);
        QApplication::processEvents();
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
