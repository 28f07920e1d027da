/*
 * Builds the frame of the text note popup, whose memo has no fixed height and so takes the whole
 * content area between the side margins.
 */
#include "screens/files/notes/SubViewFrmTextNote.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TSubViewFrmTextNote::TSubViewFrmTextNote(QWidget* parent) : TPopupFrame(parent, QStringLiteral("Text Note"))
{
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    m_memo = new QPlainTextEdit(Content());
    m_memo->setObjectName(QStringLiteral("Memo1"));
    QFont font = m_memo->font();
    font.setPixelSize(16);
    m_memo->setFont(font);
    layout->addWidget(m_memo);
}
