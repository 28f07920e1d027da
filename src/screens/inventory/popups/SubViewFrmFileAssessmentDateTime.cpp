/*
 * Builds the assessment date popup's single row, with the date edit given twice the time edit's
 * share of the width. The date's display format is derived from the default locale's short format
 * when the frame is made, so a later change of locale does not reach an open popup.
 */
#include "screens/inventory/popups/SubViewFrmFileAssessmentDateTime.h"

#include "screens/inventory/popups/PopupFormRows.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The locale's numeric date with a four-digit year: every part can be typed,
// where a day or month name (the long format) takes no keys.
QString TypableDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Checked first, so a format with names is replaced whole: "d MMM yy" becomes "yyyy-MM-dd".
    if (format.contains(QStringLiteral("MMM")) || format.contains(QStringLiteral("ddd")))
        return QStringLiteral("yyyy-MM-dd");
    // "M/d/yy" becomes "M/d/yyyy". The test is needed because replacing "yy" inside "yyyy" would
    // double it to eight letters.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

} // namespace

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
    m_date->setDisplayFormat(TypableDateFormat());
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(Content());
    m_time->setObjectName(QStringLiteral("TimeEdit1"));
    row->addWidget(m_date, 2);
    row->addWidget(m_time, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    SetTouchHeight({m_date, m_time});
    SelectPartOnClick(m_date);
    SelectPartOnClick(m_time);
}
