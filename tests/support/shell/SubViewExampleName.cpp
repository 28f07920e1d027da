/*
 * Builds the popup's content, a label above one line edit, inside the area TPopupFrame provides.
 */
#include "SubViewExampleName.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TSubViewExampleName::TSubViewExampleName(QWidget* parent) : TPopupFrame(parent, QStringLiteral("Name"))
{
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(20, 10, 20, 10);
    auto* label = new QLabel(QStringLiteral("Name of the example"), Content());
    m_edit = new QLineEdit(Content());
    m_edit->setObjectName(QStringLiteral("edtName"));
    m_edit->setMinimumHeight(40);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    // Takes up spare height, so the label and edit stay together at the top.
    layout->addStretch(1);
}
