#pragma once

// What the proposals screen needs of the embedded browser of its report page.

#include <QString>

class IReportBrowser {
public:
    virtual ~IReportBrowser() = default;

    // Loads the local HTML file at path and runs its scripts.
    virtual void LoadFile(const QString& path) = 0;
    // Stops loading.
    virtual void Stop() = 0;
    virtual void SetVisible(bool visible) = 0;
};
