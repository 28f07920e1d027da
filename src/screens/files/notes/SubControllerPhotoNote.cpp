/*
 * Runs the popup for one photo note. The opener fills dto() first. CreateFrame builds and wires
 * the frame, AfterPresent puts the text and the picture into it, and DoDone stores the memo's text
 * and saves. The opener learns from isChanged whether the text was taken over.
 */
#include "screens/files/notes/SubControllerPhotoNote.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "screens/files/notes/NotePhotoView.h"
#include "screens/files/notes/SubViewFrmPhotoNote.h"
#include "services/PhotosEncodeDecode.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>

TSubControllerPhotoNote::TSubControllerPhotoNote(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context), m_dto(std::make_unique<TSubControllerPhotoNoteDTO>())
{ }

TSubControllerPhotoNote::~TSubControllerPhotoNote() = default;

QImage TSubControllerPhotoNote::LoadNotePhoto(const QString& photoPath)
{
    QString path;
    try {
        path = TPhotosEncodeDecode::PhotoFilePath(photoPath);
    } catch (const qern::EUnsafeFileName&) {
        return QImage();
    }
    if (!QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    // Has to be set before read(), which returns a null image when decoding needs more. A picture
    // of 10000 x 10000 pixels at 4 bytes each takes about 381 MB, so it is not shown.
    reader.setAllocationLimit(kPhotoAllocationLimitMB);
    // Applies the orientation stored in the picture, so a photo taken with the device turned
    // appears upright.
    reader.setAutoTransform(true);
    return reader.read();
}

QWidget* TSubControllerPhotoNote::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmPhotoNote(cover);
    SetDoneButton(m_view->btnDone());
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    return m_view;
}

void TSubControllerPhotoNote::AfterPresent()
{
    m_view->Memo1()->setPlainText(m_dto->text);
    // Read back from the memo because it can differ from the dto's text: "\r\n" comes back as
    // "\n". DoDone needs this form to compare like with like.
    m_shownText = m_view->Memo1()->toPlainText();
    m_view->Memo1()->setReadOnly(m_dto->isReadOnly);
    m_view->imgPhoto()->SetImage(LoadNotePhoto(m_dto->photoPath));
    m_view->Memo1()->setFocus();
}

bool TSubControllerPhotoNote::DoDone()
{
    const QString text = NoteTextOfMemo(m_dto->text, m_shownText, m_view->Memo1()->toPlainText());
    StoreNoteAndSave(m_context.application, m_dto->isReadOnly, TNoteAddress{m_dto->target, m_dto->jsonID},
                     [&](TIBF_File& file) { StorePhotoNoteText(file, m_dto->target, m_dto->jsonID, text); });
    if (!m_dto->isReadOnly)
        m_dto->isChanged = true;
    return true;
}

void TSubControllerPhotoNote::DoCancel()
{
    // m_view is null until CreateFrame has run.
    if (m_view)
        m_view->btnCancel()->setEnabled(false);
    m_dto->isChanged = false;
}
