/*
 * Checks how a downloaded catalog archive replaces the one on disk, and that a failed download or
 * a refused archive leaves the old one as it was. The fixture signs in to a FakeServer and puts an
 * old catalog in the data folder; each test then routes a reply, calls AreaItemsForUserAsZIP and
 * compares the folder tree and file contents. The limits on archives are global state, which the
 * fixture resets after each test.
 */
#include "sync/CatalogArchive.h"
#include "SyncTestSupport.h"
#include "TempDocuments.h"
#include "ZipFixture.h"
#include "model/DataFolders.h"
#include "platform/Exception.h"
#include "sync/QRXAreaItems.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

// Every file below folder, relative, sorted.
QStringList Tree(const QString& folder)
{
    QStringList files;
    // Folders and hidden entries are listed too, so leftovers of an unpacking show up in the
    // comparison.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Directory order is not fixed. The sort is by character code, so "CSV/old.csv" comes before
    // "csv.zip".
    files.sort();
    return files;
}

} // namespace

class CatalogArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        token = SignedIn(server, "T1");
        ASSERT_TRUE(token);
        data = GetDataFolder();
        WriteFile(data + "/CSV/old.csv", "old");
        WriteFile(data + "/csv.zip", "old archive");
    }
    // A test may have lowered the limits; without the reset, later tests would unpack under them.
    void TearDown() override { CatalogArchiveLimits() = TCatalogArchiveLimits(); }

    TempDocuments documents;
    // Declared before token, so the token is destroyed while the server still runs.
    FakeServer server;
    std::unique_ptr<TQRXToken> token;
    QString data;
    QString error;
};

TEST_F(CatalogArchive, GoodArchiveReplacesTheCatalog)
{
    const QByteArray archive = MakeZip({{"searchIndex.csv", "idx"}, {"A.csv", "a"}, {"sub/B.csv", "b"}});
    FakeReply reply = FakeReply::Json(archive);
    reply.contentType = "application/zip";
    server.Route("GET", "AreaItems/AreaItemsForUserAsZIP", reply);
    TQRXAreaItems client(token.get());
    ASSERT_TRUE(client.AreaItemsForUserAsZIP(error));
    EXPECT_EQ(error, "");
    // old.csv is gone: the new catalog replaces the old one and is not merged into it.
    EXPECT_EQ(Tree(data + "/CSV"), QStringList({"A.csv", "searchIndex.csv", "sub", "sub/B.csv"}));
    EXPECT_EQ(ReadAll(data + "/CSV/sub/B.csv"), "b");
    EXPECT_EQ(ReadAll(data + "/csv.zip"), archive);
    // The whole data folder is compared, so a temporary file or folder left behind would fail
    // here.
    EXPECT_EQ(Tree(data),
              QStringList({"CSV", "CSV/A.csv", "CSV/searchIndex.csv", "CSV/sub", "CSV/sub/B.csv", "csv.zip"}));
    EXPECT_EQ(server.Requests().at(0).QueryKeys(), QStringList({"accessToken"}));
}

// An HTTP error is reported through the result and the error text, whereas a bad archive throws.
TEST_F(CatalogArchive, FailedDownloadKeepsTheCatalog)
{
    server.Route("GET", "AreaItems/AreaItemsForUserAsZIP", FakeReply::Status(500, "Internal Server Error"));
    TQRXAreaItems client(token.get());
    EXPECT_FALSE(client.AreaItemsForUserAsZIP(error));
    EXPECT_EQ(error, "Connection Failed: Internal Server Error");
    EXPECT_EQ(Tree(data), QStringList({"CSV", "CSV/old.csv", "csv.zip"}));
}

TEST_F(CatalogArchive, HostileArchivesChangeNothing)
{
    // Three entries with 1 + 1 + 3 = 5 unpacked bytes: one more than each of the limits below, 2
    // entries and 4 bytes, allows.
    const QByteArray good = MakeZip({{"A.csv", "a"}, {"B.csv", "b"}, {"C.csv", "ccc"}});
    const QString outside = QDir::tempPath() + "/abs.csv";
    // The temporary folder is shared with other programs, so the check compares before and after
    // and does not insist that the file is absent.
    const bool outsideExisted = QFile::exists(outside);
    struct Case {
        const char* name;
        QByteArray archive;
        QString message; // empty: any EInOutError
        // Tells which exception is expected: true for EUnsafeFileName, false for EInOutError.
        bool unsafe;
        TCatalogArchiveLimits limits;
    };
    TCatalogArchiveLimits fewEntries;
    fewEntries.MaxEntries = 2;
    TCatalogArchiveLimits fewBytes;
    fewBytes.MaxUnpackedBytes = 4;
    const QString limitsText = "Catalog archive exceeds its limits";
    // Some cases put a good A.csv before the bad entry, so code that unpacks entry by entry would
    // leave a trace. "a/../../x.csv" starts inside the target folder but ends one level above it.
    QList<Case> cases = {
        {"parent",
         MakeZip({{"A.csv", "a"}, {"../evil.csv", "x"}}),
         "Unsafe entry in catalog archive: ../evil.csv",
         true,
         {}},
        {"absolute", MakeZip({{"/tmp/abs.csv", "x"}}), "Unsafe entry in catalog archive: /tmp/abs.csv", true, {}},
        {"nested parent",
         MakeZip({{"a/../../x.csv", "x"}}),
         "Unsafe entry in catalog archive: a/../../x.csv",
         true,
         {}},
        {"backslash", MakeZip({{"a\\..\\x.csv", "x"}}), "Unsafe entry in catalog archive: a\\..\\x.csv", true, {}},
        {"link",
         MakeZip({{"A.csv", "a"}, {"L.csv", "/etc/passwd", true}}),
         "Unsafe entry in catalog archive: L.csv",
         true,
         {}},
        {"entries", good, limitsText, false, fewEntries},
        {"bytes", good, limitsText, false, fewBytes},
        {"truncated", good.left(good.size() / 2), "", false, {}},
        {"not a zip", "hello, not an archive", "", false, {}},
    };
    const QByteArray encrypted = MakeZip({{"E.csv", "secret", false, true}});
    // MakeZip returns nothing when libzip refuses the encryption; the case is then left out.
    if (!encrypted.isEmpty())
        cases.append({"encrypted", encrypted, "Unsafe entry in catalog archive: E.csv", true, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.archive.isEmpty());
        CatalogArchiveLimits() = c.limits;
        server.Route("GET", "AreaItems/AreaItemsForUserAsZIP", FakeReply::Json(c.archive));
        TQRXAreaItems client(token.get());
        try {
            client.AreaItemsForUserAsZIP(error);
            ADD_FAILURE() << "no exception";
        } catch (const qern::EUnsafeFileName& e) {
            EXPECT_TRUE(c.unsafe);
            EXPECT_EQ(e.Message(), c.message);
        } catch (const qern::EInOutError& e) {
            EXPECT_FALSE(c.unsafe);
            if (!c.message.isEmpty())
                EXPECT_EQ(e.Message(), c.message);
        }
        // Lists from the folder above the data folder, so a file written by a "../" name is seen
        // too.
        EXPECT_EQ(Tree(documents.Path()), QStringList({"QERN", "QERN/CSV", "QERN/CSV/old.csv", "QERN/csv.zip"}));
        EXPECT_EQ(ReadAll(data + "/CSV/old.csv"), "old");
        EXPECT_EQ(ReadAll(data + "/csv.zip"), "old archive");
        EXPECT_EQ(QFile::exists(outside), outsideExisted);
    }
}
