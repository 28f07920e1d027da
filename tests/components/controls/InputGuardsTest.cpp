// The program's input guards, as every widget test has them installed: the
// wheel only for a focused box, no button acting while a number box of its
// screen or popup holds a refused text.

#include "components/controls/ActionGuard.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/WheelGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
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
