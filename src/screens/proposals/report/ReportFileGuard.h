#pragma once

// Keeps the report page's file:// requests inside the folders the page
// needs: its own temporary folder, the photos and the utility logos. By
// default a local page may read any local file by script, the database with
// the clients' data too. Requests of other schemes pass: templates load
// their scripts and styles from the web.

#include <QWebEngineUrlRequestInterceptor>

// Whether a file:// URL may be read by the report page: its canonical path
// lies in "QERN/HTMLTemp", "QERN/Photos" or "QERN/LOGOS" (links resolved, so
// no link or ".." leads out).
bool IsReportFileAllowed(const QUrl& url);

class TReportFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
