#pragma once

// The file assessment date popup (opened by the file overview): shows a
// date and time and, on Done, writes it as the assessment date-time of the
// current file's configuration stage of its last stage id (the stage is made
// when the configuration has none), marks the file changed and saves the
// anchor. A Done with the date and time as shown on opening, or as stored,
// writes and marks nothing; a Done whose save fails puts the configuration
// back as it was. A tap on the cover closes it and writes nothing; there is
// no Cancel.

#include "platform/rtti/Types.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>

class TSubViewFrmFileAssessmentDateTime;

struct TSubControllerAssessmentDateTimeDTO {
    TDateTime assessmentDateTime; // shown when the popup opens; the popup does not write it
};

class TSubControllerAssessmentDateTime : public TPopupHost {
public:
    explicit TSubControllerAssessmentDateTime(TScreenContext context);
    ~TSubControllerAssessmentDateTime() override;

    TSubControllerAssessmentDateTimeDTO& dto() { return *m_dto; }
    TSubViewFrmFileAssessmentDateTime* View() const { return m_view; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    bool DoDone() override;

private:
    TScreenContext m_context;
    std::unique_ptr<TSubControllerAssessmentDateTimeDTO> m_dto;
    TSubViewFrmFileAssessmentDateTime* m_view = nullptr;
    double m_shown = 0; // what the edits gave when the popup opened
};
