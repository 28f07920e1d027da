/*
 * Lays out a popup frame that has Done as its only button, with a date field and a time field side
 * by side.
 */
#include "screens/inventory/SubViewFrmFileAssessmentDateTime.h"

#include "screens/inventory/PopupFormRows.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>

TSubViewFrmFileAssessmentDateTime::TSubViewFrmFileAssessmentDateTime(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("File Assessment Date"), TPopupButtons::Done)
{
    AlignTitleLeading(this);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(20, 10, 20, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_date = new QDateEdit(Content());
    m_date->setObjectName(QStringLiteral("DateEdit1"));
    // The long format of the default locale, so order and wording of the date follow it.
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(Content());
    m_time->setObjectName(QStringLiteral("TimeEdit1"));
    // Stretch 2 to 1: of 300 pixels left for both fields, the date gets about 200.
    row->addWidget(m_date, 2);
    row->addWidget(m_time, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    SetTouchHeight({m_date, m_time});
}
