/*
 * Joins the application, the main window and the screens: construction installs the window's
 * prompt service in the application, Context gathers the shared services for the controllers, and
 * AddScreen moves each frame into the window.
 */
#include "shell/screenkit/ScreenKit.h"

#include "platform/Exception.h"
#include "shell/app/QXApplication.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/ViewMain.h"

TScreenKit::TScreenKit(TQXApplication& application, TViewMain& window)
    : m_app(application), m_window(window), m_boxPlacement(&window), m_prompts(&window)
{
    if (!m_app.Database())
        throw qern::Exception(QStringLiteral("The screens need the local database, which is not open"));
    // The model's messages and the screens' prompts take one path: the boxes on the main window.
    m_app.SetPromptService(&m_prompts);
}

TScreenKit::~TScreenKit()
{
    // Cleared only while it is still this object's own, so a service installed since then stays in
    // place.
    if (&m_app.Prompts() == &m_prompts)
        m_app.SetPromptService(nullptr);
}

TScreenContext TScreenKit::Context()
{
    return TScreenContext{m_app, *m_app.Database(), *m_app.presentationController(), m_prompts, m_scheduler, m_app};
}

TScreenRegistration TScreenKit::Registration() { return TScreenRegistration{Context(), *this}; }

void TScreenKit::AddScreen(TViewEnum view, std::unique_ptr<QWidget> frame, TViewControllerBaseImpl& controller)
{
    if (m_screens.count(view))
        throw qern::Exception(QStringLiteral("Duplicates not allowed"));
    if (!frame || !m_window.ScreenPage(view))
        throw qern::Exception(QStringLiteral("View has no screen page: ") + QString::number(ViewOrdinal(view)));
    // Goes before the release: if it raises, as it does for the current view, the unique_ptr still
    // frees the frame.
    m_app.presentationController()->ReplaceViewController(view, &controller);
    m_window.SetScreen(view, frame.release());
    m_screens.insert(view);
}
