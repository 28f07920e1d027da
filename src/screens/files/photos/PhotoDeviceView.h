#pragma once

// What the photo device screen's controller says to its frame.

#include <QImage>

class IPhotoDeviceView {
public:
    virtual ~IPhotoDeviceView() = default;

    virtual void InitializeToolHeader() = 0;
    // The picture filling the screen; a null image empties it.
    virtual void ShowPicture(const QImage& picture) = 0;
    virtual QImage Picture() const = 0;
};
