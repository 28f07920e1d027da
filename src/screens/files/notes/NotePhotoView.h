#pragma once

// A picture shown whole, centred and scaled down to fit (never up), on the
// panel's own background; empty when it has no picture.

#include <QImage>
#include <QWidget>

class TNotePhotoView : public QWidget {
public:
    explicit TNotePhotoView(QWidget* parent);

    void SetImage(const QImage& image);
    const QImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
