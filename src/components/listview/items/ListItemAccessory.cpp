/*
 * Draws the glyph from the shared style resources, which hold a normal and a selected picture for
 * each accessory type. In edit mode the layout step shifts the glyph sideways and Render fades it,
 * both following the transition progress kept by the controller. Without a controller the glyph
 * keeps its place and its opacity.
 */
#include "components/listview/items/ListItemAccessory.h"

#include "components/listview/ListItemStyleResources.h"

#include <algorithm>

void TQXListItemAccessory::SetAccessoryType(TQXAccessoryType value)
{
    if (m_accessoryType != value) {
        m_accessoryType = value;
        Invalidate();
    }
}

void TQXListItemAccessory::CalculateLocalRect(const QRectF& destRect, double sceneScale,
                                              TQXListItemDrawStates drawStates)
{
    QRectF dest = destRect;
    if (IQXListViewController* controller = Controller();
        controller && drawStates.testFlag(TQXListItemDrawState::EditMode))
        dest.translate(controller->GetItemEditOffset(Owner()) * controller->GetEditModeTransitionAlpha(), 0);
    TQXListItemObject::CalculateLocalRect(dest, sceneScale, drawStates);
}

void TQXListItemAccessory::Render(QPainter& canvas, int, TQXListItemDrawStates drawStates, int subPassNo)
{
    if (subPassNo != 0 || drawStates.testFlag(TQXListItemDrawState::Deleting))
        return;
    double opacity = GetAbsoluteOpacity();
    IQXListViewController* controller = Controller();
    // The accessory fades out over the first half of the edit-mode transition.
    if (controller && drawStates.testFlag(TQXListItemDrawState::EditMode))
        opacity *= std::max(1 - 2 * controller->GetEditModeTransitionAlpha(), 0.0);
    // At transition progress 0.25 half of the opacity is left; from 0.5 on it is 0 and the draw
    // ends here.
    if (opacity < 1.0 / 255)
        return;
    const TQXListItemStyleResources* resources = GetStyleResources();
    if (!resources)
        return;
    // The enum value is the index, so the array must follow the order of the accessory types.
    const auto& images = resources->AccessoryImages[static_cast<size_t>(m_accessoryType)];
    if (drawStates.testFlag(TQXListItemDrawState::Selected)) {
        // Cross-fade: at 0.3 the normal picture gets 70% of the opacity and the selected one 30%.
        const double s = GetRowSelectionAlpha(Owner());
        if (s < 1 && images.Normal)
            images.Normal->Draw(canvas, LocalRect, opacity * (1 - s));
        if (s > 0 && images.Selected)
            images.Selected->Draw(canvas, LocalRect, opacity * s);
        return;
    }
    if (images.Normal)
        images.Normal->Draw(canvas, LocalRect, opacity);
}
