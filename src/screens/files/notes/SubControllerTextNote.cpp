/*
 * Runs the popup for one text note: AfterPresent fills the memo from the data object, DoDone
 * writes the memo's text back to the addressed note and saves, and both endings report through
 * isChanged. The data object must be filled before the popup is presented.
 */
#include "screens/files/notes/SubControllerTextNote.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/files/notes/SubViewFrmTextNote.h"

#include <QPlainTextEdit>
#include <QPushButton>

TSubControllerTextNote::TSubControllerTextNote(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context), m_dto(std::make_unique<TSubControllerTextNoteDTO>())
{ }

TSubControllerTextNote::~TSubControllerTextNote() = default;

QWidget* TSubControllerTextNote::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmTextNote(cover);
    SetDoneButton(m_view->btnDone());
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    return m_view;
}

void TSubControllerTextNote::AfterPresent()
{
    // Plain text: a note shows exactly what was typed.
    m_view->Memo1()->setPlainText(m_dto->text);
    // Taken from the memo, not from the dto, since the memo turns "\r\n" into "\n"; otherwise an
    // untouched note could look edited in DoDone.
    m_shownText = m_view->Memo1()->toPlainText();
    m_view->Memo1()->setReadOnly(m_dto->isReadOnly);
    m_view->Memo1()->setFocus();
}

bool TSubControllerTextNote::DoDone()
{
    // Carries both ways to find a note: jsonID for one stored in the file, me with the two other
    // IDs for a recommended one.
    const TNoteAddress address{m_dto->target, m_dto->jsonID, m_dto->me, m_dto->measureID, m_dto->tranformationID};
    const QString text = NoteTextOfMemo(m_dto->text, m_shownText, m_view->Memo1()->toPlainText());
    StoreNoteAndSave(m_context.application, m_dto->isReadOnly, address,
                     [&](TIBF_File& file) { StoreTextNote(file, address, text); });
    // Also when the note is gone meanwhile: the opener gathers its notes again.
    if (!m_dto->isReadOnly)
        m_dto->isChanged = true;
    return true;
}

void TSubControllerTextNote::DoCancel() { m_dto->isChanged = false; }
