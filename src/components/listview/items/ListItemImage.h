#pragma once

// A row's picture. It either owns its bitmap or shows one by reference (a
// row's own bitmap or a screen's), never freeing a referenced one.

#include "components/listview/items/ListItemObject.h"

#include <QImage>

class TQXListItemImage : public TQXListItemObject {
public:
    using TQXListItemObject::TQXListItemObject;

    // The shown bitmap: the owned one when OwnsBitmap, else the referenced one.
    const QImage* Bitmap() const { return m_ownsBitmap ? (m_hasStatic ? &m_staticBitmap : nullptr) : m_referBitmap; }
    // Owning: keeps a copy (implicitly shared) of the value; referring: keeps the pointer.
    void SetBitmap(const QImage* value);
    bool OwnsBitmap() const { return m_ownsBitmap; }
    void SetOwnsBitmap(bool value);
    QRectF SrcRect() const { return m_srcRect; }
    void SetSrcRect(const QRectF& value);
    TQXImageScalingMode ScalingMode() const { return m_scalingMode; }
    void SetScalingMode(TQXImageScalingMode value);

    // Where the picture goes and which part of it (source) for the current LocalRect.
    bool GetDrawRects(QRectF& source, QRectF& destination) const;

    void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) override;
    void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates) override;

private:
    QImage m_staticBitmap;
    bool m_hasStatic = false;
    const QImage* m_referBitmap = nullptr;
    QRectF m_srcRect;
    bool m_ownsBitmap = false;
    TQXImageScalingMode m_scalingMode = TQXImageScalingMode::StretchWithAspect;
};
