/*
 * Carries a photo from a picture in memory to a file and a note's reference, and from the
 * reference back to a picture. SaveNewPhotoFile yields the reference, ChangedPhotoNotes puts it
 * into a document, and PhotoFileOf turns it into the path that ReadPhotoFile and RemovePhotoFile
 * take. An empty string or a null picture stands for failure, so these calls can be chained. The
 * camera functions load and store the index chosen in the combo box.
 */
#include "screens/inventory/photos/PhotoCapture.h"

#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "screens/inventory/photos/CameraSource.h"
#include "screens/inventory/photos/SubViewFrmAreaItemPhotos.h"
#include "services/PhotosEncodeDecode.h"
#include "shell/screenkit/PromptService.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QUuid>
#include <algorithm>

namespace {

// Pictures larger than this (decoded) are not shown.
constexpr int kPhotoAllocationLimitMB = 256;

} // namespace

QString PhotoFileOf(const TAreaItemPhotoNote& note)
{
    try {
        return TPhotosEncodeDecode::PhotoFilePath(note.PhotoPath);
    } catch (const qern::EUnsafeFileName&) {
        LogWarningFmt(QStringLiteral("Photo reference refused (not a file of the photos folder): %s"), note.PhotoPath);
        return QString();
    }
}

void RemovePhotoFile(const QString& path)
{
    // A missing file or a folder fails isFile, so only a real file that resists deletion is
    // logged.
    if (!path.isEmpty() && QFileInfo(path).isFile() && !QFile::remove(path))
        LogWarningFmt(QStringLiteral("Photo file could not be deleted: %s"), path);
}

QImage ReadPhotoFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    // The limit counts decoded bytes, not file size: at 4 bytes a pixel, 8000 x 6000 needs about
    // 183 MB and is read, 10000 x 8000 needs about 305 MB and gives a null picture.
    reader.setAllocationLimit(kPhotoAllocationLimitMB);
    reader.setAutoTransform(true);
    return reader.read();
}

QString SaveNewPhotoFile(const QImage& image, IPromptService& prompts)
{
    const QString folder = GetPhotosFolder();
    QDir().mkpath(folder);
    const QString name = QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg");
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "JPEG")) {
        prompts.ShowMessage(QStringLiteral("The photo could not be saved in %1.").arg(folder));
        return QString();
    }
    return QStringLiteral("mobile://") + name;
}

TAreaItemNoteHelper ChangedPhotoNotes(TAreaItemNoteHelper& notes, const std::vector<TAreaItemPhotoNote*>& deleted,
                                      const std::vector<std::unique_ptr<TAreaItemPhotoNote>>& added)
{
    TAreaItemNoteHelper document = notes.Copy();
    // The pointers belong to the original document, so the copy's notes are found by ID.
    for (const TAreaItemPhotoNote* note : deleted)
        document.DeletePhotoNote(note->ID);
    for (const auto& note : added)
        document.AddPhotoNote(note->Hash, TPhotosEncodeDecode::PhotoFileName(note->PhotoPath), note->Text);
    return document;
}

void FillCameraChoice(TSubViewFrmAreaItemPhotos& view, const CameraSource& camera, const TQXSettings* settings,
                      const QString& noCameraText)
{
    QComboBox* cameras = view.cbCamera();
    // Refilling would raise currentIndexChanged, which the popup takes as the user choosing
    // another camera.
    const QSignalBlocker quiet(cameras);
    cameras->clear();
    const QStringList names = camera.DeviceNames();
    if (names.isEmpty()) {
        cameras->addItem(noCameraText);
        cameras->setCurrentIndex(0);
        view.btnTakePhoto()->setEnabled(false);
    } else {
        cameras->addItems(names);
        const int stored = settings ? settings->CameraIndex().value_or(0) : 0;
        // The stored index may come from a time with more cameras: 2 with two devices attached
        // becomes 1. The list is not empty here, so the upper bound is at least 0.
        cameras->setCurrentIndex(std::clamp(stored, 0, int(names.size()) - 1));
        view.btnTakePhoto()->setEnabled(true);
    }
    cameras->show();
}

void SaveCameraChoice(const TSubViewFrmAreaItemPhotos& view, TQXSettings* settings, TLocalDatabase& database)
{
    if (!settings)
        return;
    // An empty combo box answers -1, which is stored as 0.
    settings->SetCameraIndex(std::max(view.cbCamera()->currentIndex(), 0));
    TQuendraObjectManager* manager = database.ObjectManager();
    manager->SaveOrUpdate(settings);
    manager->Flush();
}
