/*
 * Shows a picture in a row, held either as an owned copy or as a pointer to a picture kept
 * elsewhere. GetDrawRects turns the picture, the optional source rectangle, the scaling mode and
 * LocalRect into a source and a destination, and Render draws just that pair. The layout step must
 * therefore have set LocalRect before painting. The setters only store values and ask for a
 * repaint.
 */
#include "components/listview/items/ListItemImage.h"

#include <QPainter>

void TQXListItemImage::SetBitmap(const QImage* value)
{
    if (m_ownsBitmap) {
        m_hasStatic = value != nullptr;
        m_staticBitmap = value ? *value : QImage();
    } else {
        // Only the pointer is kept, so the caller's picture must outlive its use here or be
        // replaced first.
        m_referBitmap = value;
    }
    Invalidate();
}

void TQXListItemImage::SetOwnsBitmap(bool value)
{
    if (m_ownsBitmap == value)
        return;
    if (value) {
        // The referenced picture becomes an owned copy.
        m_hasStatic = m_referBitmap != nullptr;
        // After an earlier switch to reference mode the pointer may be this very member; the
        // assignment then leaves the picture unchanged.
        m_staticBitmap = m_referBitmap ? *m_referBitmap : QImage();
        m_referBitmap = nullptr;
    } else {
        // An owned picture cannot be referred to once dropped: it stays here, shown by reference.
        m_referBitmap = m_hasStatic ? &m_staticBitmap : nullptr;
    }
    m_ownsBitmap = value;
}

void TQXListItemImage::SetSrcRect(const QRectF& value)
{
    if (m_srcRect != value) {
        m_srcRect = value;
        Invalidate();
    }
}

void TQXListItemImage::SetScalingMode(TQXImageScalingMode value)
{
    if (m_scalingMode != value) {
        m_scalingMode = value;
        Invalidate();
    }
}

void TQXListItemImage::CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates)
{
    // Only the left edge moves, so the picture's area gets narrower while its right edge stays: an
    // offset of 40 at progress 0.5 takes 20 from the width.
    QRectF dest = destRect;
    if (IQXListViewController* controller = Controller();
        controller && drawStates.testFlag(TQXListItemDrawState::EditMode))
        dest.setLeft(dest.left() + controller->GetItemEditOffset(Owner()) * controller->GetEditModeTransitionAlpha());
    TQXListItemObject::CalculateLocalRect(dest, sceneScale, drawStates);
}

// Returns false, with both rectangles untouched, when there is no picture to draw.
bool TQXListItemImage::GetDrawRects(QRectF& source, QRectF& destination) const
{
    const QImage* bitmap = Bitmap();
    if (!bitmap || bitmap->isNull())
        return false;
    double srcLeft = 0, srcRight = bitmap->width(), srcTop = 0, srcBottom = bitmap->height();
    // Each axis is decided separately: a source rectangle less than 1 wide counts as unset and the
    // full picture width is used, while its height may still apply.
    if (m_srcRect.right() - m_srcRect.left() >= 1) {
        srcLeft = m_srcRect.left();
        srcRight = m_srcRect.right();
    }
    if (m_srcRect.bottom() - m_srcRect.top() >= 1) {
        srcTop = m_srcRect.top();
        srcBottom = m_srcRect.bottom();
    }
    const double srcWidth = srcRight - srcLeft;
    const double srcHeight = srcBottom - srcTop;
    const QRectF& local = LocalRect;

    auto centre = [&](double width, double height) {
        return QRectF(local.left() + (local.width() - width) / 2, local.top() + (local.height() - height) / 2, width,
                      height);
    };

    switch (m_scalingMode) {
    case TQXImageScalingMode::StretchWithAspect: {
        const double sx = srcWidth != 0 ? local.width() / srcWidth : 1;
        const double sy = srcHeight != 0 ? local.height() / srcHeight : 1;
        // The smaller factor makes both sides fit: 200 x 100 in a 50 x 50 rectangle gives 0.25 and
        // 0.5, so the picture is drawn 50 x 25 with 12.5 free above and below. Small pictures are
        // enlarged in the same way.
        const double s = std::min(sx, sy);
        destination = centre(srcWidth * s, srcHeight * s);
        break;
    }
    case TQXImageScalingMode::Original: {
        double destWidth = srcWidth;
        double destHeight = srcHeight;
        // A picture larger than the rectangle is cut at its edge, not scaled.
        if (destWidth > local.width() && destWidth > 0) {
            const double overhang = destWidth - local.width();
            // The left part is kept: a source 100 wide in a rectangle 60 wide overhangs by 40, so
            // srcRight moves to srcLeft + 60 and the scale stays 1.
            srcRight = srcLeft + srcWidth * (1 - overhang / destWidth);
            destWidth = local.width();
        }
        if (destHeight > local.height() && destHeight > 0) {
            const double overhang = destHeight - local.height();
            srcBottom = srcTop + srcHeight * (1 - overhang / destHeight);
            destHeight = local.height();
        }
        destination = centre(destWidth, destHeight);
        break;
    }
    case TQXImageScalingMode::Stretch: destination = local; break;
    }
    source = QRectF(QPointF(srcLeft, srcTop), QPointF(srcRight, srcBottom));
    return true;
}

void TQXListItemImage::Render(QPainter& canvas, int, TQXListItemDrawStates, int subPassNo)
{
    QRectF source, destination;
    if (subPassNo != 0 || !GetDrawRects(source, destination))
        return;
    canvas.save();
    // Multiplied into the painter's opacity, so a fade already set on the canvas still counts;
    // restore then brings back the old opacity and render hints.
    canvas.setOpacity(canvas.opacity() * GetAbsoluteOpacity());
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.drawImage(destination, *Bitmap(), source);
    canvas.restore();
}
