/*
 * Switches the main window between pages, pop-overs and the wait overlay, and tells the control
 * mover which container to move. GotoView puts moved containers back first, then sets the grey
 * background to match the kind of view. The mover is a child of the window, so the destructor
 * leaves it alone.
 */
#include "shell/window/ControllerMain.h"

#include "components/controls/NumberEntry.h"
#include "platform/Exception.h"
#include "shell/window/ControlMover.h"
#include "shell/window/ViewMain.h"

#include <QScrollArea>

TControllerMain::TControllerMain(TViewMain* view) : m_view(view), m_mover(new TControlMover(view, view))
{
    // The callback captures this, so the controller has to be alive whenever the mover handles a
    // keyboard report.
    m_mover->OnGetMoveControl = [this](QWidget* focused) { return GetMoveControl(focused); };
}

TControllerMain::~TControllerMain() = default;

bool TControllerMain::RefusesToLeave(TViewEnum view)
{
    QWidget* page = view == TViewEnum::None ? nullptr : m_view->ScreenPage(view);
    return page && TNumberEntry::RefuseIfAnyIn(page);
}

void TControllerMain::GotoView(TViewEnum view)
{
    ResetControlMover();
    // None leaves the grey background showing and throws, so callers must expect an exception
    // here.
    if (view == TViewEnum::None) {
        m_view->rectGrayBackground()->show();
        throw qern::Exception(QStringLiteral("View not registered"));
    }
    if (view == TViewEnum::PopOverrideControlEnergyReduction || view == TViewEnum::PopMeasureInfo) {
        m_view->rectGrayBackground()->show();
        m_view->rectGrayBackground()->raise();
        m_view->ShowPopOverPage(view);
        return;
    }
    m_view->rectGrayBackground()->hide();
    m_view->ShowPage(view);
}

void TControllerMain::ShowWaitMessage(const QString& theMessage) { m_view->ShowWaitOverlay(theMessage); }

void TControllerMain::HideWaitMessage() { m_view->rectWaitMessage()->hide(); }

void TControllerMain::ResetControlMover() { m_mover->Reset(false); }

bool TControllerMain::KeyboardVisible() const { return m_mover->KeyboardVisible(); }

QWidget* TControllerMain::GetMoveControl(QWidget* focused) const
{
    // The search starts at the parent: a focused scroll area does not count as its own container.
    for (QWidget* w = focused ? focused->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return m_view->layoutScaling();
}
