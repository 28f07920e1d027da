#pragma once

// The base of every popup controller (TSubController...): a plain class that
// owns its data object, is opened over a parent control with Present and
// reports its end through OnClose.
//
// The opener fills the data object, sets OnClose and calls Present, which
// returns at once: a grey cover fills the parent and the popup's frame sits
// on it, centred, at 0.9 of the parent's width and height unless the popup
// asks for another size. Done and Cancel (from the frame's buttons, or a tap
// on the cover, whichever the popup chose) end in OnClose. The opener reads
// the data object back in OnClose and frees the popup on a later tick,
// through TPopupPtr. Destroying a popup removes its cover and frame and never
// calls OnClose. A popup wires its Done and Cancel before AfterPresent
// reads anything: a read that fails there leaves it usable.
//
// While it shows, the popup keeps the keyboard (TKeyboardScope): Tab steps
// through its own controls only, and Escape is its Cancel where it has one
// (a Cancel button, or a tap on the cover that cancels); where it has none,
// Escape does nothing. Once closed it is hidden at once, so that nothing
// that follows (a close of the window asking the screen's boxes) finds its
// boxes before it is freed.
//
// A Done is one unit of work of the object manager (qern::model::InUnitOfWork,
// model/UnitOfWork.h, opened in Done alone, never per popup; a removal is one
// too): when the Done's work raises (a save the data file refused, held by
// another program), every object it wrote, whenever it was loaded, gets back
// what it held when the Done began, the screen's confirmed edits from before
// the popup included; the objects taken over in it without a stored row and
// the new objects the put-back unlinks are freed; a commit in the middle ends
// only the copies of what it stored. So the screen shows what the data file
// holds, no freed object stays in a list, Done again stores the work once,
// and no later leave, close or stop stores what the user gave up. A Done that
// raises leaves the popup open and as usable as before it. Memory that is no
// entity's is put back by the popup that edits it: Controlled Items edits
// copies of the measures engine's targets and gives the engine its own back;
// the Recommendations popup and Item Info (whose Replace is the first step of
// its Done, and whose change of an item's hash moves the engine's targets)
// keep the engine's documents (TKeptEngineDocuments,
// proposal/KeptEngineDocuments.h, taken again after each save that commits)
// and, when the Done raises, have the engine read them again
// (TMeasuresEngine::PutBackDocuments, which drops the view items and applied
// measures that pointed into the edited ones); the note popups give back a
// recommendation's note.

#include "platform/Exception.h"
#include "shell/window/PopupCover.h"

#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QObject;
class QWidget;

// Present of a popup that is shown already.
class EPopupAlreadyPresented : public qern::Exception {
public:
    using Exception::Exception;
};

// What a tap on the cover does (None: nothing, the popup ends only by its buttons).
enum class TPopupCoverAction { Done, Cancel, None };

class TPopupHost {
public:
    using TNotifyEvent = std::function<void(TPopupHost* sender)>;

    TPopupHost(const TPopupHost&) = delete;
    TPopupHost& operator=(const TPopupHost&) = delete;

    // Called once, after Done or Cancel has finished; sender is the popup.
    // The popup must not be freed from here directly: free it on a later
    // tick (a free from here is held until the handler has returned).
    TNotifyEvent OnClose;

    // Puts the cover on parent and the frame on the cover and returns at once.
    // Raises EPopupAlreadyPresented when the popup is shown already.
    void Present(QWidget* parent);
    bool IsPresented() const { return !m_cover.isNull(); }
    // True once OnClose has been called; the popup takes no more input.
    bool IsClosed() const { return m_closed; }
    QWidget* Cover() const;
    QWidget* Frame() const { return m_frame; }
    TPopupCoverAction CoverAction() const { return m_coverAction; }
    QSizeF SizeFraction() const { return m_sizeFraction; }

    // The user's ways out; the frame's buttons are wired to these.
    // Done disables the Done button and the cover, runs DoDone and calls
    // OnClose when it succeeded; a failed validation (DoDone false) or an
    // error enables both again and keeps the popup open.
    void Done();
    void Cancel();
    // A tap on the cover: Done, Cancel or nothing, as the popup chose.
    void CoverTapped();

    // Frees the popup now, or, while one of its handlers is running, as soon
    // as that handler has returned.
    void Free();

    // The popups presented and not freed yet, in the order they were presented.
    static const std::vector<TPopupHost*>& Presented();
    // Every presented popup still open, the last presented first (a child
    // before its opener), answered as its Cancel would; the count of them.
    static int CancelEveryOpenPopup();

protected:
    explicit TPopupHost(TPopupCoverAction coverAction, QSizeF sizeFraction = QSizeF(0.9, 0.9));
    virtual ~TPopupHost();

    // Builds the frame with the cover as its parent.
    virtual QWidget* CreateFrame(QWidget* cover) = 0;
    // The frame's size on a cover (the parent's size); by default the
    // popup's fraction of it.
    virtual QSize FrameSize(QSize coverSize) const;
    // After the frame is shown: fill it from the data object.
    virtual void AfterPresent() { }
    // Validates, writes and saves; false after a failed validation whose
    // message has been shown. Sets the data object's doChange where it has one.
    virtual bool DoDone() { return true; }
    virtual void DoCancel() { }

    // The button Done disables while it runs.
    void SetDoneButton(QAbstractButton* button);
    // Connects the usual buttons to Done and Cancel; either may be null.
    void ConnectButtons(QAbstractButton* done, QAbstractButton* cancel);
    // The context object for connections to the frame's widgets: they end
    // with the popup.
    QObject* Receiver() const { return m_receiver.get(); }

private:
    template <typename F>
    void Guarded(F&& handler);
    // A Cancel button, or a tap on the cover that cancels.
    bool HasCancel() const { return m_hasCancelButton || m_coverAction == TPopupCoverAction::Cancel; }
    void SetBusy(bool busy);
    void CallOnClose();

    TPopupCoverAction m_coverAction;
    QSizeF m_sizeFraction;
    std::unique_ptr<QObject> m_receiver;
    // Owned, deleted with the popup; guarded because a parent destroyed
    // before the popup takes its children with it.
    QPointer<TPopupCover> m_cover;
    QPointer<QWidget> m_frame; // owned by the cover
    QPointer<QAbstractButton> m_doneButton;
    bool m_hasCancelButton = false;
    int m_handlerDepth = 0;
    bool m_freePending = false;
    bool m_busy = false; // Done is validating and saving
    bool m_closed = false;
};

// Frees a popup the safe way (see TPopupHost::Free).
struct TPopupDeleter {
    void operator()(TPopupHost* popup) const
    {
        if (popup)
            popup->Free();
    }
};

template <typename T>
using TPopupPtr = std::unique_ptr<T, TPopupDeleter>;

template <typename T, typename... Args>
TPopupPtr<T> MakePopup(Args&&... args)
{
    return TPopupPtr<T>(new T(std::forward<Args>(args)...));
}
