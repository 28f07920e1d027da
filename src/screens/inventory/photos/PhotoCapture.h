#pragma once

// What the photo popups share around the webcam and the photos folder:
// the camera choice (filled from the devices and the settings, stored back
// into the settings), saving a new photo under a device photo name, and
// finding, reading and deleting a note's photo file. A note's picture is
// found only through the photos folder: a reference that is not a plain
// file name there is neither shown nor deleted.

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class CameraSource;
class IPromptService;
class TLocalDatabase;
class TQXSettings;
class TSubViewFrmAreaItemPhotos;
class TAreaItemNoteHelper;
class TAreaItemPhotoNote;

// The note's file in the photos folder; empty (and logged) when its
// reference is not a plain file name there.
QString PhotoFileOf(const TAreaItemPhotoNote& note);
// Deletes the file when there is one; a failure is only logged.
void RemovePhotoFile(const QString& path);
// The picture of the file, oriented as taken; null when missing, unreadable
// or too large to decode.
QImage ReadPhotoFile(const QString& path);
// Saves the picture in the photos folder under a new device photo name and
// answers the note's reference to it ("mobile://" + name); empty, after
// telling the assessor, when it could not be saved.
QString SaveNewPhotoFile(const QImage& image, IPromptService& prompts);

// The notes document with the popup's changes: the deleted notes out, the
// added ones in. Worked on a copy that counts as read from what notes read:
// notes keeps what it read, so a failed save leaves the popup able to try
// again, and the copy is written only when it says something else.
TAreaItemNoteHelper ChangedPhotoNotes(TAreaItemNoteHelper& notes, const std::vector<TAreaItemPhotoNote*>& deleted,
                                      const std::vector<std::unique_ptr<TAreaItemPhotoNote>>& added);

// Lists the cameras with the stored one chosen; without any, shows
// noCameraText and disables Take Photo.
void FillCameraChoice(TSubViewFrmAreaItemPhotos& view, const CameraSource& camera, const TQXSettings* settings,
                      const QString& noCameraText);
// Stores the chosen camera in the settings (nothing without settings).
void SaveCameraChoice(const TSubViewFrmAreaItemPhotos& view, TQXSettings* settings, TLocalDatabase& database);
