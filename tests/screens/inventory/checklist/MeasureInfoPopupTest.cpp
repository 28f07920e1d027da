// The measure info popup over a real frame: its result texts per level case,
// what it shows of a measure (scopes, useful life, read-only fields, hidden
// rows), and text that gives no measure.

#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/checklist/SubControllerMeasureInfo.h"
#include "screens/inventory/checklist/SubViewFrmMeasureInfo.h"
#include "screens/inventory/popups/InventoryPopupsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using Info = TSubControllerMeasureInfo;

// Fixture for one popup over the file of the base fixture. It owns the popup, so the view that
// Open hands back stays valid as long as the fixture does.
struct MeasureInfo : InventoryPopupsFile {
    TPopupPtr<TSubControllerMeasureInfo> popup;

    // The measure text has to be in the popup's data before the base's Open shows it. That call is
    // qualified because this method hides the base's overload of the same name.
    TSubViewFrmMeasureInfo& Open(const QString& json)
    {
        popup = MakePopup<TSubControllerMeasureInfo>(kit.Context());
        popup->dto().currentMeasureJSON = json;
        InventoryPopupsFile::Open(*popup);
        return *popup->View();
    }
};

// Only the useful life and the two scopes vary between cases. The other texts are fixed, and
// ShowsTheMeasureReadOnlyWithItsScopesAndUsefulLife compares them literally, so change both
// together.
Measure SampleMeasure(double lifetime, const QString& preScope, const QString& postScope)
{
    Measure measure;
    measure.id = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    measure.title = QStringLiteral("LED retrofit");
    measure.uniqueMeasureCode = QStringLiteral("LED-01");
    measure.measureType = QStringLiteral("Lighting");
    measure.description = QStringLiteral("Replace lamps");
    measure.preCondition = QStringLiteral("Watts > 40");
    measure.postCondition = QStringLiteral("Watts < 20");
    measure.userRemark = QStringLiteral("Checked on site");
    measure.lifeTimeInYears = lifetime;
    measure.preConditionScope = preScope;
    measure.postConditionScope = postScope;
    return measure;
}

} // namespace

TEST(MeasureInfoPopup, ResultTextsFollowTheLevels)
{
    struct Case {
        bool level1, level2;
        const char* scope;
        const char* text;
    };
    // With level1 true, level2 picks between the first two texts and the scope is not mentioned,
    // as the "Pumps" of the second row shows. With level1 false, nothing matches whatever level2
    // says, and a scope that is not empty is named in brackets.
    const Case pre[] = {
        {true, true, "", "Qualified items are present in the file."},
        {true, false, "Pumps", "Applicable Items are present in File but precondition does not match."},
        {false, true, "", "There are no matching items in the File."},
        {false, false, "Pumps", "There are no matching (Pumps) items in the File."},
    };
    for (const Case& c : pre)
        EXPECT_EQ(Info::PreConditionResultText(c.level1, c.level2, QString::fromUtf8(c.scope)),
                  QString::fromUtf8(c.text));

    struct PostCase {
        bool preQualified, level1, level2;
        const char* scope;
        const char* text;
    };
    // A measure that is not pre qualified gets that text first: the first row has both levels true
    // and still says so. Only then do the levels decide, in the same way as for the precondition.
    const PostCase post[] = {
        {false, true, true, "", "Measure is not pre qualified."},
        {true, true, true, "", "Measure is post qualified."},
        {true, true, false, "Pumps", "Recommended Items are present in File but postcondition does not match."},
        {true, false, true, "", "There are no matching recommended items in the File."},
        {true, false, false, "Pumps", "There are no matching (Pumps) recommended items in the File."},
    };
    for (const PostCase& c : post)
        EXPECT_EQ(Info::PostConditionResultText(c.preQualified, c.level1, c.level2, QString::fromUtf8(c.scope)),
                  QString::fromUtf8(c.text));
    EXPECT_EQ(Info::ScopeText(QString()), QStringLiteral("All Items"));
    EXPECT_EQ(Info::ScopeText(QStringLiteral("Pumps")), QStringLiteral("Pumps"));
}

TEST(MeasureInfoPopup, ShowsTheMeasureReadOnlyWithItsScopesAndUsefulLife)
{
    struct Case {
        double lifetime;
        const char* preScope;
        const char* postScope;
        const char* lifetimeText;
        const char* preScopeText;
        const char* postScopeText;
    };
    // The useful life shows without needless decimals, 12.5 as "12.5" and 10 as "10". Empty scopes
    // read "All Items".
    const Case cases[] = {
        {12.5, "", "", "12.5", "All Items", "All Items"},
        {10, "Boilers", "Heat pumps", "10", "Boilers", "Heat pumps"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so the count of closings starts again and the check for one
        // closing below holds for both.
        MeasureInfo f;
        const Measure measure
            = SampleMeasure(c.lifetime, QString::fromUtf8(c.preScope), QString::fromUtf8(c.postScope));
        // The popup takes the measure as JSON text, so the sample goes through the same document
        // writer first.
        TSubViewFrmMeasureInfo& view = f.Open(qern::dto::WriteDocument(measure));
        EXPECT_EQ(view.edtName()->text(), QStringLiteral("LED retrofit"));
        EXPECT_EQ(view.edtUniqueMeasureCode()->text(), QStringLiteral("LED-01"));
        EXPECT_EQ(view.edtMeasureType()->text(), QStringLiteral("Lighting"));
        EXPECT_EQ(view.memDescription()->toPlainText(), QStringLiteral("Replace lamps"));
        EXPECT_EQ(view.memPreCondition()->toPlainText(), QStringLiteral("Watts > 40"));
        EXPECT_EQ(view.memPostCondition()->toPlainText(), QStringLiteral("Watts < 20"));
        EXPECT_EQ(view.memComment()->toPlainText(), QStringLiteral("Checked on site"));
        EXPECT_EQ(view.edtExpectedUsefulLifeYears()->text(), QString::fromUtf8(c.lifetimeText));
        EXPECT_EQ(view.lblPreConditionScope()->text(), QString::fromUtf8(c.preScopeText));
        EXPECT_EQ(view.lblPostConditionScope()->text(), QString::fromUtf8(c.postScopeText));
        EXPECT_TRUE(view.edtName()->isReadOnly());
        EXPECT_TRUE(view.edtExpectedUsefulLifeYears()->isReadOnly());
        EXPECT_TRUE(view.memComment()->isReadOnly());
        EXPECT_TRUE(view.memPostCondition()->isReadOnly());
        // isHidden asks about the row itself; isVisible would also be false just because a parent
        // is not shown.
        EXPECT_TRUE(view.layMeasureTargetArea()->isHidden());
        EXPECT_TRUE(view.layMultipleMeasureScopes()->isHidden());
        EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Measure Qualification Details for ..."));
        // Only the second case has this scope. The first one, with no scopes, leaves its result
        // texts unchecked.
        if (QString::fromUtf8(c.preScope) == QStringLiteral("Boilers")) {
            // No item of the file is a boiler.
            EXPECT_EQ(view.lblPreConditionResult()->text(),
                      QStringLiteral("There are no matching (Boilers) items in the File."));
            // The precondition found nothing, so the post result stops at the missing pre
            // qualification and does not name the "Heat pumps" scope.
            EXPECT_EQ(view.lblPostConditionResult()->text(), QStringLiteral("Measure is not pre qualified."));
        }
        // The useful life is part of the name, so the two cases write separate pictures.
        f.Screenshot(QStringLiteral("measure-info-%1.png").arg(c.lifetimeText));
        // Done closes it; the file's measures stay as they were.
        const auto measuresBefore = f.file->FileMeasures();
        view.btnDone()->click();
        EXPECT_EQ(f.closed, 1);
        EXPECT_EQ(f.file->FileMeasures(), measuresBefore);
        EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
    }
}

TEST(MeasureInfoPopup, TextWithoutAMeasureKeepsTheDesignAndOnlyTheCoverCloses)
{
    // Three ways to hold no measure: no text at all, a valid JSON null and text that is not JSON.
    for (const char* text : {"", "null", "not a measure"}) {
        MeasureInfo f;
        TSubViewFrmMeasureInfo& view = f.Open(QString::fromUtf8(text));
        EXPECT_EQ(view.edtName()->text(), QString()) << text;
        EXPECT_EQ(view.lblPreConditionScope()->text(), QString()) << text;
        // Showing a measure is what makes the field read-only. Here it can still be edited, which
        // tells that the view was left untouched.
        EXPECT_FALSE(view.edtName()->isReadOnly()) << text;
        view.btnDone()->click();
        // Done has no effect without a measure, so the count stays at 0 until the tap on the cover
        // raises it to 1.
        EXPECT_EQ(f.closed, 0) << text;
        f.popup->CoverTapped();
        EXPECT_EQ(f.closed, 1) << text;
    }
}
