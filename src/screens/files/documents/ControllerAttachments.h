#pragma once

// Documents: the signable and PDF documents of the open file (the list kept
// as JSON in the file's SignableDocuments), with a search box and counts.
// View opens a PDF in the PDF popup and any other document in the signing
// popup; Remove deletes the document's page files and its entry. Every change
// of the list is written when it is made, through the file's notifying
// setter, so leaving the screen writes nothing.

#include "screens/files/documents/AttachmentsView.h"
#include "services/ItemLookup.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <memory>

class TSignableDocument;
class TSignableDocuments;

// After "The documents of <file> cannot be read", then what a
// synchronization does (NextSynchronizationSentence) and the reader's detail.
inline const QString kUnreadableDocumentsText
    = QStringLiteral(", so they cannot be shown here; the rest of the file can be used.");

class TControllerAttachments : public TViewControllerBaseImpl {
public:
    // Deferred work (freeing a closed popup, reloading the list) waits this long.
    static constexpr int kDeferMs = 10;

    TControllerAttachments(IAttachmentsView& view, TScreenContext context);
    ~TControllerAttachments() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;

    // User actions, forwarded by the frame.
    void BackClick();
    void DocumentSearchChanged(const QString& text);
    // rowIndex: the row's place in the list shown; button: the button's name.
    void DocumentRowButtonClick(int rowIndex, const QString& button);

    const TItemLookup<TSignableDocument>& Lookup() const { return m_itemLookup; }
    // The open popup, until the tick after it closed.
    TPopupHost* Popup() const { return m_popup.get(); }

private:
    // The file's list; an unreadable one is reported and shown as empty.
    void ReadDocuments();
    void FillDocumentLookup();
    void RebuildDocumentList();
    void UpdateDocumentCounts();
    void OpenDocument(TSignableDocument* document);
    void DeleteDocumentConfirmed(const TSignableDocument* document);
    void DocumentPopupClosed();
    void FreeDocumentPopup();
    void ReloadDocuments();

    IAttachmentsView& m_view;
    TScreenContext m_context;
    TItemLookup<TSignableDocument> m_itemLookup;
    std::unique_ptr<TSignableDocuments> m_signableDocuments;
    // The file's value could not be read: it is shown as empty and never written.
    bool m_documentsUnreadable = false;
    QString m_searchText;
    TPopupPtr<TPopupHost> m_popup;
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
