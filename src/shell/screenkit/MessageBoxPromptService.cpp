#include "shell/screenkit/MessageBoxPromptService.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScopeGuard>

namespace {

QString Title() { return QCoreApplication::applicationName(); }

int g_waitingBoxes = 0;

// Runs the box's own loop, counted while it runs.
int Wait(QDialog& box)
{
    ++g_waitingBoxes;
    const auto done = qScopeGuard([] { --g_waitingBoxes; });
    return box.exec();
}

} // namespace

TMessageBoxPromptService::TMessageBoxPromptService(QWidget* parent) : m_parent(parent) { }

int TMessageBoxPromptService::WaitingBoxes() { return g_waitingBoxes; }

void TMessageBoxPromptService::ShowMessage(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, Title(), text, QMessageBox::Ok, m_parent);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void TMessageBoxPromptService::ShowMessageAndWait(const QString& text)
{
    QMessageBox box(QMessageBox::Information, Title(), text, QMessageBox::Ok, m_parent);
    Wait(box);
}

bool TMessageBoxPromptService::ConfirmOkCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return Wait(box) == QMessageBox::Ok;
}

bool TMessageBoxPromptService::ConfirmYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    return Wait(box) == QMessageBox::Yes;
}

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
