#pragma once

// The operating schedule popup: asks for an item's hours per year and the
// part of them in peak time and hands both back in its data object; it
// touches no entity and saves nothing. The schedule combo box offers the
// current file's schedules ("Manual Entry" first). Done sets doChange and
// reads each edit (0 when it holds no number); Cancel and a tap on the cover
// clear doChange and leave the values as the opener set them.

#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QString>
#include <memory>

class TSubViewFrmOperatingSchedule;

struct TSubControllerOperatingScheduleDTO {
    double operatingHoursPerYear = 0; // in and out
    double operatingHoursPerYearInPeak = 0; // in and out
    QString caption; // the item's name, for the title
    bool doChange = false; // out: true after Done
};

class TSubControllerOperatingSchedule : public TPopupHost {
public:
    explicit TSubControllerOperatingSchedule(TScreenContext context);
    ~TSubControllerOperatingSchedule() override;

    TSubControllerOperatingScheduleDTO& dto() { return *m_dto; }
    TSubViewFrmOperatingSchedule* View() const { return m_view; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    bool DoDone() override;
    void DoCancel() override;

private:
    TScreenContext m_context;
    std::unique_ptr<TSubControllerOperatingScheduleDTO> m_dto;
    TSubViewFrmOperatingSchedule* m_view = nullptr;
};
