#pragma once

#include <QObject>

// No camera or photo-library service is offered on this platform.
class TImageManagerFactory {
public:
    static QObject* GetPhotoManger() { return nullptr; }
    static QObject* GetPhotoLibraryManger() { return nullptr; }
};
