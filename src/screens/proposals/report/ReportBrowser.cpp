#include "screens/proposals/report/ReportBrowser.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>

TReportBrowser::TReportBrowser(QWebEngineProfile* profile, QWidget* parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("webCostAndSavings"));
    auto* page = new QWebEnginePage(profile, this);
    QWebEngineSettings* settings = page->settings();
    // The page's scripts fetch their data from the local report service.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // Photos and logos are local files (the profile's guard limits which).
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    setPage(page);
}

void TReportBrowser::LoadFile(const QString& path) { load(QUrl::fromLocalFile(path)); }
