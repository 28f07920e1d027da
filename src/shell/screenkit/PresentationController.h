#pragma once

// The registry of screen controllers and the navigation stack. Every screen
// switch goes through here: the controller being left and the one being
// entered get their hooks in a fixed order, the view host shows the tab, and
// the stack keeps the views to go back to (the next one on top). The screen
// shown is always the one known as current: a hook that fails before the new
// screen shows leaves the old one, one that fails after it leaves the new
// one, and its failure still reaches the caller.
//
// A wait switch shows an overlay first and runs the leave and enter work on
// two ticks of a 10 ms step timer, so the overlay is painted before slow work.
// While one is under way no other navigation starts.
//
// Every call that leaves a screen (present, back, the back-with-inserts,
// present with remove, Home, the wait switches and the modal return) first
// asks the screen being left, in one place (MayLeaveCurrent; a Cancel and a
// stop's step back pass a number box's refused text), before it touches the
// stack: a refused leave keeps the stack and the screen as they were, so back
// still works once the box is mended. The modal return then also asks the
// screen returned to. Once the new screen shows, the left screen's
// AfterLeaveView and the new one's AfterEnterView or BackFromModalView both
// still run whatever fails, so its leave saves what was done on it (a file
// entered while another program held the data file keeps the To Do added
// after); the first failure reaches the caller for its words. After every
// screen's leave it calls qern::EndOfLargeWork.

#include "platform/Exception.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "shell/screenkit/ViewEnum.h"
#include "shell/window/StepTimer.h"

#include <QList>
#include <QMap>
#include <functional>
#include <memory>

class IViewHost;

// The text of the wait overlay most screens show around slow work.
inline const QString kStandardWaitText = QStringLiteral("Processing...\r\nThis may take a few moments.");

class TPresentationController {
public:
    // timer: the step timer of the wait switch (a Qt timer when null).
    explicit TPresentationController(std::unique_ptr<IStepTimer> timer = nullptr);
    ~TPresentationController();
    TPresentationController(const TPresentationController&) = delete;
    TPresentationController& operator=(const TPresentationController&) = delete;

    // The main window's side of a switch; set once the window exists.
    IViewHost* controllerMain = nullptr;

    // The controller is not owned. A view registered twice raises.
    void RegisterViewController(TViewEnum view, TViewControllerBaseImpl* controller);
    // Hands a view to a screen's controller in place of the one registered
    // before (the main window's placeholder), or registers it. The current
    // view keeps its controller: replacing it raises.
    void ReplaceViewController(TViewEnum view, TViewControllerBaseImpl* controller);
    // PrepareView on every registered controller.
    void InitializeControllers();

    bool PresentView(TViewEnum view);
    bool PresentViewWithInsert(TViewEnum view, TOptionalView insertBeforeView);
    bool PresentViewWithRemoveCurrent(TViewEnum view, bool twoDeep);
    bool PresentViewWithWaitMessage(TViewEnum view, const QString& theMessage);
    bool Back();
    bool BackTwo();
    bool BackViewWithInsert(TOptionalView insertBeforeView);
    bool BackViewWithTwoInserts(TOptionalView insertBeforeView, TOptionalView insertEvenDeeper);
    bool BackViewWithThreeInserts(TOptionalView insertBeforeView, TOptionalView insertEvenDeeper,
                                  TOptionalView insertDeepest);
    bool BackWithWaitMessage(const QString& theMessage);
    // Cancel: back with the wait message, saving nothing, so a number box's
    // refused text does not stop it.
    bool CancelWithWaitMessage(const QString& theMessage);
    // Back for a stop, which cannot ask: a number box's refused text does
    // not stop it either, the box keeping the number it read before the text
    // was typed, and the leave stores the rest of the screen as usual. The
    // screen's own CanLeaveView still answers.
    bool BackKeepingLastNumbers();
    bool BackFromModalView(QObject* returnValue);
    // The view on top of the stack; raises on an empty stack.
    TViewEnum GetPreviousView() const;
    void ClearStack();
    // Forgets the current screen and the stack with no leave hook run (a
    // wait switch under way ends too): for when the objects the screens were
    // given are gone, as with a data file kept aside as damaged. The next
    // switch only enters.
    void DropCurrentView();
    bool Home();
    void ResetControlMover();

    // The views that have a controller, in ordinal order.
    QList<TViewEnum> RegisteredViews() const { return viewControllers.keys(); }
    TViewEnum CurrentView() const { return currentView; }
    TViewControllerBaseImpl* CurrentController() const { return currentController; }
    // The stack, bottom first.
    const QList<TViewEnum>& ViewStack() const { return viewStack; }
    bool IsWaitSwitchUnderWay() const { return m_waitState != TWaitState::Idle; }
    // Runs what is left of a wait switch under way at once (its screen agreed
    // to be left when it started): for a close, after which no tick comes.
    void CompleteWaitSwitch();

private:
    enum class TWaitState { Idle, LeavePending, EnterPending };

    TViewControllerBaseImpl* GetController(TViewEnum view) const;
    // The one question before any leave, asked before the stack or the
    // screen changes: a number box of the screen holds a refused text, or
    // its controller's CanLeaveView says no. True without a current screen.
    bool MayLeaveCurrent();
    // How a switch changes the stack, made once the new screen is shown.
    using TStackChange = std::function<void()>;
    // Asks, then switches.
    bool SwitchToView(TViewEnum view, const TStackChange& stackChange);
    // The switch's hooks, once the screen has agreed to be left. A failure
    // before the new screen shows leaves the old one shown and current, with
    // the stack as it was; once it shows, the new screen is the current one
    // and the stack changed, whatever the entry work does after (its leave
    // then runs as usual, so nothing done on it is lost).
    void SwitchAsked(TViewControllerBaseImpl& next, TViewEnum view, const TStackChange& stackChange);
    // The new screen is shown: it becomes the current one, the stack changes.
    void Shown(TViewControllerBaseImpl& next, TViewEnum view, const TStackChange& stackChange);
    // The left screen's AfterLeave, then the entry work; the first failure is
    // raised after both ran.
    void FinishSwitch(TViewControllerBaseImpl* left, const std::function<void()>& enter);
    // The current screen holds a number box with a text it cannot take
    // (its message is shown again): a leave would save as if it were taken.
    bool RefusesToLeave();
    // Runs the step back with the number boxes' refused texts not asked.
    bool BackPastRefusedTexts(const std::function<bool()>& back);
    bool m_refusedTextsPassed = false;
    bool StartWaitStep(TViewEnum view, const QString& theMessage, bool goBack);
    void WaitStepLeave();
    void WaitStepEnter();
    // The left controller's AfterLeaveView, then the end of its large work.
    void AfterLeave(TViewControllerBaseImpl& left);
    // Ends a failed wait switch: overlay hidden, state idle.
    void AbandonWaitStep();
    void Push(TViewEnum view) { viewStack.append(view); }
    TViewEnum Pop();
    TViewEnum Peek() const;
    void PushIfSet(TOptionalView view);
    bool GoBackToTop();

    QMap<TViewEnum, TViewControllerBaseImpl*> viewControllers;
    TViewControllerBaseImpl* currentController = nullptr;
    TViewEnum currentView = TViewEnum::None;
    QList<TViewEnum> viewStack;
    std::unique_ptr<IStepTimer> waitStepTimer;
    TViewControllerBaseImpl* waitStepNextController = nullptr;
    TViewEnum waitStepView = TViewEnum::None;
    TViewEnum waitStepLastView = TViewEnum::None;
    bool waitStepGoBack = false;
    TWaitState m_waitState = TWaitState::Idle;
};
