#pragma once

// The item info popup: the generated editor of one area item, its text
// notes, and behind "Replace" the list of replacement options. Done (or a
// tap on the cover; there is no Cancel) saves the notes, runs the item's
// on-close expressions, records its history and, when the edit changed the
// item's content hash, carries the edit to the item's copies: by itself to
// the copies in the popup's areas, after asking to copies elsewhere. A
// duplicate of another item of the area keeps it open. Choosing a
// replacement records an exchange of the item in its own area through the
// opener's measures engine, as the first step of a Done, and closes the
// popup; a Done whose save fails gives the engine back what it held.
//
// The opener fills the data object, sets OnClose, presents it and frees it on
// a later tick; when Present raises ("Item info: item not found",
// "Exception in CreateView: ..."), the cover is hidden and the opener frees
// the popup at once.

#include "platform/rtti/FieldValues.h"
#include "screens/inventory/models/InventoryViewModels.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class IInventoryScreenApplication;
class TAreaItemNoteHelper;
class TAreaItemTextNote;
class TDecodedItemSummaries;
class TDefaultViewController;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TSubViewFrmItemInfo;
class TViewModelAddItems;
struct Measure;

// The places a chosen replacement changes: the item's hash in these areas.
struct TItemInfoReplacementPlaces {
    QString itemHash;
    QStringList occurenceAreas; // CompareID GUID texts
};

class TSubControllerItemInfo : public TPopupHost {
public:
    static inline const QString kItemNotFoundText = QStringLiteral("Item info: item not found");
    static inline const QString kCreateViewErrorPrefix = QStringLiteral("Exception in CreateView: ");
    static inline const QString kTitlePrefix = QStringLiteral("Item info for ");
    static inline const QString kDuplicateText = QStringLiteral(
        "An item with the same name already exists in the area.\r\nPlease change the name of this item.");
    static inline const QString kAllAreasQuestion = QStringLiteral("Do you want to make this change in all areas?");
    static inline const QString kCatalogItemNotLoadedText = QStringLiteral("The catalog item could not be loaded.");
    static inline const QString kAddNoteCaption = QStringLiteral("Add Note");
    static inline const QString kSaveNoteCaption = QStringLiteral("Done");
    static inline const QString kNewNoteText = QStringLiteral("New Note");
    // The catalog rows the replacement list shows at most.
    static constexpr int kCatalogRows = 200;

    TSubControllerItemInfo(TScreenContext context, IInventoryScreenApplication& inventory);
    ~TSubControllerItemInfo() override;

    TSubControllerItemInfoDTO& dto() { return *m_dto; }
    TSubViewFrmItemInfo* View() const { return m_view; }
    TIBF_AreaItem* areaItemObject() const { return m_areaItemObject; }
    const std::vector<TIBF_AreaItem*>& affectedItems() const { return m_affectedItems; }
    const QString& originalHash() const { return m_originalHash; }
    const QString& aiClassName() const { return m_aiClassName; }
    TDefaultViewController* generatedViewController() const { return m_generatedViewController.get(); }
    TViewModelAddItems& vmAddItem() const { return *m_vmAddItem; }

    // "Add Note" starts a note; while it reads "Done" it saves the note.
    void DoAddNoteClick();
    // Shows the replacement list for the item and rebuilds it after every edit.
    void ShowRecommendations();
    // Refills the list from the options and the catalog with the search text.
    void FillList();
    // A button of a list row; only "ButtonMiddleRight" (Replace) acts.
    void DoItemsButtonClick(int row, const QString& buttonName);

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;
    // No button cancels: a close, a stop or a data file kept aside does. The
    // editors write into the item as typed, so it gets back what it held
    // when the popup opened: what follows (a leave that saves) stores none
    // of the typed values without what Done does with them.
    void DoCancel() override;

private:
    TIBF_File* CurrentFile() const;
    // Steps of Present after the frame is up.
    void PresentItem();
    void FindItem();
    void CreateGeneratedView();
    // Notes.
    void ShowNotes();
    void StartNote();
    void SaveNote();
    bool IsWritingNote() const;
    // Done.
    // Whether the file takes the typed count in the item, in its copies when
    // the edit carries over to them, and in the targets a replacement adds in
    // places (the item's count in each); says why not.
    bool CountTaken(const TItemInfoReplacementPlaces* places = nullptr);
    void AskForAllAreas();
    void ApplyToAffectedItems();
    bool HasDuplicateInArea() const;
    void CloseEditor();
    // Replacement options.
    void BuildOptions(const QString& hash);
    void OnEditorChanged();
    bool EntryForRow(int row, TSCRecommendedItem& entry);
    // False when nothing could be written (the catalog item did not load).
    bool ApplyReplacement(const TSCRecommendedItem& entry, const TItemInfoReplacementPlaces& places);
    void ExchangeInto(Measure* measure, const QString& itemJSON, const TSCRecommendedItem& entry,
                      const TItemInfoReplacementPlaces& places);
    void WriteOccurences(const QString& transformationID, const QString& measureID, const TSCRecommendedItem& entry,
                         const TItemInfoReplacementPlaces& places, bool withCosts);
    int ItemCountInArea(const QString& hash, const QString& areaID) const;

    TScreenContext m_context;
    IInventoryScreenApplication& m_inventory;
    std::unique_ptr<TSubControllerItemInfoDTO> m_dto;
    TSubViewFrmItemInfo* m_view = nullptr;
    std::unique_ptr<TDefaultViewController> m_generatedViewController;
    TIBF_AreaItem* m_areaItemObject = nullptr;
    qern::rtti::TFieldValues m_itemAsFound;
    qint64 m_unitsAsFound = 1;
    std::vector<TIBF_AreaItem*> m_affectedItems;
    QString m_originalHash;
    std::unique_ptr<TViewModelAddItems> m_vmAddItem;
    QString m_aiClassName;
    // The measures' item texts do not change while the popup is open: each is read once.
    std::unique_ptr<TDecodedItemSummaries> m_itemSummaries;
    std::unique_ptr<TAreaItemNoteHelper> m_noteHelper;
    std::vector<TAreaItemTextNote*> m_textNotes; // owned by the note helper
    bool m_presentFailed = false;
    // The replacement chosen, for the Done it starts.
    struct TChosenReplacement {
        TSCRecommendedItem entry;
        TItemInfoReplacementPlaces places;
    };
    std::optional<TChosenReplacement> m_chosenReplacement;
};
