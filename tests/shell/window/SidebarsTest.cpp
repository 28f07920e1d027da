#include "shell/window/Sidebars.h"
#include "components/controls/QuendraButton.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(Sidebars, ButtonsCarryTheirCaptionsAndGlyphs)
{
    TSideBarCaseData caseData;
    TSideBarAddRemove addRemove;
    struct Case {
        TQuendraImageButton* button;
        const char* caption;
        const char* glyph;
    };
    const Case cases[] = {
        {caseData.btnNotesAndMeasures, "Notes", "L"},
        {caseData.btnCaseComplete, "Case Complete", "o"},
        {caseData.btnOrphanChecklist, "Orphan Checklist", "F"},
        {caseData.btnCreateProposal, "Create Proposal", "c"},
        {caseData.btnCreateMeasure, "Measure Qualifications", "A"},
        {caseData.btnPhotoNotes, "Notes", "z"},
        {addRemove.btnAdd, "Add", "c"},
        {addRemove.btnRemove, "Delete", "t"},
        {addRemove.btnNotesAndMeasures, "Notes & Measures", "L"},
        {addRemove.btnClone, "Clone", "W"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.button->ForegoundGlyph(), QString::fromLatin1(c.glyph)) << c.caption;
    }
    EXPECT_TRUE(caseData.QuendraLogoSmall1->lblBuildNumber->text().startsWith(QStringLiteral("Build: ")));
}
