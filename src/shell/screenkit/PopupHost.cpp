#include "shell/screenkit/PopupHost.h"

#include "components/controls/ActionGuard.h"
#include "components/controls/KeyboardScope.h"
#include "components/controls/NumberEntry.h"
#include "model/UnitOfWork.h"
#include "shell/window/PopupCover.h"

#include <QAbstractButton>
#include <QObject>
#include <QWidget>
#include <algorithm>

TPopupHost::TPopupHost(TPopupCoverAction coverAction, QSizeF sizeFraction)
    : m_coverAction(coverAction), m_sizeFraction(sizeFraction), m_receiver(std::make_unique<QObject>())
{ }

namespace {

std::vector<TPopupHost*>& PresentedPopups()
{
    static std::vector<TPopupHost*> popups;
    return popups;
}

void Forget(TPopupHost* popup) { std::erase(PresentedPopups(), popup); }

} // namespace

const std::vector<TPopupHost*>& TPopupHost::Presented() { return PresentedPopups(); }

int TPopupHost::CancelEveryOpenPopup()
{
    // A copy: a Cancel may free popups or present others.
    const std::vector<TPopupHost*> popups = PresentedPopups();
    int cancelled = 0;
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        const auto& alive = PresentedPopups();
        if (std::find(alive.begin(), alive.end(), *it) == alive.end())
            continue;
        TPopupHost* popup = *it;
        if (!popup->IsPresented() || popup->m_closed || popup->m_freePending)
            continue;
        popup->Cancel();
        ++cancelled;
    }
    return cancelled;
}

TPopupHost::~TPopupHost()
{
    Forget(this);
    // Connections to the frame end first, so nothing reaches a half-destroyed popup.
    m_receiver.reset();
    if (!m_cover)
        return;
    m_cover->hide();
    if (m_freePending)
        // Freed from inside a handler that a widget of the frame may still be
        // running (a button's click): the widgets go when the event loop
        // next runs deferred deletes.
        m_cover->deleteLater();
    else
        delete m_cover.data();
}

QWidget* TPopupHost::Cover() const { return m_cover; }

void TPopupHost::Present(QWidget* parent)
{
    if (m_cover)
        throw EPopupAlreadyPresented(QStringLiteral("The popup is shown already"));
    if (!parent)
        throw qern::Exception(QStringLiteral("A popup needs a parent control"));
    auto* cover = new TPopupCover(parent);
    try {
        m_frame = CreateFrame(cover);
    } catch (...) {
        delete cover;
        m_frame = nullptr;
        throw;
    }
    m_cover = cover;
    m_closed = false;
    // Its buttons obey its own boxes, not those of the screen under it.
    TActionGuard::MarkScope(m_frame);
    TKeyboardScope::Mark(cover, HasCancel() ? std::function<void()>([this] { Cancel(); }) : std::function<void()>());
    cover->SetFrame(m_frame, [this](QSize coverSize) { return FrameSize(coverSize); });
    cover->OnTap = [this] { CoverTapped(); };
    cover->raise();
    cover->show();
    PresentedPopups().push_back(this);
    AfterPresent();
}

QSize TPopupHost::FrameSize(QSize coverSize) const
{
    return QSize(qRound(coverSize.width() * m_sizeFraction.width()),
                 qRound(coverSize.height() * m_sizeFraction.height()));
}

void TPopupHost::SetDoneButton(QAbstractButton* button) { m_doneButton = button; }

void TPopupHost::ConnectButtons(QAbstractButton* done, QAbstractButton* cancel)
{
    if (done) {
        SetDoneButton(done);
        QObject::connect(done, &QAbstractButton::clicked, Receiver(), [this] { Done(); });
    }
    if (cancel) {
        m_hasCancelButton = true;
        TActionGuard::LetThrough(cancel);
        QObject::connect(cancel, &QAbstractButton::clicked, Receiver(), [this] { Cancel(); });
    }
}

template <typename F>
void TPopupHost::Guarded(F&& handler)
{
    // A Free() while the handler runs is carried out when the outermost
    // handler returns, normally or by an exception.
    struct TExit {
        TPopupHost* self;
        ~TExit()
        {
            if (--self->m_handlerDepth == 0 && self->m_freePending)
                delete self;
        }
    };
    ++m_handlerDepth;
    TExit exit{this};
    handler();
}

void TPopupHost::Free()
{
    if (m_handlerDepth > 0) {
        m_freePending = true;
        if (m_cover)
            m_cover->hide();
        return;
    }
    delete this;
}

void TPopupHost::SetBusy(bool busy)
{
    m_busy = busy;
    if (m_doneButton)
        m_doneButton->setEnabled(!busy);
    if (m_cover)
        m_cover->setEnabled(!busy);
}

void TPopupHost::Done()
{
    Guarded([this] {
        if (!m_cover || m_closed || m_busy || m_freePending)
            return;
        // A box holding a text it cannot take would be read as the value it
        // kept: say so again and stay, rather than close as if it were taken.
        if (TNumberEntry::RefuseIfAnyIn(m_frame))
            return;
        SetBusy(true);
        bool accepted = false;
        try {
            // Nothing of a failed save stays in memory for a later one to
            // store: the screen shows what the data file holds.
            accepted = qern::model::InUnitOfWork([this] { return DoDone(); });
        } catch (...) {
            // A failed save leaves the popup open for another try or Cancel.
            SetBusy(false);
            throw;
        }
        if (!accepted) {
            SetBusy(false);
            return;
        }
        CallOnClose();
    });
}

void TPopupHost::Cancel()
{
    Guarded([this] {
        if (!m_cover || m_closed || m_busy || m_freePending)
            return;
        DoCancel();
        CallOnClose();
    });
}

void TPopupHost::CoverTapped()
{
    switch (m_coverAction) {
    case TPopupCoverAction::Done: Done(); break;
    case TPopupCoverAction::Cancel: Cancel(); break;
    case TPopupCoverAction::None: break;
    }
}

void TPopupHost::CallOnClose()
{
    m_closed = true;
    if (m_cover) {
        m_cover->setEnabled(false);
        m_cover->hide();
    }
    if (OnClose)
        OnClose(this);
}
