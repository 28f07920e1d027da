/*
 * Shows the application's message boxes in two ways. OpenMessageBox returns at once and keeps one
 * such box open at a time: further ones wait in g_waitingBoxes, and the finished handler of the
 * open box opens the next. Prompts that block their caller go through Wait instead, which runs the
 * dialog's own event loop and counts it in g_waitingQuestions; they neither join the queue nor
 * wait for it.
 */
#include "shell/screenkit/MessageBoxPromptService.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <deque>

namespace {

QString Title() { return QCoreApplication::applicationName(); }

// withParent tells a box asked for without a parent from one whose parent has since been
// destroyed: the QPointer is null in both cases, and just the second is dropped from the queue.
struct TWaitingBox {
    QMessageBox::Icon icon;
    QString text;
    QPointer<QWidget> parent;
    bool withParent;
    QString name;
};

// UI thread only, as every box.
QPointer<QMessageBox> g_openBox;
std::deque<TWaitingBox> g_waitingBoxes;

void OpenNow(const TWaitingBox& waiting)
{
    auto* box = new QMessageBox(waiting.icon, Title(), waiting.text, QMessageBox::Ok, waiting.parent);
    box->setObjectName(waiting.name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(waiting.parent ? Qt::WindowModal : Qt::ApplicationModal);
    g_openBox = box;
    // With A open and B and C waiting, closing A opens B, whose own handler later opens C.
    QObject::connect(box, &QDialog::finished, box, [box] {
        if (g_openBox == box)
            g_openBox = nullptr;
        while (!g_waitingBoxes.empty()) {
            // Copied before pop_front destroys the element.
            const TWaitingBox next = g_waitingBoxes.front();
            g_waitingBoxes.pop_front();
            // A box whose window has gone goes with it.
            if (next.withParent && !next.parent)
                continue;
            OpenNow(next);
            break;
        }
    });
    box->open();
}

int g_waitingQuestions = 0;

// Runs the box's own loop, counted while it runs.
int Wait(QDialog& box)
{
    ++g_waitingQuestions;
    // The guard lowers the count even when exec is left by an exception.
    const auto done = qScopeGuard([] { --g_waitingQuestions; });
    return box.exec();
}

} // namespace

void OpenMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent, const QString& name)
{
    const TWaitingBox box{icon, text, parent, parent != nullptr, name};
    if (g_openBox && g_openBox->isVisible())
        g_waitingBoxes.push_back(box);
    else
        OpenNow(box);
}

int WaitingMessageBoxes() { return int(g_waitingBoxes.size()); }

TMessageBoxPromptService::TMessageBoxPromptService(QWidget* parent) : m_parent(parent) { }

int TMessageBoxPromptService::WaitingQuestions() { return g_waitingQuestions; }

void TMessageBoxPromptService::ShowMessage(const QString& text)
{
    OpenMessageBox(QMessageBox::Information, text, m_parent, QStringLiteral("messageBox"));
}

void TMessageBoxPromptService::ShowMessageAndWait(const QString& text)
{
    QMessageBox box(QMessageBox::Information, Title(), text, QMessageBox::Ok, m_parent);
    Wait(box);
}

bool TMessageBoxPromptService::ConfirmOkCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    // Enter pressed straight away answers Cancel, as Escape does, so true needs a deliberate OK.
    box.setDefaultButton(QMessageBox::Cancel);
    return Wait(box) == QMessageBox::Ok;
}

bool TMessageBoxPromptService::ConfirmYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    return Wait(box) == QMessageBox::Yes;
}

// An accepted empty text comes back as an empty QString; nullopt means the prompt was cancelled.
std::optional<QString> TMessageBoxPromptService::AskPassword(const QString& text)
{
    QInputDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("passwordPrompt"));
    dialog.setWindowTitle(Title());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setLabelText(text);
    if (Wait(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
