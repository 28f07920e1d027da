#pragma once

// The installation date/time popup: asks for the date and time an item was
// installed and hands it back in its data object; it touches no entity and
// saves nothing. "Now" puts the clock's date and time into both edits. Done
// sets doChange and gives the date's day plus the time's fraction of a day;
// Cancel and a tap on the cover clear doChange and leave the value as the
// opener set it.

#include "platform/rtti/Types.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QString>
#include <memory>

class TSubViewFrmInstallationDateTime;

struct TSubControllerInstallationDateTimeDTO {
    TDateTime installationDateTime; // in and out
    QString caption; // the item's name, for the title
    bool doChange = false; // out: true after Done
};

class TSubControllerInstallationDateTime : public TPopupHost {
public:
    explicit TSubControllerInstallationDateTime(TScreenContext context);
    ~TSubControllerInstallationDateTime() override;

    TSubControllerInstallationDateTimeDTO& dto() { return *m_dto; }
    TSubViewFrmInstallationDateTime* View() const { return m_view; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    bool DoDone() override;
    void DoCancel() override;

private:
    TScreenContext m_context;
    std::unique_ptr<TSubControllerInstallationDateTimeDTO> m_dto;
    TSubViewFrmInstallationDateTime* m_view = nullptr;
};
