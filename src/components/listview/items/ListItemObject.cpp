/*
 * Implements a list row, the drawable objects it owns and the container through which they are
 * added and removed. The row's vector holds raw pointers that the row frees itself, and each
 * object keeps a pointer back to its row, so adding, removing and deleting have to keep both sides
 * in step. Mouse input enters at the row, which offers it to its visible objects in list order.
 * Repaint requests go the other way, from object to row to parent, and can be held back at either
 * level by a BeginUpdate and EndUpdate pair.
 */
#include "components/listview/items/ListItemObject.h"

#include "components/controls/RoundHalfEven.h"
#include "components/listview/ComponentExceptions.h"
#include "components/listview/items/ListItemGlyphButton.h"

#include <algorithm>

std::optional<TQXImageScalingMode> ImageScalingModeFromName(const QString& name)
{
    static const std::pair<const char*, TQXImageScalingMode> names[] = {
        {"StretchWithAspect", TQXImageScalingMode::StretchWithAspect},
        {"Original", TQXImageScalingMode::Original},
        {"Stretch", TQXImageScalingMode::Stretch},
        {"smStretchWithAspect", TQXImageScalingMode::StretchWithAspect},
        {"smOriginal", TQXImageScalingMode::Original},
        {"smStretch", TQXImageScalingMode::Stretch},
    };
    for (const auto& [text, mode] : names)
        if (name == QLatin1String(text))
            return mode;
    return std::nullopt;
}

// ---- TQXListItemObject

TQXListItemObject::TQXListItemObject(TQXListItem* owner) : m_owner(owner)
{
    // Include goes through Add, which appends the object, and Objects() builds the container if
    // this is the row's first use of it.
    if (owner)
        owner->Objects()->Include(this);
}

TQXListItemObject::~TQXListItemObject()
{
    // An object deleted directly takes its pointer out of the row here, otherwise the row would
    // later free it a second time. The row and its container null m_owner before deleting, which
    // skips this search.
    if (m_owner) {
        auto& list = m_owner->m_itemList;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TQXListItemObject::SetOwner(TQXListItem* owner)
{
    if (owner == m_owner)
        return;
    if (m_owner)
        m_owner->Objects()->Exclude(this);
    m_owner = owner;
    if (owner)
        owner->Objects()->Include(this);
}

void TQXListItemObject::SetAlign(TQXListItemAlign value)
{
    if (m_align != value) {
        m_align = value;
        Invalidate();
    }
}

void TQXListItemObject::SetVertAlign(TQXListItemAlign value)
{
    if (m_vertAlign != value) {
        m_vertAlign = value;
        Invalidate();
    }
}

void TQXListItemObject::SetVisible(bool value)
{
    if (m_visible != value) {
        m_visible = value;
        Invalidate();
    }
}

void TQXListItemObject::SetPlaceOffset(const QPointF& value)
{
    if (m_placeOffset != value) {
        m_placeOffset = value;
        Invalidate();
    }
}

void TQXListItemObject::SetOpacity(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (m_opacity != value) {
        m_opacity = value;
        OpacityChanged();
    }
}

void TQXListItemObject::SetSize(int index, float value)
{
    value = std::max(value, 0.0f);
    // Index 0 is the width and any other index the height; negative sizes have become 0, which
    // PlaceAxis reads as filling the space given.
    float& field = index == 0 ? m_width : m_height;
    if (field != value) {
        field = value;
        SizeChanged();
    }
}

TQXListItemStyleResources* TQXListItemObject::GetStyleResources() const
{
    if (m_owner)
        if (auto* resources = dynamic_cast<IQXListItemStyleResources*>(m_owner->Parent()))
            return resources->GetStyleResources();
    return nullptr;
}

IQXListViewController* TQXListItemObject::Controller() const
{
    return m_owner ? dynamic_cast<IQXListViewController*>(m_owner->Parent()) : nullptr;
}

void TQXListItemObject::DoSelect()
{
    if (OnSelect)
        OnSelect(this);
}

void TQXListItemObject::PlaceAxis(double destStart, double destEnd, float size, TQXListItemAlign align, double offset,
                                  double& start, double& end)
{
    // A fixed size applies only if it is above 0 and smaller than the space. With space 0 to 100,
    // size 40 and offset 5, Leading gives 5 to 45, Center 35 to 75 and Trailing 65 to 105. The
    // offset is added after aligning, so the result may pass the edge of the space.
    if (size > 0 && destEnd - destStart > size) {
        switch (align) {
        case TQXListItemAlign::Leading:
            start = destStart + offset;
            end = start + size;
            break;
        case TQXListItemAlign::Center:
            start = offset + (destStart + destEnd - size) * 0.5;
            end = start + size;
            break;
        case TQXListItemAlign::Trailing:
            end = offset + destEnd;
            start = end - size;
            break;
        }
        return;
    }
    // No size, or one that leaves no room to spare: the object takes the full length of the space,
    // still moved by the offset, and the alignment has no effect. Space 0 to 100 with size 120 and
    // offset 5 gives 5 to 105.
    start = destStart + offset;
    end = start + (destEnd - destStart);
}

void TQXListItemObject::CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates)
{
    Q_UNUSED(sceneScale);
    Q_UNUSED(drawStates);
    double left, right, top, bottom;
    PlaceAxis(destRect.left(), destRect.right(), m_width, m_align, m_placeOffset.x(), left, right);
    PlaceAxis(destRect.top(), destRect.bottom(), m_height, m_vertAlign, m_placeOffset.y(), top, bottom);
    LocalRect = QRectF(QPointF(left, top), QPointF(right, bottom));
}

double TQXListItemObject::GetAbsoluteOpacity() const
{
    if (m_owner && m_owner->Parent())
        return m_opacity * m_owner->Parent()->GetAbsoluteOpacity();
    return m_opacity;
}

bool TQXListItemObject::MouseDown(TMouseButton, TShiftState, const QPointF&) { return false; }
void TQXListItemObject::MouseMove(TShiftState, const QPointF&) { }
void TQXListItemObject::MouseUp(TMouseButton, TShiftState, const QPointF&) { }

void TQXListItemObject::EndUpdate()
{
    if (m_updating <= 0)
        return;
    // Pairs may nest; only the outermost end repaints, once, however many changes were noted in
    // between, and not at all if there were none.
    if (--m_updating == 0 && m_needRepaint) {
        m_needRepaint = false;
        Invalidate();
    }
}

void TQXListItemObject::Invalidate()
{
    if (m_updating > 0) {
        m_needRepaint = true;
        return;
    }
    if (m_owner)
        m_owner->Invalidate();
}

// ---- TQXListItemSimpleControl

void TQXListItemSimpleControl::SetEnabled(bool value)
{
    if (m_enabled != value) {
        m_enabled = value;
        EnabledChanged();
    }
}

bool TQXListItemSimpleControl::PointInLocalRect(const QPointF& pos) const
{
    const double e = m_touchExpand;
    return pos.x() >= LocalRect.left() - e && pos.x() < LocalRect.right() + e && pos.y() >= LocalRect.top() - e
        && pos.y() < LocalRect.bottom() + e;
}

void TQXListItemSimpleControl::Click()
{
    if (OnClick)
        OnClick(this);
}

bool TQXListItemSimpleControl::MouseDown(TMouseButton button, TShiftState, const QPointF& point)
{
    if (button != TMouseButton::Left || !m_enabled || !PointInLocalRect(point) || !CanPress())
        return false;
    // m_mouseOver is set along with the press because a release may follow without any move
    // between them, and MouseUp clicks only when it is set.
    m_pressed = true;
    m_mouseOver = true;
    Invalidate();
    return true;
}

void TQXListItemSimpleControl::MouseMove(TShiftState, const QPointF& point)
{
    m_mouseOver = PointInLocalRect(point);
    Invalidate();
}

void TQXListItemSimpleControl::MouseUp(TMouseButton, TShiftState, const QPointF&)
{
    // The row sends the release to each visible object, so one that never took the press has to
    // ignore it.
    if (!m_pressed)
        return;
    // The release point isn't tested: what counts is whether the press or the last move was
    // inside. The flags are saved and cleared before Click so that its handlers see a control that
    // is no longer pressed.
    const bool over = m_mouseOver;
    m_pressed = false;
    m_mouseOver = false;
    if (over)
        Click();
    Invalidate();
}

// ---- TQXListItem

TQXListItem::TQXListItem() = default;

TQXListItem::~TQXListItem()
{
    // Free the objects first (each detaches itself), then the container.
    std::vector<TQXListItemObject*> objects;
    objects.swap(m_itemList);
    for (TQXListItemObject* object : objects) {
        object->m_owner = nullptr;
        delete object;
    }
    m_objects.reset();
}

std::unique_ptr<TQXListItemObjects> TQXListItem::NewObjects() { return std::make_unique<TQXListItemObjects>(this); }

TQXListItemObjects* TQXListItem::Objects()
{
    if (!m_objects)
        m_objects = NewObjects();
    return m_objects.get();
}

int TQXListItem::Count() { return Objects()->Count(); }

void TQXListItem::SetHeight(int value)
{
    value = std::max(value, 0);
    if (m_height != value) {
        m_height = value;
        if (m_parent)
            InvalidateHeights();
    }
}

void TQXListItem::SetPurpose(TQXListItemPurpose value)
{
    if (m_purpose != value) {
        m_purpose = value;
        InvalidateHeights();
    }
}

void TQXListItem::EndUpdate()
{
    if (m_updating <= 0)
        return;
    if (--m_updating == 0 && m_needRepaint) {
        m_needRepaint = false;
        Invalidate();
    }
}

void TQXListItem::Invalidate()
{
    // This counter is separate from the objects' own: an object can be past its own update while
    // the row still holds the repaint back.
    if (m_updating > 0) {
        m_needRepaint = true;
        return;
    }
    DoInvalidate();
}

void TQXListItem::DoInvalidate()
{
    if (m_parent)
        m_parent->RepaintParent();
}

TQXListItemObject* TQXListItem::ObjectAtPoint(const QPointF& point)
{
    for (TQXListItemObject* object : m_itemList)
        if (TQXListItemObject* found = object->ObjectAtPoint(point))
            return found;
    return nullptr;
}

// Handlers may change the row's objects: walk by position and re-check the bound.
bool TQXListItem::MouseDown(TMouseButton button, TShiftState shift, const QPointF& point)
{
    // The first visible object that accepts the press ends the walk, so later ones never see it.
    for (size_t i = 0; i < m_itemList.size(); ++i)
        if (m_itemList[i]->Visible() && m_itemList[i]->MouseDown(button, shift, point))
            return true;
    return false;
}

void TQXListItem::MouseMove(TShiftState shift, const QPointF& point)
{
    for (size_t i = 0; i < m_itemList.size(); ++i)
        if (m_itemList[i]->Visible())
            m_itemList[i]->MouseMove(shift, point);
}

void TQXListItem::MouseUp(TMouseButton button, TShiftState shift, const QPointF& point)
{
    for (size_t i = 0; i < m_itemList.size(); ++i)
        if (m_itemList[i]->Visible())
            m_itemList[i]->MouseUp(button, shift, point);
}

void TQXListItem::MouseSelect()
{
    for (size_t i = 0; i < m_itemList.size(); ++i)
        if (m_itemList[i]->Visible())
            m_itemList[i]->DoSelect();
}

bool TQXListItem::HasClickOnSelectItems() const
{
    for (TQXListItemObject* object : m_itemList)
        if (object->Visible())
            if (auto* button = dynamic_cast<TQXListItemGlyphButton*>(object); button && button->ClickOnSelect())
                return true;
    return false;
}

// ---- TQXListItemObjects

int TQXListItemObjects::Count() const
{
    // Counting makes the row create its objects first; GetObject and the searches by name don't,
    // so they see only what is already in the list.
    m_owner->CreateObjects();
    return static_cast<int>(m_owner->m_itemList.size());
}

TQXListItemObject* TQXListItemObjects::GetObject(int index) const
{
    const auto& list = m_owner->m_itemList;
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw EArgumentOutOfRangeException();
    return list[static_cast<size_t>(index)];
}

int TQXListItemObjects::Add(TQXListItemObject* item)
{
    // Add neither looks for a duplicate nor takes the object from an earlier row. The caller must
    // make sure it is in no list, since two entries would be freed twice; Include checks this
    // row's list first.
    item->m_owner = m_owner;
    m_owner->m_itemList.push_back(item);
    return static_cast<int>(m_owner->m_itemList.size()) - 1;
}

void TQXListItemObjects::Clear()
{
    std::vector<TQXListItemObject*> objects;
    // The list is emptied before anything is deleted and each m_owner is nulled, so the
    // destructors leave the row alone and the vector being walked doesn't change.
    objects.swap(m_owner->m_itemList);
    for (TQXListItemObject* object : objects) {
        object->m_owner = nullptr;
        delete object;
    }
}

void TQXListItemObjects::Delete(int index)
{
    TQXListItemObject* object = GetObject(index);
    auto& list = m_owner->m_itemList;
    list.erase(list.begin() + index);
    object->m_owner = nullptr;
    delete object;
}

TQXListItemObject* TQXListItemObjects::FindObject(const QString& name) const
{
    for (TQXListItemObject* object : m_owner->m_itemList)
        if (object->Name == name)
            return object;
    return nullptr;
}

TQXListItemObject* TQXListItemObjects::ObjectByName(const QString& name) const
{
    if (TQXListItemObject* object = FindObject(name))
        return object;
    throw EListError(QStringLiteral("Item not found"));
}

void TQXListItemObjects::Include(TQXListItemObject* item)
{
    auto& list = m_owner->m_itemList;
    if (std::find(list.begin(), list.end(), item) == list.end())
        Add(item);
}

void TQXListItemObjects::Exclude(TQXListItemObject* item)
{
    auto& list = m_owner->m_itemList;
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
        item->m_owner = nullptr;
    }
}

// ---- unit routines

TAlphaColor InterpolateColor(TAlphaColor from, TAlphaColor to, double progress)
{
    TAlphaColor result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        // The difference is signed, so a channel can fall as well as rise: from 200 to 100 at 0.25
        // the step is -25 and the result 175. Progress is expected within 0 to 1; beyond that the
        // value may leave the byte range and the mask below would wrap it.
        const int value = a + RoundHalfEvenInt((b - a) * progress);
        result |= (static_cast<TAlphaColor>(value) & 0xFF) << shift;
    }
    return result;
}

double GetRowSelectionAlpha(const TQXListItem* item)
{
    if (!item || !item->Parent())
        return 0;
    if (auto* controller = dynamic_cast<IQXListViewController*>(item->Parent()))
        return controller->GetItemSelectionAlpha(item);
    return 0;
}

double GetDeleteFadeFactor(const IQXListItemParent* control)
{
    if (auto* controller = dynamic_cast<const IQXListViewController*>(control)) {
        const double alpha = controller->GetDeleteModeTransitionAlpha();
        // Up to 0.01 the transition counts as not begun and the factor stays 1. At 0.3 it is 0.4,
        // and from 0.5 on it is 0, so the fading is over halfway through the transition.
        if (alpha > 0.01)
            return std::max(1 - 2 * alpha, 0.0);
    }
    return 1;
}
