#pragma once

// The photo note screen: a photo, a caption memo and Close. Nothing on it is
// saved, and no screen presents it yet.

#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

class INotePhotoScreenView {
public:
    virtual ~INotePhotoScreenView() = default;
    virtual void InitializeToolHeader() = 0;
};

class TControllerNotePhoto : public TViewControllerBaseImpl {
public:
    TControllerNotePhoto(INotePhotoScreenView& view, TScreenContext context) : m_view(view), m_context(context) { }

    void BeforeEnterView() override
    {
        TViewControllerBaseImpl::BeforeEnterView();
        m_view.InitializeToolHeader();
    }
    bool CanLeaveView() override { return true; }

    void DoCloseClick();

private:
    INotePhotoScreenView& m_view;
    TScreenContext m_context;
};
