// The program's input guards, as every widget test has them installed: the
// wheel only for a focused box, no button acting while a number box of its
// screen or popup holds a refused text.

#include "components/controls/ActionGuard.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraExpander.h"
#include "components/controls/QuendraNumberBox.h"
#include "components/controls/WheelGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

void Wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

void Click(QWidget* target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void Key(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void SpaceKey(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(target, &release);
}

void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

} // namespace

TEST(InputGuards, TheTestApplicationHasThemAsTheProgramDoes)
{
    EXPECT_TRUE(TWheelGuard::IsInstalled());
    EXPECT_TRUE(TActionGuard::IsInstalled());
}

// A page taller than its window: every kind of value box under the wheel
// keeps its value and the page scrolls instead, until the box has the focus.
TEST(InputGuards, TheWheelChangesOnlyAFocusedBoxAndElseScrollsThePage)
{
    QWidget window;
    window.resize(300, 200);
    auto* area = new QScrollArea(&window);
    area->setGeometry(window.rect());
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* elsewhere = new QLineEdit(page);
    auto* combo = new QComboBox(page);
    combo->addItems(
        {QStringLiteral("Lakeshore Gas Service"), QStringLiteral("Valley Propane & Gas"), QStringLiteral("Other")});
    auto* spin = new QDoubleSpinBox(page);
    spin->setRange(0, 10000);
    spin->setValue(1240);
    auto* date = new QDateEdit(QDate(2026, 3, 4), page);
    auto* slider = new QSlider(Qt::Horizontal, page);
    slider->setValue(50);
    column->addWidget(elsewhere);
    for (QWidget* box : std::initializer_list<QWidget*>{combo, spin, date, slider})
        column->addWidget(box);
    column->addSpacing(1200);
    area->setWidget(page);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();

    const auto values = [&] {
        return QStringList{combo->currentText(), spin->text(), date->text(), QString::number(slider->value())};
    };
    const QStringList before = values();
    struct Target {
        const char* name;
        QWidget* box;
        QWidget* underPointer; // what the wheel is sent to
    };
    const Target targets[] = {
        {"combo box", combo, combo},
        {"number box", spin, spin},
        {"the number box's edit", spin, spin->findChild<QLineEdit*>()},
        {"date box", date, date},
        {"slider", slider, slider},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        // The wheel gives no focus.
        EXPECT_NE(t.box->focusPolicy(), Qt::WheelFocus);
        elsewhere->setFocus();
        area->verticalScrollBar()->setValue(0);
        Wheel(t.underPointer, -120);
        EXPECT_EQ(values(), before);
        EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the page did not scroll";
    }
    // Focused, a box takes the wheel as Qt's boxes do.
    spin->setFocus();
    ASSERT_TRUE(spin->hasFocus());
    Wheel(spin, 120);
    EXPECT_EQ(spin->value(), 1241);
}

// A popup's Create, a check box and a key on a focused button do nothing
// while a number box of the popup holds "0,12": the box takes the focus and
// says why. Cancel still acts, another popup's buttons obey only their own
// boxes, and once the text is mended the button acts.
TEST(InputGuards, NoButtonActsWhileABoxOfItsPopupHoldsARefusedText)
{
    QWidget window;
    window.resize(700, 400);
    auto* popup = new QWidget(&window);
    popup->setGeometry(0, 0, 340, 400);
    TActionGuard::MarkScope(popup);
    auto* cost = new QLineEdit(popup);
    cost->setGeometry(10, 10, 200, 30);
    TNumberEntry::Attach(cost, kDecimalNumberCharacters);
    auto* create = new QPushButton(QStringLiteral("Create"), popup);
    create->setGeometry(10, 60, 100, 30);
    auto* tick = new QCheckBox(QStringLiteral("Default"), popup);
    tick->setGeometry(10, 100, 100, 30);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), popup);
    cancel->setGeometry(120, 60, 100, 30);
    TActionGuard::LetThrough(cancel);
    auto* other = new QWidget(&window);
    other->setGeometry(350, 0, 340, 400);
    TActionGuard::MarkScope(other);
    auto* otherDone = new QPushButton(QStringLiteral("Done"), other);
    otherDone->setGeometry(10, 60, 100, 30);
    window.show();
    QApplication::setActiveWindow(&window);

    int created = 0, cancelled = 0, otherDone_ = 0;
    QObject::connect(create, &QAbstractButton::clicked, [&created] { ++created; });
    QObject::connect(cancel, &QAbstractButton::clicked, [&cancelled] { ++cancelled; });
    QObject::connect(otherDone, &QAbstractButton::clicked, [&otherDone_] { ++otherDone_; });
    TypeInto(cost, QStringLiteral("0,12"));
    ASSERT_TRUE(TNumberEntry::Of(cost)->HoldsRefused());

    struct Press {
        const char* name;
        std::function<void()> press;
    };
    const Press presses[] = {
        {"a click on Create", [&] { Click(create); }},
        {"Space on a focused Create",
         [&] {
             create->setFocus();
             SpaceKey(create);
         }},
        {"a click on the check box", [&] { Click(tick); }},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        create->setFocus(); // the refusal is hidden when the box loses the focus
        p.press();
        EXPECT_EQ(created, 0);
        EXPECT_FALSE(tick->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), cost);
        EXPECT_FALSE(TNumberEntry::Of(cost)->RefusalText().isEmpty());
        EXPECT_EQ(cost->text(), QStringLiteral("0,12"));
    }
    Click(otherDone);
    EXPECT_EQ(otherDone_, 1);
    Click(cancel);
    EXPECT_EQ(cancelled, 1);

    TypeInto(cost, QStringLiteral("0.12"));
    Click(create);
    EXPECT_EQ(created, 1);
}

// A number box changes only by typing: no key that steps a spin box and no
// wheel, focused or not, changes its number or its text, and the wheel over
// it scrolls the page. A stored number it could not have taken typed (2.6565
// in a box of 2 decimals, a negative in one without a sign) stays too.
TEST(InputGuards, ANumberBoxNeverStepsAndTheWheelOverItScrollsThePage)
{
    QWidget window;
    window.resize(300, 200);
    auto* area = new QScrollArea(&window);
    area->setGeometry(window.rect());
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* elsewhere = new QLineEdit(page);
    auto* box = new TQuendraNumberBox(page);
    box->SetTypedRange(0, 1e8);
    box->SetTypedDecimals(2);
    column->addWidget(elsewhere);
    column->addWidget(box);
    column->addSpacing(1200);
    area->setWidget(page);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    QLineEdit* edit = TNumberEntry::Of(box)->Edit();

    struct Gesture {
        const char* name;
        bool focused;
        std::function<void()> send;
        bool scrolls;
    };
    const Gesture gestures[] = {
        {"Up", true, [&] { Key(box, Qt::Key_Up); }, false},
        {"Down", true, [&] { Key(box, Qt::Key_Down); }, false},
        {"PageUp", true, [&] { Key(box, Qt::Key_PageUp); }, false},
        {"PageDown", true, [&] { Key(box, Qt::Key_PageDown); }, false},
        {"the wheel down, focused", true, [&] { Wheel(edit, -120); }, true},
        {"the wheel up, focused", true, [&] { Wheel(box, 120); }, false},
        {"the wheel down, unfocused", false, [&] { Wheel(edit, -120); }, true},
    };
    for (const double stored : {0.000001, 0.3, 289.12345, 2.6565, -3.0, 0.0}) {
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(std::string(g.name) + " over " + std::to_string(stored));
            box->setValue(stored);
            const QString shown = box->text();
            int changes = 0;
            const QMetaObject::Connection counted
                = QObject::connect(box, &QDoubleSpinBox::textChanged, [&changes] { ++changes; });
            if (g.focused)
                box->setFocus();
            else
                elsewhere->setFocus();
            area->verticalScrollBar()->setValue(0);
            g.send();
            QObject::disconnect(counted);
            EXPECT_EQ(box->value(), stored);
            EXPECT_EQ(box->GetRealValue(), stored);
            EXPECT_EQ(box->text(), shown);
            EXPECT_EQ(changes, 0);
            EXPECT_FALSE(TNumberEntry::Of(box)->HoldsRefused());
            if (g.scrolls)
                EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the page did not scroll";
        }
    }
    // Typing still changes it.
    box->setFocus();
    edit->selectAll();
    for (const QChar ch : QStringLiteral("12.5")) {
        QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(box->GetRealValue(), 12.5);
}

// A focused date or time box keeps its value under the wheel and the page
// scrolls, as over a number box; its keys still step it.
TEST(InputGuards, TheWheelOverAFocusedDateOrTimeBoxScrollsThePage)
{
    QWidget window;
    window.resize(300, 200);
    auto* area = new QScrollArea(&window);
    area->setGeometry(window.rect());
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* date = new QDateEdit(QDate(2026, 11, 25), page);
    auto* time = new QTimeEdit(QTime(9, 30), page);
    auto* dateTime = new QDateTimeEdit(QDateTime(QDate(2026, 11, 25), QTime(9, 30)), page);
    for (QWidget* box : std::initializer_list<QWidget*>{date, time, dateTime})
        column->addWidget(box);
    column->addSpacing(1200);
    area->setWidget(page);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();

    for (QDateTimeEdit* box : {static_cast<QDateTimeEdit*>(date), static_cast<QDateTimeEdit*>(time), dateTime}) {
        SCOPED_TRACE(box->metaObject()->className());
        const QDateTime before = box->dateTime();
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        for (QWidget* target : {static_cast<QWidget*>(box), static_cast<QWidget*>(box->findChild<QLineEdit*>())}) {
            area->verticalScrollBar()->setValue(0);
            Wheel(target, 120);
            Wheel(target, -240);
            EXPECT_EQ(box->dateTime(), before);
            EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the page did not scroll";
        }
        Key(box, Qt::Key_Up);
        EXPECT_NE(box->dateTime(), before);
    }
}

// A refused box counts whether or not it is in view, in a collapsed section,
// on a tab not shown or scrolled away, and the refusal shows it: the section
// opens, its tab shows, it is scrolled into view, takes the focus and its
// words stand beside it, inside its popup, and follow it as the page scrolls.
// A box on a screen not shown (a page marked as a scope) does not count.
TEST(InputGuards, ARefusedBoxOutOfViewHoldsTheActionsAndIsBroughtIntoView)
{
    QWidget window;
    window.resize(500, 400);
    auto* popup = new QWidget(&window);
    popup->setGeometry(0, 0, 500, 400);
    TActionGuard::MarkScope(popup);
    auto* done = new QPushButton(QStringLiteral("Done"), popup);
    done->setGeometry(10, 360, 100, 30);
    auto* tabs = new QTabWidget(popup);
    tabs->setGeometry(0, 0, 500, 350);
    auto* area = new QScrollArea;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addSpacing(900);
    auto* section = new TQuendraExpander(page);
    section->setMinimumHeight(140);
    auto* usage = new QLineEdit(section->Content());
    usage->setGeometry(10, 10, 200, 30);
    TNumberEntry::Attach(usage, kDecimalNumberCharacters);
    column->addWidget(section);
    column->addSpacing(900);
    area->setWidget(page);
    area->setWidgetResizable(true);
    tabs->addTab(area, QStringLiteral("Usage"));
    tabs->addTab(new QWidget, QStringLiteral("Other"));
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    int pressed = 0;
    QObject::connect(done, &QAbstractButton::clicked, [&pressed] { ++pressed; });

    TypeInto(usage, QStringLiteral("0,12"));
    ASSERT_TRUE(TNumberEntry::Of(usage)->HoldsRefused());
    const auto inView = [&] {
        const QRect box(usage->mapTo(area->viewport(), QPoint()), usage->size());
        return usage->isVisible() && area->viewport()->rect().contains(box);
    };
    struct Away {
        const char* name;
        std::function<void()> put;
    };
    const Away aways[] = {
        {"scrolled away", [&] { area->verticalScrollBar()->setValue(0); }},
        {"section collapsed", [&] { section->SetIsExpanded(false); }},
        {"another tab", [&] { tabs->setCurrentIndex(1); }},
        {"all three",
         [&] {
             section->SetIsExpanded(false);
             area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
             tabs->setCurrentIndex(1);
         }},
    };
    for (const Away& a : aways) {
        SCOPED_TRACE(a.name);
        done->setFocus();
        a.put();
        QApplication::processEvents();
        ASSERT_FALSE(inView());
        EXPECT_EQ(TNumberEntry::RefusedIn(popup), TNumberEntry::Of(usage));
        Click(done);
        QApplication::processEvents();
        EXPECT_EQ(pressed, 0);
        EXPECT_TRUE(inView());
        EXPECT_EQ(QApplication::focusWidget(), usage);
        auto* words = popup->findChild<QLabel*>(QStringLiteral("NumberBoxRefusal"));
        ASSERT_NE(words, nullptr);
        EXPECT_TRUE(words->isVisible());
        EXPECT_FALSE(TNumberEntry::Of(usage)->RefusalText().isEmpty());
        // Beside it: just below (or above) and under its left edge.
        const QRect box(usage->mapToGlobal(QPoint()), usage->size());
        const QRect said(words->mapToGlobal(QPoint()), words->size());
        EXPECT_TRUE(qAbs(said.top() - box.bottom()) <= 4 || qAbs(said.bottom() - box.top()) <= 4)
            << said.top() << " " << box.bottom();
        EXPECT_LE(qAbs(said.left() - box.left()), 4);
        // It scrolls with its box.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 30);
        QApplication::processEvents();
        const QRect movedBox(usage->mapToGlobal(QPoint()), usage->size());
        const QRect movedSaid(words->mapToGlobal(QPoint()), words->size());
        EXPECT_EQ(movedSaid.top() - movedBox.top(), said.top() - box.top());
        // Hidden with its box.
        section->SetIsExpanded(false);
        QApplication::processEvents();
        EXPECT_FALSE(words->isVisible());
        section->SetIsExpanded(true);
    }
    // A screen page not shown: its box does not count on the window.
    auto* screens = new QStackedWidget(&window);
    auto* shown = new QWidget;
    auto* notShown = new QWidget;
    TActionGuard::MarkScope(shown);
    TActionGuard::MarkScope(notShown);
    screens->addWidget(shown);
    screens->addWidget(notShown);
    auto* elsewhere = new QLineEdit(notShown);
    TNumberEntry::Attach(elsewhere, kDecimalNumberCharacters);
    screens->show();
    TypeInto(usage, QStringLiteral("0.12"));
    TypeInto(elsewhere, QStringLiteral("0,12"));
    ASSERT_TRUE(TNumberEntry::Of(elsewhere)->HoldsRefused());
    EXPECT_EQ(TNumberEntry::RefusedIn(&window), nullptr);
    Click(done);
    EXPECT_EQ(pressed, 1);
}

// A tap on a grid's row (a tick, a cell that opens a popup) is held beside a
// refused text as a button's press is.
TEST(InputGuards, AGridRowTapIsHeldBesideARefusedText)
{
    QWidget window;
    window.resize(500, 400);
    TActionGuard::MarkScope(&window);
    auto* margin = new QLineEdit(&window);
    margin->setGeometry(10, 10, 100, 30);
    TNumberEntry::Attach(margin, kDecimalNumberCharacters);
    QStandardItemModel model(3, 2);
    auto* grid = new QTableView(&window);
    grid->setGeometry(10, 60, 400, 300);
    grid->setModel(&model);
    grid->setFocusPolicy(Qt::NoFocus);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    int taps = 0;
    QObject::connect(grid, &QTableView::clicked, [&taps] { ++taps; });
    const auto tap = [&] {
        const QPoint at = grid->visualRect(model.index(1, 0)).center();
        const QPointF global(grid->viewport()->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &release);
    };
    TypeInto(margin, QStringLiteral("0,12"));
    tap();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(QApplication::focusWidget(), margin);
    EXPECT_FALSE(TNumberEntry::Of(margin)->RefusalText().isEmpty());
    TypeInto(margin, QStringLiteral("0.12"));
    tap();
    EXPECT_EQ(taps, 1);
}

// Where the rows stand too close for the words anywhere beside the box (a
// column of caption-and-box rows, a grid of boxes), the rows under the box
// move down while the words show: they cover no other box or caption, and
// the rows come back once the text is mended.
TEST(InputGuards, TheWordsOfACloseFormStandInRoomMadeUnderTheBox)
{
    struct TForm {
        const char* name;
        std::function<void(QWidget*, QList<QLineEdit*>&)> build;
    };
    const auto row = [](QWidget* form, const QString& caption, QLineEdit* edit) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(caption, form));
        line->addWidget(edit, 1);
        line->addWidget(new QLabel(QStringLiteral("kWh"), form));
        return line;
    };
    const TForm forms[] = {
        {"column of rows",
         [&row](QWidget* form, QList<QLineEdit*>& boxes) {
             auto* column = new QVBoxLayout(form);
             column->setSpacing(4);
             for (const char* caption : {"Usage", "Peak", "Cost"}) {
                 boxes << new QLineEdit(form);
                 column->addLayout(row(form, QString::fromLatin1(caption), boxes.last()));
             }
             column->addStretch(1);
         }},
        {"fixed-height panel of rows in a section",
         [&row](QWidget* form, QList<QLineEdit*>& boxes) {
             auto* column = new QVBoxLayout(form);
             auto* section = new TQuendraExpander(form);
             auto* sections = new QVBoxLayout(section->Content());
             auto* panel = new QWidget(section->Content());
             panel->setFixedHeight(90);
             auto* rows = new QVBoxLayout(panel);
             rows->setSpacing(4);
             for (const char* caption : {"Usage", "Peak"}) {
                 boxes << new QLineEdit(panel);
                 rows->addLayout(row(panel, QString::fromLatin1(caption), boxes.last()));
             }
             sections->addWidget(panel);
             column->addWidget(section);
             boxes << new QLineEdit(form);
             column->addLayout(row(form, QStringLiteral("Cost"), boxes.last()));
             column->addStretch(1);
         }},
        {"grid",
         [](QWidget* form, QList<QLineEdit*>& boxes) {
             auto* grid = new QGridLayout(form);
             grid->setSpacing(4);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 2; ++c) {
                     grid->addWidget(new QLabel(QStringLiteral("Price"), form), r, 2 * c);
                     boxes << new QLineEdit(form);
                     grid->addWidget(boxes.last(), r, 2 * c + 1);
                 }
             grid->setRowStretch(3, 1);
         }},
    };
    for (const TForm& f : forms) {
        SCOPED_TRACE(f.name);
        QWidget window;
        window.resize(420, 400);
        TActionGuard::MarkScope(&window);
        QList<QLineEdit*> boxes;
        f.build(&window, boxes);
        for (QLineEdit* box : boxes)
            TNumberEntry::Attach(box, kDecimalNumberCharacters);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        const auto where = [&window] {
            QList<QRect> shown;
            for (const QWidget* w : window.findChildren<QWidget*>())
                if (w->objectName() != QLatin1String("NumberBoxRefusal"))
                    shown << w->geometry();
            return shown;
        };
        const QList<QRect> before = where();

        TypeInto(boxes.front(), QStringLiteral("0,12"));
        auto* words = window.findChild<QLabel*>(QStringLiteral("NumberBoxRefusal"));
        ASSERT_NE(words, nullptr);
        ASSERT_TRUE(words->isVisible());
        const QRect said(words->mapTo(&window, QPoint()), words->size());
        for (const QWidget* w : window.findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(w);
            if (w == boxes.front() || w == words || !(qobject_cast<const QLineEdit*>(w) || label))
                continue;
            EXPECT_FALSE(said.intersects(QRect(w->mapTo(&window, QPoint()), w->size())))
                << "the words cover " << (label ? label->text() : w->metaObject()->className()).toStdString();
        }
        EXPECT_TRUE(window.rect().contains(said));
        // Every box still shows whole: none is pushed out of its panel.
        for (const QLineEdit* box : std::as_const(boxes)) {
            QRect shown(box->mapTo(&window, QPoint()), box->size());
            for (const QWidget* p = box->parentWidget(); p && p != &window; p = p->parentWidget())
                shown &= QRect(p->mapTo(&window, QPoint()), p->size());
            EXPECT_EQ(shown.size(), box->size()) << "a box cut off by its panel";
        }

        TypeInto(boxes.front(), QStringLiteral("0.12"));
        QApplication::processEvents();
        EXPECT_FALSE(words->isVisible());
        EXPECT_EQ(where(), before);
    }
}
