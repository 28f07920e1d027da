#include "reportservice/RestPhotoServices.h"

#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "reportservice/ImageServicesDTOs.h"
#include "reportservice/ReportServiceContext.h"
#include "sync/LogoHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <optional>

namespace {

const QByteArray kJson = "application/json";
const QByteArray kUtf8 = "UTF-8";

// The image as a TPhotoDTO; 404 without one.
void AnswerImage(TRestAnswer& answer, std::optional<QByteArray> bytes)
{
    answer.SetCharset(kUtf8);
    if (!bytes) {
        answer.SetStatus(404);
        return;
    }
    TPhotoDTO dto;
    dto.photo = std::move(*bytes);
    answer.SetContent(dto.TakeJson());
    answer.AddReadHeaderSet();
}

// The file's bytes read into one buffer of their size (a photo runs to
// megabytes); none when there is no path or the file cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes(file.size(), Qt::Uninitialized);
    if (file.read(bytes.data(), bytes.size()) != bytes.size())
        return std::nullopt;
    return bytes;
}

// A received page image's new name: a new GUID's 32 hexadecimal digits and ".jpg".
QString NewPageFileName() { return qern::NewGuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg"); }

void WriteNewFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw qern::EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

// Page images are stored in the photos folder; the document names them.
QString ReceivePhotoDocument(const QByteArray& body)
{
    const TSignableDocumentDTO dto = TSignableDocumentDTO::FromJson(QString::fromUtf8(body));
    const QDir folder(GetPhotosFolder());
    TSignableDocument document;
    document.Name = dto.identifier;
    for (qsizetype i = 0; i < dto.pages.size(); ++i) {
        const QByteArray bytes = qern::StrictBase64ToBytes(dto.pages[i], QStringLiteral("Page %1").arg(i + 1));
        const QString name = NewPageFileName();
        WriteNewFile(folder.filePath(name), bytes);
        document.Pages << name;
    }
    document.IsStoredAsPhotos = true;
    return qern::json::DocumentToString(document);
}

// PDF pages travel on as sent; nothing is stored.
QString ReceivePDFDocument(const QByteArray& body)
{
    const TSignableDocumentDTO dto = TSignableDocumentDTO::FromJson(QString::fromUtf8(body));
    TSignableDocument document;
    document.Name = dto.identifier;
    document.Pages = dto.pages;
    return qern::json::DocumentToString(document);
}

} // namespace

QString ServablePhotoPath(const QString& fileName) { return qern::RegularFileInFolder(GetPhotosFolder(), fileName); }

void TRestPhotoServices::Init()
{
    TRestfulComponent::Init();
    const auto preflight = [](const TRestRequest&, TRestAnswer& answer) { answer.AddPreflightHeaderSet(); };

    Get(
        "/photo/{fileName}",
        [](const TRestRequest& request, TRestAnswer& answer) {
            AnswerImage(answer, ReadWholeFile(ServablePhotoPath(request.Parameter(QStringLiteral("fileName")))));
        },
        kJson);
    Get(
        "/logo/{utilityName}",
        [](const TRestRequest& request, TRestAnswer& answer) {
            TLogoHelper logos;
            logos.Initialize();
            // No bytes, no logo: an unknown utility and a missing or empty logo file alike.
            QByteArray logo = logos.GetLogoData(request.Parameter(QStringLiteral("utilityName")));
            AnswerImage(answer, logo.isEmpty() ? std::nullopt : std::make_optional(std::move(logo)));
        },
        kJson);
    Options("/logo", preflight);
    Post("/photo", DocumentRoute(ReceivePhotoDocument), kJson);
    Options("/photo", preflight);
    Options("/pdf", preflight);
    Post("/pdf", DocumentRoute(ReceivePDFDocument), kJson);
}

TRestHandler TRestPhotoServices::DocumentRoute(std::function<QString(const QByteArray& body)> receive)
{
    return [this, receive = std::move(receive)](const TRestRequest& request, TRestAnswer& answer) {
        answer.AddPreflightHeaderSet();
        if (request.Body().isEmpty()) {
            answer.SetStatus(400);
            return;
        }
        try {
            m_context.SendSignableDocumentReceived(receive(request.Body()));
        } catch (const std::exception& e) {
            // Answered without a body of its own: the reason goes to the log.
            LogWarning(QStringLiteral("A document the report page handed back was not taken (POST /photos%1): %2")
                           .arg(request.Path(), qern::ExceptionMessage(e)));
            answer.SetStatus(500);
        }
    };
}
