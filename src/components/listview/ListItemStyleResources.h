#pragma once

// What the list view's current style gives the row objects to draw with. The
// list view refills it whenever it applies its style; the style pictures are
// references into the style, not owned.

#include "components/listview/ListStyle.h"

#include <QFont>
#include <array>

class TQXListItemStyleResources {
public:
    // A pair of pictures: normal and pressed (for the delete-item button: the
    // circle and its glyph; for the check box: unchecked and checked).
    struct TButtonStyleObject {
        const TQXStyleObject* Normal = nullptr;
        const TQXStyleObject* Pressed = nullptr;
    };
    struct TAccessoryStyleObject {
        const TQXStyleObject* Normal = nullptr;
        const TQXStyleObject* Selected = nullptr;
    };

    TQXListItemStyleResources();

    // Fills every field from the style; a missing resource leaves a colour at
    // its default, a font as it was and a picture empty.
    void ApplyStyle(const TQXListStyle& style);

    std::array<TAccessoryStyleObject, 3> AccessoryImages; // More, Checkmark, Detail
    QFont HeaderTextFont;
    TAlphaColor HeaderTextColor = 0xFFFFFFFF;
    TAlphaColor HeaderTextShadowColor = 0xFFFFFFFF;
    QFont DefaultTextFont;
    TAlphaColor DefaultTextColor = 0xFF000000;
    QFont DetailTextFont;
    TAlphaColor DetailTextColor = 0xFF000000;
    TAlphaColor DefaultTextSelectedColor = 0xFF000000;
    TButtonStyleObject ButtonAddItemStyleImage;
    TButtonStyleObject ButtonDeleteItemStyleImage;
    TButtonStyleObject ButtonNormalStyleImage;
    TButtonStyleObject ButtonDeleteStyleImage;
    TButtonStyleObject ButtonCheckboxStyleImage;
    QFont ButtonTextFont;
    TAlphaColor ButtonTextColor = 0xFFFFFFFF;
    TAlphaColor ButtonTextPressedColor = 0xFF000000;
    QFont DeleteButtonTextFont;
    TAlphaColor DeleteButtonTextColor = 0xFFFFFFFF;
    TAlphaColor DeleteButtonTextPressedColor = 0xFFFFFFFF;
    TAlphaColor ScrollingStretchGlowColor = 0xFF87C3DC;
    TAlphaColor PullRefreshIndicatorColor = 0xFF686F7B;
    TAlphaColor PullRefreshStrokeColor = 0xFF008CBB;
};

// The font the components start with: family and size (the size counts in
// device-independent pixels, as the row layouts do).
QFont MakeListFont(const QString& family, double size);
