#include "LogCapture.h"
#include "screens/files/home/HomeFixture.h"

#include "model/DataFolders.h"
#include "proposal/ProposalServices.h"
#include "screens/files/home/HomeDocumentCounts.h"
#include "services/CaseHelpers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Home's counts kept between runs against counting the documents: a start
// that finds kept counts shows what counting shows, whatever changed in the
// stored texts since (a healthy change, damage), and a damaged text keeps
// its zeros and its log line at every start.

namespace {

using TSetter = void (TIBF_File::*)(const Nullable<QString>&);

struct TextCase {
    const char* column;
    TSetter set;
    QString changed; // other texts that read, with other counts
};

const QString kMeasures = QStringLiteral(
    R"({"items":[{"id":"a","usage":"","transformations":[{"id":"t1","operation":"add","actionV1":{"note":"Seal"}}]},)"
    R"({"id":"b","usage":"Proposal","transformations":[]}]})");

std::vector<TextCase> TextCases()
{
    return {
        {"FileMeasures", &TIBF_File::SetFileMeasures, QStringLiteral(R"({"items":[{"id":"m"}]})")},
        {"FileProposals", &TIBF_File::SetFileProposals, QStringLiteral(R"({"items":[]})")},
        {"Configuration", &TIBF_File::SetConfiguration, QStringLiteral(R"({"items":[{"stageID":2}]})")},
        {"AreaItemNotes", &TIBF_File::SetAreaItemNotes, QStringLiteral(R"({"textNotes":[{"id":"x"},{"id":"y"}]})")},
        {"FileNotes", &TIBF_File::SetFileNotes, QStringLiteral(R"({"photoNotes":[{"id":"z"}]})")},
        {"AreaNotes", &TIBF_File::SetAreaNotes, QStringLiteral(R"({})")},
    };
}

// A device of three files with every document, Home's counts kept in the data folder.
struct KeptCountsHome : HomeFixture {
    KeptCountsHome()
    {
        files.countsFileName = QDir(GetDataFolder()).filePath(QStringLiteral("HomeCounts.dat"));
        QFile::remove(files.countsFileName);
        for (int i = 1; i <= 3; ++i) {
            TIBF_File* file = AddFile({QStringLiteral("File %1").arg(i)});
            file->SetFileID(QStringLiteral("F-%1").arg(i));
            file->SetFileMeasures(kMeasures);
            file->SetFileProposals(QStringLiteral(R"({"items":[{"id":"p1"},{"id":"p2"}]})"));
            file->SetConfiguration(QStringLiteral(R"({"items":[{"stageID":1}]})"));
            file->SetAreaItemNotes(QStringLiteral(R"({"textNotes":[{"id":"1"}]})"));
            file->SetFileNotes(QStringLiteral(R"({"textNotes":[{"id":"2"}],"photoNotes":[{"id":"3"}]})"));
            file->SetAreaNotes(QStringLiteral(R"({"textNotes":[{"id":"4"}]})"));
            // Items are counted from the database at every start, never kept.
            files.items[file->ID()] = 10 * i;
            all.push_back(file);
        }
        context.application.SaveAnchor();
    }
    // Home as a new run shows it: a new controller, with or without the kept counts.
    QStringList Start(bool keptCounts)
    {
        const QString kept = files.countsFileName;
        if (!keptCounts)
            files.countsFileName.clear();
        if (context.presentation.CurrentView() == TViewEnum::Home)
            context.presentation.PresentView(TViewEnum::Account);
        auto next = std::make_unique<TControllerHome>(view, context.Context(), files);
        context.presentation.ReplaceViewController(TViewEnum::Home, next.get());
        home = std::move(next);
        Enter();
        files.countsFileName = kept;
        QStringList summaries;
        for (const THomeFileRow& row : view.rows)
            summaries << row.text + QLatin1Char(':') + row.summary;
        return summaries;
    }
    std::vector<TIBF_File*> all;
};

struct NoteCounter {
    // As in the program: the notes count asks the measures engine too.
    NoteCounter() { RegisterProposalServices(); }
    ~NoteCounter() { SetRecommendedNoteCounter({}); }
};

} // namespace

TEST(HomeDocumentCounts, AStartWithKeptCountsShowsWhatCountingShows)
{
    NoteCounter counter;
    const QString damaged = QStringLiteral("{\"items\":[");
    for (const TextCase& c : TextCases())
        for (const bool damage : {false, true}) {
            SCOPED_TRACE(std::string(c.column) + (damage ? " damaged" : " changed"));
            KeptCountsHome f;
            const QStringList first = f.Start(true);
            ASSERT_TRUE(QFile::exists(f.files.countsFileName));
            EXPECT_EQ(first, f.Start(false));
            EXPECT_EQ(f.Start(true), first);

            // Between runs the texts of one file change (a synchronization,
            // an earlier fault): only its counts are read again.
            (f.all[1]->*c.set)(damage ? damaged : c.changed);
            f.context.application.SaveAnchor();
            LogCapture log;
            const QStringList kept = f.Start(true);
            const QStringList counted = f.Start(false);
            // The damaged text logs at each start, whatever was kept before.
            EXPECT_EQ(log.Lines().filter(QStringLiteral("F-2")).size(), damage ? 2 : 0);
            EXPECT_EQ(kept, counted);
            if (c.column != std::string("Configuration") || damage)
                EXPECT_NE(kept, first);
            if (damage)
                EXPECT_TRUE(kept.filter(QStringLiteral("File 2:")).first().contains(QStringLiteral("? Notes")))
                    << kept.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(f.Start(true), counted);
        }
}

// The counts depend on whether recommended notes are counted: kept counts
// of a run without the counter are not taken by a run with it.
TEST(HomeDocumentCounts, KeptCountsFollowTheRecommendedNoteCounter)
{
    KeptCountsHome f;
    const QStringList without = f.Start(true);
    NoteCounter counter;
    const QStringList with = f.Start(true);
    EXPECT_NE(with, without);
    EXPECT_EQ(with, f.Start(false));
}

// A kept file that does not read is no counts at all, and the next save
// writes it anew; a file not asked for in a run loses its counts.
TEST(HomeDocumentCounts, AFileThatDoesNotReadIsCountedAgain)
{
    KeptCountsHome f;
    const QStringList first = f.Start(true);
    for (const QByteArray& content : {QByteArray("garbage"), QByteArray()}) {
        QFile file(f.files.countsFileName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray whole = file.readAll();
        file.resize(0);
        file.write(content.isEmpty() ? whole.left(whole.size() - 3) : content);
        file.close();
        THomeDocumentCountsStore store(f.files.countsFileName);
        EXPECT_FALSE(store.Find(f.all[0]->ID(), THomeDocumentCountsStore::Digest(*f.all[0])));
        EXPECT_EQ(f.Start(true), first);
        THomeDocumentCountsStore rewritten(f.files.countsFileName);
        EXPECT_TRUE(rewritten.Find(f.all[0]->ID(), THomeDocumentCountsStore::Digest(*f.all[0])));
    }
    THomeDocumentCountsStore store(f.files.countsFileName);
    store.Find(f.all[0]->ID(), THomeDocumentCountsStore::Digest(*f.all[0]));
    store.Save();
    THomeDocumentCountsStore after(f.files.countsFileName);
    EXPECT_TRUE(after.Find(f.all[0]->ID(), THomeDocumentCountsStore::Digest(*f.all[0])));
    EXPECT_FALSE(after.Find(f.all[1]->ID(), THomeDocumentCountsStore::Digest(*f.all[1])));
}
