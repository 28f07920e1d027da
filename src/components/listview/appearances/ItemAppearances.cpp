/*
 * Turns a class or name chosen for a list-view slot into a live row appearance, and uses that
 * appearance to build the drawables of rows. A slot creates the instance from its class record,
 * gives it the list view as owner and passes its change callbacks on to that owner. The instance
 * owns six object appearances, whose changes travel up through ObjectChanged and OnChange. When a
 * row needs its drawables, ResetObjects updates the sizes and then walks the list filled by
 * AddObject. Initialize must have run before the six objects are used, since they are null until
 * then.
 */
#include "components/listview/appearances/ItemAppearances.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/ListViewHost.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/items/ListItemGlyphButton.h"

// ---- TQXAppearanceObjects

const TQXAppearanceClass& TQXAppearanceObjects::StaticClass()
{
    // The null parent ends the walk in InheritsFrom. The null Create marks a class that cannot be
    // instantiated, which SetAppearanceClass checks for.
    static const TQXAppearanceClass info{"TQXAppearanceObjects", nullptr, nullptr};
    return info;
}

// Each call needs a matching EndUpdate with the same owner in place. Changing the owner in between
// would open the batch on one list view and close it on another.
void TQXAppearanceObjects::BeginUpdate()
{
    if (m_owner)
        m_owner->BeginAppearanceUpdate();
}

void TQXAppearanceObjects::EndUpdate()
{
    if (m_owner)
        m_owner->EndAppearanceUpdate();
}

// ---- TQXItemAppearanceObjects

QX_DEFINE_APPEARANCE_CLASS(TQXItemAppearanceObjects, TQXAppearanceObjects)
QX_DEFINE_APPEARANCE_CLASS(TQXEmptyItemObjects, TQXItemAppearanceObjects)
QX_DEFINE_APPEARANCE_CLASS(TQXNullItemObjects, TQXEmptyItemObjects)
QX_DEFINE_APPEARANCE_CLASS(TQXCustomItemObjects, TQXItemAppearanceObjects)
QX_DEFINE_APPEARANCE_CLASS(TQXPresetItemObjects, TQXCustomItemObjects)

TQXItemAppearanceObjects::~TQXItemAppearanceObjects()
{
    m_objects.clear();
    m_publishedObjects.clear();
}

// Runs after construction, so GetDefaultHeight reaches the override of the concrete class. An
// overriding Initialize must call this one before touching the six objects.
void TQXItemAppearanceObjects::Initialize()
{
    TQXAppearanceObjects::Initialize();
    m_text = TQXObjectAppearance::New<TQXTextObjectAppearance>(this);
    m_text->DataMembers = {{QStringLiteral("Text"), QStringLiteral("Text")}};
    m_detail = TQXObjectAppearance::New<TQXTextObjectAppearance>(this);
    m_detail->Name = QStringLiteral("D");
    m_detail->DataMembers = {{QStringLiteral("Detail"), QStringLiteral("Detail")}};
    m_image = TQXObjectAppearance::New<TQXImageObjectAppearance>(this);
    m_image->DataMembers = {{QStringLiteral("Bitmap"), QStringLiteral("Bitmap")}};
    m_accessory = TQXObjectAppearance::New<TQXAccessoryObjectAppearance>(this);
    m_textButton = TQXObjectAppearance::New<TQXTextButtonObjectAppearance>(this);
    m_textButton->DataMembers = {{QStringLiteral("ButtonText"), QStringLiteral("ButtonText")}};
    m_glyphButton = TQXObjectAppearance::New<TQXGlyphButtonObjectAppearance>(this);

    const auto changed = [this](TQXObjectAppearance*) { ObjectChanged(); };
    for (TQXObjectAppearance* appearance : std::initializer_list<TQXObjectAppearance*>{
             m_text.get(), m_detail.get(), m_image.get(), m_accessory.get(), m_textButton.get(), m_glyphButton.get()})
        appearance->OnChange = changed;

    // Button clicks and changes of every row's drawables reach the list view.
    const auto click = [this](TQXListItemObject* sender) {
        auto* control = dynamic_cast<TQXListItemSimpleControl*>(sender);
        QXAssert(control != nullptr, "a button click needs a pressable drawable");
        // The owner is looked up at click time because it is set only after Initialize has
        // returned. Without an owner the click is dropped.
        if (Owner())
            Owner()->NotifyButtonClick(control);
    };
    m_textButton->OnControlClick = click;
    m_glyphButton->OnControlClick = click;
    m_glyphButton->OnControlChange = [this](TQXListItemObject* sender) {
        auto* button = dynamic_cast<TQXListItemGlyphButton*>(sender);
        QXAssert(button != nullptr, "a button change needs a glyph button");
        if (Owner())
            Owner()->NotifyButtonChange(button);
    };
    m_height = GetDefaultHeight();
}

void TQXItemAppearanceObjects::ObjectChanged()
{
    if (OnChange)
        OnChange(this);
}

// Setting the present height again is silent, so OnChangeHeight fires only for a real change.
void TQXItemAppearanceObjects::SetHeight(int value)
{
    if (m_height != value) {
        m_height = value;
        if (OnChangeHeight)
            OnChangeHeight(this);
    }
}

void TQXItemAppearanceObjects::Assign(const TQXAppearanceObjects& source)
{
    auto* item = dynamic_cast<const TQXItemAppearanceObjects*>(&source);
    if (!item)
        return; // a plain appearance has nothing to copy
    BeginUpdate();
    // The batch has to be closed on an exception too, otherwise the list view keeps a
    // BeginAppearanceUpdate without its counterpart.
    try {
        m_text->Assign(*item->m_text);
        m_detail->Assign(*item->m_detail);
        m_image->Assign(*item->m_image);
        m_accessory->Assign(*item->m_accessory);
        m_textButton->Assign(*item->m_textButton);
        m_glyphButton->Assign(*item->m_glyphButton);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Stores a plain pointer, so the object must live as long as this appearance uses its lists. The
// order of calls is the order in which ResetObjects creates the drawables, and adding an object
// twice would have it created twice.
void TQXItemAppearanceObjects::AddObject(TQXCommonObjectAppearance* appearance, bool published)
{
    m_objects.push_back(appearance);
    if (published)
        m_publishedObjects.push_back(appearance);
}

// ---- TQXCustomItemObjects

void TQXCustomItemObjects::Initialize()
{
    TQXItemAppearanceObjects::Initialize();
    // Writes the standard settings into the object's default twin and then restores the object
    // from it, so the defaults and the live values start out the same. A later RestoreDefaults
    // therefore returns to these settings.
    auto defaults = [](TQXCommonObjectAppearance* appearance, auto change) {
        auto* twin = appearance->DefaultValues();
        change(*twin);
        appearance->RestoreDefaults();
    };
    defaults(GlyphButton(), [](TQXObjectAppearance& twin) {
        auto& g = dynamic_cast<TQXCustomGlyphButtonObjectAppearance&>(twin);
        g.SetAlign(TQXListItemAlign::Leading);
        g.SetVertAlign(TQXListItemAlign::Center);
        g.SetButtonType(TQXGlyphButtonType::Checkbox);
        g.SetVisible(false);
    });
    const auto textDefaults = [](bool detail) {
        // The flag is captured by value because the returned lambda runs after textDefaults has
        // ended. With false the text is visible and not marked as detail; with true it is hidden
        // and marked.
        return [detail](TQXObjectAppearance& twin) {
            auto& t = dynamic_cast<TQXCustomTextObjectAppearance&>(twin);
            t.SetAlign(TQXListItemAlign::Leading);
            t.SetTextVertAlign(TTextAlign::Center);
            t.SetTextAlign(TTextAlign::Leading);
            t.SetTrimming(TTextTrimming::Character);
            t.SetVisible(!detail);
            t.SetIsDetailText(detail);
        };
    };
    defaults(Text(), textDefaults(false));
    defaults(Detail(), textDefaults(true));
    defaults(TextButton(), [](TQXObjectAppearance& twin) {
        auto& b = dynamic_cast<TQXCustomTextButtonObjectAppearance&>(twin);
        b.SetAlign(TQXListItemAlign::Trailing);
        b.SetVertAlign(TQXListItemAlign::Center);
        b.SetButtonType(TQXTextButtonType::Normal);
        b.SetTrimming(TTextTrimming::Character);
        b.SetWidth(64);
        b.SetVisible(false);
    });
    defaults(Accessory(), [](TQXObjectAppearance& twin) {
        auto& a = dynamic_cast<TQXCustomAccessoryObjectAppearance&>(twin);
        a.SetAlign(TQXListItemAlign::Trailing);
        a.SetVertAlign(TQXListItemAlign::Center);
        a.SetAccessoryType(TQXAccessoryType::More);
        a.SetVisible(false);
    });
    defaults(Image(), [](TQXObjectAppearance& twin) {
        auto& i = dynamic_cast<TQXCustomImageObjectAppearance&>(twin);
        i.SetWidth(29);
        i.SetHeight(29);
        i.SetVertAlign(TQXListItemAlign::Center);
        i.SetVisible(false);
    });
    SetHeight(GetDefaultHeight());
}

// Takes the accessory and glyph button sizes from the style images, so it has to run again when
// the style, the accessory type or the button type changes. ResetObjects does so for each row it
// handles.
void TQXCustomItemObjects::UpdateSizes()
{
    BeginUpdate();
    try {
        const TQXListItemStyleResources* resources = Owner() ? Owner()->GetStyleResources() : nullptr;
        // A missing or empty image counts as 30 by 30, the same size used when there is no owner
        // or no style.
        auto sizeOf = [](const TQXStyleObject* image) {
            return image && !image->Size().isEmpty() ? image->Size() : QSizeF(30, 30);
        };
        QSizeF accessory(30, 30);
        if (resources)
            accessory = sizeOf(resources->AccessoryImages[static_cast<size_t>(Accessory()->AccessoryType())].Normal);
        Accessory()->SetInternalWidth(static_cast<float>(accessory.width()));
        Accessory()->SetInternalHeight(static_cast<float>(accessory.height()));

        QSizeF glyph(30, 30);
        if (resources) {
            switch (GlyphButton()->ButtonType()) {
            case TQXGlyphButtonType::Add: glyph = sizeOf(resources->ButtonAddItemStyleImage.Normal); break;
            case TQXGlyphButtonType::Delete: glyph = sizeOf(resources->ButtonDeleteItemStyleImage.Normal); break;
            case TQXGlyphButtonType::Checkbox: glyph = sizeOf(resources->ButtonCheckboxStyleImage.Normal); break;
            }
        }
        GlyphButton()->SetInternalWidth(static_cast<float>(glyph.width()));
        GlyphButton()->SetInternalHeight(static_cast<float>(glyph.height()));
        // Only the horizontal offset is replaced; the vertical one is read back and kept.
        if (GlyphButton()->Align() == TQXListItemAlign::Leading)
            GlyphButton()->SetInternalPlaceOffset(QPointF(-6, GlyphButton()->InternalPlaceOffset().y()));
        TextButton()->SetInternalHeight(31);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- TQXPresetItemObjects

bool TQXPresetItemObjects::IsItemEdit() const
{
    // The registry is asked on each call, so the answer follows later registrations, and an
    // unregistered class answers false.
    const TRegisteredAppearance* entry = QXAppearanceRegistry::Find(ClassType());
    return entry && (entry->Options & RegisterItemEdit);
}

// Brings a row's drawables in line with this appearance, either by refreshing the existing ones or
// by clearing the container and creating new ones. UpdateObjects takes the same path, so it can
// rebuild as well as refresh.
void TQXPresetItemObjects::ResetObjects(TQXListViewItem& item)
{
    BeginUpdate();
    try {
        UpdateSizes();
        auto* container = dynamic_cast<TQXListViewItem::TListViewItemObjects*>(item.TQXListItem::Objects());
        QXAssert(container != nullptr, "a list-view row has a list-view objects container");
        TItemAppearanceObjectsClass group = GroupClass();
        TQXItemAppearanceObjects* previous = container->Appearance();
        // Refreshing is allowed only if the row was last built by a class descending from this
        // group. If A and B both derive from G and return G as their group, a row moving from A to
        // B keeps its drawables. With the default null group, or on a row's first build,
        // everything is created anew.
        if (group && previous && previous->ClassType()->InheritsFrom(group)) {
            for (TQXCommonObjectAppearance* appearance : Objects())
                appearance->ResetObject(item);
        } else {
            container->Clear();
            for (TQXCommonObjectAppearance* appearance : Objects())
                appearance->CreateObject(item);
        }
        // Recorded only after the branch, which needs the previous appearance to decide. If
        // creation throws, the row keeps its former record.
        container->SetAppearance(this);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Reached only on success and after the batch has closed.
    item.CreateObjects();
}

// ---- TQXItemAppearanceProperties

TQXItemAppearanceProperties::TQXItemAppearanceProperties(TQXListViewHost* listView, TAppearanceType type)
    : m_owner(listView), m_appearanceType(type)
{
    // Item and ItemEdit share the purpose None, so the purpose alone cannot tell these two slots
    // apart; use the appearance type for that.
    switch (type) {
    case TAppearanceType::Item:
    case TAppearanceType::ItemEdit: m_purpose = TQXListItemPurpose::None; break;
    case TAppearanceType::Header: m_purpose = TQXListItemPurpose::Header; break;
    case TAppearanceType::Footer: m_purpose = TQXListItemPurpose::Footer; break;
    default: throw EAssertionFailed(QStringLiteral("Assertion failure: unknown appearance slot type"));
    }
}

TQXItemAppearanceProperties::~TQXItemAppearanceProperties()
{
    m_appearance.reset();
    m_appearanceCache.clear();
}

// Selects the class first and then copies the settings into the slot's own instance, so the
// argument stays with the caller. The class is found by name in the registry, so an unregistered
// one ends as the empty appearance. The height is not carried over, because Assign leaves it out.
void TQXItemAppearanceProperties::SetObjects(const TQXItemAppearanceObjects* value)
{
    if (!value) {
        SetAppearanceClassName(QString());
        return;
    }
    SetAppearanceClassName(value->ClassType()->Name());
    if (m_appearance)
        m_appearance->Assign(*value);
}

QString TQXItemAppearanceProperties::AppearanceClassName() const
{
    return m_appearanceClass ? m_appearanceClass->Name() : QString();
}

void TQXItemAppearanceProperties::SetAppearanceClassName(const QString& value)
{
    TItemAppearanceObjectsClass found = QXAppearanceRegistry::FindByClassName(value);
    SetAppearanceClass(found ? found : &TQXEmptyItemObjects::StaticClass());
}

// An unknown name throws before anything is touched, so the slot keeps its current appearance.
// Afterwards Name gives the display name from the registry, which may differ in case from the
// value passed, or nothing if the class is not registered.
void TQXItemAppearanceProperties::SetName(const QString& value)
{
    if (value.isEmpty()) {
        SetAppearanceClass(&TQXEmptyItemObjects::StaticClass());
        return;
    }
    // This comparison is case-sensitive, unlike the registry lookup below: "null" is searched for
    // as a display name.
    if (value == QLatin1String("Null")) {
        SetAppearanceClass(&TQXNullItemObjects::StaticClass());
        return;
    }
    TItemAppearanceObjectsClass found = QXAppearanceRegistry::FindByDisplayName(value);
    if (!found)
        throw EAssertionFailed(QStringLiteral("Assertion failure: appearance \"%1\" is not registered").arg(value));
    SetAppearanceClass(found);
}

// Replaces the slot's instance and tells the owner once at the end. Choosing the current class
// again does nothing, so it cannot be used to reset settings. A null class leaves the slot without
// an instance.
void TQXItemAppearanceProperties::SetAppearanceClass(TItemAppearanceObjectsClass value)
{
    if (value == m_appearanceClass)
        return;
    m_name.clear();
    if (m_appearance) {
        // The retired instance lives on in the cache, so its callbacks are cut to keep it from
        // reporting changes for this slot.
        m_appearance->OnChange = nullptr;
        m_appearance->OnChangeHeight = nullptr;
        // The cache holds one instance per class, and a newer one replaces the older. The move
        // also leaves m_appearance null, which the null-class case relies on.
        m_appearanceCache[m_appearance->ClassType()] = std::move(m_appearance);
    }
    m_appearanceClass = value;
    m_name.clear();
    if (value) {
        QXAssert(static_cast<bool>(value->Create), "an appearance class that can be made");
        if (const TRegisteredAppearance* entry = QXAppearanceRegistry::Find(value))
            m_name = entry->Name;
        m_appearance = value->Create();
        m_appearance->SetOwner(m_owner);
        auto cached = m_appearanceCache.find(value);
        // While designing, going from class A to B and back to A copies A's earlier object
        // settings into the new instance. Outside design mode a class starts with its defaults.
        if (m_owner && m_owner->IsDesigning() && cached != m_appearanceCache.end())
            m_appearance->Assign(*cached->second);
        // Callbacks are attached after the copy above, so restoring cached settings does not
        // report changes through them.
        m_appearance->OnChange = [this](TQXAppearanceObjects*) {
            if (m_owner)
                m_owner->AppearanceObjectsChanged(this);
        };
        m_appearance->OnChangeHeight = [this](TQXAppearanceObjects*) {
            if (m_owner)
                m_owner->AppearanceHeightChanged(this);
        };
    }
    if (m_owner)
        m_owner->AppearanceObjectsChanged(this);
}

// Tells whether the slot currently applies. Header and footer slots do whenever they have an
// instance, while the two item slots depend on edit mode.
bool TQXItemAppearanceProperties::Active() const
{
    if (!m_appearance)
        return false;
    if (!m_owner)
        return true;
    if (m_appearanceType == TAppearanceType::ItemEdit)
        return m_owner->EditMode();
    // In edit mode the item slot steps in only if the edit slot has no instance at all. An edit
    // slot set to the empty appearance still has one, so the item slot is then inactive.
    if (m_appearanceType == TAppearanceType::Item && m_owner->EditMode())
        return m_owner->ItemEditAppearanceProperties().Objects() == nullptr;
    return true;
}

int TQXItemAppearanceProperties::Height() const
{
    if (!m_appearance)
        return 44;
    // A stored height of 0 or -5 is reported as 1, while the instance keeps its own value.
    return std::max(m_appearance->Height(), 1);
}

void TQXItemAppearanceProperties::SetHeight(int value)
{
    // Without an instance the value is dropped, not remembered for a later one.
    if (m_appearance)
        m_appearance->SetHeight(value);
}

bool TQXItemAppearanceProperties::HeightDiffersFromDefault() const
{
    return m_appearance && m_appearance->Height() != m_appearance->GetDefaultHeight();
}
