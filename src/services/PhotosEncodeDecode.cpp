/*
 * Turns photo references into file names, portal references or local paths, and lists of them into
 * comma text. SetToPortalURI and PhotoFilePath both go through PhotoFileName, so one place decides
 * what counts as the name.
 */
#include "services/PhotosEncodeDecode.h"

#include "model/DataFolders.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "platform/SafePath.h"
#include "platform/TextLists.h"

namespace {

// Trims blanks and control characters (everything up to ' ') at both ends.
QString TrimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) <= QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) <= QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void TEncodeDecodeBase::FromString(const QString& text) { data = qern::SplitCommaText(text); }

QString TEncodeDecodeBase::ToString() const { return qern::JoinCommaText(data); }

bool TPhotosEncodeDecode::IsMobile(const QString& uri) { return TAreaItemNoteHelper::IsMobile(uri); }

QString TPhotosEncodeDecode::PhotoFileName(const QString& uri)
{
    QString name = uri;
    name.remove(QStringLiteral("mobile://"), Qt::CaseSensitive);
    name.remove(QStringLiteral("portal://"), Qt::CaseSensitive);
    return TrimControl(name);
}

void TPhotosEncodeDecode::SetToPortalURI(QString& uri) { uri = QStringLiteral("portal://") + PhotoFileName(uri); }

QString TPhotosEncodeDecode::PhotoFilePath(const QString& uri)
{
    return qern::JoinPlainFileName(GetPhotosFolder(), PhotoFileName(uri));
}
