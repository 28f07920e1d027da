/*
 * Holds the design values of the drawables in a list row and stamps them onto the row's objects.
 * Each kind keeps live values plus a separate default instance, made in AfterConstruction and
 * copied back by RestoreDefaults. AssignTo copies one appearance to another, while ApplyTo writes
 * the values to a row object; CreateObject uses it on a new object and ResetObject on one that
 * already exists. Setters report through Changed when a value really differs, and BeginUpdate and
 * EndUpdate pass the batching on to the owning row appearance. A mismatch of kinds ends in an
 * EConvertError.
 */
#include "components/listview/appearances/ObjectAppearances.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/ListViewHost.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/ItemAppearances.h"
#include "components/listview/items/ListItemAccessory.h"
#include "components/listview/items/ListItemGlyphButton.h"
#include "components/listview/items/ListItemImage.h"
#include "components/listview/items/ListItemText.h"
#include "components/listview/items/ListItemTextButton.h"

#include <algorithm>

// ---- TQXObjectAppearance

TQXObjectAppearance::~TQXObjectAppearance() = default;

// Separate from the constructor because CreateDefaultValues is virtual: called from a base
// constructor, it would not reach the derived kind's override. Has to run before the default
// values can be set or restored.
void TQXObjectAppearance::AfterConstruction()
{
    // An instance that serves as default values gets none of its own, which ends the nesting at
    // one level.
    if (m_isDefaultValues)
        return;
    m_defaultValues = CreateDefaultValues();
    if (!m_defaultValues)
        return;
    m_defaultValues->m_isDefaultValues = true;
    // The copy below goes through the ordinary setters; the flag makes Changed ignore them, so
    // construction is not reported. It is cleared on the exception path as well, or the object
    // would stay mute.
    m_initializing = true;
    try {
        m_defaultValues->AssignTo(*this);
    } catch (...) {
        m_initializing = false;
        throw;
    }
    m_initializing = false;
}

void TQXObjectAppearance::SetVisible(bool value)
{
    if (m_visible != value) {
        m_visible = value;
        Changed();
    }
}

// Changes the stored defaults alone; the live values follow at the next RestoreDefaults. Does
// nothing for a kind without defaults, and throws if the given appearance cannot be assigned to
// this kind.
void TQXObjectAppearance::SetDefaultValues(const TQXObjectAppearance& values)
{
    if (!m_defaultValues)
        return;
    QXAssert(m_defaultValues->m_isDefaultValues, "the default values must not report changes");
    values.AssignTo(*m_defaultValues);
}

// Copies through the setters, so each value that differs is reported; the batch is closed even if
// the copy throws.
void TQXObjectAppearance::RestoreDefaults()
{
    if (!m_defaultValues)
        return;
    BeginUpdate();
    try {
        m_defaultValues->AssignTo(*this);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The batch belongs to the owning row appearance; an appearance without an owner has nothing to
// batch and the call does nothing. Each call needs its EndUpdate.
void TQXObjectAppearance::BeginUpdate()
{
    if (m_owner)
        m_owner->BeginUpdate();
}

void TQXObjectAppearance::EndUpdate()
{
    if (m_owner)
        m_owner->EndUpdate();
}

// The single exit for change reports. It stays silent while AfterConstruction copies the defaults,
// for default value instances, whose edits must not disturb a live row, and whenever
// CanReportChange says no.
void TQXObjectAppearance::Changed()
{
    if (m_initializing || m_isDefaultValues || !CanReportChange())
        return;
    if (OnChange)
        OnChange(this);
}

// Reached when a kind does not override the copy. Like ApplyTo below, it throws rather than
// silently copying nothing.
void TQXObjectAppearance::AssignTo(TQXObjectAppearance&) const { AssignError("TQXObjectAppearance", "appearance"); }

void TQXObjectAppearance::ApplyTo(TQXListItemObject&) const { AssignError("TQXObjectAppearance", "object"); }

void TQXObjectAppearance::CreateObject(TQXListViewItem&)
{
    throw EAssertionFailed(QStringLiteral("Assertion failure: abstract object appearance"));
}

void TQXObjectAppearance::ResetObject(TQXListViewItem&)
{
    throw EAssertionFailed(QStringLiteral("Assertion failure: abstract object appearance"));
}

// Makes sure the row's objects exist before looking one up by Name, so Name must be the same as
// when CreateObject labelled the object. The ResetObject methods accept that none is found.
TQXListItemObject* TQXObjectAppearance::FindRowObject(TQXListViewItem& item) const
{
    item.CreateObjects();
    return item.Objects()->FindObject(Name);
}

// Throws in every case, which is why callers go on to use their cast pointer after the null check
// without an else.
void TQXObjectAppearance::AssignError(const char* source, const char* destination)
{
    throw qern::EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                  .arg(QString::fromLatin1(source), QString::fromLatin1(destination)));
}

// ---- TQXCommonObjectAppearance

#define QX_APPEARANCE_SETTER(Class, Name, Type, field) \
    void Class::Set##Name(Type value)                  \
    {                                                  \
        if (field != value) {                          \
            field = value;                             \
            Changed();                                 \
        }                                              \
    }

void TQXCommonObjectAppearance::SetWidth(float value)
{
    // Clamped before the comparison, so setting -5 on a width of 0 counts as no change and reports
    // nothing.
    value = std::max(value, 0.0f);
    if (m_width != value) {
        m_width = value;
        Changed();
    }
}

void TQXCommonObjectAppearance::SetHeight(float value)
{
    value = std::max(value, 0.0f);
    if (m_height != value) {
        m_height = value;
        Changed();
    }
}

// These setters store the value as given, with no clamping as in SetWidth and SetHeight, and call
// Changed when it differs from the stored one.
QX_APPEARANCE_SETTER(TQXCommonObjectAppearance, Align, TQXListItemAlign, m_align)
QX_APPEARANCE_SETTER(TQXCommonObjectAppearance, VertAlign, TQXListItemAlign, m_vertAlign)
QX_APPEARANCE_SETTER(TQXCommonObjectAppearance, PlaceOffset, const QPointF&, m_placeOffset)
QX_APPEARANCE_SETTER(TQXCommonObjectAppearance, InternalPlaceOffset, const QPointF&, m_internalPlaceOffset)
QX_APPEARANCE_SETTER(TQXCommonObjectAppearance, InternalWidth, float, m_internalWidth)
QX_APPEARANCE_SETTER(TQXCommonObjectAppearance, InternalHeight, float, m_internalHeight)
QX_APPEARANCE_SETTER(TQXCommonObjectAppearance, Opacity, float, m_opacity)

QPointF TQXCommonObjectAppearance::ActualPlaceOffset() const
{
    // Decided for each axis on its own, with 0 meaning not set: a place offset of (0, 4) over an
    // internal one of (12, 7) gives (12, 4). An explicit 0 therefore cannot override a layout's
    // value.
    return QPointF(m_placeOffset.x() != 0 ? m_placeOffset.x() : m_internalPlaceOffset.x(),
                   m_placeOffset.y() != 0 ? m_placeOffset.y() : m_internalPlaceOffset.y());
}

// Copies the internal offset and size too, so restoring defaults also replaces what a row layout
// worked out, until UpdateSizes runs again. It opens no batch; the AssignTo methods do that around
// it.
void TQXCommonObjectAppearance::AssignPlacement(TQXCommonObjectAppearance& d) const
{
    d.SetWidth(m_width);
    d.SetHeight(m_height);
    d.SetAlign(m_align);
    d.SetVertAlign(m_vertAlign);
    d.SetVisible(Visible());
    d.SetOpacity(m_opacity);
    d.SetPlaceOffset(m_placeOffset);
    d.SetInternalPlaceOffset(m_internalPlaceOffset);
    d.SetInternalWidth(m_internalWidth);
    d.SetInternalHeight(m_internalHeight);
}

void TQXCommonObjectAppearance::AssignTo(TQXObjectAppearance& destination) const
{
    auto* d = dynamic_cast<TQXCommonObjectAppearance*>(&destination);
    if (!d)
        AssignError("TQXCommonObjectAppearance", "appearance of another kind");
    d->BeginUpdate();
    AssignPlacement(*d);
    d->EndUpdate();
}

void TQXCommonObjectAppearance::ApplyPlacement(TQXListItemObject& object) const
{
    // The refresh from the style resources goes first, so the appearance's own values below have
    // the last word. An appearance whose row has no list view yet skips it.
    if (Owner() && Owner()->Owner() && Owner()->Owner()->IsUpdatingStyleResources())
        object.UpdateValuesFromResources();
    object.SetHeight(HeightWhenVisible());
    object.SetWidth(WidthWhenVisible());
    object.SetAlign(m_align);
    object.SetVertAlign(m_vertAlign);
    object.SetVisible(Visible());
    object.SetOpacity(m_opacity);
    // Compared with the resolved offset, so an object already in place is not moved again.
    if (object.PlaceOffset() != ActualPlaceOffset())
        object.SetPlaceOffset(ActualPlaceOffset());
}

void TQXCommonObjectAppearance::ApplyTo(TQXListItemObject& object) const
{
    object.BeginUpdate();
    ApplyPlacement(object);
    object.EndUpdate();
}

// ---- shared helpers of the kinds

const QFont& DefaultAppearanceFont()
{
    // A function-local static: the font is built once, on first use, and the same reference is
    // returned from then on. Its size of 12 is the baseline MergeFont compares with.
    static const QFont font = [] {
        QFont f{QString()};
        f.setFamily(QString());
        f.setPointSizeF(12);
        return f;
    }();
    return font;
}

namespace {

// Passes the parts of the appearance's font that differ from the default font.
QFont MergeFont(QFont target, const QFont& source)
{
    // A value equal to the default font counts as not chosen and leaves the target's own. An
    // appearance font of 12 points, bold, on a target of 15 points, italic, gives 15 points, bold
    // and italic. Styles are added here and not switched off, and a size of exactly 12 cannot be
    // forced.
    const QFont& base = DefaultAppearanceFont();
    if (source.family() != base.family() && !source.family().isEmpty())
        target.setFamily(source.family());
    if (source.pointSizeF() != base.pointSizeF())
        target.setPointSizeF(source.pointSizeF());
    if (source.bold())
        target.setBold(true);
    if (source.italic())
        target.setItalic(true);
    if (source.underline())
        target.setUnderline(true);
    if (source.strikeOut())
        target.setStrikeOut(true);
    return target;
}

// A named value of the row for a non-standard object: the row appearance may
// take it first, else the object's data setter gets it.
void PassItemData(TQXItemAppearanceObjects* owner, TQXListViewItem& item, TQXListItemObject& object)
{
    // The object's Name is the key into the row data, so it has to be set before this is called. A
    // row without such an entry leaves the object as it is.
    if (!item.HasData(object.Name))
        return;
    QVariant value = item.Data(object.Name);
    bool handled = false;
    // handled starts out false, so without an owner, or with one that leaves it alone, the value
    // goes to the object.
    if (owner)
        owner->HandleItemData(item, object.Name, value, handled);
    if (!handled)
        object.SetData(value);
}

} // namespace

// ---- text

QX_APPEARANCE_SETTER(TQXCustomTextObjectAppearance, TextAlign, TTextAlign, m_textAlign)
QX_APPEARANCE_SETTER(TQXCustomTextObjectAppearance, TextVertAlign, TTextAlign, m_textVertAlign)
QX_APPEARANCE_SETTER(TQXCustomTextObjectAppearance, WordWrap, bool, m_wordWrap)
QX_APPEARANCE_SETTER(TQXCustomTextObjectAppearance, TextColor, TAlphaColor, m_textColor)
QX_APPEARANCE_SETTER(TQXCustomTextObjectAppearance, Trimming, TTextTrimming, m_trimming)
QX_APPEARANCE_SETTER(TQXCustomTextObjectAppearance, IsDetailText, bool, m_isDetailText)
QX_APPEARANCE_SETTER(TQXCustomTextObjectAppearance, FontSize, float, m_fontSize)
QX_APPEARANCE_SETTER(TQXCustomTextObjectAppearance, Font, const QFont&, m_font)

std::unique_ptr<TQXObjectAppearance> TQXCustomTextObjectAppearance::CreateDefaultValues() const
{
    // Yields exactly this type. A derived kind whose defaults are edited through Twin in
    // MultiDetailAppearances.cpp needs an override returning its own type, as the cast there would
    // otherwise throw std::bad_cast.
    return std::make_unique<TQXCustomTextObjectAppearance>();
}

void TQXCustomTextObjectAppearance::AssignTo(TQXObjectAppearance& destination) const
{
    // Any kind derived from the text appearance is accepted as destination. The check comes before
    // BeginUpdate, so a mismatch leaves no batch open.
    auto* d = dynamic_cast<TQXCustomTextObjectAppearance*>(&destination);
    if (!d)
        AssignError("TQXCustomTextObjectAppearance", "appearance of another kind");
    d->BeginUpdate();
    AssignPlacement(*d);
    d->SetFont(m_font);
    d->SetTextColor(m_textColor);
    d->SetTextAlign(m_textAlign);
    d->SetTextVertAlign(m_textVertAlign);
    d->SetWordWrap(m_wordWrap);
    d->SetTrimming(m_trimming);
    d->SetIsDetailText(m_isDetailText);
    d->SetFontSize(m_fontSize);
    d->EndUpdate();
}

void TQXCustomTextObjectAppearance::ApplyTo(TQXListItemObject& object) const
{
    auto* text = dynamic_cast<TQXListItemText*>(&object);
    if (!text)
        AssignError("TQXCustomTextObjectAppearance", "row object of another kind");
    text->BeginUpdate();
    ApplyPlacement(*text);
    text->SetFont(MergeFont(text->Font(), m_font));
    // A colour of 0 means none chosen: the row object keeps the colour it has.
    if (m_textColor != 0)
        text->SetTextColor(m_textColor);
    text->SetTextAlign(m_textAlign);
    text->SetTextVertAlign(m_textVertAlign);
    text->SetWordWrap(m_wordWrap);
    text->SetTrimming(m_trimming);
    text->SetIsDetailText(m_isDetailText);
    text->SetFontSize(m_fontSize);
    text->EndUpdate();
}

// The objects named D and T show the item's Detail and Text; an object with another name gets its
// content from the row data under that name. The appearance's values are applied last, inside the
// same batch.
void TQXCustomTextObjectAppearance::CreateObject(TQXListViewItem& item)
{
    auto* text = new TQXListItemText(&item);
    text->BeginUpdate();
    text->Name = Name;
    text->SetFontSize(m_fontSize);
    if (Name == QLatin1String("D"))
        text->SetText(item.Detail());
    else if (Name == QLatin1String("T"))
        text->SetText(item.Text());
    else
        PassItemData(Owner(), item, *text);
    ApplyTo(*text);
    text->EndUpdate();
}

// Reapplies the design and leaves the displayed text alone. A row without this object is skipped.
void TQXCustomTextObjectAppearance::ResetObject(TQXListViewItem& item)
{
    if (auto* text = RowObject<TQXListItemText>(item))
        ApplyTo(*text);
}

// ---- image

QX_APPEARANCE_SETTER(TQXCustomImageObjectAppearance, ScalingMode, TQXImageScalingMode, m_scalingMode)

std::unique_ptr<TQXObjectAppearance> TQXCustomImageObjectAppearance::CreateDefaultValues() const
{
    return std::make_unique<TQXCustomImageObjectAppearance>();
}

void TQXCustomImageObjectAppearance::AssignTo(TQXObjectAppearance& destination) const
{
    auto* d = dynamic_cast<TQXCustomImageObjectAppearance*>(&destination);
    if (!d)
        AssignError("TQXCustomImageObjectAppearance", "appearance of another kind");
    d->BeginUpdate();
    AssignPlacement(*d);
    d->SetScalingMode(m_scalingMode);
    d->EndUpdate();
}

void TQXCustomImageObjectAppearance::ApplyTo(TQXListItemObject& object) const
{
    auto* image = dynamic_cast<TQXListItemImage*>(&object);
    if (!image)
        AssignError("TQXCustomImageObjectAppearance", "row object of another kind");
    image->BeginUpdate();
    ApplyPlacement(*image);
    image->SetScalingMode(m_scalingMode);
    image->EndUpdate();
}

void TQXCustomImageObjectAppearance::CreateObject(TQXListViewItem& item)
{
    auto* image = new TQXListItemImage(&item);
    image->BeginUpdate();
    image->Name = Name;
    // The picture belongs to the item or its row data, so the row object must not delete it.
    image->SetOwnsBitmap(false);
    if (Name == QLatin1String("I"))
        image->SetBitmap(item.BitmapRef() ? item.BitmapRef() : &item.Bitmap());
    else if (const QImage* bitmap = item.DataBitmap(Name))
        image->SetBitmap(bitmap);
    // Every image takes the appearance's placement and scaling at once, as a later reset would.
    ApplyTo(*image);
    image->EndUpdate();
}

void TQXCustomImageObjectAppearance::ResetObject(TQXListViewItem& item)
{
    if (auto* image = RowObject<TQXListItemImage>(item))
        ApplyTo(*image);
}

// ---- accessory

QX_APPEARANCE_SETTER(TQXCustomAccessoryObjectAppearance, AccessoryType, TQXAccessoryType, m_accessoryType)

std::unique_ptr<TQXObjectAppearance> TQXCustomAccessoryObjectAppearance::CreateDefaultValues() const
{
    return std::make_unique<TQXCustomAccessoryObjectAppearance>();
}

void TQXCustomAccessoryObjectAppearance::AssignTo(TQXObjectAppearance& destination) const
{
    auto* d = dynamic_cast<TQXCustomAccessoryObjectAppearance*>(&destination);
    if (!d)
        AssignError("TQXCustomAccessoryObjectAppearance", "appearance of another kind");
    d->BeginUpdate();
    AssignPlacement(*d);
    d->SetAccessoryType(m_accessoryType);
    d->EndUpdate();
}

void TQXCustomAccessoryObjectAppearance::ApplyTo(TQXListItemObject& object) const
{
    auto* accessory = dynamic_cast<TQXListItemAccessory*>(&object);
    if (!accessory)
        AssignError("TQXCustomAccessoryObjectAppearance", "row object of another kind");
    accessory->BeginUpdate();
    ApplyPlacement(*accessory);
    accessory->SetAccessoryType(m_accessoryType);
    accessory->EndUpdate();
}

// Reads nothing from the row's data: type and placement come from the appearance alone.
void TQXCustomAccessoryObjectAppearance::CreateObject(TQXListViewItem& item)
{
    auto* accessory = new TQXListItemAccessory(&item);
    accessory->BeginUpdate();
    accessory->Name = Name;
    ApplyTo(*accessory);
    accessory->EndUpdate();
}

void TQXCustomAccessoryObjectAppearance::ResetObject(TQXListViewItem& item)
{
    if (auto* accessory = RowObject<TQXListItemAccessory>(item))
        ApplyTo(*accessory);
}

// ---- text button

QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, ButtonType, TQXTextButtonType, m_buttonType)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, Text, const QString&, m_text)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, Font, const QFont&, m_font)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, Trimming, TTextTrimming, m_trimming)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, TextAlign, TTextAlign, m_textAlign)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, TextVertAlign, TTextAlign, m_textVertAlign)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, WordWrap, bool, m_wordWrap)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, TextColor, TAlphaColor, m_textColor)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, TintColor, TAlphaColor, m_tintColor)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, PressedTextColor, TAlphaColor, m_pressedTextColor)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, TextShadowColor, TAlphaColor, m_textShadowColor)
QX_APPEARANCE_SETTER(TQXCustomTextButtonObjectAppearance, Enabled, bool, m_enabled)

std::unique_ptr<TQXObjectAppearance> TQXCustomTextButtonObjectAppearance::CreateDefaultValues() const
{
    return std::make_unique<TQXCustomTextButtonObjectAppearance>();
}

void TQXCustomTextButtonObjectAppearance::AssignTo(TQXObjectAppearance& destination) const
{
    auto* d = dynamic_cast<TQXCustomTextButtonObjectAppearance*>(&destination);
    if (!d)
        AssignError("TQXCustomTextButtonObjectAppearance", "appearance of another kind");
    d->BeginUpdate();
    AssignPlacement(*d);
    d->SetButtonType(m_buttonType);
    d->SetText(m_text);
    d->SetFont(m_font);
    d->SetTextAlign(m_textAlign);
    d->SetTextVertAlign(m_textVertAlign);
    d->SetWordWrap(m_wordWrap);
    d->SetTrimming(m_trimming);
    d->SetTextColor(m_textColor);
    d->SetTintColor(m_tintColor);
    d->SetPressedTextColor(m_pressedTextColor);
    d->SetTextShadowColor(m_textShadowColor);
    d->SetEnabled(m_enabled);
    d->EndUpdate();
}

void TQXCustomTextButtonObjectAppearance::ApplyTo(TQXListItemObject& object) const
{
    auto* button = dynamic_cast<TQXListItemTextButton*>(&object);
    if (!button)
        AssignError("TQXCustomTextButtonObjectAppearance", "row object of another kind");
    button->BeginUpdate();
    ApplyPlacement(*button);
    button->SetButtonType(m_buttonType);
    // The flag is set during ResetObject alone, so a newly created button does get the
    // appearance's caption here first.
    if (!m_hasButtonText)
        button->SetText(m_text);
    button->OnClick = OnControlClick;
    button->SetFont(MergeFont(button->Font(), m_font));
    button->SetTextAlign(m_textAlign);
    button->SetTextVertAlign(m_textVertAlign);
    button->SetWordWrap(m_wordWrap);
    button->SetTrimming(m_trimming);
    if (m_textColor != 0)
        button->SetTextColor(m_textColor);
    if (m_tintColor != 0)
        button->SetTintColor(m_tintColor);
    if (m_pressedTextColor != 0)
        button->SetPressedTextColor(m_pressedTextColor);
    if (m_textShadowColor != 0)
        button->SetTextShadowColor(m_textShadowColor);
    button->SetEnabled(m_enabled);
    button->EndUpdate();
}

void TQXCustomTextButtonObjectAppearance::CreateObject(TQXListViewItem& item)
{
    auto* button = new TQXListItemTextButton(&item);
    button->BeginUpdate();
    button->Name = Name;
    // Has to precede the row's own caption or data: it writes the appearance's caption, which
    // would otherwise overwrite them. If the row has no caption, the appearance's one stays.
    ApplyTo(*button);
    if (Name == QLatin1String("B")) {
        if (item.HasButtonText())
            button->SetText(item.ButtonText());
    } else {
        PassItemData(Owner(), item, *button);
    }
    button->EndUpdate();
}

void TQXCustomTextButtonObjectAppearance::ResetObject(TQXListViewItem& item)
{
    auto* button = RowObject<TQXListItemTextButton>(item);
    if (!button)
        return;
    // A caption the row gave its standard button survives the reset.
    m_hasButtonText = Name == QLatin1String("B") && item.HasButtonText();
    // One appearance serves many rows, so the flag must be cleared on both ways out. Left set, it
    // would keep the appearance's caption from the next button this appearance is applied to.
    try {
        ApplyTo(*button);
    } catch (...) {
        m_hasButtonText = false;
        throw;
    }
    m_hasButtonText = false;
}

// ---- glyph button

QX_APPEARANCE_SETTER(TQXCustomGlyphButtonObjectAppearance, ButtonType, TQXGlyphButtonType, m_buttonType)
QX_APPEARANCE_SETTER(TQXCustomGlyphButtonObjectAppearance, Enabled, bool, m_enabled)
QX_APPEARANCE_SETTER(TQXCustomGlyphButtonObjectAppearance, ClickOnSelect, bool, m_clickOnSelect)

std::unique_ptr<TQXObjectAppearance> TQXCustomGlyphButtonObjectAppearance::CreateDefaultValues() const
{
    return std::make_unique<TQXCustomGlyphButtonObjectAppearance>();
}

void TQXCustomGlyphButtonObjectAppearance::AssignTo(TQXObjectAppearance& destination) const
{
    auto* d = dynamic_cast<TQXCustomGlyphButtonObjectAppearance*>(&destination);
    if (!d)
        AssignError("TQXCustomGlyphButtonObjectAppearance", "appearance of another kind");
    d->BeginUpdate();
    AssignPlacement(*d);
    d->SetButtonType(m_buttonType);
    d->SetClickOnSelect(m_clickOnSelect);
    d->SetEnabled(m_enabled);
    d->EndUpdate();
}

void TQXCustomGlyphButtonObjectAppearance::ApplyTo(TQXListItemObject& object) const
{
    auto* button = dynamic_cast<TQXListItemGlyphButton*>(&object);
    if (!button)
        AssignError("TQXCustomGlyphButtonObjectAppearance", "row object of another kind");
    button->BeginUpdate();
    ApplyPlacement(*button);
    button->SetButtonType(m_buttonType);
    button->SetClickOnSelect(m_clickOnSelect);
    button->SetEnabled(m_enabled);
    // Both handlers are assigned at every apply, so one put directly on the row object is replaced
    // at the next reset.
    button->OnClick = OnControlClick;
    button->OnChange = OnControlChange;
    button->EndUpdate();
}

void TQXCustomGlyphButtonObjectAppearance::CreateObject(TQXListViewItem& item)
{
    auto* button = new TQXListItemGlyphButton(&item);
    button->BeginUpdate();
    button->Name = Name;
    ApplyTo(*button);
    // Set after ApplyTo, once the button has its type. An item with no stored check leaves the
    // button's initial state; a stored false is set just as true is.
    if (Name == QLatin1String("G")) {
        if (item.HasCheck())
            button->SetChecked(item.StoredChecked());
    } else {
        PassItemData(Owner(), item, *button);
    }
    button->EndUpdate();
}

// Does not touch the checked state or the row's data; design values and handlers are all it
// renews.
void TQXCustomGlyphButtonObjectAppearance::ResetObject(TQXListViewItem& item)
{
    if (auto* button = RowObject<TQXListItemGlyphButton>(item))
        ApplyTo(*button);
}
