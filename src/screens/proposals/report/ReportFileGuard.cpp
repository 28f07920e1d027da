/*
 * Checks each intercepted file request against three permitted folders, comparing canonical paths.
 */
#include "screens/proposals/report/ReportFileGuard.h"

#include "model/DataFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

bool LiesIn(const QString& canonicalPath, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps a sibling such as "Photos2" from matching "Photos". A missing folder
    // has an empty canonical path and must match nothing, or the prefix would be just "/".
    return !canonicalFolder.isEmpty() && canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

bool IsReportFileAllowed(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty()) // missing: nothing to read
        return false;
    return LiesIn(path, GetHTMLTempFolder()) || LiesIn(path, GetPhotosFolder()) || LiesIn(path, GetLogosFolder());
}

void TReportFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (url.scheme() == QLatin1String("file") && !IsReportFileAllowed(url))
        info.block(true);
}
