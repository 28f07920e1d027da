// The sample device `run.sh --sample` starts the program on reads like a real
// device: every file has its own number, and areas, items, measures,
// templates, proposals and catalog entries carry names an assessor gives.

#include "SampleDevice.h"
#include "FakeApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The names the test fixtures make up: "Area 0", "Item 3 of Area 1",
// "Template 0", "LED 0-1", "Proposal 1", "Catalog Lighting 4", "GEN-1".
const QRegularExpression kMadeUpName(
    QStringLiteral("\\b(Area|Item|Template|Proposal|Collector|Automatic|LED|Sensor|Added) \\d|\\bCatalog \\w+ \\d"
                   "|GEN-\\d|Generated program"));

// The measure documents keep their items as Base64 text: the documents with
// those items decoded beside them.
QStringList WithItems(const QString& document)
{
    static const QRegularExpression item(QStringLiteral("\"jsonObject\":\"([^\"]*)\""));
    QStringList texts{document};
    for (auto it = item.globalMatch(document); it.hasNext();) {
        QString base64 = it.next().captured(1);
        base64.remove(QStringLiteral("\\r\\n"));
        texts << QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
    }
    return texts;
}

QString ReadText(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

TEST(SampleDevice, NamesEverythingAsAnAssessorWould)
{
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("Documents"));
    WriteSampleDevice(documents);

    SetDocumentsFolder(documents);
    const QString applicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("QERN"));
    {
        TLocalDatabase database;
        TLocalDatabase* previous = SetLocalDatabase(&database);
        FakeApplicationContext context;
        context.CheckAnchorObject();
        TObjectList<TIBF_File>& files = context.anchor->TransferFiles();
        ASSERT_EQ(files.Count(), 6);
        QSet<QString> fileIDs;
        QStringList texts; // every name and document, to look for made-up names
        int areas = 0, items = 0, withProgram = 0;
        for (int f = 0; f < files.Count(); ++f) {
            TIBF_File* file = files[f];
            const QString company = file->ClientInfo() ? file->ClientInfo()->Company() : QString();
            SCOPED_TRACE(company.toStdString());
            EXPECT_FALSE(company.isEmpty());
            EXPECT_FALSE(file->FileID().isEmpty());
            fileIDs.insert(file->FileID());
            texts << file->FileID() << WithItems(file->FileMeasures().value_or(QString()))
                  << WithItems(file->FileProposals().value_or(QString()));
            if (TIBF_Program* program = file->Program()) {
                ++withProgram;
                texts << program->Title() << WithItems(program->MeasureLibrary().value_or(QString()));
            }
            for (int a = 0; a < file->Areas().Count(); ++a) {
                TIBF_Area* area = file->Areas()[a];
                EXPECT_FALSE(area->Name().trimmed().isEmpty());
                texts << area->Name();
                ++areas;
                for (int i = 0; i < area->AreaItems().Count(); ++i) {
                    const QString name = area->AreaItems()[i]->Name();
                    EXPECT_FALSE(name.trimmed().isEmpty()) << area->Name().toStdString();
                    texts << name;
                    ++items;
                }
            }
        }
        EXPECT_EQ(fileIDs.size(), 6);
        EXPECT_EQ(withProgram, 3);
        EXPECT_GT(areas, 10);
        EXPECT_GT(items, 60);
        texts << ReadText(QDir(GetCSVFolder()).filePath(QStringLiteral("searchIndex.csv")));
        for (const QString& text : texts) {
            const QRegularExpressionMatch made = kMadeUpName.match(text);
            EXPECT_FALSE(made.hasMatch()) << made.captured().toStdString() << " in " << text.left(200).toStdString();
        }
        SetLocalDatabase(previous);
    }
    QCoreApplication::setApplicationName(applicationName);
    SetDocumentsFolder(QString());
}

} // namespace
