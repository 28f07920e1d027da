#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraNumberBox.h"
#include "platform/TextFormats.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

void Key(QWidget& w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &release);
}

void Type(QWidget& w, const QString& text)
{
    for (QChar c : text)
        Key(w, c.unicode(), QString(c));
}

} // namespace

TEST(QuendraEdit, EnterGoesToTheHandlerWhenThereIsOne)
{
    TQuendraEdit edit;
    int returns = 0, handled = 0;
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++returns; });
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(returns, 1); // a plain edit's Enter

    edit.SetOnEnterPressed([&](QObject* sender) {
        EXPECT_EQ(sender, &edit);
        ++handled;
    });
    Key(edit, Qt::Key_Return);
    Key(edit, Qt::Key_Enter);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(returns, 1); // the edit did not see the key
    Type(edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}

TEST(QuendraNumberBox, ReadsWhatIsTypedAsADouble)
{
    TQuendraNumberBox box;
    box.setValue(3);
    box.selectAll();
    Type(box, QStringLiteral("12.5"));
    EXPECT_EQ(box.value(), 3); // not committed yet
    EXPECT_EQ(box.GetRealValue(), 12.5);

    box.selectAll();
    Type(box, QStringLiteral("0.1"));
    EXPECT_EQ(box.GetRealValue(), 0.1); // the double, not a single widened

    int handled = 0;
    box.SetOnEnterPressed([&](QObject*) { ++handled; });
    Key(box, Qt::Key_Return);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(box.value(), 3);
}

// A comma is refused, and never without a word: "12,5" from a comma-decimal
// habit must not pass unnoticed as 125.
TEST(QuendraNumberBox, TakesOnlyWhatTheNumberReaderTakes)
{
    struct TypedCase {
        QString typed;
        QString shown;
        double read;
        bool refused;
    };
    const QList<TypedCase> cases = {
        {"1,000", "1000", 1000, true},
        {"12,5", "125", 125, true},
        {"1,234.50", "1234.50", 1234.5, true},
        {"7.25", "7.25", 7.25, false},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QWidget window;
        window.resize(400, 200);
        auto* box = new TQuendraNumberBox(&window);
        box->setGeometry(20, 20, 120, 32);
        box->setRange(0, 100000000);
        box->setDecimals(2);
        window.show();
        box->selectAll();
        Type(*box, c.typed);
        EXPECT_EQ(box->cleanText(), c.shown);
        double read = 0;
        EXPECT_TRUE(qern::TryStrToFloat(box->cleanText(), read));
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(box->RefusalText(), c.refused ? NumberBoxSeparatorText() : QString());
    }
}

TEST(QuendraNumberBox, TheRefusalStandsBelowTheBoxUntilItLosesTheFocus)
{
    QWidget window;
    window.resize(360, 160);
    window.setStyleSheet(QStringLiteral("background: white;"));
    auto* box = new TQuendraNumberBox(&window);
    box->setGeometry(20, 20, 140, 32);
    box->setDecimals(2);
    auto* other = new QLineEdit(&window);
    other->setGeometry(200, 20, 140, 32);
    window.show();
    box->setFocus();
    box->selectAll();
    Type(*box, QStringLiteral("12,"));
    EXPECT_EQ(NumberBoxSeparatorText(), "Use \".\" as the decimal mark (12.5). Thousands separators are not taken.");
    ASSERT_EQ(box->RefusalText(), NumberBoxSeparatorText());
    const QLabel* refusal = window.findChild<QLabel*>(QStringLiteral("NumberBoxRefusal"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_GE(refusal->y(), box->geometry().bottom());
    EXPECT_LE(refusal->geometry().bottom(), window.height());
    EXPECT_FALSE(refusal->geometry().intersects(box->geometry()));
    if (const QString folder = qEnvironmentVariable("QERN_SCREENSHOTS"); !folder.isEmpty())
        window.grab().save(folder + QStringLiteral("/number-box-refusal.png"));

    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(box->RefusalText(), QString());
    EXPECT_EQ(box->value(), 12); // what was typed, without the comma
}
