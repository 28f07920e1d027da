/*
 * Takes one popup visit from item text to item text. After presentation the text in the data
 * object is parsed into a private item, which a generated detail view edits in place; Done writes
 * the item back as new text. The view works on the item by plain pointer, so FreeView is called
 * before the item or the view's controller goes. The unit count found at the start is kept and
 * weighed against the edited count at Done.
 */
#include "screens/inventory/itempopups/SubControllerRecommendedInfo.h"

#include "model/ApplicationContext.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/itempopups/RecommendationPopupRows.h"
#include "screens/inventory/itempopups/SubViewFrmRecommendedInfo.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "services/ExpressionEngine.h"
#include "shell/detailview/DefaultViewController.h"
#include "shell/screenkit/PromptService.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TSubControllerRecommendedInfo::TSubControllerRecommendedInfo(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Done), m_context(context),
      m_dto(std::make_unique<TSubControllerRecommendedInfoDTO>())
{ }

TSubControllerRecommendedInfo::~TSubControllerRecommendedInfo()
{
    // The editors let go of the item before it goes.
    if (m_generatedViewController)
        m_generatedViewController->FreeView();
}

QWidget* TSubControllerRecommendedInfo::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmRecommendedInfo(cover);
    return m_view;
}

void TSubControllerRecommendedInfo::AfterPresent()
{
    ConnectButtons(m_view->btnDone(), nullptr);
    // A flattened recommendation shows the note of the original item, so the box is locked here
    // and DoDone leaves the note field alone.
    if (m_dto->isFlattened) {
        m_view->memNote()->setPlainText(m_dto->originalNote);
        m_view->memNote()->setReadOnly(true);
        m_view->lblNote()->setText(QStringLiteral("Original Note"));
    } else {
        m_view->memNote()->setPlainText(m_dto->note);
    }

    // A transformation that is gone gives no text; text that is no item shows nothing either.
    try {
        if (!m_dto->jsonString.isEmpty())
            m_testAreaItem = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(m_dto->jsonString);
    } catch (const std::exception&) {
        m_testAreaItem = {};
    }
    // Set before the early return below, so a popup without an item still gets its title, with an
    // empty name in it.
    m_title = kRecommendedInfoTitle.arg(m_testAreaItem ? m_testAreaItem->Name() : QString());
    m_view->SetTitle(m_title);
    if (!m_testAreaItem)
        return;

    // A missing, zero or negative count is taken as 1, while 5 stays 5.
    m_unitsAsFound = std::max(1, m_testAreaItem->ItemCount().value_or(0));
    m_generatedViewController = std::make_unique<TDefaultViewController>();
    // Validated with the validators for recommended items.
    m_generatedViewController->SetBusinessObject(m_testAreaItem.get(), true);
    QWidget* content = m_view->layoutGeneratedContent();
    // Painting is held back while the editors are created. The catch turns it on again itself,
    // because its throw skips the line after the block.
    content->setUpdatesEnabled(false);
    try {
        content->setEnabled(true);
        m_generatedViewController->CreateView(content, m_view->cbInventory(), true);
    } catch (const qern::Exception& error) {
        content->setUpdatesEnabled(true);
        throw qern::Exception(QStringLiteral("Exception in CreateView: ") + qern::ExceptionMessage(error));
    }
    content->setUpdatesEnabled(true);
}

bool TSubControllerRecommendedInfo::DoDone()
{
    if (!m_testAreaItem || !m_generatedViewController)
        return true; // nothing was shown: the data object stays as it came
    TIBF_AreaItem* item = m_testAreaItem.get();
    // The popup stays to be mended, its data object as it came.
    if (!TMeasuresEngine::TakesLoneCount(m_unitsAsFound, item->ItemCount().value_or(0))) {
        m_context.prompts.ShowMessage(CountBeyondFileUnitsText());
        return false;
    }
    TModifiedProperties changed; // the expressions' changes are in the item already
    // The order matters: the expressions may still change the item, so the hash is updated after
    // them and the text is written last, from the final state.
    TExpressionEngine::HandleOnItemInfoClose(m_context.application.CurrentFile(), nullptr, item, changed);
    m_context.application.UpdateHash(item, true, false);
    m_dto->jsonString = SerializeObjectToString(item);
    // With the controller gone, a further call returns true at the top and does not write the data
    // object again.
    m_generatedViewController->FreeView();
    m_generatedViewController.reset();
    // For a flattened item the box holds the original's note, and copying it would overwrite the
    // recommendation's own.
    if (!m_dto->isFlattened)
        m_dto->note = m_view->memNote()->toPlainText();
    return true;
}
