/*
 * Computes a pop-over's bounds and callout in PlacePopOver, which touches no widget, and applies
 * them to the application's panel in PositionPopOver. Without findBestPosition the panel simply
 * starts at the target; otherwise one axis picks the side and the other is centred, then shifted
 * towards the target.
 */
#include "shell/window/PopOverPlacement.h"

#include "shell/app/QXApplication.h"
#include "shell/window/CalloutPanel.h"

#include <QWidget>
#include <cmath>

TPopOverPlacement PlacePopOver(const TPopOverInfo& info, QPointF target, QSizeF form)
{
    const double FW = form.width();
    const double FH = form.height();
    double W = info.size.width();
    double H = info.size.height();
    TPopOverPlacement p;
    if (!info.findBestPosition) {
        p.calloutLength = info.hideCallout ? 0 : 11;
        p.calloutPosition = info.calloutPosition;
        p.bounds = QRectF(target, QSizeF(W, H));
        return p;
    }
    double X = 0;
    double Y = 0;
    if (!info.findBestPositionDirectionLeftRight) {
        p.calloutLength = 11;
        // H cancels out, so the choice is whether the target lies in the lower half of the form.
        // The callout sits on the panel's side that faces the target, hence Bottom for a panel
        // above it.
        if (target.y() - H > FH - (target.y() + H)) {
            Y = target.y() - H - p.calloutLength;
            if (Y < 0)
                Y = 20;
            p.calloutPosition = TCalloutPosition::Bottom;
        } else {
            Y = target.y();
            if (target.y() + H > FH)
                Y = FH - H - 20;
            p.calloutPosition = TCalloutPosition::Top;
        }
        // The bounds include the callout, so H grows only after the side and Y have been settled
        // with the bare height.
        H += p.calloutLength;
        X = FW / 2 - W / 2;
        if (X > target.x()) {
            X = target.x() - 20;
            if (X <= 0)
                X = 0;
        }
        // In a form 800 wide with W = 200, a target at x = 700 is past the centred panel's right
        // edge of 500, so X becomes 520. The offset is then 700 - 720 + 11.5 = -8.5, counted from
        // the right end.
        if (target.x() > X + W)
            X = target.x() - W + 20;
        p.calloutOffset
            = target.x() > FW / 2 ? target.x() - (X + W) + kCalloutWidth / 2 : target.x() - X - kCalloutWidth / 2;
    } else {
        // As above, W cancels out: a target in the right half puts the panel on its left.
        if (target.x() - W > FW - (target.x() + W)) {
            X = target.x() - W - p.calloutLength;
            p.calloutPosition = TCalloutPosition::Right;
        } else {
            X = target.x();
            p.calloutPosition = TCalloutPosition::Left;
        }
        W += p.calloutLength;
        Y = FH / 2 - H / 2;
        if (Y > target.y()) {
            Y = target.y() - 20;
            if (Y <= 0)
                Y = 0;
        }
        if (target.y() > Y + H)
            Y = target.y() - H + 20;
        // Measured as above and below, so that the callout's middle is at the
        // target's height on either side.
        p.calloutOffset
            = FH / 2 > target.y() ? target.y() - (Y + H) + kCalloutWidth / 2 : target.y() - Y - kCalloutWidth / 2;
    }
    p.bounds = QRectF(X, Y, W, H);
    return p;
}

void PositionPopOver(const TPopOverInfo& info, QPointF target)
{
    TQXApplication* app = QXApplication();
    QWidget* panel = app ? app->popover : nullptr;
    if (!panel)
        return;
    // The target and the bounds are in the coordinates of the panel's window, whose size is the
    // form.
    const QWidget* form = panel->window();
    const TPopOverPlacement p = PlacePopOver(info, target, form->size());
    panel->setGeometry(p.bounds.toRect());
    if (auto* callout = qobject_cast<TCalloutPanel*>(panel))
        callout->SetCallout(p.calloutPosition, p.calloutLength, p.calloutOffset);
    panel->setProperty("calloutLength", p.calloutLength);
    panel->setProperty("calloutOffset", p.calloutOffset);
    panel->setProperty("calloutPosition", int(p.calloutPosition));
}
