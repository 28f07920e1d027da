#include "SampleDeviceFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The name QERN gives its data file: the application's name, "QERN".
const QString kDataFileName = QStringLiteral("QERN.sdb");

bool IsThere(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The outermost folder of path that is not there yet: what making path makes.
QString OutermostMissing(const QString& path)
{
    QString missing;
    QString folder = path;
    while (!IsThere(folder)) {
        missing = folder;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    return missing;
}

// Moves what from holds into to, merging into folders that are there
// already; keep (a name in from) stays where it is.
bool MoveInto(const QString& from, const QString& to, const QString& keep = QString())
{
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == keep)
            continue;
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() && !entry.isSymLink() && QFileInfo(target).isDir()) {
            if (!MoveInto(entry.filePath(), target))
                return false;
            continue;
        }
        if (IsThere(target) && !QFile::remove(target))
            return false;
        if (!QDir().rename(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

TSampleDeviceFolder::TSampleDeviceFolder(const QString& documentsFolder)
{
    if (documentsFolder.isEmpty())
        return;
    m_documents = QDir::cleanPath(QFileInfo(documentsFolder).absoluteFilePath());
    m_data = m_documents + QStringLiteral("/QERN");
}

TSampleDeviceFolder::~TSampleDeviceFolder() = default;

std::optional<QString> TSampleDeviceFolder::RefusalBeforeWriting() const
{
    if (m_documents.isEmpty())
        return QStringLiteral("no documents folder was named (an empty argument, or a variable that is not set); "
                              "nothing was written");
    const QFileInfo documents(m_documents);
    if (IsThere(m_documents) && !documents.isDir())
        return QStringLiteral("\"%1\" is not a folder; nothing was written").arg(m_documents);
    const QFileInfo data(m_data);
    if (IsThere(m_data) && !data.isDir())
        return QStringLiteral("\"%1\" is not a folder, so no device can be written there; nothing was written")
            .arg(m_data);
    if (IsThere(QDir(m_data).filePath(kDataFileName)))
        return QStringLiteral("\"%1\" already holds a device (its data file %2); nothing was written. Name a "
                              "folder without one.")
            .arg(m_data, kDataFileName);
    return std::nullopt;
}

std::optional<QString> TSampleDeviceFolder::Claim()
{
    if (auto refusal = RefusalBeforeWriting())
        return refusal;
    m_firstMade = OutermostMissing(m_data);
    if (!QDir().mkpath(m_data)) {
        Release();
        return QStringLiteral("the folder \"%1\" could not be made; nothing was written").arg(m_data);
    }
    // QERN's own lock: a running QERN holds it for its whole run.
    m_lock = std::make_unique<TSingleInstanceLock>(m_data);
    const TSingleInstanceLock::TResult locked = m_lock->TryLock();
    if (locked != TSingleInstanceLock::TResult::Locked) {
        const QString holder = m_lock->HolderText();
        Release();
        if (locked == TSingleInstanceLock::TResult::AlreadyRunning)
            return QStringLiteral("\"%1\" is in use by %2; nothing was written").arg(m_data, holder);
        return QStringLiteral("\"%1\" cannot be written (its lock file could not be made); nothing was written")
            .arg(m_data);
    }
    // A QERN that started and ended before the lock was taken left its data
    // file: the folders are its now, and stay.
    if (auto refusal = RefusalBeforeWriting()) {
        m_firstMade.clear();
        Release();
        return refusal;
    }
    // What a run ended by SIGKILL or a power cut was writing: this program's.
    QDir(StagingFolder()).removeRecursively();
    m_claimed = true;
    return std::nullopt;
}

QString TSampleDeviceFolder::StagingFolder() const
{
    return m_data.isEmpty() ? QString() : m_data + QStringLiteral("/.sample-device-being-written");
}

std::optional<QString> TSampleDeviceFolder::MoveIntoPlace()
{
    const QString written = StagingFolder() + QStringLiteral("/QERN");
    const QString dataFile = QDir(written).filePath(kDataFileName);
    if (!IsThere(dataFile))
        return QStringLiteral("no data file was written");
    if (!MoveInto(written, m_data, kDataFileName) || !QDir().rename(dataFile, QDir(m_data).filePath(kDataFileName)))
        return QStringLiteral("the device could not be moved into \"%1\"").arg(m_data);
    QDir(StagingFolder()).removeRecursively();
    return std::nullopt;
}

void TSampleDeviceFolder::Abandon()
{
    if (m_claimed)
        QDir(StagingFolder()).removeRecursively();
    // In a data folder that was there before, only the data file is the
    // device's: the claim found none.
    if (m_claimed && m_firstMade.isEmpty()) {
        const QString dataFile = QDir(m_data).filePath(kDataFileName);
        QFile::remove(dataFile + QStringLiteral("-journal"));
        QFile::remove(dataFile);
    }
    m_claimed = false;
    Release();
}

void TSampleDeviceFolder::Release()
{
    m_lock.reset();
    if (!m_firstMade.isEmpty()) {
        QDir(m_firstMade).removeRecursively();
        m_firstMade.clear();
    }
}
