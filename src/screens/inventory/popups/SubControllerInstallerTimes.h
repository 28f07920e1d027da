#pragma once

// The installer times popup (opened when an item is marked installed on a
// file that records installer times): one row per installer with the hours
// and the minutes spent on the item, kept as time records in the item's
// history stage of the last stage id. In installer mode a first opening
// lists the signed-in user and then every configured installer; later
// openings append only installers configured since. Done reads every cell
// with '.' as decimal point; a cell that is no number is named in a message,
// the popup stays open and nothing is saved. There is no Cancel, and the
// cover ignores taps.

#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>

class JSONModel_AreaItemHistoryItems;
class JSONModel_AreaItemHistoryStage;
class JSONModel_FileConfigItems;
class JSONModel_InstallerIDs;
class JSONModel_TimeRecord;
class TIBF_AreaItem;
class TIBF_File;
class TSubViewInstallerTimes;

struct TSubControllerInstallerTimesDTO {
    TIBF_File* currentFile = nullptr; // not owned
    TIBF_AreaItem* currentAreaItem = nullptr; // not owned
};

class TSubControllerInstallerTimes : public TPopupHost {
public:
    static inline const QString kTitle = QStringLiteral("Installer Times for %1 @ %2");
    static inline const QString kCallbackTitle = QStringLiteral("Callback Installer Times for %1 @ %2");
    static inline const QString kUnknownInstaller = QStringLiteral("Unknown Installer");
    static inline const QString kInvalidTimeText
        = QStringLiteral("The value %1 does not contain a valid time.\r\nValid times look like 1.5 (one hour and 30 "
                         "minutes) or 0.20 (12 minutes).");
    static inline const QString kInvalidMinutesText
        = QStringLiteral("The value %1 does not contain valid minutes.\r\nValid minutes look like 30 (30 minutes).");

    explicit TSubControllerInstallerTimes(TScreenContext context);
    ~TSubControllerInstallerTimes() override;

    TSubControllerInstallerTimesDTO& dto() { return *m_dto; }
    TSubViewInstallerTimes* View() const { return m_view; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    void ReadDocuments();
    bool IsInstallerMode() const;
    void EnsureRecordFor(const QString& userID);
    QString InstallerName(const JSONModel_TimeRecord& record) const;
    // The cell as a number into value, stamping the record's date when it changes.
    bool ReadCell(int row, int column, const QString& failureText, double& value, JSONModel_TimeRecord& record);

    TScreenContext m_context;
    std::unique_ptr<TSubControllerInstallerTimesDTO> m_dto;
    TSubViewInstallerTimes* m_view = nullptr;
    std::unique_ptr<JSONModel_FileConfigItems> m_fileConfigItems;
    std::unique_ptr<JSONModel_AreaItemHistoryItems> m_aiHistory;
    JSONModel_AreaItemHistoryStage* m_aiStage = nullptr; // owned by m_aiHistory
    const JSONModel_InstallerIDs* m_installerIDs = nullptr; // owned by m_fileConfigItems
    bool m_isCallbackFileNoTransformations = false;
    bool m_isTransformationFile = false;
    bool m_isForceInstallerMode = false;
};
