/*
 * Lays out the installation date popup's row: the date and time edits share the width that the
 * fixed-size "Now" button leaves, two parts to one. The title starts empty, and the button has no
 * action here.
 */
#include "screens/inventory/popups/SubViewFrmInstallationDateTime.h"

#include "screens/inventory/popups/PopupFormRows.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TSubViewFrmInstallationDateTime::TSubViewFrmInstallationDateTime(QWidget* parent) : TPopupFrame(parent, QString())
{
    AlignTitleLeading(this);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(20, 10, 20, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_date = new QDateEdit(Content());
    m_date->setObjectName(QStringLiteral("DEInstallationDate"));
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(Content());
    m_time->setObjectName(QStringLiteral("TEInstallationTime"));
    m_now = new QPushButton(QStringLiteral("Now"), Content());
    m_now->setObjectName(QStringLiteral("btnNow"));
    m_now->setFixedSize(kNowWidth, kButtonHeight);
    row->addWidget(m_date, 2);
    row->addWidget(m_time, 1);
    row->addWidget(m_now);
    layout->addLayout(row);
    // The stretch takes the spare height, which keeps the row at the top.
    layout->addStretch(1);
    // The button is left out because setFixedSize has already settled its height.
    SetTouchHeight({m_date, m_time});
}
