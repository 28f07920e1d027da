/*
 * Fills the measure info frame once it has been presented. The measure arrives as text in the data
 * object, is parsed into a local object, qualified against the current file and then copied into
 * the widgets as text, so nothing points at it after AfterPresent returns. The three static text
 * functions depend only on their arguments: the qualification levels pass through them on the way
 * to the result labels. The opener has to fill the data object before presenting, because the text
 * is read only once.
 */
#include "screens/inventory/checklist/SubControllerMeasureInfo.h"

#include "model/ApplicationContext.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/checklist/SubViewFrmMeasureInfo.h"
#include "services/ExpressionEngine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// A tap on the cover counts as Done here. The data object is created empty, so dto() can be filled
// as soon as the controller exists.
TSubControllerMeasureInfo::TSubControllerMeasureInfo(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Done), m_context(context), m_dto(std::make_unique<TSubControllerMeasureInfoDTO>())
{ }

TSubControllerMeasureInfo::~TSubControllerMeasureInfo() = default;

// The cases run from strongest to weakest, and level2 counts only together with level1: false and
// true ends in the "no matching" texts, just as false and false does. With scope "Lamp" that gives
// "There are no matching (Lamp) items in the File."; an empty scope has its own sentence so that
// no empty brackets appear.
QString TSubControllerMeasureInfo::PreConditionResultText(bool level1, bool level2, const QString& preConditionScope)
{
    if (level1 && level2)
        return QStringLiteral("Qualified items are present in the file.");
    if (level1)
        return QStringLiteral("Applicable Items are present in File but precondition does not match.");
    if (preConditionScope.isEmpty())
        return QStringLiteral("There are no matching items in the File.");
    return QStringLiteral("There are no matching (%1) items in the File.").arg(preConditionScope);
}

// The pre-qualification test must stay first: with preQualified false the answer is "Measure is
// not pre qualified." even if both levels are true. After it the order is the same as for the
// pre-condition.
QString TSubControllerMeasureInfo::PostConditionResultText(bool preQualified, bool level1, bool level2,
                                                           const QString& postConditionScope)
{
    if (!preQualified)
        return QStringLiteral("Measure is not pre qualified.");
    if (level1 && level2)
        return QStringLiteral("Measure is post qualified.");
    if (level1)
        return QStringLiteral("Recommended Items are present in File but postcondition does not match.");
    if (postConditionScope.isEmpty())
        return QStringLiteral("There are no matching recommended items in the File.");
    return QStringLiteral("There are no matching (%1) recommended items in the File.").arg(postConditionScope);
}

QString TSubControllerMeasureInfo::ScopeText(const QString& scope)
{
    return scope.isEmpty() ? QStringLiteral("All Items") : scope;
}

QWidget* TSubControllerMeasureInfo::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmMeasureInfo(cover);
    return m_view;
}

// Only text that parses into a measure gets past the null check, so the steps after it can
// dereference the pointer. Empty text skips the parser, and a parser exception ends in the same
// null pointer.
void TSubControllerMeasureInfo::AfterPresent()
{
    std::unique_ptr<Measure> measure;
    if (!qern::json::IsEmptyDocumentText(m_dto->currentMeasureJSON)) {
        try {
            measure = qern::dto::ParseDocument<Measure>(m_dto->currentMeasureJSON);
        } catch (const qern::Exception&) {
            // Text that is no measure shows nothing, as no text does.
            measure.reset();
        }
    }
    if (!measure)
        return;
    // Done before the file is read: a file whose documents do not read must
    // not keep the assessor here.
    ConnectButtons(m_view->btnDone(), nullptr);
    ShowQualification(*measure);
    ShowFields(*measure);
    m_view->layMeasureTargetArea()->hide();
    m_view->layMultipleMeasureScopes()->hide();
}

// All four levels start false and stay so without a current file; the labels then say that no
// items match and that the measure is not pre qualified. The measure is taken non-const because
// the engine works with plain Measure pointers.
void TSubControllerMeasureInfo::ShowQualification(Measure& measure)
{
    bool preLevel1 = false;
    bool preLevel2 = false;
    bool postLevel1 = false;
    bool postLevel2 = false;
    if (TIBF_File* file = m_context.application.CurrentFile()) {
        // A private engine: what it calculates is never written back.
        TMeasuresEngine engine;
        engine.SetFile(file);
        std::vector<Measure*> qualified;
        TDtoList<TMeasureQualificationResult> results;
        engine.GetListOfPrequalifiedMeasures({&measure}, qualified, results);
        // One measure went in, so the first result is the one for it. An empty list leaves both
        // levels false.
        if (!results.empty()) {
            preLevel1 = results.front()->level1Qualified;
            preLevel2 = results.front()->level2Qualified;
        }
        // The post-condition is evaluated only for a pre-qualified measure, since
        // PostConditionResultText ignores its levels otherwise. The view item data is set up and
        // calculated for this measure's id before the engine is asked about the post-condition.
        if (preLevel1 && preLevel2) {
            engine.InitializeViewItemData();
            engine.CalculateViewItemDataForMeasureRecursively(measure.id);
            engine.IsMeasurePostQualified(measure, postLevel1, postLevel2, nullptr, nullptr);
        }
    }
    m_view->lblPreConditionResult()->setText(PreConditionResultText(preLevel1, preLevel2, measure.preConditionScope));
    m_view->lblPostConditionResult()->setText(
        PostConditionResultText(preLevel1 && preLevel2, postLevel1, postLevel2, measure.postConditionScope));
}

// Takes a const measure and only reads it; the parse trees stay owned by it and are lent as raw
// pointers while their text is built.
void TSubControllerMeasureInfo::ShowFields(const Measure& measure)
{
    m_view->edtName()->setText(measure.title);
    m_view->edtUniqueMeasureCode()->setText(measure.uniqueMeasureCode);
    m_view->edtMeasureType()->setText(measure.measureType);
    m_view->memPreCondition()->setPlainText(measure.preCondition);
    m_view->memPostCondition()->setPlainText(measure.postCondition);
    m_view->memDescription()->setPlainText(measure.description);
    m_view->edtExpectedUsefulLifeYears()->setText(qern::ExactFloatText(measure.lifeTimeInYears));
    m_view->memComment()->setPlainText(measure.userRemark);
    m_view->lblPreConditionExpression()->setText(
        TExpressionEngine::ExpressionToString(measure.preConditionParseTree.get()));
    m_view->lblPostConditionExpression()->setText(
        TExpressionEngine::ExpressionToString(measure.postConditionParseTree.get()));
    m_view->lblPreConditionScope()->setText(ScopeText(measure.preConditionScope));
    m_view->lblPostConditionScope()->setText(ScopeText(measure.postConditionScope));
    // Read-only rather than disabled, so long conditions and remarks can still be selected, copied
    // and scrolled.
    for (QLineEdit* edit : {m_view->edtName(), m_view->edtMeasureType(), m_view->edtUniqueMeasureCode(),
                            m_view->edtExpectedUsefulLifeYears()})
        edit->setReadOnly(true);
    for (QPlainTextEdit* memo :
         {m_view->memComment(), m_view->memDescription(), m_view->memPreCondition(), m_view->memPostCondition()})
        memo->setReadOnly(true);
}
