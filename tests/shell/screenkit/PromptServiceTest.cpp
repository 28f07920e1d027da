/*
 * Checks two ways to answer a program's prompts: a recording service that replies from a scripted
 * list, and a service that opens real message boxes. The recording tests compare the kept kinds
 * and texts with what was asked. In the box tests a question blocks its caller, so a timer started
 * beforehand presses the button, while a message returns at once and the test finds and clicks its
 * box itself. The last test opens several boxes together and clicks them away in turn, since a
 * waiting box appears only after the one before it has closed.
 */
#include "RecordingPromptService.h"
#include "platform/Exception.h"
#include "shell/screenkit/MessageBoxPromptService.h"
#include "shell/window/MessageBoxPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(RecordingPromptService, AnswersFromTheScriptAndKeepsEveryTextInOrder)
{
    TRecordingPromptService prompts;
    // Only the questions use up answers. The five prompts below include two messages, so three
    // answers are exactly enough and none is left over.
    prompts.Script({true, false, false});
    prompts.ShowMessage(QStringLiteral("Saved."));
    EXPECT_TRUE(prompts.ConfirmOkCancel(QStringLiteral("Remove the item?")));
    EXPECT_FALSE(prompts.ConfirmYesNo(QStringLiteral("Keep the photos?")));
    prompts.ShowMessageAndWait(QStringLiteral("Line one\r\nLine two"));
    EXPECT_FALSE(prompts.ConfirmOkCancel(QStringLiteral("Remove the area?")));

    const std::vector<TRecordedPrompt> expected{
        {TPromptKind::Message, QStringLiteral("Saved.")},
        {TPromptKind::OkCancel, QStringLiteral("Remove the item?")},
        {TPromptKind::YesNo, QStringLiteral("Keep the photos?")},
        {TPromptKind::MessageAndWait, QStringLiteral("Line one\r\nLine two")},
        {TPromptKind::OkCancel, QStringLiteral("Remove the area?")},
    };
    EXPECT_EQ(prompts.Prompts(), expected);
    EXPECT_EQ(prompts.UnusedAnswers(), 0);
}

TEST(RecordingPromptService, AQuestionWithoutAScriptedAnswerRaisesAndIsStillRecorded)
{
    TRecordingPromptService prompts;
    EXPECT_THROW(prompts.ConfirmYesNo(QStringLiteral("Unexpected?")), qern::Exception);
    // The text is there although the call threw, so recording does not depend on an answer being
    // found.
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Unexpected?")});
}

namespace {

// Clicks the given button of the next message box that becomes modal.
void ClickWhenShown(QMessageBox::StandardButton which, QString* seenText)
{
    // The question holds its caller inside the box's own event loop, so the click has to come from
    // a timer that fires in that loop. The timer has no parent and deletes itself once it has
    // found a box.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, which, seenText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No message box is modal yet, so the timer keeps running and looks again 5 ms later.
        if (!box)
            return;
        *seenText = box->text();
        // Stopped before the click, because the click ends the question and a timer still running
        // could press a button in the next box. deleteLater is needed as this code runs inside the
        // timer's own signal.
        poll->stop();
        poll->deleteLater();
        // button() gives null for a standard button the box does not have, so callers must pass
        // one that the box offers.
        box->button(which)->click();
    });
    poll->start(5);
}

} // namespace

TEST(MessageBoxPromptService, QuestionsAnswerWithTheButtonTheUserPressed)
{
    QWidget window;
    window.show();
    TMessageBoxPromptService prompts(&window);
    struct Case {
        bool yesNo;
        QMessageBox::StandardButton press;
        bool expected;
    };
    for (const Case& c : {Case{false, QMessageBox::Ok, true}, Case{false, QMessageBox::Cancel, false},
                          Case{true, QMessageBox::Yes, true}, Case{true, QMessageBox::No, false}}) {
        QString seen;
        // Has to come before the question, which does not return until its box is closed. The text
        // is stored before the click, so seen is filled by the time the answer arrives.
        ClickWhenShown(c.press, &seen);
        // The button's number makes the text different in each case, for example "Question 1024?"
        // for Ok, so a text left from another case cannot match.
        const QString text = QStringLiteral("Question %1?").arg(int(c.press));
        const bool answer = c.yesNo ? prompts.ConfirmYesNo(text) : prompts.ConfirmOkCancel(text);
        EXPECT_EQ(answer, c.expected) << text.toStdString();
        EXPECT_EQ(seen, text);
    }
}

TEST(MessageBoxPromptService, AMessageReturnsAtOnceWithItsBoxOpen)
{
    QWidget window;
    window.show();
    TMessageBoxPromptService prompts(&window);
    prompts.ShowMessage(QStringLiteral("The file was saved."));
    // Found without processing any events in between, so the box must exist as a child of the
    // window when ShowMessage returns.
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("messageBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("The file was saved."));
    box->button(QMessageBox::Ok)->click();
}

// The messages and the error boxes open one at a time, each inside the window
// at its default size, also a box of no window and one whose text would make
// it wider than the window.
TEST(MessageBoxPromptService, BoxesOpenOneAtATimeInsideTheWindow)
{
    QWidget window;
    window.setGeometry(40, 30, 768, 1024);
    window.show();
    TMessageBoxPlacement placement(&window);
    TMessageBoxPromptService prompts(&window);
    const QString wide = QStringLiteral("The file was kept as /home/assessor/Documents/QERN/")
        + QString(300, QLatin1Char('x')) + QStringLiteral(".bak");
    OpenMessageBox(QMessageBox::Critical, wide, nullptr, QStringLiteral("errorBox"));
    prompts.ShowMessage(QStringLiteral("The drawings of Bravo cannot be read."));
    prompts.ShowMessage(QStringLiteral("The History of Bravo cannot be read."));
    // Three boxes were asked for: the first is open and two wait. The error box and the messages
    // come from different calls but share one queue.
    EXPECT_EQ(WaitingMessageBoxes(), 2);
    QStringList seen;
    for (int n = 0; n < 3; ++n) {
        // Gives the next waiting box the chance to open and take its place before it is measured.
        QApplication::processEvents();
        QList<QMessageBox*> open;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                open << box;
        // Fails both when two boxes are open together and when the next one did not appear; the
        // loop cannot go on without a box to read.
        ASSERT_EQ(open.size(), 1) << n;
        QMessageBox* box = open[0];
        seen << box->text();
        // Frame geometry includes the title bar and borders, so these must fit within the window
        // too, not just the content.
        EXPECT_TRUE(window.frameGeometry().contains(box->frameGeometry()))
            << box->text().left(40).toStdString() << " at " << box->frameGeometry().x() << ","
            << box->frameGeometry().y() << " " << box->frameGeometry().width() << "x" << box->frameGeometry().height();
        // Closing this box is what lets the next one open in the following round.
        box->button(QMessageBox::Ok)->click();
    }
    EXPECT_EQ(seen,
              (QStringList{wide, QStringLiteral("The drawings of Bravo cannot be read."),
                           QStringLiteral("The History of Bravo cannot be read.")}));
    EXPECT_EQ(WaitingMessageBoxes(), 0);
}
