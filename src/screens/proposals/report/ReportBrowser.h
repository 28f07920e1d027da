#pragma once

// The report page's embedded browser: a web view on a page of the given
// profile (the frame owns the profile and frees this view first). The page
// may reach the local report service and remote scripts, and read the local
// files that the profile's request guard lets through.

#include "screens/proposals/report/ReportBrowserInterface.h"

#include <QWebEngineView>

class QWebEngineProfile;

class TReportBrowser : public QWebEngineView, public IReportBrowser {
public:
    TReportBrowser(QWebEngineProfile* profile, QWidget* parent);

    void LoadFile(const QString& path) override;
    void Stop() override { stop(); }
    void SetVisible(bool visible) override { setVisible(visible); }
};
