#pragma once

// The proposals screens library's registration function (see
// shell/screenkit/ScreenRegistration.h).

#include "reportservice/ReportRESTServer.h"
#include "shell/screenkit/ScreenRegistration.h"

class TQXApplication;

// Registers the proposals screen (EditProposalNew); its report service
// listens on port while the screen is shown.
void RegisterProposalScreens(const TScreenRegistration& screens, TQXApplication& application,
                             quint16 port = TReportRESTServer::kReportServicePort);
