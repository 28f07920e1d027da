// The keyboard scope's Escape beside the control of the scope that has the
// focus: a control that takes Escape for itself (a table's open cell editor)
// keeps it, and the next Escape answers the scope; every other control, typed
// into or not, hands it to the scope at once.

#include "components/controls/KeyboardScope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

void Send(QWidget* window, Qt::Key key, const QString& text = QString())
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &release);
}

void TypeDigits(QWidget* window)
{
    Send(window, Qt::Key_4, QStringLiteral("4"));
    Send(window, Qt::Key_2, QStringLiteral("2"));
}

// A control of the scope, focused and typed into as a user leaves it
// before Escape.
QWidget* Focused(QWidget* control)
{
    control->show();
    control->setFocus();
    TypeDigits(control->window());
    return control;
}

QTableWidget* TableWithAnOpenEditor(QWidget* scope)
{
    auto* table = new QTableWidget(2, 2, scope);
    table->setGeometry(0, 0, 300, 200);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("cell")));
    table->show();
    table->setFocus();
    table->setCurrentCell(1, 1);
    table->editItem(table->item(1, 1));
    TypeDigits(scope->window());
    return table;
}

// A cell's editor shows in the view.
bool EditorOpen(const QAbstractItemView* view)
{
    for (const QWidget* child : view->viewport()->findChildren<QWidget*>())
        if (child->isVisible())
            return true;
    return false;
}

} // namespace

TEST(KeyboardScope, EscapeAnswersTheScopeUnlessTheFocusedControlTakesItForItself)
{
    struct TCase {
        const char* control;
        std::function<QWidget*(QWidget* scope)> make;
        bool keepsTheFirst;
    };
    const TCase cases[] = {
        {"a line edit", [](QWidget* scope) { return Focused(new QLineEdit(scope)); }, false},
        {"an editable combo box",
         [](QWidget* scope) {
             auto* box = new QComboBox(scope);
             box->setEditable(true);
             box->addItems({QStringLiteral("North"), QStringLiteral("South")});
             return Focused(box);
         },
         false},
        {"a date edit", [](QWidget* scope) { return Focused(new QDateEdit(scope)); }, false},
        {"a text box", [](QWidget* scope) { return Focused(new QPlainTextEdit(scope)); }, false},
        {"a table without an editor",
         [](QWidget* scope) {
             QTableWidget* table = TableWithAnOpenEditor(scope);
             Send(scope->window(), Qt::Key_Return);
             QApplication::processEvents(); // the editor closes on a later tick
             return static_cast<QWidget*>(table);
         },
         false},
        {"a table's open cell editor", [](QWidget* scope) { return TableWithAnOpenEditor(scope); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget window;
        window.resize(600, 400);
        auto* scope = new QWidget(&window);
        scope->setGeometry(0, 0, 600, 400);
        int escapes = 0;
        TKeyboardScope::Mark(scope, [&escapes] { ++escapes; });
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        QWidget* control = c.make(scope);
        auto* table = qobject_cast<QTableWidget*>(control);
        const QString cellBefore = table ? table->item(1, 1)->text() : QString();

        Send(&window, Qt::Key_Escape);
        EXPECT_EQ(escapes, c.keepsTheFirst ? 0 : 1);
        if (table) {
            EXPECT_FALSE(EditorOpen(table));
            EXPECT_EQ(table->item(1, 1)->text(), cellBefore);
            EXPECT_EQ(window.focusWidget(), table);
        }
        if (c.keepsTheFirst) {
            Send(&window, Qt::Key_Escape);
            EXPECT_EQ(escapes, 1) << "the next Escape did not answer the scope";
        }
    }
}
