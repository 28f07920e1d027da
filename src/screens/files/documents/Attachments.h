#pragma once

// The Documents screen's frame: the title bar with the back button, the
// search header with the counts, the message shown instead of an empty list
// and the list of documents. It forwards taps and typing to its controller
// and decides nothing. It owns its controller.

#include "screens/files/documents/ControllerAttachments.h"

#include <QWidget>
#include <memory>

class QLabel;
class TNavigationHeader;
class TQXListView;
class TSearchHeader;

class TAttachments : public QWidget, public IAttachmentsView {
public:
    explicit TAttachments(TScreenContext context, QWidget* parent = nullptr);
    ~TAttachments() override;

    TControllerAttachments& Controller() const { return *m_controller; }

    void SetUpList() override;
    void ShowDocuments(const std::vector<TAttachmentRow>& rows) override;
    void ShowDocumentCount(const TAttachmentCount& count) override;
    void SetSearchText(const QString& text) override;
    void PresentPopup(TPopupHost& popup) override;

    TNavigationHeader* NavigationHeader1;
    TSearchHeader* TSearchHeader1;
    QLabel* lblNoSchedules;
    TQXListView* QXListView1;

private:
    std::unique_ptr<TControllerAttachments> m_controller;
};
