#pragma once

// The example screen's controller: shows the open file and a name, renames
// through the example popup and clears after asking. It shows the pattern
// every screen follows: view interface and context by constructor, popups
// freed on the tick after they closed, nothing read from globals.

#include "ExampleView.h"
#include "SubControllerExampleName.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

class TControllerExample : public TViewControllerBaseImpl {
public:
    TControllerExample(IExampleView& view, TScreenContext context);
    ~TControllerExample() override;

    void BeforeEnterView() override;

    // User actions, forwarded by the frame.
    void Rename();
    void Clear();

    const QString& Name() const { return m_name; }
    // The open popup, until the tick after it closed.
    TSubControllerExampleName* Popup() const { return m_popup.get(); }

private:
    void PopupClosed(TPopupHost* sender);

    IExampleView& m_view;
    TScreenContext m_context;
    QString m_name;
    TPopupPtr<TSubControllerExampleName> m_popup;
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
