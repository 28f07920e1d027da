/*
 * Shows one measure in a pop-over, tells whether the open file qualifies for it, and writes the
 * user's edits back on leaving. AfterEnterView parses the current measure JSON, fills the view and
 * sets the id and flags that decide what BeforeLeaveView may store. Edits do not go into that
 * parsed copy: the file's FileMeasures document is read again, the measure with the same id is
 * changed in it, and the whole document is saved.
 */
#include "screens/files/popovers/ControllerPopMeasureInfo.h"

#include "model/ApplicationContext.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"
#include "platform/json/JsonText.h"
#include "proposal/MeasureHelper.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "screens/files/FileScreenApplication.h"
#include "screens/files/popovers/MeasureQualificationTexts.h"
#include "services/ExpressionEngine.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"

namespace {

const QString kNotKnown = QStringLiteral("Not known");

} // namespace

TControllerPopMeasureInfo::TControllerPopMeasureInfo(IPopMeasureInfoView& view, TScreenContext context,
                                                     IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files)
{ }

TPopOverInfo TControllerPopMeasureInfo::CalloutInfo()
{
    TPopOverInfo info;
    info.size = QSize(600, 800);
    // The pop-over is centred by CenterPopOver, so it needs neither a callout nor a search for a
    // place.
    info.hideCallout = true;
    info.findBestPosition = false;
    return info;
}

void TControllerPopMeasureInfo::BeforeEnterView() { m_files.CenterPopOver(CalloutInfo()); }

void TControllerPopMeasureInfo::AfterEnterView()
{
    // The state of the last showing is cleared first. While measureID is empty BeforeLeaveView
    // stores nothing, which is what the empty-document exit below relies on.
    measureID.clear();
    m_isTemplate = false;
    m_lockMeasureKeyAspects = false;
    m_measuresUnreadable = false;
    const QString text = m_files.CurrentMeasureJSON();
    if (qern::json::IsEmptyDocumentText(text)) {
        // Nothing to show: an empty form, and leaving stores nothing.
        m_view.ShowMeasure({});
        m_view.SetEditing(TMeasureInfoEditing::ReadOnly);
        m_view.ShowTargetArea(false, {});
        m_view.ShowMeasureScopes(false, {});
        return;
    }
    const std::unique_ptr<Measure> measure = qern::dto::ParseDocument<Measure>(text);

    TMeasureInfoFields fields;
    // Runs before ShowMeasure because it fills the two result fields. It can also set
    // m_measuresUnreadable, which later blocks storing.
    ShowQualification(*measure, fields);
    fields.name = measure->title;
    fields.uniqueMeasureCode = measure->uniqueMeasureCode;
    fields.measureType = measure->measureType;
    fields.preCondition = measure->preCondition;
    fields.postCondition = measure->postCondition;
    fields.description = measure->description;
    // BeforeLeaveView parses this text back into lifeTimeInYears, so a rounded text would change
    // the stored value without any edit.
    fields.expectedUsefulLifeYears = qern::ExactFloatText(measure->lifeTimeInYears);
    fields.comment = measure->userRemark;
    // Expressions and scopes are for display only; they are not among the texts written back on
    // leaving.
    fields.preConditionExpression = TExpressionEngine::ExpressionToString(measure->preConditionParseTree.get());
    fields.postConditionExpression = TExpressionEngine::ExpressionToString(measure->postConditionParseTree.get());
    fields.preConditionScope = ConditionScopeText(measure->preConditionScope);
    fields.postConditionScope = ConditionScopeText(measure->postConditionScope);
    m_view.ShowMeasure(fields);
    measureID = measure->id;

    // A template's id is set as well, so this flag is what keeps BeforeLeaveView from looking for
    // it in the file.
    m_isTemplate = m_files.CurrentMeasureJSONIsTemplate();
    if (m_isTemplate) {
        m_view.SetEditing(TMeasureInfoEditing::ReadOnly);
        m_view.ShowTargetArea(false, {});
        m_view.ShowMeasureScopes(false, {});
        return;
    }
    m_lockMeasureKeyAspects = measure->lockMeasureKeyAspects;
    // The lock is also kept in a member, because BeforeLeaveView must leave the useful life alone
    // for a locked measure.
    m_view.SetEditing(m_lockMeasureKeyAspects ? TMeasureInfoEditing::CommentOnly : TMeasureInfoEditing::All);
    ShowTargetArea(*measure);
    ShowMeasureScopes(*measure);
}

void TControllerPopMeasureInfo::ShowQualification(Measure& measure, TMeasureInfoFields& fields)
{
    // All four flags start as false, so with no open file the measure is shown as not qualified.
    bool level1 = false;
    bool level2 = false;
    bool postScopeLevel = false;
    bool postConditionLevel = false;
    TIBF_File* file = m_context.selection.CurrentFile();
    if (file) {
        TMeasuresEngine engine;
        try {
            engine.SetFile(file);
        } catch (const qern::model::EUnreadableDocument& e) {
            // Whether it qualifies cannot be told from a file that does not read.
            Unreadable(e);
            // Returning here keeps the false flags from being shown as a definite negative result.
            fields.preConditionResult = fields.postConditionResult = kNotKnown;
            return;
        }
        std::vector<Measure*> qualifiedMeasures;
        TDtoList<TMeasureQualificationResult> results;
        // The engine is asked about this one measure, so the first result, if there is one,
        // belongs to it.
        engine.GetListOfPrequalifiedMeasures({&measure}, qualifiedMeasures, results);
        // Without a result the measure counts as not pre qualified.
        if (!results.empty()) {
            level1 = results.front()->level1Qualified;
            level2 = results.front()->level2Qualified;
        }
        // The post condition is examined only when both levels pass. With level 1 true and level 2
        // false the post flags stay false, and PostConditionResultText learns from its first
        // argument that the measure was not pre-qualified. The view item data must be initialised
        // and calculated before IsMeasurePostQualified is asked.
        if (level1 && level2) {
            engine.InitializeViewItemData();
            engine.CalculateViewItemDataForMeasureRecursively(measure.id);
            engine.IsMeasurePostQualified(measure, postScopeLevel, postConditionLevel, nullptr, nullptr);
        }
    }
    fields.preConditionResult = PreConditionResultText(level1, level2, measure.preConditionScope);
    fields.postConditionResult
        = PostConditionResultText(level1 && level2, postScopeLevel, postConditionLevel, measure.postConditionScope);
}

void TControllerPopMeasureInfo::ShowTargetArea(const Measure& measure)
{
    QStringList names;
    TIBF_File* file = m_context.selection.CurrentFile();
    if (measure.isSingleAreaMeasure && file)
        if (const QString name = TargetAreaName(*file, measure.singleAreaID); !name.isEmpty())
            names << name;
    // A single-area measure shows its target area even when no name was found; the list is then
    // empty.
    m_view.ShowTargetArea(measure.isSingleAreaMeasure, names);
}

void TControllerPopMeasureInfo::ShowMeasureScopes(const Measure& measure)
{
    // A measure without scope handling is treated like one that does not allow items from several
    // measures.
    if (!measure.scopeHandling || !measure.scopeHandling->allowItemsFromMultipleMeasures) {
        m_view.ShowMeasureScopes(false, {});
        return;
    }
    std::unique_ptr<TMeasures> fileMeasures;
    if (TIBF_File* file = m_context.selection.CurrentFile())
        fileMeasures = FileMeasures(*file);
    // Without an open file, or when its measures do not read, the list pointer is null and the
    // section is still shown.
    m_view.ShowMeasureScopes(true, MeasureScopeTitles(measure, fileMeasures.get()));
}

std::unique_ptr<TMeasures> TControllerPopMeasureInfo::FileMeasures(TIBF_File& file)
{
    try {
        return qern::model::ReadStoredDocument(file, QStringLiteral("FileMeasures"),
                                               file.FileMeasures().value_or(QString()), [](const QString& text) {
                                                   TMeasureHelper helper;
                                                   helper.FromJSONString(text);
                                                   // The list is moved out of the local helper, so the
                                                   // caller owns it after the helper is gone.
                                                   return std::move(helper.measures);
                                               });
    } catch (const qern::model::EUnreadableDocument& e) {
        Unreadable(e);
        // Null means unreadable to both callers; the user has been told by then.
        return nullptr;
    }
}

void TControllerPopMeasureInfo::Unreadable(const qern::model::EUnreadableDocument& e)
{
    // The flag stays set until the next AfterEnterView, so a fault met while showing the measure
    // also stops the store on leaving.
    m_measuresUnreadable = true;
    qern::model::TellUnreadableDocument(
        e, QStringLiteral("whether this measure qualifies is not known and changes made here are not kept"));
}

void TControllerPopMeasureInfo::BeforeLeaveView()
{
    TIBF_File* file = m_context.selection.CurrentFile();
    if (m_isTemplate || measureID.isEmpty() || !file || m_measuresUnreadable)
        return;
    // A file whose measures do not read is left as stored.
    TMeasureHelper helper;
    // Read again at this point so that the edits are laid over the measures as the file holds them
    // now, and the other measures go back with them.
    helper.measures = FileMeasures(*file);
    if (!helper.measures)
        return;
    // The pointer leads into helper.measures, so the changes below are part of what ToJSONString
    // writes. A measure that is not in the file is not added.
    Measure* measure = helper.GetMeasure(measureID);
    if (!measure)
        return;
    const TMeasureInfoTexts texts = m_view.EditedTexts();
    measure->userRemark = texts.comment;
    measure->description = texts.description;
    measure->preCondition = texts.preCondition;
    measure->postCondition = texts.postCondition;
    measure->title = texts.name;
    measure->measureType = texts.measureType;
    measure->uniqueMeasureCode = texts.uniqueMeasureCode;
    // The useful life, editable unless the measure is locked, is kept when its
    // text is no number of years.
    double years = 0;
    // "0" is accepted and stored, while "-1" leaves the old value in place.
    if (!m_lockMeasureKeyAspects && qern::TryStrToFiniteFloat(texts.expectedUsefulLifeYears, years) && years >= 0)
        measure->lifeTimeInYears = years;
    // The new text must be in the file before its hash is updated and the save is made; otherwise
    // both would work on the old measures.
    file->SetFileMeasures(helper.ToJSONString());
    m_context.application.UpdateHash(file, false, true);
    m_context.application.SaveAnchor();
}

// Nothing is stored here; the edits are written when the return leads to BeforeLeaveView.
void TControllerPopMeasureInfo::Done() { m_context.presentation.BackWithWaitMessage(kMeasureInfoWaitText); }
