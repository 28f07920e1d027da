// The sample device (`run.sh --sample`) as a new user walks it, in the
// application as app/main.cpp composes it: for every file, Home, each screen
// of the file's overview entered and left, the proposals (each of them), Items
// and back, and the proposals again. Nothing stored changes (every row of
// every table, the files' states included, byte for byte) and every proposal
// shows the figures it was made with, not another one's. Item Info's Done
// then dates the item as edited, as it always does, and changes neither
// document nor Home's line.

#include "SampleProgram.h"
#include "components/controls/NumberEntry.h"
#include "proposal_dto/ProposalDTOs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace {

const char* const kStoredColumns[] = {"FileMeasures", "FileProposals", "LastModifiedDate"};

std::string Joined(const QStringList& lines) { return lines.join(QStringLiteral("; ")).toStdString(); }

bool HasProposals(TIBF_File* file)
{
    return !TMeasuresEngine::ProposalsFromJSON(file->FileProposals().value_or(QString()))->items.empty();
}

TEST(SampleDeviceWalk, VisitsChangeNothingStoredAndNoProposalsFigures)
{
    SampleProgram program;
    std::vector<std::pair<QString, QUuid>> files;
    for (TIBF_File* file : program.Om().FindAll<TIBF_File>())
        files.emplace_back(file->ClientInfo()->Company(), program.Om().IdOf(file));
    ASSERT_EQ(files.size(), 6u);
    // Every file has its state, as the first synchronization left it.
    {
        auto states = program.Om().Connection().Prepare(
            QStringLiteral("SELECT COUNT(*) FROM IBF_File WHERE IBF_File_ID IN (SELECT FileOid FROM QXFileState)"));
        ASSERT_TRUE(states->Step());
        EXPECT_EQ(states->ColumnInt64(0), 6);
    }
    // Screens of the file's overview that its proposals and Items leave aside.
    const TViewEnum overviewScreens[] = {TViewEnum::ClientInfo,  TViewEnum::OperatingSchedules, TViewEnum::BuildingInfo,
                                         TViewEnum::Attachments, TViewEnum::MeasuresAndNotes,   TViewEnum::Drawings};
    const std::map<QString, QStringList> stored = program.Database();
    int proposalsSeen = 0;
    for (const auto& [company, id] : files) {
        SCOPED_TRACE(company.toStdString());
        (void)program.HomeLine(company);
        TIBF_File* file = program.Om().Find<TIBF_File>(id);
        ASSERT_NE(file, nullptr);
        for (const TViewEnum screen : overviewScreens) {
            program.VisitScreen(file, screen);
            EXPECT_EQ(DatabaseDifference(stored, program.Database()), "") << "screen " << int(screen);
        }
        // A file without proposals has its first one made on the proposals
        // screen: that is the assessor's work, not a visit.
        const bool withProposals = HasProposals(file);
        const QStringList figures = withProposals ? program.VisitProposals(file) : QStringList();
        program.VisitInventory(file, false);
        if (withProposals) {
            EXPECT_EQ(Joined(program.VisitProposals(file)), Joined(figures));
            proposalsSeen += int(figures.size());
            // Each proposal is its own: none shows another's figures.
            QStringList numbers;
            for (const QString& line : figures)
                numbers << line.section(QStringLiteral(": "), -1);
            numbers.removeDuplicates();
            EXPECT_EQ(numbers.size(), figures.size()) << Joined(figures);
        }
        EXPECT_EQ(DatabaseDifference(stored, program.Database()), "");
    }
    EXPECT_GE(proposalsSeen, 5);

    for (const auto& [company, id] : files) {
        SCOPED_TRACE(company.toStdString());
        const QStringList storedRow = program.Stored(id);
        const QString homeLine = program.HomeLine(company);
        TIBF_File* file = program.Om().Find<TIBF_File>(id);
        ASSERT_NE(file, nullptr);
        // Item Info's Done dates the item as edited; its documents stay.
        program.VisitInventory(file, true);
        const QStringList now = program.Stored(id);
        ASSERT_EQ(now.size(), storedRow.size());
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(now[c] == storedRow[c])
                << kStoredColumns[c] << " changed: " << FirstDifference(storedRow[c], now[c]);
        EXPECT_EQ(program.HomeLine(company), homeLine);
    }
}

void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

// A refused text belongs to its box, on its file's page: "0,12" in the
// proposals page's Margin, then another tab, holds the leave and shows the
// box again; "0,12" left in the page's boxes after a leave is not on the
// next file's page, whose boxes show that file's numbers, nothing refused.
TEST(SampleDeviceWalk, ARefusedTextStaysWithItsOwnFilesProposalsPage)
{
    SampleProgram program;
    std::vector<TIBF_File*> files;
    for (TIBF_File* file : program.Om().FindAll<TIBF_File>())
        if (HasProposals(file))
            files.push_back(file);
    ASSERT_GE(files.size(), 2u);
    TPresentationController& screens = program.Navigation();
    QWidget* page = program.window.ScreenPage(TViewEnum::EditProposalNew);
    const char* const names[] = {"edtMargin", "edtTax", "edtIncentivePercentage"};
    const auto box = [page](const char* name) { return page->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    const auto open = [&](TIBF_File* file) {
        program.app.SetCurrentFile(file);
        EXPECT_TRUE(screens.PresentView(TViewEnum::CaseData));
        EXPECT_TRUE(screens.PresentView(TViewEnum::EditProposalNew));
        QApplication::processEvents();
    };
    const auto shown = [&] {
        QStringList texts;
        for (const char* name : names)
            texts << box(name)->text();
        return texts;
    };
    // What the second file's page shows on a visit of its own.
    open(files[1]);
    const QStringList secondShows = shown();
    EXPECT_TRUE(screens.Back());
    EXPECT_TRUE(screens.Back());

    open(files[0]);
    auto* tabs = page->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QLineEdit* margin = box("edtMargin");
    margin->setFocus();
    TypeInto(margin, QStringLiteral("0,12"));
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(screens.Back()) << "left with a refused text on another tab";
    EXPECT_EQ(screens.CurrentView(), TViewEnum::EditProposalNew);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(margin->isVisible());
    EXPECT_TRUE(margin->hasFocus());
    EXPECT_FALSE(TNumberEntry::Of(margin)->RefusalText().isEmpty());
    TypeInto(margin, QStringLiteral("15"));
    EXPECT_TRUE(screens.Back());
    EXPECT_TRUE(screens.Back());
    // Texts left in the page's boxes once it is left.
    for (const char* name : names)
        TypeInto(box(name), QStringLiteral("0,12"));

    open(files[1]);
    EXPECT_EQ(shown(), secondShows);
    EXPECT_EQ(TNumberEntry::RefusedIn(page), nullptr);
    EXPECT_TRUE(screens.Back());
    EXPECT_TRUE(screens.Back());
}

} // namespace
