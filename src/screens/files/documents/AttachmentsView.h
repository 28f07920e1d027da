#pragma once

// What the Documents screen's controller says to its frame.

#include "screens/files/documents/AttachmentRow.h"

#include <vector>

class TPopupHost;

class IAttachmentsView {
public:
    virtual ~IAttachmentsView() = default;

    // Gives the list the document rows' look.
    virtual void SetUpList() = 0;
    // Replaces every row, in order, with nothing selected.
    virtual void ShowDocuments(const std::vector<TAttachmentRow>& rows) = 0;
    virtual void ShowDocumentCount(const TAttachmentCount& count) = 0;
    // Sets the search box's text without reporting it back as a change.
    virtual void SetSearchText(const QString& text) = 0;
    // Opens the popup over the screen.
    virtual void PresentPopup(TPopupHost& popup) = 0;
};
