#include "shell/screenkit/MessageBoxPromptService.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QString Title() { return QCoreApplication::applicationName(); }

} // namespace

TMessageBoxPromptService::TMessageBoxPromptService(QWidget* parent) : m_parent(parent) { }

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
    box.exec();
}

bool TMessageBoxPromptService::ConfirmOkCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool TMessageBoxPromptService::ConfirmYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> TMessageBoxPromptService::AskPassword(const QString& text)
{
    QInputDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("passwordPrompt"));
    dialog.setWindowTitle(Title());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setLabelText(text);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
