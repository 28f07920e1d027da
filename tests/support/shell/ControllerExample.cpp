/*
 * Keeps one name in memory and passes it between the view and a popup. Rename lends the current
 * name to the popup, PopupClosed takes the edited one back, and Clear empties it after a question.
 * Freeing the popup and redrawing after Clear go through m_posted with a delay instead of running
 * inside the triggering call.
 */
#include "ControllerExample.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

namespace {
constexpr int kDeferMs = 10;
}

TControllerExample::TControllerExample(IExampleView& view, TScreenContext context)
    : m_view(view), m_context(context), m_posted(context.scheduler)
{ }

TControllerExample::~TControllerExample() = default;

void TControllerExample::BeforeEnterView()
{
    TIBF_File* file = m_context.selection.CurrentFile();
    m_view.ShowFileName(file ? QStringLiteral("File ") + file->FileID() : QStringLiteral("No file is open"));
    m_view.ShowName(m_name);
}

void TControllerExample::Rename()
{
    // The pointer stays set until the posted reset runs, so a Rename between closing and that tick
    // is ignored too.
    if (m_popup)
        return; // one at a time
    m_popup = MakePopup<TSubControllerExampleName>(m_context);
    m_popup->Data().name = m_name;
    m_popup->OnClose = [this](TPopupHost* sender) { PopupClosed(sender); };
    m_view.PresentPopup(*m_popup);
}

void TControllerExample::PopupClosed(TPopupHost*)
{
    // This reference points into the popup, so it must be read before the reset posted below.
    const TSubControllerExampleNameDTO& data = m_popup->Data();
    if (data.doChange) {
        m_name = data.name;
        m_view.ShowName(m_name);
        // The name belongs to the open file: the application stamps it as changed.
        if (m_context.selection.CurrentFile())
            m_context.application.MarkCurrentFileAsChanged();
    }
    // Never freed inside its own close event.
    m_posted.Post(kDeferMs, [this] {
        m_popup.reset();
        m_context.presentation.ResetControlMover();
    });
}

void TControllerExample::Clear()
{
    if (m_name.isEmpty())
        return;
    if (!m_context.prompts.ConfirmOkCancel(QStringLiteral("Clear the name?")))
        return;
    m_name.clear();
    // The lambda reads m_name when it runs, so a rename finished in between shows its new name,
    // not an empty one.
    m_posted.Post(kDeferMs, [this] { m_view.ShowName(m_name); });
}
