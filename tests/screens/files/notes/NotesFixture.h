#pragma once

// An open file for the notes popups and the Notes Summary: a screen test
// context with the signed-in user, a temporary photos folder, one area
// ("Kitchen", a fixed compare id) with two items ("Lamp" and "Fan"), notes
// documents written through the note helper, and a collector measure whose
// added item carries a recommended note.

#include "ScreenTestContext.h"
#include "model/DataFolders.h"
#include "model/ItemTransport.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

inline const QString kKitchenId = QStringLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
inline const QString kLampHash = QStringLiteral("hash-lamp");
inline const QString kFanHash = QStringLiteral("hash-fan");
// A fixed note date (2023-03-15).
constexpr double kNoteDate = 45000;

struct NotesFile {
    TScreenTestContext kit;
    TIBF_File* file = nullptr;
    QString photos;

    NotesFile() : m_locale(QLocale())
    {
        QLocale::setDefault(QLocale::c());
        kit.application.userID = QStringLiteral("user-1");
        kit.application.userFullname = QStringLiteral("Una User");
        auto owned = std::make_unique<TIBF_File>();
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Acme Bakery"));
        client->SetFile(owned.get());
        owned->SetClientInfo(client);
        auto* area = new TIBF_Area;
        area->SetName(QStringLiteral("Kitchen"));
        area->SetCompareID(QUuid::fromString(kKitchenId));
        area->SetFile(owned.get());
        owned->Areas().Add(area);
        for (const auto& [name, hash] :
             {std::pair{QStringLiteral("Lamp"), kLampHash}, {QStringLiteral("Fan"), kFanHash}}) {
            auto* item = new TIBF_AreaItem;
            item->SetName(name);
            item->SetAreaItemHashID(hash);
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
        file = kit.database.ObjectManager()->Save(std::move(owned));
        kit.database.ObjectManager()->Flush();
        kit.application.currentFile = file;
        photos = GetPhotosFolder();
    }
    ~NotesFile() { QLocale::setDefault(m_locale); }

    // A small picture in the photos folder under name.
    void WritePhoto(const QString& name) const
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(QDir(photos).filePath(name), "JPEG");
    }

    // A notes document with one note per entry; ids "t1", "t2", ... and
    // "p1", "p2", ... in order; every note dated kNoteDate.
    struct Note {
        QString hash;
        QString text;
        QString photoPath; // empty: a text note
        bool readOnly = false;
    };
    static QString Document(const std::vector<Note>& notes)
    {
        TAreaItemNoteHelper helper;
        int texts = 0;
        int photos = 0;
        for (const Note& note : notes) {
            if (note.photoPath.isEmpty()) {
                helper.AddTextNote(note.hash, note.text);
                auto& added = *helper.Notes->TextNotes.back();
                added.ID = QStringLiteral("t%1").arg(++texts);
                added.LastChangedDateTime = TDateTime{kNoteDate};
            } else {
                helper.AddPhotoNote(note.hash, note.photoPath, note.text);
                auto& added = *helper.Notes->PhotoNotes.back();
                added.ID = QStringLiteral("p%1").arg(++photos);
                added.LastChangedDateTime = TDateTime{kNoteDate};
                added.PhotoPath = note.photoPath; // exactly as given
                added.IsReadOnly = note.readOnly;
            }
        }
        return helper.ToJson();
    }

    // The file's measures: one collector measure "m" whose added item "LED
    // Lamp" (transformation "t") carries note.
    void SetRecommendedNote(const QString& note)
    {
        TIBF_AreaItem item;
        item.SetName(QStringLiteral("LED Lamp"));
        item.SetClassIdentifier(QStringLiteral("Lighting"));
        const QJsonObject action{{QStringLiteral("jsonObject"), SerializeAreaItemToString(&item)},
                                 {QStringLiteral("note"), note}};
        const QJsonObject transformation{{QStringLiteral("id"), QStringLiteral("t")},
                                         {QStringLiteral("operation"), QStringLiteral("add")},
                                         {QStringLiteral("actionV1"), action}};
        const QJsonObject measure{{QStringLiteral("id"), QStringLiteral("m")},
                                  {QStringLiteral("usage"), QStringLiteral("Collection")},
                                  {QStringLiteral("transformations"), QJsonArray{transformation}}};
        file->SetFileMeasures(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("items"), QJsonArray{measure}}}).toJson()));
    }

    // The note of transformation "t" as the file's measures hold it.
    QString StoredRecommendedNote() const
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        TransformationV1* transformation = engine.GetTransformation(QStringLiteral("m"), QStringLiteral("t"));
        return transformation && transformation->actionV1 ? transformation->actionV1->note : QStringLiteral("<none>");
    }

    // The notes of a column as read back.
    static std::unique_ptr<TAreaItemNoteHelper> Read(const std::optional<QString>& column)
    {
        auto helper = std::make_unique<TAreaItemNoteHelper>();
        helper->FromJson(column.value_or(QString()));
        return helper;
    }

private:
    QLocale m_locale;
};
