#pragma once

// A photo or camera frame shown whole, centred and scaled to fit (never up),
// on a dark grey ground; only the ground when it has no picture.

#include <QImage>
#include <QWidget>

class TPhotoPreview : public QWidget {
public:
    explicit TPhotoPreview(QWidget* parent);

    void SetImage(const QImage& image);
    const QImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
