/*
 * Gives a list view a ready-made look and tells whether one of its rows shows a checked checkbox.
 * Each setup constructor that takes a list view does its work as a side effect: it selects the
 * appearance classes for the item, edit, header and footer slots, then runs a recipe over the
 * objects those slots hold. The setup object itself keeps only the two tag line colours. Classes
 * must be chosen before the recipes run, since the recipes cast the slot's object to the chosen
 * class and skip it if the cast fails.
 */
#include "components/listview/ListViewSetups.h"

#include "components/listview/ListView.h"
#include "components/listview/ListViewHost.h"
#include "components/listview/appearances/MultiDetailAppearances.h"

namespace {

// The foreground glyph by which HasCheckedListItem recognises a checked checkbox.
const QString kCheckedGlyph = QStringLiteral("U");

// Replaces only family and weight; everything else, such as the size, comes from the default
// appearance font.
QFont RowFont(bool bold)
{
    QFont font = DefaultAppearanceFont();
    font.setFamily(QString());
    font.setBold(bold);
    return font;
}

// The platform's default family: the application font's (an empty family
// name would let the font system pick any, often a serif one).
QFont DataFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(false);
    return font;
}

// Runs a change inside the appearance's own batch.
template <typename T, typename F>
void Styled(T* appearance, F change)
{
    appearance->BeginUpdate();
    // A return inside the change leaves only the change, so EndUpdate still runs. Button relies on
    // this when it hides a button and returns early.
    change(*appearance);
    appearance->EndUpdate();
}

void MainText(TQXTextObjectAppearance* text)
{
    Styled(text, [](TQXTextObjectAppearance& t) {
        // Must come first, as it would wipe any setting made before it. The other helpers here
        // follow the same order.
        t.RestoreDefaults();
        t.SetTextColor(0xFF000000);
        t.SetFontSize(15);
        t.SetFont(RowFont(true));
    });
}

void DetailLine(TQXTextObjectAppearance* text)
{
    Styled(text, [](TQXTextObjectAppearance& t) {
        t.RestoreDefaults();
        t.SetVisible(true);
        t.SetTextColor(0xFF5F5F5F);
        t.SetFontSize(12);
        t.SetFont(RowFont(false));
    });
}

void RowImage(TQXImageObjectAppearance* image)
{
    Styled(image, [](TQXImageObjectAppearance& i) {
        i.RestoreDefaults();
        // Size and alignment are set although the image starts hidden, so showing it later takes
        // no more than making it visible.
        i.SetHeight(60);
        i.SetWidth(60);
        i.SetVertAlign(TQXListItemAlign::Center);
        i.SetVisible(false);
    });
}

void Tags(TQXTagObjectAppearance* tag, TAlphaColor line, TAlphaColor lineSelected)
{
    Styled(tag, [&](TQXTagObjectAppearance& t) {
        t.RestoreDefaults();
        t.SetVisible(true);
        // A reference into the appearance's own data: the assignments below change the appearance
        // directly, inside the batch that Styled opened.
        TQXTagAppearanceData& data = *t.AppearanceData();
        data.Font = DataFont(10);
        data.TextAlign = TTextAlign::Leading;
        data.Trimming = TTextTrimming::Character;
        data.BackgroundAppearance = TQXTagObjectBackgroundAppearance::Rectangle;
        data.EdgeRadius = 0;
        data.Gap = 8;
        data.BackgroundLineColor = line;
        data.BackgroundLineColorSelected = lineSelected;
    });
}

// The look every action button starts from.
void ButtonBase(TQXActionButtonObjectAppearance& b)
{
    // Resets everything, so special settings for a button have to be applied after this function,
    // never before.
    b.RestoreDefaults();
    b.SetHeight(60);
    b.SetWidth(60);
    b.SetVertAlign(TQXListItemAlign::Center);
    b.SetVisible(true);
    TQXActionButtonAppearanceData& data = *b.AppearanceData();
    data.BackgroundColor = 0xFFEEEEEE;
    data.TextColor = 0xFF5F5F5F;
    data.ShowText = true;
    data.BackGroundGlyphSize = 48;
    data.ForeGroundGlyphSize = 28;
    data.GlyphMargins = QMarginsF(0, -8, 0, 0);
    data.ShowBackground = false;
    data.Shape = TQXActionButtonShape::Round;
    data.TextPosition = TQXActionButtonTextPosition::bottom;
    data.Font = DataFont(10);
    data.showBorder = true;
    data.borderColor = 0xFF4D4D4D;
    data.borderStrokeDash = TStrokeDash::Dot;
}

// A hidden button only loses its visibility and keeps its other settings. A shown one gets the
// base look first and then more, so more can override it: the checkbox starts with glyph sizes 48
// and 28 and ends with 24 and 22.
template <typename F>
void Button(TQXActionButtonObjectAppearance* button, bool shown, F more)
{
    Styled(button, [&](TQXActionButtonObjectAppearance& b) {
        if (!shown) {
            b.SetVisible(false);
            return;
        }
        ButtonBase(b);
        more(b);
    });
}

void LeadingCaption(TQXActionButtonObjectAppearance& b) { b.AppearanceData()->TextVertAlign = TTextAlign::Leading; }

void MultiDetailRecipe(TQXMultiDetailItemAppearance& a, const TGenericListViewSetup& setup,
                       TGenericListViewSetupButtons buttons)
{
    // The outer batch encloses the smaller ones that Styled opens for each part.
    a.BeginUpdate();
    MainText(a.Text());
    DetailLine(a.MultiDetail1());
    DetailLine(a.MultiDetail2());
    RowImage(a.Image());
    Tags(a.Tag(), setup.tagLineColor, setup.tagLineColorSelected);
    // The flag test becomes the shown argument, so a button missing from the set is hidden.
    Button(a.Checkbox(), buttons & Checkbox, [](TQXActionButtonObjectAppearance& b) {
        b.AppearanceData()->BackGroundGlyphSize = 24;
        b.AppearanceData()->ForeGroundGlyphSize = 22;
        LeadingCaption(b);
    });
    Button(a.ActionButtonLeft(), buttons & ActionButtonLeft, [](TQXActionButtonObjectAppearance& b) {
        TQXActionButtonAppearanceData& data = *b.AppearanceData();
        data.TextPosition = TQXActionButtonTextPosition::center;
        data.Font = DataFont(18);
        data.BackgroundColor = 0xFFEEEEEE;
        data.TextColor = 0xFF000000;
        data.showBorder = false;
        data.ForeGroundGlyphSize = 48;
        b.SetVisible(true);
        // Cancels the top margin of -8 from the base look, where the caption sits below the glyph;
        // here it is centred.
        data.GlyphMargins = QMarginsF();
    });
    Button(a.ActionButtonMiddleLeft(), buttons & ActionButtonMiddleLeft, [](TQXActionButtonObjectAppearance& b) {
        LeadingCaption(b);
        b.AppearanceData()->useStandardFontForForegroundGlyph = true;
        b.AppearanceData()->ForeGroundGlyphSize = 18;
    });
    Button(a.ActionButtonMiddleRight(), buttons & ActionButtonMiddleRight, LeadingCaption);
    Button(a.ActionButtonRight(), buttons & ActionButtonRight, LeadingCaption);
    a.EndUpdate();
}

// Takes no button flags: its three action buttons are always shown, and it leaves the other parts
// of the appearance untouched.
void HomeRecipe(TQXHomeListItemAppearance& a, const TGenericListViewSetup& setup)
{
    a.BeginUpdate();
    MainText(a.Text());
    DetailLine(a.MultiDetail1());
    DetailLine(a.MultiDetail2());
    // The file's figures: on a second line where one is too narrow, never cut.
    DetailLine(a.TextBottom());
    // Has to follow DetailLine, whose RestoreDefaults would undo the wrapping.
    Styled(a.TextBottom(), [](TQXTextObjectAppearance& t) { t.SetWordWrap(true); });
    RowImage(a.Image());
    Tags(a.Tag(), setup.tagLineColor, setup.tagLineColorSelected);
    for (TQXActionButtonObjectAppearance* button :
         {a.ActionButtonRight(), a.ActionButtonMiddleRight(), a.ActionButtonMiddleLeft()})
        Button(button, true, LeadingCaption);
    a.EndUpdate();
}

// The header and footer slots take the registered header rows.
void HeaderSlots(TQXListViewHost& listview)
{
    listview.HeaderAppearanceProperties().SetAppearanceClass(&TListHeaderObjects::StaticClass());
    listview.FooterAppearanceProperties().SetAppearanceClass(&TListHeaderObjects::StaticClass());
}

} // namespace

// Only stores the colours. The constructors below delegate here first, so the colours are in place
// when a recipe reads them from the setup.
TGenericListViewSetup::TGenericListViewSetup(TAlphaColor line, TAlphaColor lineSelected)
    : tagLineColor(line), tagLineColorSelected(lineSelected)
{ }

TGenericListViewSetup::TGenericListViewSetup(TQXListViewHost& listview, TAlphaColor line, TAlphaColor lineSelected,
                                             TGenericListViewSetupButtons displayedButtons)
    : TGenericListViewSetup(line, lineSelected)
{
    listview.ItemAppearanceProperties().SetAppearanceClass(&TQXMultiDetailItemAppearance::StaticClass());
    listview.ItemEditAppearanceProperties().SetAppearanceClass(&TQXMultiDetailItemAppearance::StaticClass());
    HeaderSlots(listview);
    // Swipe delete and edit mode exist on the full list view only; any other host skips this step.
    if (auto* view = dynamic_cast<TQXCustomListView*>(&listview)) {
        view->CanSwipeDelete = false;
        view->SetEditMode(false);
    }
    listview.BeginUpdate();
    listview.SetItemHeight(90);
    listview.SetItemEditHeight(90);
    auto* item = dynamic_cast<TQXMultiDetailItemAppearance*>(listview.ItemAppearanceProperties().Objects());
    auto* edit = dynamic_cast<TQXMultiDetailItemAppearance*>(listview.ItemEditAppearanceProperties().Objects());
    if (item)
        MultiDetailRecipe(*item, *this, displayedButtons);
    if (edit) {
        // The edit look starts as a copy of the normal recipe and is adjusted afterwards, since
        // the recipe's RestoreDefaults calls could undo earlier adjustments.
        MultiDetailRecipe(*edit, *this, displayedButtons);
        edit->BeginUpdate();
        // Only x changes and y is kept. Counted from the same edge, the image starts at 30 and is
        // 60 wide, so it ends at 90 and the texts at 95 clear it by 5.
        edit->Image()->SetPlaceOffset(QPointF(30, edit->Image()->PlaceOffset().y()));
        edit->Text()->SetPlaceOffset(QPointF(95, edit->Text()->PlaceOffset().y()));
        edit->Detail()->SetPlaceOffset(QPointF(95, edit->Detail()->PlaceOffset().y()));
        edit->GlyphButton()->SetVisible(true);
        edit->EndUpdate();
    }
    // Clears the selection within the batch, so the restyled list starts with no row selected.
    listview.SetItemIndex(-1);
    listview.EndUpdate();
}

THomeListViewSetup::THomeListViewSetup(TQXListViewHost& listview, TAlphaColor line, TAlphaColor lineSelected)
    : TGenericListViewSetup(line, lineSelected)
{
    listview.ItemAppearanceProperties().SetAppearanceClass(&TQXHomeListItemAppearance::StaticClass());
    listview.ItemEditAppearanceProperties().SetAppearanceClass(&TQXHomeListItemAppearance::StaticClass());
    HeaderSlots(listview);
    if (auto* view = dynamic_cast<TQXCustomListView*>(&listview))
        view->CanSwipeDelete = false;
    listview.BeginUpdate();
    // Rows are 120 high here against 90 in the generic setup; HomeRecipe also fills a bottom text
    // that may wrap onto a second line.
    listview.SetItemHeight(120);
    listview.SetItemEditHeight(120);
    // Both slots get the same recipe, with no shifts for the edit look.
    for (TQXItemAppearanceProperties* slot :
         {&listview.ItemAppearanceProperties(), &listview.ItemEditAppearanceProperties()})
        if (auto* home = dynamic_cast<TQXHomeListItemAppearance*>(slot->Objects()))
            HomeRecipe(*home, *this);
    listview.SetItemIndex(-1);
    listview.EndUpdate();
}

// Looks only at the active list, so rows hidden by a filter do not count. It also builds the
// drawables of each row it visits, up to the first match, which can be costly on a long unbuilt
// list.
bool HasCheckedListItem(TQXListViewHost& listview)
{
    TQXListViewItems& items = listview.Items();
    for (int i = 0; i < items.Count(); ++i) {
        TQXListViewItem* row = items.GetItem(i);
        row->CreateObjects();
        auto* check = row->Objects()->FindObjectT<TQXListItemActionButton>(QStringLiteral("Checkbox"));
        // The state is read from the glyph on show and not from the row's Checked(). A row without
        // this button, or whose button has no instance data, counts as unchecked.
        if (check && check->InstanceData() && check->InstanceData()->ForegroundGlyph == kCheckedGlyph)
            return true;
    }
    return false;
}
