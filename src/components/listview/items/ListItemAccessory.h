/*
 * Declares a row object that stores just its accessory type; the pictures come from the style
 * resources at paint time, so changing the type needs a repaint but no loading of pictures here.
 */
#pragma once

// The accessory glyph at a row's end (more, check mark, detail).

#include "components/listview/items/ListItemObject.h"

class TQXListItemAccessory : public TQXListItemObject {
public:
    using TQXListItemObject::TQXListItemObject;

    TQXAccessoryType AccessoryType() const { return m_accessoryType; }
    void SetAccessoryType(TQXAccessoryType value);

    void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates) override;
    void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) override;

private:
    TQXAccessoryType m_accessoryType = TQXAccessoryType::More;
};
