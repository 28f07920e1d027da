// The New File Setup frame with its controller: its texts, the program
// choice leading to the allocations, the custom hours edit following the
// radio buttons, and what Create File reads from the widgets. With
// QERN_SCREENSHOTS naming a folder, a picture of it is saved there.

#include "components/controls/ComponentFonts.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "screens/files/ScreenDialogPanel.h"
#include "screens/files/fileinfo/NewFileWithProgram.h"
#include "screens/files/home/HomeFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Does nothing when the variable is unset or empty, so an ordinary run writes no files.
void Screenshot(QWidget& widget, const char* name)
{
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Delivers layout and other events still waiting, so the picture shows the frame's final
    // state.
    QCoreApplication::sendPostedEvents();
    widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

// Saves a program and registers its funding source names with the fake under the saved program's
// ID. It does not flush; the caller does so once after adding all its programs.
TIBF_Program* AddProgram(TScreenTestContext& kit, TFakeFileScreenApplication& files, const QString& title,
                         const QStringList& fundingSources)
{
    auto program = std::make_unique<TIBF_Program>();
    program->SetTitle(title);
    // The program's own text is the same for any non-empty list; the names a test expects come
    // from the fake's table below.
    if (!fundingSources.isEmpty())
        program->SetFundingSources(QStringLiteral("[...]"));
    TIBF_Program* saved = kit.database.ObjectManager()->Save(std::move(program));
    // The unique_ptr was moved away by Save, so the ID is taken from the returned pointer.
    files.fundingSourceNames.insert(saved->ID(), fundingSources);
    return saved;
}

// Runs as one sequence on a single frame, so each step starts from the widgets as the step before
// left them.
TEST(NewFileWithProgramFrame, ShowsTheSetupAndReadsTheChoices)
{
    LoadComponentFonts();
    TScreenTestContext kit;
    TFakeFileScreenApplication files{kit};
    auto* manager = kit.database.ObjectManager();
    kit.application.settings = manager->Save(std::make_unique<TQXSettings>());
    manager->Flush();
    kit.application.CheckAnchorObject();
    AddProgram(kit, files, QStringLiteral("Home Energy Savings 2026"),
               {QStringLiteral("State Weatherization"), QStringLiteral("City Green Grant"),
                QStringLiteral("Utility Rebate"), QStringLiteral("Federal Tax Credit")});
    AddProgram(kit, files, QStringLiteral("Small Business Lighting"), {QStringLiteral("Lighting Fund")});
    // The programs are written out before the frame is built and entered.
    manager->Flush();

    // Declared after kit and files, so it is destroyed before the objects it was given.
    TNewFileWithProgram frame(kit.Context(), files);
    frame.resize(1024, 768);
    frame.show();
    // No presentation controller takes part here, so the test makes the two entering calls itself,
    // in their usual order.
    frame.Controller().BeforeEnterView();
    frame.Controller().AfterEnterView();

    EXPECT_EQ(frame.Dialog->lblTitle->text(), QStringLiteral("New File Setup"));
    EXPECT_EQ(frame.Dialog->btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(frame.Dialog->btnContinue->text(), QStringLiteral("Create File"));
    // Create File is available at once, because entering the view has already selected a program.
    EXPECT_TRUE(frame.Dialog->btnContinue->isEnabled());
    EXPECT_EQ(frame.lblDescription->text(),
              QStringLiteral("A program limits your available items to only those that fit the program's "
                             "requirements.\r\n\r\nNote: Program cannot be changed after the file is created."));
    EXPECT_EQ(frame.cbProgram->count(), 2);
    EXPECT_EQ(frame.cbProgram->currentText(), QStringLiteral("Home Energy Savings 2026"));
    // An assertion rather than an expectation, because items of this list are dereferenced further
    // down.
    ASSERT_EQ(frame.lbFundingSources->count(), 4);
    EXPECT_TRUE(frame.rb12->isChecked());
    EXPECT_FALSE(frame.edtHoursPerYear->isEnabled());

    // Choosing a program by hand refills the allocations.
    frame.cbProgram->setCurrentIndex(1);
    ASSERT_EQ(frame.lbFundingSources->count(), 1);
    EXPECT_EQ(frame.lbFundingSources->item(0)->text(), QStringLiteral("Lighting Fund"));
    // Going back refills the list with four fresh rows, all to be checked again by hand.
    frame.cbProgram->setCurrentIndex(0);
    ASSERT_EQ(frame.lbFundingSources->count(), 4);
    EXPECT_EQ(frame.lbFundingSources->item(0)->checkState(), Qt::Unchecked);

    // The custom edit follows the custom radio button and takes digits only:
    // a refused character stays, marked, and the edit reads as no number.
    frame.rbCustom->setChecked(true);
    EXPECT_TRUE(frame.edtHoursPerYear->isEnabled());
    // Focus is given before the edit is filled, as it would be for a user who types.
    frame.edtHoursPerYear->setFocus();
    const TNumberEntry* hours = TNumberEntry::Of(frame.edtHoursPerYear);
    ASSERT_NE(hours, nullptr);
    // One case each for a minus sign, a decimal point and a letter. Clearing first keeps a refused
    // text from carrying over into the next case.
    for (const char* refused : {"-3", "3.5", "3a"}) {
        frame.edtHoursPerYear->clear();
        // insert() passes through the edit's input checks as typing does, which setText() would
        // bypass.
        frame.edtHoursPerYear->insert(QString::fromLatin1(refused));
        EXPECT_TRUE(hours->HoldsRefused()) << refused;
        EXPECT_TRUE(hours->NumberText().isEmpty()) << refused;
    }
    frame.edtHoursPerYear->clear();
    frame.edtHoursPerYear->insert(QStringLiteral("8760"));
    EXPECT_FALSE(hours->HoldsRefused());
    EXPECT_EQ(frame.edtHoursPerYear->text(), QStringLiteral("8760"));
    // Choosing another radio button unchecks the custom one, which disables the edit again.
    frame.rb24->setChecked(true);
    EXPECT_FALSE(frame.edtHoursPerYear->isEnabled());
    EXPECT_EQ(frame.Schedule(), TNewFileSchedule::Hours24);
    frame.rb12->setChecked(true);

    // Rows 1 and 3 of four are checked, so the result must hold the second and fourth names in
    // list order and leave out rows 0 and 2.
    frame.lbFundingSources->item(1)->setCheckState(Qt::Checked);
    frame.lbFundingSources->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(frame.CheckedFundingSources(),
              QStringList({QStringLiteral("City Green Grant"), QStringLiteral("Federal Tax Credit")}));
    // Taken last, so the picture shows the first program, two checked allocations and the 12 hours
    // choice.
    Screenshot(frame, "new_file_with_program.png");
}

} // namespace
