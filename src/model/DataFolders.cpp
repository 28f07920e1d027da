/*
 * Builds the paths of the data folders below one root and makes sure that they exist. Each folder
 * getter goes through Under, which asks GetDocumentsFolder for the root and hands the joined path
 * to EnsureFolder. The root replacement is the only shared state; a change affects later calls,
 * not paths already returned.
 */
#include "model/DataFolders.h"

#include "platform/Exception.h"

#include <QDir>
#include <QStandardPaths>
#include <mutex>

namespace {

// Guards g_root, which is empty while the platform's folder applies.
std::mutex g_mutex;
QString g_root;

QString EnsureFolder(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        return QDir::cleanPath(path);
    // The absolute form serves only the creation and the error text; the caller gets the path in
    // the form it was passed.
    const QString full = QDir::cleanPath(QDir(path).absolutePath());
    if (!QDir().mkpath(full))
        throw qern::EInOutError(QStringLiteral("Unable to create directory \"%1\"").arg(full));
    return QDir::cleanPath(path);
}

QString Under(const QString& relative) { return EnsureFolder(GetDocumentsFolder() + QLatin1Char('/') + relative); }

} // namespace

// Returns the root without creating it; it comes into being as a missing parent when a folder
// getter runs. With the root set to "/tmp/t/", this gives "/tmp/t" and GetCSVFolder gives
// "/tmp/t/QERN/CSV".
QString GetDocumentsFolder()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_root.isEmpty())
            return g_root;
    }
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(docs);
}

void SetDocumentsFolder(const QString& root)
{
    std::lock_guard lock(g_mutex);
    g_root = root.isEmpty() ? QString() : QDir::cleanPath(root);
}

QString GetDataFolder() { return Under(QStringLiteral("QERN")); }
QString GetCSVFolder() { return Under(QStringLiteral("QERN/CSV")); }
QString GetLogosFolder() { return Under(QStringLiteral("QERN/LOGOS")); }
QString GetHTMLTempFolder() { return Under(QStringLiteral("QERN/HTMLTemp")); }
QString GetPhotosFolder() { return Under(QStringLiteral("QERN") + QLatin1Char('/') + QStringLiteral("Photos")); }
