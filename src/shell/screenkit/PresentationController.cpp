/*
 * Switches between registered screens and keeps the stack of views that going back returns to. A
 * switch first finds the target's controller and asks whether the current screen may be left; a
 * refusal returns false with view and stack untouched. SwitchAsked then runs the hooks before the
 * change, has controllerMain show the view, records the new state through Shown and runs the
 * remaining hooks through FinishSwitch. The variants with a wait message spread the same order
 * over two timer steps, and BackFromModalView hands a return value to the screen below in place of
 * the usual entry hooks.
 */
#include "shell/screenkit/PresentationController.h"

#include "shell/screenkit/ViewHost.h"

#include "platform/LargeWork.h"

#include <QScopeGuard>
#include <exception>

namespace {
// Used twice in a wait switch, before the leave step and again before the enter step, so the event
// loop can run and paint the message ahead of the work.
constexpr int kWaitStepIntervalMs = 10;
}

// Without a timer the controller makes a Qt one; passing another lets the caller decide when the
// wait steps run.
TPresentationController::TPresentationController(std::unique_ptr<IStepTimer> timer)
    : waitStepTimer(timer ? std::move(timer) : std::make_unique<TQtStepTimer>())
{ }

TPresentationController::~TPresentationController() = default;

void TPresentationController::RegisterViewController(TViewEnum view, TViewControllerBaseImpl* controller)
{
    // insert would silently overwrite an existing entry, so a second registration raises instead;
    // ReplaceViewController is the way to overwrite.
    if (viewControllers.contains(view))
        throw qern::Exception(QStringLiteral("Duplicates not allowed"));
    viewControllers.insert(view, controller);
}

void TPresentationController::ReplaceViewController(TViewEnum view, TViewControllerBaseImpl* controller)
{
    // currentController holds a pointer of its own, which would go on naming the old controller if
    // the map entry changed under it. After DropCurrentView any view can be replaced.
    if (currentController && view == currentView)
        throw qern::Exception(QStringLiteral("The controller of the current view cannot be replaced"));
    viewControllers.insert(view, controller);
}

// Prepares the controllers registered so far, so registration has to come first.
void TPresentationController::InitializeControllers()
{
    for (TViewControllerBaseImpl* controller : std::as_const(viewControllers))
        controller->PrepareView();
}

TViewControllerBaseImpl* TPresentationController::GetController(TViewEnum view) const
{
    TViewControllerBaseImpl* controller = viewControllers.value(view, nullptr);
    if (!controller)
        throw qern::Exception(QStringLiteral("View not registered: ") + QString::number(ViewOrdinal(view)));
    return controller;
}

TViewEnum TPresentationController::Pop()
{
    // takeLast on an empty list is undefined in Qt, hence the exception.
    if (viewStack.isEmpty())
        throw qern::Exception(QStringLiteral("Unbalanced stack or queue operation"));
    return viewStack.takeLast();
}

TViewEnum TPresentationController::Peek() const
{
    if (viewStack.isEmpty())
        throw qern::Exception(QStringLiteral("Unbalanced stack or queue operation"));
    return viewStack.last();
}

void TPresentationController::PushIfSet(TOptionalView view)
{
    if (view)
        Push(*view);
}

bool TPresentationController::MayLeaveCurrent()
{
    // The order matters: when controllerMain refuses, the screen's own CanLeaveView is not asked.
    // With no current screen there is nothing to refuse.
    return !currentController || (!RefusesToLeave() && currentController->CanLeaveView());
}

bool TPresentationController::SwitchToView(TViewEnum view, const TStackChange& stackChange)
{
    // Looked up before the question, so an unregistered view raises without the current screen
    // having been asked.
    TViewControllerBaseImpl* next = GetController(view);
    if (!MayLeaveCurrent())
        return false;
    SwitchAsked(*next, view, stackChange);
    return true;
}

// Expects MayLeaveCurrent to have answered yes. An exception from any step before Shown leaves
// currentController, currentView and the stack as they were.
void TPresentationController::SwitchAsked(TViewControllerBaseImpl& next, TViewEnum view,
                                          const TStackChange& stackChange)
{
    // Kept because Shown overwrites currentController, and FinishSwitch still needs the screen
    // that was left.
    TViewControllerBaseImpl* current = currentController;
    if (current)
        current->BeforeLeaveView();
    next.BeforeEnterView();
    if (controllerMain)
        controllerMain->GotoView(view);
    Shown(next, view, stackChange);
    FinishSwitch(current, [&next] { next.AfterEnterView(); });
}

// Runs before the after-leave and after-enter hooks, so both already find the new view and the
// changed stack.
void TPresentationController::Shown(TViewControllerBaseImpl& next, TViewEnum view, const TStackChange& stackChange)
{
    currentController = &next;
    currentView = view;
    if (stackChange)
        stackChange();
}

// When both hooks fail, the left screen's exception is raised and the entry's is dropped. left is
// null when no screen was current.
void TPresentationController::FinishSwitch(TViewControllerBaseImpl* left, const std::function<void()>& enter)
{
    // The screen entered is shown and current whatever fails here: its
    // entry work runs even when the left screen's fails, and the first
    // failure is raised once both have run.
    std::exception_ptr failure;
    if (left) {
        try {
            AfterLeave(*left);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    try {
        enter();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool TPresentationController::RefusesToLeave()
{
    return !m_refusedTextsPassed && controllerMain && controllerMain->RefusesToLeave(currentView);
}

bool TPresentationController::BackPastRefusedTexts(const std::function<bool()>& back)
{
    // Holds just while back runs, and the guard resets it after an exception too. That is enough
    // for a wait switch, since StartWaitStep asks MayLeaveCurrent at once and the timer steps do
    // not ask again. CanLeaveView is still asked.
    m_refusedTextsPassed = true;
    const auto restore = qScopeGuard([this] { m_refusedTextsPassed = false; });
    return back();
}

bool TPresentationController::CancelWithWaitMessage(const QString& theMessage)
{
    return BackPastRefusedTexts([&] { return BackWithWaitMessage(theMessage); });
}

bool TPresentationController::BackKeepingLastNumbers()
{
    return BackPastRefusedTexts([this] { return Back(); });
}

bool TPresentationController::PresentView(TViewEnum view)
{
    if (IsWaitSwitchUnderWay())
        return false;
    // Copied now because Shown sets currentView to the new view before the stack change runs.
    const TViewEnum left = currentView;
    return SwitchToView(view, [this, left] { Push(left); });
}

bool TPresentationController::PresentViewWithInsert(TViewEnum view, TOptionalView insertBeforeView)
{
    if (IsWaitSwitchUnderWay())
        return false;
    const TViewEnum left = currentView;
    // Example: stack [A], current B, presenting C with X inserted gives [A, B, X], so Back from C
    // shows X and then B.
    return SwitchToView(view, [this, left, insertBeforeView] {
        Push(left);
        PushIfSet(insertBeforeView);
    });
}

bool TPresentationController::PresentViewWithRemoveCurrent(TViewEnum view, bool twoDeep)
{
    if (IsWaitSwitchUnderWay())
        return false;
    // Checked before the stack is touched, so an unknown view, an empty
    // stack or a screen that will not be left changes nothing.
    TViewControllerBaseImpl* next = GetController(view);
    if (twoDeep)
        Peek();
    if (!MayLeaveCurrent())
        return false;
    // The view left is not pushed. From stack [A, B] with C current, presenting D keeps [A, B];
    // with twoDeep it becomes [A], so B is skipped as well.
    SwitchAsked(*next, view, [this, twoDeep] {
        if (twoDeep)
            Pop();
    });
    return true;
}

bool TPresentationController::PresentViewWithWaitMessage(TViewEnum view, const QString& theMessage)
{
    if (IsWaitSwitchUnderWay())
        return false;
    const TViewEnum left = currentView;
    if (!StartWaitStep(view, theMessage, false))
        return false;
    // WaitStepEnter pushes this view once the new one is shown.
    waitStepLastView = left;
    return true;
}

// Works with a single entry and does not ask CanGoBackView; Back adds both limits.
bool TPresentationController::GoBackToTop()
{
    return SwitchToView(Peek(), [this] { Pop(); });
}

bool TPresentationController::Back()
{
    // The bottom entry is out of Back's reach. After DropCurrentView the first PresentView pushes
    // TViewEnum::None there, which is no screen to return to.
    if (IsWaitSwitchUnderWay() || viewStack.size() <= 1)
        return false;
    GetController(Peek());
    if (currentController && !currentController->CanGoBackView())
        return false;
    return GoBackToTop();
}

bool TPresentationController::BackTwo()
{
    if (IsWaitSwitchUnderWay() || viewStack.size() <= 2)
        return false;
    // With [A, B, C] the target is B; popping C and B leaves [A].
    const TViewEnum target = viewStack.at(viewStack.size() - 2);
    TViewControllerBaseImpl* next = GetController(target);
    if (currentController && !currentController->CanGoBackView())
        return false;
    if (!MayLeaveCurrent())
        return false;
    SwitchAsked(*next, target, [this] {
        Pop();
        Pop();
    });
    return true;
}

bool TPresentationController::BackViewWithInsert(TOptionalView insertBeforeView)
{
    return BackViewWithThreeInserts(insertBeforeView, std::nullopt, std::nullopt);
}

bool TPresentationController::BackViewWithTwoInserts(TOptionalView insertBeforeView, TOptionalView insertEvenDeeper)
{
    return BackViewWithThreeInserts(insertBeforeView, insertEvenDeeper, std::nullopt);
}

bool TPresentationController::BackViewWithThreeInserts(TOptionalView insertBeforeView, TOptionalView insertEvenDeeper,
                                                       TOptionalView insertDeepest)
{
    if (IsWaitSwitchUnderWay() || viewStack.size() <= 1)
        return false;
    // The first view set, in argument order, is shown; the others stay below it.
    const TViewEnum target = insertBeforeView ? *insertBeforeView
        : insertEvenDeeper                    ? *insertEvenDeeper
        : insertDeepest                       ? *insertDeepest
                                              : Peek();
    TViewControllerBaseImpl* next = GetController(target);
    if (currentController && !currentController->CanGoBackView())
        return false;
    if (!MayLeaveCurrent())
        return false;
    SwitchAsked(*next, target, [this, insertBeforeView, insertEvenDeeper, insertDeepest] {
        // Pushed deepest first, so the target ends on top and Pop removes it. Stack [A, B] with X
        // and Y as the first two arguments becomes [A, B, Y, X], then [A, B, Y] with X shown. With
        // no insert, Pop removes the old top, which was the target.
        PushIfSet(insertDeepest);
        PushIfSet(insertEvenDeeper);
        PushIfSet(insertBeforeView);
        Pop();
    });
    return true;
}

bool TPresentationController::BackWithWaitMessage(const QString& theMessage)
{
    if (IsWaitSwitchUnderWay() || viewStack.size() <= 1)
        return false;
    GetController(Peek());
    if (currentController && !currentController->CanGoBackView())
        return false;
    return StartWaitStep(Peek(), theMessage, true);
}

// Unlike Back, this accepts a stack of one entry; an empty one raises in Peek.
bool TPresentationController::BackFromModalView(QObject* returnValue)
{
    if (IsWaitSwitchUnderWay())
        return false;
    const TViewEnum target = Peek();
    TViewControllerBaseImpl* targetController = GetController(target);
    // The screen left first (its boxes, its own answer), then the one
    // returned to, as every modal return has asked it.
    if (!MayLeaveCurrent() || !targetController->CanLeaveView())
        return false;
    TViewControllerBaseImpl* current = currentController;
    if (current)
        current->BeforeLeaveView();
    if (controllerMain)
        controllerMain->GotoView(target);
    Shown(*targetController, target, [this] { Pop(); });
    FinishSwitch(current, [targetController, returnValue] { targetController->BackFromModalView(returnValue); });
    return true;
}

// An exception from AfterLeaveView skips EndOfLargeWork and is held by FinishSwitch until the
// entry work has run.
void TPresentationController::AfterLeave(TViewControllerBaseImpl& left)
{
    left.AfterLeaveView();
    // Told to whoever waits; memory goes back only where a file's work ended.
    qern::EndOfLargeWork();
}

TViewEnum TPresentationController::GetPreviousView() const { return Peek(); }

void TPresentationController::ClearStack() { viewStack.clear(); }

// Asks nobody and runs no leave hooks. A pending wait step is stopped first, since its timer would
// otherwise still enter the target view.
void TPresentationController::DropCurrentView()
{
    if (IsWaitSwitchUnderWay())
        AbandonWaitStep();
    currentController = nullptr;
    currentView = TViewEnum::None;
    viewStack.clear();
}

bool TPresentationController::Home()
{
    if (IsWaitSwitchUnderWay())
        return false;
    // Asked before the stack is emptied: a refused leave keeps the way back.
    TViewControllerBaseImpl* home = GetController(TViewEnum::Home);
    if (!MayLeaveCurrent())
        return false;
    const TViewEnum left = currentView;
    // Leaves the stack as [left], one entry, so Back from Home returns false.
    SwitchAsked(*home, TViewEnum::Home, [this, left] {
        ClearStack();
        Push(left);
    });
    return true;
}

void TPresentationController::ResetControlMover()
{
    if (controllerMain)
        controllerMain->ResetControlMover();
}

// The leave question is settled here, before the message shows; the hooks and the stack change
// follow in the timer steps.
bool TPresentationController::StartWaitStep(TViewEnum view, const QString& theMessage, bool goBack)
{
    TViewControllerBaseImpl* next = GetController(view);
    if (!MayLeaveCurrent())
        return false;
    waitStepView = view;
    waitStepGoBack = goBack;
    waitStepNextController = next;
    if (controllerMain)
        controllerMain->ShowWaitMessage(theMessage);
    m_waitState = TWaitState::LeavePending;
    waitStepTimer->Start(kWaitStepIntervalMs, [this] { WaitStepLeave(); });
    return true;
}

// Serves both as the cleanup after a failure and as the normal end of a wait switch.
void TPresentationController::AbandonWaitStep()
{
    waitStepTimer->Stop();
    m_waitState = TWaitState::Idle;
    waitStepNextController = nullptr;
    if (controllerMain)
        controllerMain->HideWaitMessage();
}

// Runs what is pending without waiting for the timer. WaitStepLeave moves the state to
// EnterPending, so a switch not yet begun passes through both branches in one call; an idle one
// through neither.
void TPresentationController::CompleteWaitSwitch()
{
    if (m_waitState == TWaitState::LeavePending)
        WaitStepLeave();
    if (m_waitState == TWaitState::EnterPending)
        WaitStepEnter();
}

void TPresentationController::WaitStepLeave()
{
    try {
        if (currentController)
            currentController->BeforeLeaveView();
    } catch (...) {
        // The old screen stays current and the message goes before the exception travels on.
        AbandonWaitStep();
        throw;
    }
    m_waitState = TWaitState::EnterPending;
    waitStepTimer->Start(kWaitStepIntervalMs, [this] { WaitStepEnter(); });
}

void TPresentationController::WaitStepEnter()
{
    // Called from CompleteWaitSwitch, this step still has its tick due; stopping the timer keeps
    // it from running twice.
    waitStepTimer->Stop();
    TViewControllerBaseImpl* next = waitStepNextController;
    TViewControllerBaseImpl* current = currentController;
    try {
        next->BeforeEnterView();
        if (controllerMain)
            controllerMain->GotoView(waitStepView);
    } catch (...) {
        AbandonWaitStep();
        throw;
    }
    const TViewEnum last = waitStepLastView;
    // Going back pops the view that BackWithWaitMessage peeked as its target; going forward pushes
    // the one that was left.
    Shown(*next, waitStepView, [this, last, goBack = waitStepGoBack] {
        if (goBack)
            Pop();
        else
            Push(last);
    });
    // The overlay goes after the entry work, also when that fails.
    const auto ended = qScopeGuard([this] { AbandonWaitStep(); });
    FinishSwitch(current, [next] { next->AfterEnterView(); });
}
