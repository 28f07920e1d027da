/*
 * Gives each operation of the interface an inline body, so a derived class compiles with only the
 * overrides it needs. The object holds no state: a value passed to a setter is dropped, and the
 * matching getter goes on giving its fixed answer. Pointers come back null, counts zero and flags
 * false, while the service password and the note target return real constants.
 */
#pragma once

// The file screens' application interface with nothing behind it: every
// operation does nothing and every question gets an empty answer. A benchmark
// derives from it and overrides only what its screen really uses.

#include "screens/files/FileScreenApplication.h"
#include "shell/app/QXApplication.h"

#include <QImage>
#include <QStringList>

class TNullFileScreenApplication : public IFileScreenApplication {
public:
    void SetSynchronizing(bool) override { }
    bool PauseCatalogLoader() override { return false; }
    void ResumeCatalogLoader() override { }
    void StopCatalogLoader() override { }
    // Null stands for no device graph at all, so a benchmark whose screen walks the files must
    // override this.
    TIBF_UserExtension* LoadAnchor() override { return nullptr; }
    void RemoveFile(TIBF_File*) override { }
    qint64 GetAreaCount(TIBF_File*) const override { return 0; }
    qint64 GetAreaItemCount(TIBF_File*) const override { return 0; }
    void OpenAddressInMaps(const TIBF_ClientInfo&) override { }
    QString ServicePassword() const override { return kDefaultServicePassword; }
    // Stays FileTarget even after SetCurrentNoteTarget, which ignores its argument; a benchmark
    // that switches targets has to override both.
    TNoteTarget CurrentNoteTarget() const override { return TNoteTarget::FileTarget; }
    void RefreshAnchor() override { }
    void InitializeClassMappings() override { }
    void SetListViewStartup(const TListViewStartup&) override { }
    QString CurrentMeasureJSON() const override { return {}; }
    bool CurrentMeasureJSONIsTemplate() const override { return false; }
    void CenterPopOver(const TPopOverInfo&) override { }
    TIBF_OperatingSchedule* CurrentOperatingSchedule() const override { return nullptr; }
    void SetCurrentOperatingSchedule(TIBF_OperatingSchedule*) override { }
    TIBF_Utility* CurrentUtility() const override { return nullptr; }
    TIBF_TieredCost* CurrentTieredCost() const override { return nullptr; }
    void SetCurrentPhoto(const QImage&) override { }
    QStringList ProgramFundingSources(const QUuid&) const override { return {}; }
    bool IsCurrentFileReadOnly() const override { return false; }
    void SetCurrentNoteTarget(TNoteTarget) override { }
};
