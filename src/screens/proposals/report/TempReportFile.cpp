/*
 * Saves the report's HTML under one fixed name, so each report replaces the last.
 */
#include "screens/proposals/report/TempReportFile.h"

#include "model/DataFolders.h"
#include "platform/Exception.h"

#include <QDir>
#include <QSaveFile>

QString WriteTempReport(const QString& html)
{
    const QString path = QDir(GetHTMLTempFolder()).filePath(QString::fromLatin1(kTempReportFileName));
    const QByteArray bytes = html.toUtf8();
    QSaveFile file(path);
    // Until commit succeeds, the data sits in a temporary file and the earlier report stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw qern::EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    return path;
}
