#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraNumberBox.h"
#include "platform/TextFormats.h"

#include <QApplication>
#include <QKeyEvent>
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

TEST(QuendraNumberBox, TakesOnlyWhatTheNumberReaderTakes)
{
    struct TypedCase {
        QString typed;
        QString shown;
        double read;
    };
    const QList<TypedCase> cases = {
        {"1,000", "1000", 1000},
        {"12,5", "125", 125},
        {"1,234.50", "1234.50", 1234.5},
        {"7.25", "7.25", 7.25},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TQuendraNumberBox box;
        box.setRange(0, 100000000);
        box.setDecimals(2);
        box.selectAll();
        Type(box, c.typed);
        EXPECT_EQ(box.cleanText(), c.shown);
        double read = 0;
        EXPECT_TRUE(qern::TryStrToFloat(box.cleanText(), read));
        EXPECT_EQ(read, c.read);
    }
}
