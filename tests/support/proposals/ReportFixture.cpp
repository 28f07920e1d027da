#include "ReportFixture.h"

#include "model/DataFolders.h"
#include "sync/LogoHelper.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ImageBytes(const QColor& color, const char* format)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    QPainter(&image).fillRect(8, 8, 24, 16, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

TReportFixture MakeReportFixture(FakeApplicationContext& app)
{
    TReportFixture made;
    made.file = MakeProposalFileFixture({.proposals = 2}, app);

    made.photoName = QStringLiteral("item-photo-1.jpg");
    const QByteArray jpeg = ImageBytes(Qt::darkGreen, "JPEG");
    WriteFile(QDir(GetPhotosFolder()).filePath(made.photoName), jpeg);
    made.photoSize = jpeg.size();

    made.logoBytes = ImageBytes(Qt::blue, "PNG");
    WriteFile(QDir(GetLogosFolder()).filePath(QStringLiteral("probe.png")), made.logoBytes);
    WriteFile(LogoIndexFileName(),
              QStringLiteral(R"({"items":[{"utilityName":"%1","logoFilename":"probe.png"}]})")
                  .arg(QString::fromLatin1(TReportFixture::kUtilityName))
                  .toUtf8());

    made.secretPath = QDir(GetDataFolder()).filePath(QStringLiteral("probe-secret.txt"));
    WriteFile(made.secretPath, TReportFixture::kSecretText);
    return made;
}
