/*
 * Collects the fonts, colours and images for drawing list items from a style, looked up by
 * resource name. The constructor gives the fonts a start value and ApplyStyle then overwrites what
 * the style provides. A missing resource is treated differently by kind: a colour gets a fixed
 * fallback, a font keeps its present value, and an image takes whatever the lookup returns.
 */
#include "components/listview/ListItemStyleResources.h"

QFont MakeListFont(const QString& family, double size)
{
    QFont font(family);
    // The size is in points, not pixels, so the height on screen depends on the resolution.
    font.setPointSizeF(size);
    return font;
}

TQXListItemStyleResources::TQXListItemStyleResources()
{
    const QFont start = MakeListFont(QStringLiteral("Helvetica"), 14);
    HeaderTextFont = DefaultTextFont = DetailTextFont = ButtonTextFont = DeleteButtonTextFont = start;
}

void TQXListItemStyleResources::ApplyStyle(const TQXListStyle& style)
{
    // A style without "headertext", for example, gives 0xFFFFFFFF, opaque white, whatever the
    // colour was before.
    auto color = [&](const char* name, TAlphaColor fallback) {
        return style.ColorResource(QString::fromLatin1(name)).value_or(fallback);
    };
    // Writes only when the style has the font. When a second style is applied that lacks one, the
    // font of the first style therefore remains.
    auto font = [&](const char* name, QFont& target) {
        if (auto value = style.FontResource(QString::fromLatin1(name)))
            target = *value;
    };
    auto image = [&](const char* name) { return style.StyleObjectResource(QString::fromLatin1(name)); };

    // Each pair holds the normal image first and the selected one second.
    AccessoryImages[0] = {image("accessorymore"), image("accessorymoreselected")};
    AccessoryImages[1] = {image("accessorycheckmark"), image("accessorycheckmarkselected")};
    AccessoryImages[2] = {image("accessorydetail"), image("accessorydetailselected")};
    font("headerfont", HeaderTextFont);
    HeaderTextColor = color("headertext", 0xFFFFFFFF);
    HeaderTextShadowColor = color("headertextshadow", 0xFFFFFFFF);
    font("font", DefaultTextFont);
    DefaultTextColor = color("foreground", 0xFF000000);
    font("detailfont", DetailTextFont);
    DetailTextColor = color("detailtext", 0xFF000000);
    DefaultTextSelectedColor = color("selectiontext", 0xFF000000);
    ButtonAddItemStyleImage = {image("additembutton"), image("additembuttonpressed")};
    // Here the second image of the delete pair is a glyph, not a pressed state as in the add pair
    // above.
    ButtonDeleteItemStyleImage = {image("deleteitembutton"), image("deleteitembuttonglyph")};
    ButtonNormalStyleImage = {image("button"), image("buttonpressed")};
    ButtonDeleteStyleImage = {image("deletebutton"), image("deletebuttonpressed")};
    // This pair is ordered unchecked, then checked.
    ButtonCheckboxStyleImage = {image("checkboxunchecked"), image("checkboxchecked")};
    font("buttonfont", ButtonTextFont);
    ButtonTextColor = color("buttontext", 0xFFFFFFFF);
    ButtonTextPressedColor = color("buttontextpressed", 0xFF000000);
    font("deletebuttonfont", DeleteButtonTextFont);
    DeleteButtonTextColor = color("deletebuttontext", 0xFFFFFFFF);
    DeleteButtonTextPressedColor = color("deletebuttontextpressed", 0xFFFFFFFF);
    ScrollingStretchGlowColor = color("glow", 0xFF87C3DC);
    PullRefreshIndicatorColor = color("indicator", 0xFF686F7B);
    PullRefreshStrokeColor = color("pullrefreshstroke", 0xFF008CBB);
}
