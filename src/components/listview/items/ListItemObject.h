#pragma once

// The drawables of a list-view row and the row that owns them. A row's
// objects are placed by CalculateLocalRect and drawn by Render, pass by pass;
// they reach the list view that shows the row through two narrow interfaces
// (IQXListViewController, IQXListItemStyleResources) found on the row's parent.

#include "components/listview/ListStyle.h"

#include <QFlags>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TQXListItem;
class TQXListItemObject;
class TQXListItemObjects;
class TQXListItemStyleResources;

enum class TQXListItemAlign { Leading, Center, Trailing };
enum class TQXListItemPurpose { None, Header, Footer };
enum class TQXListItemDrawState { Selected = 1, Deleting = 2, EditMode = 4 };
Q_DECLARE_FLAGS(TQXListItemDrawStates, TQXListItemDrawState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQXListItemDrawStates)
enum class TQXImageScalingMode { StretchWithAspect, Original, Stretch };
enum class TQXAccessoryType { More, Checkmark, Detail };
enum class TQXGlyphButtonType { Add, Delete, Checkbox };
enum class TQXTextButtonType { Normal, Delete };
enum class TMouseButton { Left, Right, Middle };
using TShiftState = Qt::KeyboardModifiers;

// A scaling mode by its name; stored forms also use the "sm"-prefixed names.
std::optional<TQXImageScalingMode> ImageScalingModeFromName(const QString& name);

using TQXNotifyEvent = std::function<void(TQXListItemObject* sender)>;

// The control that shows rows: what every row object may ask of it.
class IQXListItemParent {
public:
    virtual ~IQXListItemParent() = default;
    virtual double GetAbsoluteOpacity() const = 0;
    virtual void RepaintParent() = 0;
};

// Offered by the list view to its rows' objects.
class IQXListViewController {
public:
    virtual ~IQXListViewController() = default;
    virtual double GetEditModeTransitionAlpha() const = 0;
    virtual double GetDeleteModeTransitionAlpha() const = 0;
    virtual bool HasDeleteEditMode() const = 0;
    virtual void RequestDeleteButton(TQXListItem* item, bool show) = 0;
    virtual double GetItemEditOffset(const TQXListItem* item) const = 0;
    virtual double GetItemDeleteCutoff(const TQXListItem* item) const = 0;
    virtual double GetItemSelectionAlpha(const TQXListItem* item) const = 0;
    virtual QRectF GetClientRect() const = 0;
};

class IQXListItemStyleResources {
public:
    virtual ~IQXListItemStyleResources() = default;
    // The resources of the applied style (the style is applied first when needed).
    virtual TQXListItemStyleResources* GetStyleResources() = 0;
};

// One drawable of a row.
class TQXListItemObject {
public:
    // With an owner the object appends itself to that row, which then owns it.
    explicit TQXListItemObject(TQXListItem* owner = nullptr);
    virtual ~TQXListItemObject();
    TQXListItemObject(const TQXListItemObject&) = delete;
    TQXListItemObject& operator=(const TQXListItemObject&) = delete;

    TQXListItem* Owner() const { return m_owner; }
    // Moves the object to another row (nullptr: detaches it; the caller owns it then).
    void SetOwner(TQXListItem* owner);

    float Width() const { return m_width; }
    float Height() const { return m_height; }
    void SetWidth(float value) { SetSize(0, value); }
    void SetHeight(float value) { SetSize(1, value); }
    TQXListItemAlign Align() const { return m_align; }
    void SetAlign(TQXListItemAlign value);
    TQXListItemAlign VertAlign() const { return m_vertAlign; }
    void SetVertAlign(TQXListItemAlign value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    QPointF PlaceOffset() const { return m_placeOffset; }
    void SetPlaceOffset(const QPointF& value);
    float Opacity() const { return m_opacity; }
    void SetOpacity(float value);
    QString Name;
    TQXNotifyEvent OnSelect;

    // The object's rectangle in list-view coordinates, set before each paint.
    QRectF LocalRect;

    // Data given by name: each class interprets it (text: the text, ...).
    virtual QVariant GetData() const { return {}; }
    virtual void SetData(const QVariant& value) { Q_UNUSED(value); }
    // An object value given by name; a class that keeps it moves it out of Value.
    virtual void TakeDataObject(std::unique_ptr<QObject>& value) { Q_UNUSED(value); }

    virtual TQXListItemStyleResources* GetStyleResources() const;
    virtual void SizeChanged() { Invalidate(); }
    virtual void OpacityChanged() { Invalidate(); }
    virtual void DoSelect();
    virtual void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates);
    virtual TQXListItemObject* ObjectAtPoint(const QPointF& point)
    {
        Q_UNUSED(point);
        return nullptr;
    }
    virtual int GetRenderPassCount() const { return 0; }
    virtual void UpdateValuesFromResources() { }
    virtual double GetAbsoluteOpacity() const;
    virtual bool MouseDown(TMouseButton button, TShiftState shift, const QPointF& point);
    virtual void MouseMove(TShiftState shift, const QPointF& point);
    virtual void MouseUp(TMouseButton button, TShiftState shift, const QPointF& point);
    virtual void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) = 0;

    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    void Invalidate();

    // The list view showing the owner row, when it offers the controller.
    IQXListViewController* Controller() const;

protected:
    // The base placement rule on one axis.
    static void PlaceAxis(double destStart, double destEnd, float size, TQXListItemAlign align, double offset,
                          double& start, double& end);

private:
    friend class TQXListItemObjects;
    friend class TQXListItem;
    void SetSize(int index, float value);

    TQXListItem* m_owner = nullptr;
    TQXListItemAlign m_align = TQXListItemAlign::Leading;
    TQXListItemAlign m_vertAlign = TQXListItemAlign::Leading;
    bool m_visible = true;
    QPointF m_placeOffset;
    float m_width = 0;
    float m_height = 0;
    float m_opacity = 1;
    int m_updating = 0;
    bool m_needRepaint = false;
};

// The base of objects that can be pressed.
class TQXListItemSimpleControl : public TQXListItemObject {
public:
    using TQXListItemObject::TQXListItemObject;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool Pressed() const { return m_pressed; }
    bool MouseOver() const { return m_mouseOver; }
    float TouchExpand() const { return m_touchExpand; }
    void SetTouchExpand(float value) { m_touchExpand = value; }
    TQXNotifyEvent OnClick;

    // LocalRect grown by TouchExpand on every side; left and top edges count.
    bool PointInLocalRect(const QPointF& pos) const;

    virtual bool CanPress() const { return true; }
    virtual void Click();
    virtual void EnabledChanged() { Invalidate(); }

    bool MouseDown(TMouseButton button, TShiftState shift, const QPointF& point) override;
    void MouseMove(TShiftState shift, const QPointF& point) override;
    void MouseUp(TMouseButton button, TShiftState shift, const QPointF& point) override;

private:
    bool m_enabled = true;
    bool m_pressed = false;
    bool m_mouseOver = false;
    float m_touchExpand = 0;
};

// One row: owns its objects (in drawing order) and passes input to them.
class TQXListItem {
public:
    TQXListItem();
    virtual ~TQXListItem();
    TQXListItem(const TQXListItem&) = delete;
    TQXListItem& operator=(const TQXListItem&) = delete;

    IQXListItemParent* Parent() const { return m_parent; }
    void SetParent(IQXListItemParent* parent) { m_parent = parent; }
    // The number of objects (they are created first when needed).
    int Count();
    TQXListItemObjects* Objects();
    int Height() const { return m_height; }
    void SetHeight(int value);
    TQXListItemPurpose Purpose() const { return m_purpose; }
    virtual void SetPurpose(TQXListItemPurpose value);
    // Position of the header row of the row's group (-1: none), kept by the list view.
    int HeaderRef = -1;

    // The objects in drawing order, without creating them.
    const std::vector<TQXListItemObject*>& ItemList() const { return m_itemList; }

    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    void Invalidate();

    TQXListItemObject* ObjectAtPoint(const QPointF& point);
    bool MouseDown(TMouseButton button, TShiftState shift, const QPointF& point);
    void MouseMove(TShiftState shift, const QPointF& point);
    void MouseUp(TMouseButton button, TShiftState shift, const QPointF& point);
    void MouseSelect();
    bool HasClickOnSelectItems() const;

    virtual void InvalidateHeights() { }
    virtual void DoInvalidate();
    // Creates the row's objects when they are needed; the base row has none.
    virtual void CreateObjects() { }

protected:
    // The objects container of this row's class; asked once, on first use.
    virtual std::unique_ptr<TQXListItemObjects> NewObjects();

private:
    friend class TQXListItemObjects;
    friend class TQXListItemObject;
    std::vector<TQXListItemObject*> m_itemList;
    int m_height = 0;
    TQXListItemPurpose m_purpose = TQXListItemPurpose::None;
    int m_updating = 0;
    bool m_needRepaint = false;
    std::unique_ptr<TQXListItemObjects> m_objects;
    IQXListItemParent* m_parent = nullptr;
};

// The view through which a row's objects are reached; the row owns the list.
class TQXListItemObjects {
public:
    explicit TQXListItemObjects(TQXListItem* owner) : m_owner(owner) { }
    virtual ~TQXListItemObjects() = default;

    TQXListItem* Owner() const { return m_owner; }
    // The number of objects, after the row created them.
    int Count() const;
    // The object at Index (raises EArgumentOutOfRangeException outside the list).
    TQXListItemObject* GetObject(int index) const;
    // Appends the object (the row owns it then); answers its position.
    int Add(TQXListItemObject* item);
    virtual void Clear();
    void Delete(int index);
    // The first object named exactly AName (case counts), nullptr when none.
    TQXListItemObject* FindObject(const QString& name) const;
    // As FindObject, but raises EListError "Item not found" when none has the name.
    TQXListItemObject* ObjectByName(const QString& name) const;
    void Include(TQXListItemObject* item);
    // Takes the object out of the list without freeing it (the caller owns it then).
    void Exclude(TQXListItemObject* item);

    template <typename T>
    T* FindObjectT(const QString& name) const
    {
        return dynamic_cast<T*>(FindObject(name));
    }

private:
    TQXListItem* m_owner;
};

// Each of the alpha, red, green and blue bytes moved from From toward To by Progress.
TAlphaColor InterpolateColor(TAlphaColor from, TAlphaColor to, double progress);
// The selection progress of the row in its list view, 0 without one.
double GetRowSelectionAlpha(const TQXListItem* item);
// 1 minus twice the delete-button transition of the list view, not below 0; 1 without one.
double GetDeleteFadeFactor(const IQXListItemParent* control);
