#pragma once

// The area info popup: edits one area of the current file, or creates a new
// one, with its name (unique among the file's areas not deleted, compared
// exactly), type, dimensions and default operating schedule. When an area's
// default schedule changes it asks whether the items still on the old
// schedule follow. Done
// writes straight into the entities and saves the anchor; Cancel and a tap on
// the cover write nothing. The opener fills the data object, sets OnClose,
// presents it and frees it on a later tick.

#include "platform/rtti/Types.h"
#include "screens/inventory/popups/AreaInfoResult.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QString>
#include <memory>

class TIBF_Area;
class TIBF_File;
class TSubViewFrmLVAreaInfo;

struct TSubControllerLVAreaInfoDTO {
    // The area to edit, or null for a new one; after Done on a new area, the area made.
    TIBF_Area* area = nullptr;
    // The proposed name of a new area (read only when area is null).
    QString areaName;
};

class TSubControllerLVAreaInfo : public TPopupHost, public IAreaInfoResult {
public:
    static inline const QString kAreaTypeValueList = QStringLiteral("IBF_AreaType");
    static inline const QString kNotUniqueText
        = QStringLiteral("The Area name is not unique. Please enter a different name.");
    static inline const QString kScheduleChangedText = QStringLiteral(
        "The default operating schedule has changed from \r\n%1 (%2)\r\nto\r\n%3 (%4)\r\n\r\n"
        "Do you want to apply this change to all items in this Area that used the old operating schedule?");

    explicit TSubControllerLVAreaInfo(TScreenContext context);
    ~TSubControllerLVAreaInfo() override;

    TSubControllerLVAreaInfoDTO& dto() { return *m_dto; }
    TSubViewFrmLVAreaInfo* View() const { return m_view; }
    TIBF_Area* AreaInfoResultArea() const override { return m_dto->area; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    bool DoDone() override;

private:
    TIBF_File* CurrentFile() const;
    void FillAreaTypes(TIBF_File* file);
    void ShowArea(TIBF_File* file);
    bool IsNameUnique(TIBF_File* file, const QString& name) const;
    TIBF_Area* CreateArea(TIBF_File* file);
    void ModifyArea(TIBF_Area* area);

    TScreenContext m_context;
    std::unique_ptr<TSubControllerLVAreaInfoDTO> m_dto;
    TSubViewFrmLVAreaInfo* m_view = nullptr;
    QString m_oldOperatingScheduleName;
    Nullable<double> m_oldOperatingScheduleValue;
};
