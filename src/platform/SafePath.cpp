/*
 * Builds a file's path from a folder and a name, checking that the file sits directly in that
 * folder. Both path functions test the name with IsPlainFileName first. One then compares cleaned
 * path text and throws on a mismatch; the other resolves links on disk and returns an empty
 * string.
 */
#include "platform/SafePath.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFileInfo>

namespace qern {

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0)
            return false;
    }
    return true;
}

QString JoinPlainFileName(const QString& folder, const QString& name)
{
    if (!IsPlainFileName(name))
        throw EUnsafeFileName(QStringLiteral("Not a plain file name: \"%1\"").arg(name));
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + name);
    // Compares text: no link is resolved here, and the file need not exist.
    if (QFileInfo(joined).absolutePath() != base)
        throw EUnsafeFileName(QStringLiteral("File name \"%1\" leaves its folder").arg(name));
    return joined;
}

QString RegularFileInFolder(const QString& folder, const QString& name)
{
    if (!IsPlainFileName(name))
        return {};
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty())
        return {};
    const QFileInfo real(QFileInfo(QDir(realFolder).filePath(name)).canonicalFilePath());
    // canonicalFilePath is empty for a missing file or a broken link, so both end here.
    if (real.filePath().isEmpty() || !real.isFile() || real.absolutePath() != realFolder)
        return {};
    return real.filePath();
}

} // namespace qern
