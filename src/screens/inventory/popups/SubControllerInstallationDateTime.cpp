/*
 * Lets the user pick a date and time and passes the result back through the data object, which the
 * opener fills before CreateFrame shows it. DoDone copies the edits into that object and raises
 * the flag, while DoCancel clears the flag without touching the value. The flag is what tells the
 * two endings apart, so the opener has to check doChange before it uses the value.
 */
#include "screens/inventory/popups/SubControllerInstallationDateTime.h"

#include "platform/Clock.h"
#include "screens/inventory/popups/PopupDateTime.h"
#include "screens/inventory/popups/SubViewFrmInstallationDateTime.h"

#include <QLabel>
#include <QPushButton>

TSubControllerInstallationDateTime::TSubControllerInstallationDateTime(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context),
      m_dto(std::make_unique<TSubControllerInstallationDateTimeDTO>())
{ }

TSubControllerInstallationDateTime::~TSubControllerInstallationDateTime() = default;

QWidget* TSubControllerInstallationDateTime::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmInstallationDateTime(cover);
    m_view->lblTitle()->setText(QStringLiteral("Installation Date/Time for ") + m_dto->caption);
    ShowDateTimeInEdits(m_dto->installationDateTime.value, m_view->DEInstallationDate(), m_view->TEInstallationTime());
    // Changes the edits alone; the data object keeps the opener's value until Done, so Now
    // followed by Cancel leaves it as it was.
    QObject::connect(m_view->btnNow(), &QPushButton::clicked, Receiver(), [this] {
        ShowDateTimeInEdits(qern::Now(), m_view->DEInstallationDate(), m_view->TEInstallationTime());
    });
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    return m_view;
}

bool TSubControllerInstallationDateTime::DoDone()
{
    m_dto->doChange = true;
    // Day 45000 in the date edit with 18:00 in the time edit is handed back as 45000.75.
    m_dto->installationDateTime.value = DateTimeFromEdits(m_view->DEInstallationDate(), m_view->TEInstallationTime());
    return true;
}

void TSubControllerInstallationDateTime::DoCancel() { m_dto->doChange = false; }
