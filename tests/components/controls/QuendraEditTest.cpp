#include "components/controls/QuendraEdit.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraNumberBox.h"
#include "platform/TextFormats.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <functional>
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

// What every box that takes a number does with a character it does not take,
// whatever the box: the text keeps it, reads as no number (the box reads as
// before the edit: 7) and the box says why. "12,5" typed from a
// comma-decimal habit must not pass as 125, nor "1,000" as 1 or 1000.
TEST(NumberEntry, AKeyTheBoxDoesNotTakeIsShownAndNeverJoinsTheDigits)
{
    struct Box {
        const char* name;
        std::function<QWidget*(QWidget*)> make; // gives the widget typed into, holding "7"
    };
    const QList<Box> boxes = {
        {"number box",
         [](QWidget* w) {
             auto* box = new TQuendraNumberBox(w);
             box->SetTypedRange(-1e9, 1e9);
             box->SetTypedDecimals(2);
             box->setValue(7);
             return box;
         }},
        {"whole number box",
         [](QWidget* w) {
             auto* box = new TQuendraNumberBox(w);
             box->SetTypedRange(0, 1e9);
             box->SetTypedDecimals(0);
             box->setValue(7);
             return box;
         }},
        {"decimal edit",
         [](QWidget* w) {
             auto* edit = new TQuendraEdit(w);
             edit->setText(QStringLiteral("7"));
             TNumberEntry::Attach(edit, kDecimalNumberCharacters);
             return edit;
         }},
        {"whole number edit",
         [](QWidget* w) {
             auto* edit = new QLineEdit(QStringLiteral("7"), w);
             TNumberEntry::Attach(edit, kWholeNumberCharacters);
             return edit;
         }},
    };
    struct TypedCase {
        QString typed;
        bool wholeRefused; // refused by a box of whole numbers
        bool decimalRefused;
        QString decimalRead;
    };
    const QList<TypedCase> cases = {
        {"12,5", true, true, "7"},     {"1,000", true, true, "7"},    {"1 000", true, true, "7"},
        {"1,234.50", true, true, "7"}, {"12.5", true, false, "12.5"}, {"125", false, false, "125"},
    };
    for (const Box& b : boxes) {
        for (const TypedCase& c : cases) {
            SCOPED_TRACE(std::string(b.name) + " " + c.typed.toStdString());
            QWidget window;
            window.resize(400, 200);
            QWidget* typedInto = b.make(&window);
            typedInto->setGeometry(20, 20, 120, 32);
            window.show();
            TNumberEntry* entry = TNumberEntry::Of(typedInto);
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(TNumberEntry::All().contains(entry));
            const QColor plain = entry->Edit()->palette().color(QPalette::Text);
            const QString before = entry->NumberText(); // "7", or the box's "7.00"
            entry->Edit()->selectAll();
            Type(*typedInto, c.typed);
            const bool whole = !entry->Takes().contains(QLatin1Char('.'));
            const bool refused = whole ? c.wholeRefused : c.decimalRefused;
            EXPECT_EQ(entry->Edit()->text(), c.typed); // nothing dropped
            EXPECT_EQ(entry->HoldsRefused(), refused);
            EXPECT_EQ(entry->NumberText(), refused ? before : c.typed);
            EXPECT_EQ(NumberTextOf(entry->Edit()), entry->NumberText());
            EXPECT_EQ(entry->RefusalText(),
                      !refused    ? QString()
                          : whole ? WholeNumberBoxText()
                                  : NumberBoxSeparatorText());
            // Shown as no number until mended.
            EXPECT_EQ(entry->Edit()->palette().color(QPalette::Text) != plain, refused);
            if (auto* box = dynamic_cast<TQuendraNumberBox*>(typedInto))
                EXPECT_EQ(box->GetRealValue(), refused ? 7 : c.typed.toDouble());
        }
    }
    EXPECT_TRUE(TNumberEntry::All().isEmpty()); // each went with its box
}

// Mending the text (the comma made a point) reads the number typed, and a
// text set by the screen starts the next edit.
TEST(NumberEntry, AMendedTextReadsAsTyped)
{
    QWidget window;
    auto* edit = new QLineEdit(QStringLiteral("7"), &window);
    TNumberEntry* entry = TNumberEntry::Attach(edit, kDecimalNumberCharacters);
    window.show();
    edit->selectAll();
    Type(*edit, QStringLiteral("12,5"));
    ASSERT_EQ(entry->NumberText(), QStringLiteral("7"));
    Key(*edit, Qt::Key_Left);
    Key(*edit, Qt::Key_Backspace);
    Type(*edit, QStringLiteral("."));
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    EXPECT_FALSE(entry->HoldsRefused());
    EXPECT_EQ(entry->NumberText(), QStringLiteral("12.5"));
    EXPECT_EQ(entry->RefusalText(), QString());

    edit->setText(QStringLiteral("40"));
    edit->selectAll();
    Type(*edit, QStringLiteral("4,5"));
    EXPECT_EQ(entry->NumberText(), QStringLiteral("40"));
    // A validator set on the edit would drop the key silently: the entry takes its place.
    EXPECT_EQ(edit->validator(), nullptr);
}

TEST(QuendraNumberBox, TheRefusalStandsBelowTheBoxUntilItLosesTheFocus)
{
    QWidget window;
    window.resize(360, 160);
    window.setStyleSheet(QStringLiteral("background: white;"));
    auto* box = new TQuendraNumberBox(&window);
    box->setGeometry(20, 20, 140, 32);
    box->SetTypedDecimals(2);
    auto* other = new QLineEdit(&window);
    other->setGeometry(200, 20, 140, 32);
    window.show();
    box->setFocus();
    box->selectAll();
    Type(*box, QStringLiteral("12,5"));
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
    EXPECT_EQ(box->value(), 0); // what the box held: the text was no number
}

// What a box reads from a text: only a plain number ('.' as the decimal
// mark, a leading sign where the box takes one) that the box can hold;
// anything else is refused with a message that says what the box takes.
TEST(NumberEntry, ReadsOnlyAPlainNumberTheBoxCanHold)
{
    TNumberRule decimal;
    TNumberRule whole;
    whole.decimals = false;
    TNumberRule money; // a price: two decimals, 0 to 1e8, no sign, never empty
    money.maxDecimals = 2;
    money.minimum = 0;
    money.maximum = 1e8;
    money.takesEmpty = false;
    TNumberRule signedWhole = whole;
    signedWhole.sign = true;
    signedWhole.minimum = -2147483648.0;
    signedWhole.maximum = 2147483647.0;
    struct Case {
        const char* name;
        const TNumberRule& rule;
        QString text;
        bool taken;
        double value;
        QString says; // a part of the message
    };
    const QList<Case> cases = {
        {"decimal", decimal, "12.5", true, 12.5, ""},
        {"decimal", decimal, "12.", true, 12, ""},
        {"decimal", decimal, ".5", true, 0.5, ""},
        {"decimal", decimal, "", true, 0, ""},
        {"decimal", decimal, "12,5", false, 0, "decimal mark"},
        {"decimal", decimal, "1 000", false, 0, "Thousands separators"},
        {"decimal", decimal, "1.2.3", false, 0, "Not a number"},
        {"decimal", decimal, ".", false, 0, "Not a number"},
        {"decimal", decimal, "abc", false, 0, "Not a number"},
        {"decimal", decimal, "1e5", false, 0, "Not a number"},
        {"decimal", decimal, "1-2", false, 0, "Not a number"},
        {"decimal", decimal, QString(QChar(0x0663)), false, 0, "Not a number"},
        {"decimal", decimal, "-3", false, 0, "No sign"},
        {"decimal", decimal, "+", false, 0, "No sign"},
        {"decimal", decimal, QString(400, QLatin1Char('9')), false, 0, "too large"},
        {"whole", whole, "12.5", false, 0, "Whole numbers only"},
        {"whole", whole, "1,000", false, 0, "Whole numbers only"},
        {"whole", whole, "x", false, 0, "Not a whole number"},
        {"money", money, "12.34", true, 12.34, ""},
        {"money", money, "100000000", true, 1e8, ""},
        {"money", money, "12.345", false, 0, "At most 2 decimals"},
        {"money", money, "1000000000", false, 0, "from 0 to 100000000"},
        {"money", money, "", false, 0, "Enter a number"},
        {"signed whole", signedWhole, "-3", true, -3, ""},
        {"signed whole", signedWhole, "+4", true, 4, ""},
        {"signed whole", signedWhole, "-", false, 0, "Not a whole number"},
        {"signed whole", signedWhole, "3000000000", false, 0, "to 2147483647"},
        {"signed whole", signedWhole, QString(QChar(0x2212)) + QLatin1Char('3'), false, 0, "Not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.text.toStdString() + "\"");
        const TNumberReading reading = ReadNumberText(c.text, c.rule);
        EXPECT_EQ(reading.taken, c.taken);
        if (c.taken) {
            EXPECT_EQ(reading.value, c.value);
            EXPECT_TRUE(reading.refusal.isEmpty());
        } else {
            EXPECT_TRUE(reading.refusal.contains(c.says)) << reading.refusal.toStdString();
        }
    }
}

// The spin box underneath changes nothing typed, when typed or when left:
// no key refused by position, range or decimals, no fix-up of a comma, no
// return to the last value. A text the box cannot hold stays as typed with
// its message and the box keeps 38; a text it can hold is taken exactly.
TEST(QuendraNumberBox, NeverChangesWhatWasTypedWhenLeft)
{
    struct Case {
        QString typed;
        double value; // what the box holds once left
        QString says;
    };
    const QList<Case> cases = {
        {"12,5", 38, "decimal mark"},
        {"1,000", 38, "decimal mark"},
        {"1.2.5", 38, "Not a number"},
        {"12.345", 38, "At most 2 decimals"},
        {"1000000000", 38, "from 0 to 100000000"},
        {"-3", 38, "No sign"},
        {"", 38, "Enter a number"},
        {"12.5", 12.5, ""},
        {"99999999.99", 99999999.99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QWidget window;
        window.resize(400, 200);
        auto* box = new TQuendraNumberBox(&window);
        box->setGeometry(20, 20, 140, 32);
        box->SetTypedRange(0, 1e8);
        box->SetTypedDecimals(2);
        box->setValue(38);
        window.show();
        int changes = 0;
        QObject::connect(box, &QDoubleSpinBox::valueChanged, [&changes] { ++changes; });
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        box->selectAll();
        if (c.typed.isEmpty())
            Key(*box, Qt::Key_Backspace);
        Type(*box, c.typed);
        ASSERT_EQ(TNumberEntry::Of(box)->Edit()->text(), c.typed);
        EXPECT_EQ(box->RefusalText().contains(c.says), true) << box->RefusalText().toStdString();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(box->GetRealValue(), c.value);
        EXPECT_EQ(changes, c.value == 38 ? 0 : 1);
        if (c.says.isEmpty()) {
            EXPECT_EQ(TNumberEntry::Of(box)->Edit()->text().toDouble(), c.value);
            continue;
        }
        EXPECT_EQ(TNumberEntry::Of(box)->Edit()->text(), c.typed) << "changed when left";
        EXPECT_TRUE(TNumberEntry::Of(box)->HoldsRefused());
        // Shown again by a button that will not take it; a value the
        // program sets shows as itself.
        EXPECT_TRUE(TNumberEntry::RefuseIfAnyIn(&window));
        EXPECT_TRUE(box->RefusalText().contains(c.says));
        box->setValue(41);
        EXPECT_EQ(TNumberEntry::Of(box)->Edit()->text(), QStringLiteral("41.00"));
        EXPECT_FALSE(TNumberEntry::RefuseIfAnyIn(&window));
    }
}

// A box holds a number, not a text: the stored number it is given is the
// number it gives back, exactly, when it is visited and left without
// typing, whatever its decimals and sign (the cost popup's 2-decimal boxes
// once wrote 2.6565 back as 2.66, and a stored -3 came back as 0).
TEST(NumberEntry, AStoredNumberIsGivenBackExactlyUntilANumberIsTyped)
{
    const QList<double> stored{2.6565, 18.27925, 123.12345678901235, 1e-6, 1e15, -3, 0.1, 1240};
    struct Box {
        const char* name;
        std::function<QWidget*(QWidget*)> make; // gives the widget typed into
        std::function<void(QWidget*, double)> show;
        std::function<double(QWidget*)> read;
    };
    const auto entryOf = [](QWidget* w) { return TNumberEntry::Of(w); };
    const QList<Box> boxes{
        {"number box (2 decimals, no sign)",
         [](QWidget* parent) {
             auto* box = new TQuendraNumberBox(parent);
             box->SetTypedRange(0, 1e8);
             box->SetTypedDecimals(2);
             return box;
         },
         [](QWidget* w, double v) { static_cast<TQuendraNumberBox*>(w)->setValue(v); },
         [](QWidget* w) { return static_cast<TQuendraNumberBox*>(w)->GetRealValue(); }},
        {"edit (whole numbers, no sign)",
         [](QWidget* parent) {
             auto* edit = new QLineEdit(parent);
             TNumberEntry::Attach(edit, kWholeNumberCharacters);
             return edit;
         },
         [entryOf](QWidget* w, double v) { entryOf(w)->ShowNumber(v); },
         [entryOf](QWidget* w) { return qern::StrToFloat(entryOf(w)->NumberText()); }},
    };
    for (const Box& b : boxes)
        for (const double value : stored) {
            SCOPED_TRACE(std::string(b.name) + " " + qern::ExactFloatText(value).toStdString());
            QWidget window;
            window.resize(400, 200);
            QWidget* box = b.make(&window);
            box->setGeometry(20, 20, 160, 32);
            window.show();
            b.show(box, value);
            TNumberEntry* entry = TNumberEntry::Of(box);
            EXPECT_FALSE(entry->HoldsRefused()) << "a stored number refused on its own";
            EXPECT_FALSE(entry->Edit()->text().contains(QLatin1Char('E')));
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(box, &in);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &out);
            EXPECT_EQ(b.read(box), value);
            EXPECT_FALSE(TNumberEntry::RefuseIfAnyIn(&window));
            // A refused text typed over it keeps it; a number typed replaces it.
            QApplication::sendEvent(box, &in);
            entry->Edit()->selectAll();
            Type(*box, QStringLiteral("12,5"));
            EXPECT_TRUE(entry->HoldsRefused());
            EXPECT_EQ(b.read(box), value);
            entry->Edit()->selectAll();
            Type(*box, QStringLiteral("7"));
            EXPECT_EQ(b.read(box), 7);
        }
    // The box is as wide as the numbers that may be typed, not the ones it may hold.
    TQuendraNumberBox narrow;
    narrow.SetTypedRange(0, 100);
    narrow.SetTypedDecimals(2);
    EXPECT_LT(narrow.sizeHint().width(), 200);
}
