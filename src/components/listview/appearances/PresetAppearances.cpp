/*
 * Sets up and lays out the ready row appearances. Initialize runs the base's set-up first and then
 * the virtual SetupPreset, where a family turns on its default objects and adds them. UpdateSizes
 * later turns the list's width into offsets and widths; the families that have one go through
 * PresetLayout, which batches the changes and applies the standard sizing before the family's own
 * arithmetic. The edit-mode variants add no code here: their constructors set the edit flag and
 * glyph type, which the inherited SetupPreset reads. RegisterPresetAppearances hands the classes
 * to the registry by name.
 */
#include "components/listview/appearances/PresetAppearances.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/ListViewHost.h"

#include <algorithm>

// The second name repeats the C++ base given in the header, so the two have to be changed
// together.
QX_DEFINE_APPEARANCE_CLASS(TPresetBase, TQXPresetItemObjects)
QX_DEFINE_APPEARANCE_CLASS(TCustomizeItemObjects, TPresetBase)
QX_DEFINE_APPEARANCE_CLASS(TListItemAppearance, TPresetBase)
QX_DEFINE_APPEARANCE_CLASS(TListItemDeleteAppearance, TListItemAppearance)
QX_DEFINE_APPEARANCE_CLASS(TListItemShowCheckAppearance, TListItemAppearance)
QX_DEFINE_APPEARANCE_CLASS(TListItemRightDetailAppearance, TPresetBase)
QX_DEFINE_APPEARANCE_CLASS(TListItemRightDetailDeleteAppearance, TListItemRightDetailAppearance)
QX_DEFINE_APPEARANCE_CLASS(TListItemRightDetailShowCheckAppearance, TListItemRightDetailAppearance)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemAppearance, TPresetBase)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemDeleteAppearance, TImageListItemAppearance)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemShowCheck, TImageListItemAppearance)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemRightButtonAppearance, TPresetBase)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemRightButtonDeleteAppearance, TImageListItemRightButtonAppearance)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemRightButtonShowCheckAppearance, TImageListItemRightButtonAppearance)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemBottomDetailAppearance, TPresetBase)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemBottomDetailShowCheckAppearance, TImageListItemBottomDetailAppearance)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemBottomDetailRightButtonAppearance, TPresetBase)
QX_DEFINE_APPEARANCE_CLASS(TImageListItemBottomDetailRightButtonShowCheckAppearance,
                           TImageListItemBottomDetailRightButtonAppearance)
QX_DEFINE_APPEARANCE_CLASS(TListHeaderObjects, TPresetBase)

namespace {

// A narrow list can leave less than nothing for a text: 40 available with the text starting at 60
// gives -20, and the object gets a width of 1 instead.
float AtLeastOne(double value) { return static_cast<float>(std::max(value, 1.0)); }
double AW(const TQXCommonObjectAppearance* a) { return a->ActualWidth(); }
double AX(const TQXCommonObjectAppearance* a) { return a->ActualPlaceOffset().x(); }

// Runs a preset layout inside an appearance batch, after the standard sizing.
template <typename F>
void PresetLayout(TPresetBase& preset, F layout)
{
    // Each path out of here has to reach exactly one EndUpdate, including an exception from the
    // assertion or from the family's layout.
    preset.BeginUpdate();
    try {
        // The class name in the call matters: the families call this from their own UpdateSizes,
        // so a plain virtual call would come straight back here and never end.
        preset.TQXCustomItemObjects::UpdateSizes();
        // Checked before the layout runs, because Avail uses Owner() without a test of its own.
        QXAssert(preset.Owner() != nullptr, "a preset is laid out for a list view");
        layout();
    } catch (...) {
        preset.EndUpdate();
        throw;
    }
    preset.EndUpdate();
}

// Moves an object sideways and keeps its y, so a vertical offset that was set for it survives the
// layout.
void SetInternalX(TQXCommonObjectAppearance* a, double x)
{
    a->SetInternalPlaceOffset(QPointF(x, a->InternalPlaceOffset().y()));
}

} // namespace

// ---- TPresetBase

TItemAppearanceObjectsClass TPresetBase::GroupClass() const
{
    // A family's constructor stores its own class here. A delete or check variant runs that
    // constructor and does not change the value, so it reports the family's class rather than its
    // own.
    QXAssert(m_groupClass != nullptr, "a preset belongs to a group");
    return m_groupClass;
}

void TPresetBase::Initialize()
{
    // SetupPreset needs a fully constructed object: called from a base constructor it would miss
    // the family's override, and a variant would not have set m_glyph and m_isItemEdit yet.
    TQXPresetItemObjects::Initialize();
    SetupPreset();
}

void TPresetBase::ShowByDefault(TQXCommonObjectAppearance* appearance,
                                const std::function<void(TQXObjectAppearance&)>& change)
{
    // The changes go to the twin that holds the default values, and RestoreDefaults comes last so
    // that the object picks them up. Visibility is thereby part of the defaults and not a
    // departure from them.
    TQXObjectAppearance* twin = appearance->DefaultValues();
    twin->SetVisible(true);
    // Most callers pass no function, and calling an empty std::function would throw.
    if (change)
        change(*twin);
    appearance->RestoreDefaults();
}

void TPresetBase::SetupGlyph()
{
    // Only the variants set m_glyph. For a plain preset the glyph button's defaults stay
    // untouched.
    if (!m_glyph)
        return;
    const TQXGlyphButtonType type = *m_glyph;
    ShowByDefault(GlyphButton(), [type](TQXObjectAppearance& twin) {
        // A cast to a reference throws std::bad_cast if the twin is of another class, so a
        // mismatch shows at set-up.
        dynamic_cast<TQXCustomGlyphButtonObjectAppearance&>(twin).SetButtonType(type);
    });
}

// A list 320 wide with item spaces of 10 on the left and 6 on the right leaves 304. Owner() must
// be set, which PresetLayout checks.
double TPresetBase::Avail() const
{
    const QMarginsF spaces = Owner()->GetItemSpacesRect(true);
    return Owner()->ListWidth() - spaces.left() - spaces.right();
}

// ---- the families

TCustomizeItemObjects::TCustomizeItemObjects() { m_groupClass = &TCustomizeItemObjects::StaticClass(); }

void TCustomizeItemObjects::SetupPreset()
{
    // No ShowByDefault calls here: the objects keep the visibility of their standard defaults, and
    // the class adds no layout of its own.
    AddObject(GlyphButton(), false);
    AddObject(Text(), true);
    AddObject(Detail(), true);
    AddObject(Image(), true);
    AddObject(Accessory(), false);
    AddObject(TextButton(), false);
}

TListItemAppearance::TListItemAppearance() { m_groupClass = &TListItemAppearance::StaticClass(); }

void TListItemAppearance::SetupPreset()
{
    ShowByDefault(Text());
    ShowByDefault(Accessory());
    SetupGlyph();
    AddObject(Text(), true);
    AddObject(Accessory(), true);
    // False for the plain preset and true for its delete and check variants, which share this
    // method.
    AddObject(GlyphButton(), IsItemEdit());
}

void TListItemAppearance::UpdateSizes()
{
    PresetLayout(*this, [this] {
        // The gap of 7 counts only beside an accessory that has a width. With 304 available and
        // the text at 0, an accessory of 20 leaves 304 - 20 - 7 = 277, and none leaves the full
        // 304.
        const double accessory = AW(Accessory());
        Text()->SetInternalWidth(AtLeastOne(Avail() - AX(Text()) - accessory - (accessory > 0 ? 7 : 0)));
    });
}

TListItemRightDetailAppearance::TListItemRightDetailAppearance()
{
    m_groupClass = &TListItemRightDetailAppearance::StaticClass();
}

void TListItemRightDetailAppearance::SetupPreset()
{
    ShowByDefault(Text());
    ShowByDefault(Detail(), [](TQXObjectAppearance& twin) {
        auto& detail = dynamic_cast<TQXCustomTextObjectAppearance&>(twin);
        // UpdateSizes looks at this alignment to choose its branch, so by default the detail is
        // placed from the row's right end.
        detail.SetAlign(TQXListItemAlign::Trailing);
        detail.SetTextAlign(TTextAlign::Trailing);
    });
    ShowByDefault(Accessory());
    SetupGlyph();
    AddObject(Text(), true);
    AddObject(Detail(), true);
    AddObject(Accessory(), true);
    AddObject(GlyphButton(), IsItemEdit());
}

void TListItemRightDetailAppearance::UpdateSizes()
{
    PresetLayout(*this, [this] {
        const double avail = Avail();
        // The text's share is fixed first, as both branches below read its width back to place or
        // size the detail.
        Text()->SetInternalWidth(static_cast<float>(avail * 0.6));
        double width;
        if (Detail()->Align() == TQXListItemAlign::Trailing) {
            // A trailing offset is negative, counted from the right end, so adding it to the
            // available width takes room away. With 300 available, a text of 180 and an accessory
            // of 20, x is -27 and the width 300 - 27 - 180 - 4 = 89.
            SetInternalX(Detail(), -(AW(Accessory()) + 7));
            width = avail + AX(Detail()) - AW(Text()) - 4;
        } else {
            // The detail follows the text after a gap of 4. With the text at 0 and 180 wide, an
            // accessory of 20 and a glyph button of no width, x is 184 and the width 300 - 184 -
            // 20 = 96.
            SetInternalX(Detail(), AX(Text()) + AW(Text()) - AW(GlyphButton()) + 4);
            width = avail - AX(Detail()) - AW(Accessory());
        }
        Detail()->SetInternalWidth(AtLeastOne(width));
    });
}

TImageListItemAppearance::TImageListItemAppearance() { m_groupClass = &TImageListItemAppearance::StaticClass(); }

void TImageListItemAppearance::SetupPreset()
{
    ShowByDefault(Text());
    ShowByDefault(Image());
    ShowByDefault(Accessory());
    SetupGlyph();
    AddObject(Text(), true);
    AddObject(Image(), true);
    AddObject(Accessory(), true);
    AddObject(GlyphButton(), IsItemEdit());
}

void TImageListItemAppearance::UpdateSizes()
{
    PresetLayout(*this, [this] {
        const double image = AW(Image());
        // An image that takes up room is pulled 3 to the left; without one the offset goes back to
        // 0.
        SetInternalX(Image(), image != 0 ? -3 : 0);
        const double gap = image != 0 ? 4 : 0;
        // An image of 40 puts the text at -3 + 40 + 4 = 41. Without an image the text's x is left
        // alone, whereas the right-button family sets it on each layout.
        if (image > 0)
            SetInternalX(Text(), AX(Image()) + image + gap);
        const double accessory = AW(Accessory());
        Text()->SetInternalWidth(AtLeastOne(Avail() - AX(Text()) - accessory - (accessory > 0 ? 7 : 0)));
    });
}

TImageListItemRightButtonAppearance::TImageListItemRightButtonAppearance()
{
    m_groupClass = &TImageListItemRightButtonAppearance::StaticClass();
}

void TImageListItemRightButtonAppearance::SetupPreset()
{
    ShowByDefault(Text());
    ShowByDefault(Image());
    ShowByDefault(TextButton());
    SetupGlyph();
    AddObject(Text(), true);
    AddObject(Image(), true);
    AddObject(TextButton(), true);
    AddObject(GlyphButton(), IsItemEdit());
}

void TImageListItemRightButtonAppearance::UpdateSizes()
{
    PresetLayout(*this, [this] {
        const double image = AW(Image());
        SetInternalX(Image(), image != 0 ? -3 : 0);
        const double gap = image != 0 ? 4 : 0;
        // Set with or without an image: 40 wide gives 41, and no image gives 0.
        SetInternalX(Text(), AX(Image()) + image + gap);
        const double button = AW(TextButton());
        // The gap before a text button is 8, not the 7 used before an accessory: 304 - 41 - 60 - 8
        // = 195 for a button of 60.
        Text()->SetInternalWidth(AtLeastOne(Avail() - AX(Text()) - button - (button > 0 ? 8 : 0)));
    });
}

namespace {

// The bottom-detail layout: text above, detail below, both after the image;
// End is the accessory or the text button at the row's end.
void BottomDetailLayout(TPresetBase& preset, double avail, TQXCommonObjectAppearance* end)
{
    const double image = AW(preset.Image());
    SetInternalX(preset.Image(), image != 0 ? -3 : 0);
    // The gap is wider than in the one-line families: an image of 40 starts both lines at -3 + 40
    // + 10 = 47.
    const double gap = image != 0 ? 10 : 0;
    const double start = AX(preset.Image()) + image + gap;
    preset.Text()->SetInternalPlaceOffset(QPointF(start, -9));
    const double endWidth = AW(end);
    // Both lines share this width, as they share their start. With 304 available and an end object
    // of 20, it is 304 - 47 - 24 = 233.
    const double width = avail - AX(preset.Text()) - (endWidth > 0 ? endWidth + 4 : 0);
    preset.Text()->SetInternalWidth(AtLeastOne(width));
    preset.Detail()->SetInternalPlaceOffset(QPointF(start, 9));
    preset.Detail()->SetInternalWidth(AtLeastOne(width));
}

} // namespace

TImageListItemBottomDetailAppearance::TImageListItemBottomDetailAppearance()
{
    m_groupClass = &TImageListItemBottomDetailAppearance::StaticClass();
}

void TImageListItemBottomDetailAppearance::SetupPreset()
{
    ShowByDefault(Text());
    ShowByDefault(Detail());
    ShowByDefault(Image());
    ShowByDefault(Accessory());
    SetupGlyph();
    AddObject(Text(), true);
    AddObject(Detail(), true);
    AddObject(Image(), true);
    AddObject(Accessory(), true);
    AddObject(GlyphButton(), IsItemEdit());
}

void TImageListItemBottomDetailAppearance::UpdateSizes()
{
    // Avail is protected, so the free function cannot call it and receives the result instead.
    PresetLayout(*this, [this] { BottomDetailLayout(*this, Avail(), Accessory()); });
}

TImageListItemBottomDetailRightButtonAppearance::TImageListItemBottomDetailRightButtonAppearance()
{
    m_groupClass = &TImageListItemBottomDetailRightButtonAppearance::StaticClass();
}

void TImageListItemBottomDetailRightButtonAppearance::SetupPreset()
{
    ShowByDefault(Text());
    ShowByDefault(Detail());
    ShowByDefault(Image());
    ShowByDefault(TextButton());
    SetupGlyph();
    AddObject(Text(), true);
    AddObject(Detail(), true);
    AddObject(Image(), true);
    AddObject(TextButton(), true);
    AddObject(GlyphButton(), IsItemEdit());
}

void TImageListItemBottomDetailRightButtonAppearance::UpdateSizes()
{
    // The end object must be the one SetupPreset adds, here the text button in the accessory's
    // place.
    PresetLayout(*this, [this] { BottomDetailLayout(*this, Avail(), TextButton()); });
}

TListHeaderObjects::TListHeaderObjects() { m_groupClass = &TListHeaderObjects::StaticClass(); }

void TListHeaderObjects::SetupPreset()
{
    ShowByDefault(Text());
    AddObject(Text(), true);
}

void TListHeaderObjects::UpdateSizes()
{
    // The text is the header's one object, so no room is set aside for others.
    PresetLayout(*this, [this] { Text()->SetInternalWidth(static_cast<float>(Avail())); });
}

// ---- registration

void RegisterPresetAppearances()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the loop, so that a call coming back in while the presets are being registered
    // returns at once.
    registered = true;
    using namespace QXAppearanceRegistry;
    // The rows are registered in this order. Each default option stands in one row only: ListItem
    // for items, ListItemShowCheck for edit mode, ListHeader for headers and footers.
    const struct {
        TItemAppearanceObjectsClass type;
        const char* name;
        TRegisterAppearanceOptions options;
    } presets[] = {
        {&TQXEmptyItemObjects::StaticClass(), "", RegisterItem},
        {&TCustomizeItemObjects::StaticClass(), "Custom",
         RegisterFooter | RegisterHeader | RegisterItem | RegisterItemEdit},
        {&TListItemAppearance::StaticClass(), "ListItem", RegisterItem | RegisterDefaultItem},
        {&TListItemDeleteAppearance::StaticClass(), "ListItemDelete", RegisterItemEdit},
        {&TListItemShowCheckAppearance::StaticClass(), "ListItemShowCheck", RegisterItemEdit | RegisterDefaultItemEdit},
        {&TListItemRightDetailAppearance::StaticClass(), "ListItemRightDetail", RegisterItem},
        {&TListItemRightDetailDeleteAppearance::StaticClass(), "ListItemRightDetailDelete", RegisterItemEdit},
        {&TListItemRightDetailShowCheckAppearance::StaticClass(), "ListItemRightDetailShowCheck", RegisterItemEdit},
        {&TImageListItemAppearance::StaticClass(), "ImageListItem", RegisterItem},
        {&TImageListItemDeleteAppearance::StaticClass(), "ImageListItemDelete", RegisterItemEdit},
        {&TImageListItemShowCheck::StaticClass(), "ImageListItemShowCheck", RegisterItemEdit},
        {&TImageListItemBottomDetailAppearance::StaticClass(), "ImageListItemBottomDetail", RegisterItem},
        {&TImageListItemBottomDetailShowCheckAppearance::StaticClass(), "ImageListItemBottomDetailShowCheck",
         RegisterItemEdit},
        {&TImageListItemBottomDetailRightButtonAppearance::StaticClass(), "ImageListItemBottomDetailRightButton",
         RegisterItem},
        {&TImageListItemBottomDetailRightButtonShowCheckAppearance::StaticClass(),
         "ImageListItemBottomDetailRightButtonShowCheck", RegisterItemEdit},
        {&TImageListItemRightButtonAppearance::StaticClass(), "ImageListItemRightButton", RegisterItem},
        {&TImageListItemRightButtonDeleteAppearance::StaticClass(), "ImageListItemRightButtonDelete", RegisterItemEdit},
        {&TImageListItemRightButtonShowCheckAppearance::StaticClass(), "ImageListItemRightButtonShowCheck",
         RegisterItemEdit},
        {&TListHeaderObjects::StaticClass(), "ListHeader",
         RegisterFooter | RegisterHeader | RegisterDefaultFooter | RegisterDefaultHeader},
    };
    for (const auto& preset : presets)
        RegisterAppearance(preset.type, QString::fromLatin1(preset.name), preset.options);
}
