#pragma once

// Base of every screen controller: the life-cycle hooks the presentation
// controller calls around a screen switch. Every hook does nothing by default;
// the two questions answer true.

class QObject;

class TViewControllerBaseImpl {
public:
    virtual ~TViewControllerBaseImpl() = default;

    // Once for every registered controller at start-up.
    virtual void PrepareView() { }
    // On the controller being entered, before its screen is shown.
    virtual void BeforeEnterView() { }
    // On the controller being entered, after its screen is shown.
    virtual void AfterEnterView() { }
    // On the controller being left, first of all.
    virtual void BeforeLeaveView() { }
    // On the controller being left, after the new screen is shown.
    virtual void AfterLeaveView() { }
    // False stops a switch with nothing changed.
    virtual bool CanLeaveView() { return true; }
    // True while the screen runs work that closing the program waits for
    // (a synchronization in progress); a screen's other refusals to be left
    // do not hold a close.
    virtual bool HoldsClose() const { return false; }
    // A stop asks the screen to end the work it holds the close for, now
    // (a synchronization is cancelled); the close follows its end.
    virtual void StopHeldWork() { }
    // Before a close (the user's or a stop's) leaves the screen: a dialog of
    // the screen's own that is no popup (the inventory's count dialog) is
    // answered as its Cancel would be, as every open popup is, so that the
    // leave stores what was confirmed and nothing of what the dialog holds.
    virtual void CancelOpenDialogs() { }
    // False stops a step back.
    virtual bool CanGoBackView() { return true; }
    // On the controller a modal screen returns to, in place of the enter hooks;
    // returnValue is what the modal screen hands back (may be null, not owned).
    virtual void BackFromModalView(QObject* returnValue) { (void)returnValue; }
};
