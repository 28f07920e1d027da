#pragma once

// The material list popup (opened by the file overview): the materials the
// file's current configuration stage lists for the installation, to tick off
// and to record lost quantities with a reason. Done stores the ticks in the
// file's local state (made when the file has none) when a tick differs from
// what was shown, and the lost materials in the file's history stage of its
// last stage id when a lost cell does, then saves the anchor; an untouched
// Done writes nothing. A lost quantity that is no number is named in a
// message and nothing is saved. There is no Cancel, and the cover ignores
// taps.

#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QString>
#include <memory>
#include <vector>

class JSONModel_FileConfigItems;
class JSONModel_FileHistoryItems;
class JSONModel_LostMaterials;
class TIBF_File;
class TMaterialCheckStates;
class TSubViewMaterialList;

struct TSubControllerMaterialListDTO {
    TIBF_File* currentFile = nullptr; // not owned
};

class TSubControllerMaterialList : public TPopupHost {
public:
    static inline const QString kTitle = QStringLiteral("Material List for %1");
    static inline const QString kNoMaterialsText
        = QStringLiteral("No materials to show: this file's installation lists no additional materials.");
    static inline const QString kNotANumberText
        = QStringLiteral("The value for Lost Qty is not a valid number. Valid numbers are for example \"1\", \"1.7\". "
                         "Please correct the number for ");

    explicit TSubControllerMaterialList(TScreenContext context);
    ~TSubControllerMaterialList() override;

    TSubControllerMaterialListDTO& dto() { return *m_dto; }
    TSubViewMaterialList* View() const { return m_view; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    TIBF_File& File() const;
    void ReadDocuments();
    void FillGrid();

    TScreenContext m_context;
    std::unique_ptr<TSubControllerMaterialListDTO> m_dto;
    TSubViewMaterialList* m_view = nullptr;
    std::unique_ptr<JSONModel_FileHistoryItems> m_fileHistoryItems;
    std::unique_ptr<JSONModel_FileConfigItems> m_fileConfigItems;
    std::unique_ptr<TMaterialCheckStates> m_checkStates;
    JSONModel_LostMaterials* m_lostMaterials = nullptr; // owned by the history stage
    // Each row's tick and lost cells as the grid showed them on opening.
    struct TShownRow {
        bool checked = false;
        QString lostQty;
        QString lostReason;
    };
    std::vector<TShownRow> m_shownRows;
    int m_stageID = 0;
};
