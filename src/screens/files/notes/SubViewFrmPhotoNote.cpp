/*
 * Builds the frame of the photo note popup as one column of captions, memo and picture, and offers
 * the memo and the picture view to the popup that fills them.
 */
#include "screens/files/notes/SubViewFrmPhotoNote.h"

#include "screens/files/notes/NotePhotoView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setFixedHeight(28);
    return label;
}

} // namespace

TSubViewFrmPhotoNote::TSubViewFrmPhotoNote(QWidget* parent) : TPopupFrame(parent, QStringLiteral("Photo Note"))
{
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(4);
    layout->addWidget(Caption(Content(), QStringLiteral("Note")));
    m_memo = new QPlainTextEdit(Content());
    m_memo->setObjectName(QStringLiteral("Memo1"));
    QFont font = m_memo->font();
    font.setPixelSize(16);
    m_memo->setFont(font);
    m_memo->setFixedHeight(100);
    layout->addWidget(m_memo);
    layout->addWidget(Caption(Content(), QStringLiteral("Photo")));
    m_photo = new TNotePhotoView(Content());
    m_photo->setObjectName(QStringLiteral("imgPhoto"));
    // The one entry with a stretch: the captions (28 each) and the memo (100) have fixed heights,
    // so the picture takes the extra height when the popup grows.
    layout->addWidget(m_photo, 1);
}
