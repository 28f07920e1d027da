/*
 * Runs the name popup: the caller puts a name into Data, the edit shows it, and Done or Cancel
 * leaves the result there for the caller to read after closing.
 */
#include "SubControllerExampleName.h"

#include "SubViewExampleName.h"
#include "shell/screenkit/PromptService.h"

#include <QLineEdit>
#include <QPushButton>

TSubControllerExampleName::TSubControllerExampleName(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context),
      m_data(std::make_unique<TSubControllerExampleNameDTO>())
{ }

TSubControllerExampleName::~TSubControllerExampleName() = default;

QWidget* TSubControllerExampleName::CreateFrame(QWidget* cover)
{
    auto* frame = new TSubViewExampleName(cover);
    m_edit = frame->edtName();
    ConnectButtons(frame->btnDone(), frame->btnCancel());
    return frame;
}

// Needs m_edit, which is null until CreateFrame has run.
void TSubControllerExampleName::AfterPresent() { m_edit->setText(m_data->name); }

bool TSubControllerExampleName::DoDone()
{
    // " Ann " becomes "Ann", and a name of spaces counts as empty.
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        m_context.prompts.ShowMessage(QStringLiteral("Please enter a name."));
        return false;
    }
    // Written after the check, so a refused Done leaves the data as it was.
    m_data->name = name;
    m_data->doChange = true;
    return true;
}

void TSubControllerExampleName::DoCancel() { m_data->doChange = false; }
