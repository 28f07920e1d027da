/*
 * Keeps one list of utility and logo file pairs and moves it between the index file, the programs'
 * stored lists and the logos folder. A caller first loads the index, then lets
 * IntegrateProgramAndFileLogos merge the programs over it, save the result and name the files
 * still to fetch. Loading drops pairs whose file is absent while merging keeps them, so after a
 * reload an unfetched logo returns only through its program's list. Lookups search the list in
 * memory but read the logo file anew each time.
 */
#include "sync/LogoHelper.h"

#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "sync/JSONModelProgramLogos.h"

#include <QFile>
#include <QSaveFile>

namespace {

// QSaveFile writes to a temporary file and replaces the index only in commit, so a failed write
// leaves the old index whole.
void WriteIndex(const JSONProgramLogos& document)
{
    QSaveFile file(LogoIndexFileName());
    const QByteArray text = qern::json::DocumentToString(document).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw qern::EInOutError(QStringLiteral("Cannot write ") + file.fileName());
}

} // namespace

QString LogoIndexFileName() { return GetLogosFolder() + QStringLiteral("/associations.json"); }

QString TLogoHelper::LogoPath(const QString& logoFilename) const
{
    try {
        return qern::JoinPlainFileName(GetLogosFolder(), logoFilename);
    } catch (const qern::EUnsafeFileName&) {
        return QString();
    }
}

// Replaces in place, so each utility keeps one pair and its first position: A=1, B=2, then A=3
// gives A=3, B=2.
void TLogoHelper::Set(const QString& utilityName, const QString& logoFilename)
{
    for (auto& pair : associations)
        if (pair.first == utilityName) {
            pair.second = logoFilename;
            return;
        }
    associations.append({utilityName, logoFilename});
}

void TLogoHelper::Initialize()
{
    associations.clear();
    JSONProgramLogos document;
    QFile file(LogoIndexFileName());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw qern::EInOutError(QStringLiteral("Cannot read ") + file.fileName());
        qern::json::DocumentFromObjectString(document, QString::fromUtf8(file.readAll()));
    } else {
        WriteIndex(document);
    }
    for (const auto& item : document.items) {
        for (const auto& pair : associations)
            if (pair.first == item->utilityName)
                throw qern::EConvertError(QStringLiteral("Duplicate utility in logo index: ") + item->utilityName);
        const QString path = LogoPath(item->logoFilename);
        if (path.isEmpty()) {
            LogWarning(QStringLiteral("Logo skipped, not a plain file name: ") + item->logoFilename);
            continue;
        }
        if (QFile::exists(path))
            associations.append({item->utilityName, item->logoFilename});
    }
}

void TLogoHelper::InitializeOrStartEmpty()
{
    try {
        Initialize();
    } catch (const qern::EInOutError&) {
        // An index that cannot be opened or created goes to the caller; only content that does not
        // read is replaced by an empty list.
        throw;
    } catch (const std::exception& e) {
        // Initialize may throw midway: an index naming A, B, A, whose logo files exist, has added
        // two pairs before the duplicate is found. The file itself stays as it was until the next
        // Save.
        associations.clear();
        unreadable << QStringLiteral(
            "The logo index of this device cannot be read; it was made again from the programs' logos.");
        LogWarning(QStringLiteral("Logo index does not read, started empty: ") + qern::ExceptionMessage(e));
    }
}

void TLogoHelper::Save()
{
    JSONProgramLogos document;
    for (const auto& [utility, fileName] : associations) {
        auto item = std::make_unique<JSONProgramLogo>();
        item->utilityName = utility;
        item->logoFilename = fileName;
        document.items.push_back(std::move(item));
    }
    WriteIndex(document);
}

// Needs the index loaded first, since the Save near the end writes only what the list holds.
QStringList TLogoHelper::IntegrateProgramAndFileLogos()
{
    for (TIBF_Program* program : LocalDatabase()->ObjectManager()->FindAll<TIBF_Program>()) {
        const Nullable<QString>& logos = program->Logos();
        if (!logos.has_value() || logos->trimmed().isEmpty())
            continue;
        JSONProgramLogos document;
        try {
            qern::model::ReadStoredDocument(*program, QStringLiteral("Logos"), *logos, [&](const QString& text) {
                qern::json::DocumentFromObjectString(document, text);
            });
        } catch (const qern::model::EUnreadableDocument& e) {
            // That program's logos wait for its next synchronization; the others go on.
            unreadable << e.Sentence() + QStringLiteral("; the synchronization went on without them.");
            LogWarning(QStringLiteral("Logos skipped: ") + e.Message());
            continue;
        }
        // Merging starts only after the whole list was read, so a list that breaks off halfway
        // adds nothing.
        for (const auto& item : document.items) {
            if (LogoPath(item->logoFilename).isEmpty()) {
                LogWarning(QStringLiteral("Logo skipped, not a plain file name: ") + item->logoFilename);
                continue;
            }
            Set(item->utilityName, item->logoFilename);
        }
    }
    Save();
    QStringList missing;
    // Every pair has passed LogoPath by now, so no path here is empty. Two utilities sharing one
    // missing file put its name in the result twice.
    for (const auto& pair : associations)
        if (!QFile::exists(LogoPath(pair.second)))
            missing << pair.second;
    return missing;
}

QByteArray TLogoHelper::GetLogoData(const QString& utilityName) const
{
    for (const auto& [utility, fileName] : associations) {
        if (utility != utilityName)
            continue;
        // The logo is served to the report page: a link leading out of the
        // logos folder is no logo.
        const QString path = qern::RegularFileInFolder(GetLogosFolder(), fileName);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
    return {};
}

QImage TLogoHelper::GetLogoBitmap(const QString& utilityName) const
{
    const QByteArray data = GetLogoData(utilityName);
    // Bytes that Qt cannot decode as an image give a null image as well.
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}
