#pragma once

#include "model/ApplicationContext.h"

#include <QStringList>
#include <atomic>

// A settable stand-in for the application singleton. Installs itself on
// construction and uninstalls on destruction.
class FakeApplicationContext : public IApplicationContext {
public:
    FakeApplicationContext();
    ~FakeApplicationContext() override;

    TIBF_File* CurrentFile() const override { return currentFile; }
    std::optional<TEnumFileType> CurrentFileType() const override { return currentFileType; }
    bool isSynchronizing() const override { return synchronizing; }
    bool isDeserializing() const override { return deserializing.load() > 0; }
    void BeginDeserializing() override { ++deserializing; }
    void EndDeserializing() override { --deserializing; }
    TQXSettings* Settings() const override { return settings; }
    void MarkCurrentFileAsChanged() override;
    QString GetUserID() const override { return userID; }
    QString GetUserFullname() const override { return userFullname; }
    int GetLastFileStageID() const override { return lastFileStageID; }
    void UpdateHash(TBOBaseObject* object, bool forceChanged, bool updateFileState) override;
    const TProgramsLookupTables& programsLookupTables() const override { return lookupTables; }
    TFundingSources* programFundingSources(const QUuid& programId) const override
    {
        return fundingSources.value(programId, nullptr);
    }
    void ShowMessage(const QString& text) override { messages << text; }
    TAreaItemPermissions* Permissions() const override { return permissions; }
    // Over the installed database: the settings and anchor rows as the
    // start-up object keeps them.
    void ReloadSettings() override;
    void CheckAnchorObject() override;
    TIBF_UserExtension* AnchorObject() const override { return anchor; }
    void SaveAnchor() override;
    void RehashFiles() override { ++rehashFilesCalls; }

    TIBF_File* currentFile = nullptr;
    std::optional<TEnumFileType> currentFileType; // set together with currentFile
    bool synchronizing = false;
    std::atomic<int> deserializing{0};
    TQXSettings* settings = nullptr;
    QString userID;
    QString userFullname;
    int lastFileStageID = 0;
    TProgramsLookupTables lookupTables;
    QHash<QUuid, TFundingSources*> fundingSources;
    TAreaItemPermissions* permissions = nullptr;

    // What the fake saw.
    int markedChanged = 0;
    int updateHashCalls = 0;
    // When set, UpdateHash computes the object's content hash as the application's does.
    bool hashOnUpdate = false;
    QStringList messages; // ShowMessage texts in order
    int rehashFilesCalls = 0;
    int saveAnchorCalls = 0;
    QString saveAnchorError; // SaveAnchor raises it (after counting) while set
    TIBF_UserExtension* anchor = nullptr;

private:
    IApplicationContext* m_previous;

public:
    double DefaultInstallationCostMargin() const override { return defaultInstallationCostMargin; }
    double DefaultItemCostMargin() const override { return defaultItemCostMargin; }
    double DefaultLifetimeYears() const override { return defaultLifetimeYears; }
    std::shared_ptr<TMeasures> programMeasures(const QUuid& programId) const override
    {
        return measures.value(programId);
    }

    double defaultInstallationCostMargin = 10.0;
    double defaultItemCostMargin = 10.0;
    double defaultLifetimeYears = 5.0;
    QHash<QUuid, std::shared_ptr<TMeasures>> measures;
};
