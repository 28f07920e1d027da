/*
 * Builds the program's own list view rows and works out where their parts go. In each row class
 * SetupPreset creates the drawables, derives their default values from one another and adds them
 * to the row; UpdateSizes later turns the current widths into internal offsets and widths. Default
 * values flow in order of creation, a later object copying an earlier one, so moving a creation
 * call changes what is inherited. The layouts write internal values, which an explicit nonzero
 * place offset still overrides. The registration at the end gives each class its style name.
 */
#include "components/listview/appearances/MultiDetailAppearances.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/ListViewHost.h"

#include <algorithm>

QX_DEFINE_APPEARANCE_CLASS(TQXProgramRowAppearance, TPresetBase)
QX_DEFINE_APPEARANCE_CLASS(TQXMultiDetailItemAppearance, TQXProgramRowAppearance)
QX_DEFINE_APPEARANCE_CLASS(TQXMultiDetailDeleteAppearance, TQXMultiDetailItemAppearance)
QX_DEFINE_APPEARANCE_CLASS(TMultiDetailShowCheckAppearance, TQXMultiDetailItemAppearance)
QX_DEFINE_APPEARANCE_CLASS(TQXHomeListItemAppearance, TQXProgramRowAppearance)
QX_DEFINE_APPEARANCE_CLASS(TQXUpdateItemCountAppearance, TQXProgramRowAppearance)
QX_DEFINE_APPEARANCE_CLASS(TQXAssignToAreaAppearance, TQXProgramRowAppearance)

namespace {

// Keeps a text from getting a zero or negative width in a narrow row: 100 available less 150 for
// buttons is -50, and the text gets 1.
float AtLeastOne(double value) { return static_cast<float>(std::max(value, 1.0)); }
double AW(const TQXCommonObjectAppearance* a) { return a->ActualWidth(); }
// Follows an explicit nonzero PlaceOffset.x before the internal one, so whatever is placed
// relative to this value moves along with a customised object.
double AX(const TQXCommonObjectAppearance* a) { return a->ActualPlaceOffset().x(); }
double IX(const TQXCommonObjectAppearance* a) { return a->InternalPlaceOffset().x(); }
// Replaces both coordinates, so a y taken from the defaults is lost; InternalX below is for
// objects whose y must survive.
void Offset(TQXCommonObjectAppearance* a, double x, double y) { a->SetInternalPlaceOffset(QPointF(x, y)); }
void InternalX(TQXCommonObjectAppearance* a, double x)
{
    a->SetInternalPlaceOffset(QPointF(x, a->InternalPlaceOffset().y()));
}

// The default values of an appearance, to change before they are restored.
template <typename T>
T& Twin(T* appearance)
{
    // The appearance must have default values; if they are of another type, the reference cast
    // throws std::bad_cast. Edits made through the result stay silent and reach the live
    // appearance at its next RestoreDefaults.
    return dynamic_cast<T&>(*appearance->DefaultValues());
}

// Runs a layout inside an appearance batch, after the standard sizing.
template <typename F>
void ProgramLayout(TPresetBase& row, F layout)
{
    row.BeginUpdate();
    try {
        // The qualified name bypasses virtual dispatch: a plain UpdateSizes call would land in the
        // derived override, which is what called this function, and recurse without end. It comes
        // first so that the layout can overwrite the standard values.
        row.TQXCustomItemObjects::UpdateSizes();
        QXAssert(row.Owner() != nullptr, "a row appearance is laid out for a list view");
        layout();
    } catch (...) {
        row.EndUpdate();
        throw;
    }
    row.EndUpdate();
}

void DetailText(TQXCustomTextObjectAppearance& a, float height)
{
    a.SetHeight(height);
    a.SetIsDetailText(true);
}

// The main text of the one-line rows: 60 high, centred.
void CenteredMainText(TQXObjectAppearance& twin)
{
    auto& t = dynamic_cast<TQXTextObjectAppearance&>(twin);
    t.SetHeight(60);
    t.SetInternalHeight(60);
    t.SetVertAlign(TQXListItemAlign::Center);
    t.SetTextVertAlign(TTextAlign::Center);
}

} // namespace

// ---- shared

template <typename T>
T* TQXProgramRowAppearance::NewObject(const TQXObjectAppearance& from, const QString& name, const QString& dataMember,
                                      const std::function<void(T&)>& change)
{
    auto owned = TQXObjectAppearance::New<T>(this);
    T* appearance = owned.get();
    appearance->Name = name;
    // The name becomes the key of the row data: the object det1 ties its member Detail1 to
    // Data["det1"].
    appearance->DataMembers = {{dataMember, QStringLiteral("Data[\"%1\"]").arg(name)}};
    // From's default values are preferred over its live ones, so a change made to the live From
    // alone is not inherited.
    appearance->SetDefaultValues(from.DefaultValues() ? *from.DefaultValues() : from);
    if (change)
        change(Twin(appearance));
    // Runs before the handler below is set, so the first values are not reported to the row
    // through it.
    appearance->RestoreDefaults();
    // The row's own OnChange is looked up at each change, so a handler attached to the row after
    // setup still works. The row owns the object through m_own and so outlives it.
    appearance->OnChange = [this](TQXObjectAppearance*) {
        if (OnChange)
            OnChange(this);
    };
    m_own.push_back(std::move(owned));
    return appearance;
}

// Copies the main text's defaults as they are at the call, so the SetupPreset methods call it
// before they change that text.
TQXBackgroundObjectAppearance* TQXProgramRowAppearance::NewBackground(float height)
{
    return NewObject<TQXBackgroundObjectAppearance>(*Text(), QStringLiteral("Background"), QStringLiteral("Background"),
                                                    [height](TQXBackgroundObjectAppearance& a) {
                                                        DetailText(a, height);
                                                        a.SetVisible(true);
                                                    });
}

TQXActionButtonObjectAppearance* TQXProgramRowAppearance::NewButton(const TQXObjectAppearance& from,
                                                                    const QString& name, float width, float height)
{
    return NewObject<TQXActionButtonObjectAppearance>(from, name, name,
                                                      [width, height](TQXActionButtonObjectAppearance& a) {
                                                          a.SetWidth(width);
                                                          a.SetHeight(height);
                                                      });
}

void TQXProgramRowAppearance::AddObjects(std::initializer_list<TQXCommonObjectAppearance*> objects)
{
    for (TQXCommonObjectAppearance* object : objects)
        AddObject(object, true);
}

// Takes the text button's handler as it is at this moment; one assigned to OnControlClick
// afterwards is not passed on by this method.
void TQXProgramRowAppearance::ForwardClicks(std::initializer_list<TQXActionButtonObjectAppearance*> buttons)
{
    for (TQXActionButtonObjectAppearance* button : buttons)
        button->OnClick = TextButton()->OnControlClick;
}

// Reads the returned values as edges rather than margins, so the height is their difference: top 6
// and bottom 84 give 78. Needs an owner, which ProgramLayout has checked.
double TQXProgramRowAppearance::SpacesHeight() const
{
    const QMarginsF spaces = Owner()->GetItemSpacesRect(true);
    return spaces.bottom() - spaces.top();
}

void TQXProgramRowAppearance::PlaceBackground(TQXCommonObjectAppearance* background, double avail, double height)
{
    Offset(background, 0, 0);
    background->SetInternalWidth(static_cast<float>(avail));
    background->SetInternalHeight(static_cast<float>(height));
}

// ---- "MultiDetailItem" and its edit variants

TQXMultiDetailItemAppearance::TQXMultiDetailItemAppearance()
{
    // The two edit variants derive from this class, so this constructor runs for them too and they
    // start out in the same group.
    m_groupClass = &TQXMultiDetailItemAppearance::StaticClass();
}

// The order of creation carries the design: the background copies the main text before its change,
// the first detail text copies it afterwards, and the second detail text, the tag and the buttons
// copy the first detail text.
void TQXMultiDetailItemAppearance::SetupPreset()
{
    m_background = NewBackground(90);
    ShowByDefault(Text(), [](TQXObjectAppearance& twin) {
        auto& t = dynamic_cast<TQXTextObjectAppearance&>(twin);
        // The boxes sit at the bottom edge with the text at their own top, so a height tells how
        // far above the bottom a line begins: 81 for the main text, 43 and 29 for the details. To
        // move a line up, raise its height.
        t.SetVertAlign(TQXListItemAlign::Trailing);
        t.SetTextVertAlign(TTextAlign::Leading);
        t.SetHeight(81);
        t.SetInternalHeight(48);
    });
    m_multiDetail1 = NewObject<TQXTextObjectAppearance>(*Text(), QStringLiteral("det1"), QStringLiteral("Detail1"),
                                                        [](TQXTextObjectAppearance& a) { DetailText(a, 43); });
    m_multiDetail2
        = NewObject<TQXTextObjectAppearance>(*m_multiDetail1, QStringLiteral("det2"), QStringLiteral("Detail2"),
                                             [](TQXTextObjectAppearance& a) { a.SetHeight(29); });
    // Taken by the main text when its defaults are next restored.
    Twin(Text()).SetWordWrap(true);
    // Comes after det1 and det2 were copied, so wrapping and character trimming stay with the main
    // text; the tag and the buttons, copied from det1, do not get them either.
    Twin(Text()).SetTrimming(TTextTrimming::Character);
    m_tag = NewObject<TQXTagObjectAppearance>(*m_multiDetail1, QStringLiteral("TagObject"), QStringLiteral("TagObject"),
                                              [](TQXTagObjectAppearance& a) { a.SetHeight(22); });
    m_actionButtonLeft = NewButton(*m_multiDetail1, QStringLiteral("ButtonLeft"), 69, 69);
    m_actionButtonRight = NewButton(*m_multiDetail1, QStringLiteral("ButtonRight"), 65, 65);
    m_actionButtonMiddleRight = NewButton(*m_multiDetail1, QStringLiteral("ButtonMiddleRight"), 65, 65);
    m_actionButtonMiddleLeft = NewButton(*m_multiDetail1, QStringLiteral("ButtonMiddleLeft"), 65, 65);
    m_checkBox = NewButton(*m_multiDetail1, QStringLiteral("Checkbox"), 36, 36);
    // NewButton has already restored the defaults, so this hides the live box alone, and a
    // RestoreDefaults on it would show it again.
    m_checkBox->SetVisible(false); // its default values stay visible
    Twin(Image()).SetWidth(65);
    Twin(Image()).SetHeight(65);
    Image()->RestoreDefaults();
    // The glyph button is not among the objects; its width still counts in the layout.
    Twin(GlyphButton()).SetButtonType(TQXGlyphButtonType::Checkbox);
    Twin(GlyphButton()).SetVisible(false);
    GlyphButton()->RestoreDefaults();
    SetupGlyph();

    AddObjects({m_background, Text(), m_multiDetail1, m_multiDetail2, m_tag, m_actionButtonLeft, m_actionButtonRight,
                m_actionButtonMiddleRight, m_actionButtonMiddleLeft, m_checkBox, Image()});
    // Both the base's own and this class's buttons reach the list view through one handler.
    ForwardClicks(
        {m_actionButtonLeft, m_actionButtonRight, m_actionButtonMiddleRight, m_actionButtonMiddleLeft, m_checkBox});
}

// Fixes the buttons from both edges inwards, then gives the three texts what is left. With 400
// available, no check box, a left button of 69 and three right ones of 65, the left button goes to
// -3 and the others to 335, 265 and 195. The texts start at -3 + 69 + 16 = 82 and get 400 - 82 -
// 195 - 20 = 103, ending 10 before the nearest button.
void TQXMultiDetailItemAppearance::UpdateSizes()
{
    ProgramLayout(*this, [this] {
        const double avail = Avail();
        PlaceBackground(m_background, avail, SpacesHeight());
        const bool left = AW(m_actionButtonLeft) != 0;
        const double shift = left ? -3 : 0;
        const double gap = left ? 16 : 0;
        Offset(m_checkBox, 0, 5);
        // Follows the check box: with a width of 36 there, the left button moves to 33 and the
        // texts to 118.
        Offset(m_actionButtonLeft, AW(m_checkBox) + shift, 0);
        Offset(m_actionButtonRight, avail - AW(m_actionButtonRight), 0);
        // Without a right button the middle ones close up to the edge.
        const double middleRightX = AW(m_actionButtonRight) > 0 ? IX(m_actionButtonRight) - AW(m_actionButtonRight) - 5
                                                                : avail - AW(m_actionButtonMiddleRight);
        Offset(m_actionButtonMiddleRight, middleRightX, 0);
        Offset(m_actionButtonMiddleLeft, IX(m_actionButtonMiddleRight) - AW(m_actionButtonMiddleRight) - 5, 0);
        // Without a left button its internal x equals the check box's width, so the texts begin
        // after the check box plus the glyph button's width.
        const double x = AW(m_actionButtonLeft) > 0 ? AX(m_actionButtonLeft) + AW(m_actionButtonLeft) + gap
                                                    : AX(m_actionButtonLeft) + AW(GlyphButton());
        for (TQXCommonObjectAppearance* text :
             {static_cast<TQXCommonObjectAppearance*>(Text()), static_cast<TQXCommonObjectAppearance*>(m_multiDetail1),
              static_cast<TQXCommonObjectAppearance*>(m_multiDetail2)})
            InternalX(text, x);
        double w = avail - AX(Text());
        const double buttons = AW(m_actionButtonRight) + AW(m_actionButtonMiddleRight) + AW(m_actionButtonMiddleLeft);
        if (buttons > 0)
            w -= buttons + 20;
        for (TQXCommonObjectAppearance* text :
             {static_cast<TQXCommonObjectAppearance*>(Text()), static_cast<TQXCommonObjectAppearance*>(m_multiDetail1),
              static_cast<TQXCommonObjectAppearance*>(m_multiDetail2)})
            text->SetInternalWidth(AtLeastOne(w));
        InternalX(m_tag, -3);
        m_tag->SetInternalWidth(static_cast<float>(avail));
    });
}

// ---- "HomeListItem"

TQXHomeListItemAppearance::TQXHomeListItemAppearance() { m_groupClass = &TQXHomeListItemAppearance::StaticClass(); }

// The same chain of copies as in the multi-detail row, with one more link: the bottom text copies
// the second detail text and so is a detail text as well.
void TQXHomeListItemAppearance::SetupPreset()
{
    m_background = NewBackground(120);
    ShowByDefault(Text(), [](TQXObjectAppearance& twin) {
        auto& t = dynamic_cast<TQXTextObjectAppearance&>(twin);
        t.SetVertAlign(TQXListItemAlign::Trailing);
        t.SetTextVertAlign(TTextAlign::Leading);
        // Measured from the bottom edge again: 105, 83, 69 and 30 for the four texts, from the top
        // line to the bottom one.
        t.SetHeight(105);
    });
    m_multiDetail1 = NewObject<TQXTextObjectAppearance>(*Text(), QStringLiteral("det1"), QStringLiteral("Detail1"),
                                                        [](TQXTextObjectAppearance& a) { DetailText(a, 83); });
    m_multiDetail2
        = NewObject<TQXTextObjectAppearance>(*m_multiDetail1, QStringLiteral("det2"), QStringLiteral("Detail2"),
                                             [](TQXTextObjectAppearance& a) { a.SetHeight(69); });
    m_textBottom = NewObject<TQXTextObjectAppearance>(*m_multiDetail2, QStringLiteral("TextBottom"),
                                                      QStringLiteral("TextBottom"),
                                                      [](TQXTextObjectAppearance& a) { a.SetHeight(30); });
    m_tag = NewObject<TQXTagObjectAppearance>(*m_multiDetail1, QStringLiteral("TagObject"), QStringLiteral("TagObject"),
                                              [](TQXTagObjectAppearance& a) { a.SetHeight(48); });
    m_actionButtonRight = NewButton(*m_multiDetail1, QStringLiteral("ButtonRight"), 65, 65);
    m_actionButtonMiddleRight = NewButton(*m_multiDetail1, QStringLiteral("ButtonMiddleRight"), 65, 65);
    m_actionButtonMiddleLeft = NewButton(*m_multiDetail1, QStringLiteral("ButtonMiddleLeft"), 65, 65);
    Twin(Image()).SetWidth(65);
    Twin(Image()).SetHeight(65);
    Image()->RestoreDefaults();
    Twin(GlyphButton()).SetVertAlign(TQXListItemAlign::Center);
    GlyphButton()->RestoreDefaults();

    AddObjects({m_background, Text(), m_multiDetail1, m_multiDetail2, m_textBottom, m_tag, m_actionButtonRight,
                m_actionButtonMiddleRight, m_actionButtonMiddleLeft, Image()});
    AddObject(GlyphButton(), IsItemEdit());
    ForwardClicks({m_actionButtonRight, m_actionButtonMiddleRight, m_actionButtonMiddleLeft});
}

// There is no left button here, so the texts start at a fixed 20. With 400 available and buttons
// of 65, the buttons land at 335, 265 and 195.
void TQXHomeListItemAppearance::UpdateSizes()
{
    ProgramLayout(*this, [this] {
        const double avail = Avail();
        PlaceBackground(m_background, avail, SpacesHeight());
        Offset(m_actionButtonRight, avail - AW(m_actionButtonRight), -12);
        Offset(m_actionButtonMiddleRight, IX(m_actionButtonRight) - AW(m_actionButtonRight) - 5, -12);
        Offset(m_actionButtonMiddleLeft, IX(m_actionButtonMiddleRight) - AW(m_actionButtonMiddleRight) - 5, -12);
        const std::initializer_list<TQXCommonObjectAppearance*> texts{Text(), m_multiDetail1, m_multiDetail2,
                                                                      m_textBottom};
        for (TQXCommonObjectAppearance* text : texts)
            InternalX(text, 20);
        double w = avail - AX(Text());
        if (AW(m_actionButtonRight) > 0)
            w -= AW(m_actionButtonRight) + AW(m_actionButtonMiddleLeft) + 8;
        for (TQXCommonObjectAppearance* text : texts)
            text->SetInternalWidth(AtLeastOne(w));
        // Depends on the loop above having set the main text's x: the tag lines up with it at 20.
        InternalX(m_tag, IX(Text()));
        m_tag->SetInternalWidth(static_cast<float>(avail));
    });
}

// ---- "UpdateItemCountListItem"

TQXUpdateItemCountAppearance::TQXUpdateItemCountAppearance()
{
    m_groupClass = &TQXUpdateItemCountAppearance::StaticClass();
}

// The count and the five buttons copy the main text's centred defaults, so those have to be set
// before the first of them is created.
void TQXUpdateItemCountAppearance::SetupPreset()
{
    m_background = NewBackground(90);
    ShowByDefault(Text(), CenteredMainText);
    m_itemCount = NewObject<TQXTextObjectAppearance>(*Text(), QStringLiteral("itemcount"), QStringLiteral("itemcount"),
                                                     [](TQXTextObjectAppearance& a) {
                                                         a.SetHeight(29);
                                                         a.SetWidth(50);
                                                         a.SetVertAlign(TQXListItemAlign::Center);
                                                         a.SetTextVertAlign(TTextAlign::Center);
                                                         a.SetTextAlign(TTextAlign::Center);
                                                     });
    m_actionButtonMultiplicity = NewButton(*Text(), QStringLiteral("ButtonMultiplicity"), 19, 29);
    m_actionButtonLeft = NewButton(*Text(), QStringLiteral("ButtonLeft"), 29, 29);
    m_actionButtonMiddleLeft = NewButton(*Text(), QStringLiteral("ButtonMiddleLeft"), 19, 29);
    m_actionButtonMiddleRight = NewButton(*Text(), QStringLiteral("ButtonMiddleRight"), 19, 29);
    m_actionButtonRight = NewButton(*Text(), QStringLiteral("ButtonRight"), 29, 29);
    AddObjects({m_background, Text(), m_itemCount, m_actionButtonMultiplicity, m_actionButtonLeft,
                m_actionButtonMiddleLeft, m_actionButtonMiddleRight, m_actionButtonRight});
    ForwardClicks({m_actionButtonMultiplicity, m_actionButtonLeft, m_actionButtonMiddleLeft, m_actionButtonMiddleRight,
                   m_actionButtonRight});
}

void TQXUpdateItemCountAppearance::UpdateSizes()
{
    ProgramLayout(*this, [this] {
        const double avail = Avail();
        const double height = SpacesHeight();
        PlaceBackground(m_background, avail, height);
        // From the right; each step takes off the width it names (so the spacing is uneven).
        Offset(m_actionButtonMultiplicity, 0, 0);
        // With 400 available and the default widths, x runs through 371 for the right button, 337
        // for the middle right one, 282 (the count is set 5 further, at 287), 227 for the middle
        // left button and 203 for the left one. Changing one width shifts everything placed after
        // it.
        double x = avail - AW(m_actionButtonRight);
        Offset(m_actionButtonRight, x, 0);
        x -= AW(m_actionButtonRight) + 5;
        Offset(m_actionButtonMiddleRight, x, 0);
        x -= AW(m_itemCount) + 5;
        InternalX(m_itemCount, x + 5);
        x -= AW(m_itemCount) + 5;
        Offset(m_actionButtonMiddleLeft, x, 0);
        x -= AW(m_actionButtonMiddleLeft) + 5;
        Offset(m_actionButtonLeft, x, 0);
        Offset(Text(), AW(m_actionButtonMultiplicity) + 5, 0);
        Text()->SetInternalHeight(static_cast<float>(height));
        // x is by now the left button's position, so the text ends there: 203 - 19 - 5 = 179 wide,
        // from 24 to 203.
        Text()->SetInternalWidth(AtLeastOne(x - AW(m_actionButtonMultiplicity) - 5));
        m_itemCount->SetInternalWidth(static_cast<float>(AW(m_itemCount)));
    });
}

// ---- "AssignToAreaItem"

TQXAssignToAreaAppearance::TQXAssignToAreaAppearance() { m_groupClass = &TQXAssignToAreaAppearance::StaticClass(); }

void TQXAssignToAreaAppearance::SetupPreset()
{
    m_background = NewBackground(90);
    ShowByDefault(Text(), CenteredMainText);
    m_checkBox = NewButton(*Text(), QStringLiteral("Checkbox"), 36, 36);
    m_checkBox->SetVisible(false);
    m_actionButtonMultiplicity = NewButton(*Text(), QStringLiteral("ButtonMultiplicity"), 19, 29);
    AddObjects({m_background, Text(), m_checkBox, m_actionButtonMultiplicity});
    ForwardClicks({m_checkBox, m_actionButtonMultiplicity});
}

// Runs from left to right with steps of 5 between the parts. With 400 available, a check box of 36
// and a multiplicity button of 19, they go to 0 and 41, and the text to 65 with a width of 330. At
// check box width 0 the first 5 remains: the button goes to 5 and the text to 29, 366 wide.
void TQXAssignToAreaAppearance::UpdateSizes()
{
    ProgramLayout(*this, [this] {
        const double avail = Avail();
        const double height = SpacesHeight();
        PlaceBackground(m_background, avail, height);
        Offset(m_checkBox, 0, 0);
        double x = AW(m_checkBox) + 5;
        Offset(m_actionButtonMultiplicity, x, 0);
        x += AW(m_actionButtonMultiplicity) + 5;
        Offset(Text(), x, 0);
        Text()->SetInternalHeight(static_cast<float>(height));
        Text()->SetInternalWidth(AtLeastOne(avail - x - 5));
    });
}

// ---- registration

namespace {

// The one list behind both registering and unregistering. RegisterMultiDetailAppearances picks
// entries by index, so a new class belongs at the end, with a registration line of its own.
std::vector<TItemAppearanceObjectsClass> MultiDetailClasses()
{
    return {&TQXMultiDetailItemAppearance::StaticClass(),    &TQXMultiDetailDeleteAppearance::StaticClass(),
            &TMultiDetailShowCheckAppearance::StaticClass(), &TQXHomeListItemAppearance::StaticClass(),
            &TQXUpdateItemCountAppearance::StaticClass(),    &TQXAssignToAreaAppearance::StaticClass()};
}

} // namespace

void RegisterMultiDetailAppearances()
{
    using namespace QXAppearanceRegistry;
    const auto classes = MultiDetailClasses();
    RegisterAppearance(classes[0], QStringLiteral("MultiDetailItem"), RegisterItem, kMultiDetailUnitName);
    RegisterAppearance(classes[1], QStringLiteral("MultiDetailItemDelete"), RegisterItemEdit, kMultiDetailUnitName);
    RegisterAppearance(classes[2], QStringLiteral("MultiDetailItemShowCheck"), RegisterItemEdit, kMultiDetailUnitName);
    RegisterAppearance(classes[3], QStringLiteral("HomeListItem"), RegisterItem, kMultiDetailUnitName);
    RegisterAppearance(classes[4], QStringLiteral("UpdateItemCountListItem"), RegisterItem, kMultiDetailUnitName);
    RegisterAppearance(classes[5], QStringLiteral("AssignToAreaItem"), RegisterItem, kMultiDetailUnitName);
}

// Hands over the whole list, so a class added to it is unregistered without a change here.
void UnregisterMultiDetailAppearances() { QXAppearanceRegistry::UnregisterAppearances(MultiDetailClasses()); }
