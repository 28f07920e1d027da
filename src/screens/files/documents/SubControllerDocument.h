#pragma once

// The popup in which the assessor looks at a signable document page by page
// and signs it with the pen. Pages are photo files in the photos folder or
// Base64 images held in the document. From the document and the open file's
// list of documents the popup decides whether the document can be signed,
// whether it is new and whether its name is taken; Done (or Copy) and
// Overwrite write the file's list back and save, Cancel writes no list.
//
// A page drawn on is written to its file when the user turns the page. A page
// that came from the server ("portal://") is written under a new name and its
// entry becomes "mobile://" + that name, so the upload sends it as a new
// photo. A Base64 document is turned into photo pages when a page is saved.

#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QIODevice;
class TSignableDocument;
class TSignableDocuments;
class TSubViewFrmDocument;

// What the opener gives the popup.
struct TSubControllerTextDocumentDTO {
    TSignableDocument* document = nullptr; // the document shown; the caller's unless taken (TakeDocument)
    bool isUnique = false; // computed by Present
    bool isNewDocument = false; // set by the caller
    bool isCopy = false; // kept for callers; the popup does not read them
    bool isOverwrite = false;
};

class TSubControllerDocument : public TPopupHost {
public:
    static constexpr int kPenThickness = 2;
    // Pages larger than this (decoded) are not opened.
    static constexpr int kPageAllocationLimitMB = 256;

    explicit TSubControllerDocument(TScreenContext context);
    ~TSubControllerDocument() override;

    TSubControllerTextDocumentDTO& dto() { return *m_dto; }
    // Shows a document that lives nowhere else (one the report page sent):
    // the popup keeps it for as long as the popup lives.
    void TakeDocument(std::unique_ptr<TSignableDocument> document);
    TSubViewFrmDocument* View() const { return m_view; }
    int CurrentPageIndex() const { return m_currentPageIndex; }
    // The file's list as read by Present.
    const TSignableDocuments& CurrentDocuments() const { return *m_currentDocuments; }

    // The frame's buttons and the cover end here.
    void DoneClick();
    void OverwriteClick();
    void CancelClick();
    void FirstPageClick();
    void PreviousPageClick();
    void NextPageClick();
    void LastPageClick();
    void PenToolClick();
    void MoveToolClick();

    // The first "name {n)" (n = 1, 2, ...) that no listed document has.
    QString MakeUniqueName(const QString& name) const;

    // The page shown for a missing or refused page.
    static QImage MissingPagePlaceholder();

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    TSignableDocument& Document() const;
    int PageCount() const;
    // Loads the current page into the paint box; the page's pixel size.
    QSize LoadPage();
    // Writes the current page with its strokes; marks the document signed
    // when something was drawn.
    void SavePage();
    void StorePagesAsPhotos();
    void GotoPage(int index);
    void UpdatePageLabel();
    void UpdateToolButtons();
    void StoreDocuments();

    TScreenContext m_context;
    std::unique_ptr<TSignableDocument> m_ownDocument; // see TakeDocument
    std::unique_ptr<TSubControllerTextDocumentDTO> m_dto;
    std::unique_ptr<TSignableDocuments> m_currentDocuments;
    TSubViewFrmDocument* m_view = nullptr;
    int m_currentPageIndex = 0;
    bool m_overwrite = false; // the running Done came from Overwrite
    // Why the page shown cannot be saved (a refused name, a page too large
    // or unreadable); empty when it can.
    QString m_pageRefusal;
};
