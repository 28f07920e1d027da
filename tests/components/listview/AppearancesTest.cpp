/*
 * Exercises the appearance registry, the slots through which a list view picks an appearance by
 * name or class, the sizes the presets compute, and the way a changed appearance reaches the rows.
 * A slot resolves its name in the registry and holds one set of appearance objects; UpdateSizes
 * lays these out for the list's width, and rows build their own drawables from them. The registry
 * outlives a single test, so the test that adds classes to it must put it back. A change can
 * replace a row's drawables, so pointers to them should be fetched again through Objects().
 */
#include "FakeListView.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/appearances/PresetAppearances.h"
#include "components/listview/items/ListItemAccessory.h"
#include "components/listview/items/ListItemGlyphButton.h"
#include "components/listview/items/ListItemImage.h"
#include "components/listview/items/ListItemText.h"
#include "components/listview/items/ListItemTextButton.h"

#include <gtest/gtest.h>

namespace {

// The three classes add no behaviour; the registry test only needs class records that no preset
// uses. The macro inside each class goes with a QX_DEFINE_APPEARANCE_CLASS line below.
class TestAppearanceA : public TListItemAppearance {
    QX_APPEARANCE_CLASS
};
class TestAppearanceB : public TListItemAppearance {
    QX_APPEARANCE_CLASS
};
class TestAppearanceC : public TListItemAppearance {
    QX_APPEARANCE_CLASS
};

} // namespace

QX_DEFINE_APPEARANCE_CLASS(TestAppearanceA, TListItemAppearance)
QX_DEFINE_APPEARANCE_CLASS(TestAppearanceB, TListItemAppearance)
QX_DEFINE_APPEARANCE_CLASS(TestAppearanceC, TListItemAppearance)

namespace {

using namespace QXAppearanceRegistry;

// Restores the registry's preset entries after a test changed it.
struct RegistryRestore {
    // Done in a destructor so that the registry is restored even when an ASSERT leaves the test
    // early.
    ~RegistryRestore()
    {
        UnregisterAppearances(
            {&TestAppearanceA::StaticClass(), &TestAppearanceB::StaticClass(), &TestAppearanceC::StaticClass()});
        // The test moved the default option to TestAppearanceA, so removing that class is not
        // enough: ListItem has to be registered as the default again, or list views in later tests
        // would start without it.
        RegisterAppearance(&TListItemAppearance::StaticClass(), QStringLiteral("ListItem"),
                           RegisterItem | RegisterDefaultItem);
    }
};

TEST(AppearanceRegistry, PresetsInOrder)
{
    // The position in this table counts, as entry i is compared with registry entry i. The numbers
    // are sets of option bits: 68 is 64 + 4 and 51 is 32 + 16 + 2 + 1.
    const std::pair<const char*, int> expected[] = {
        {"TQXEmptyItemObjects", 4},
        {"TCustomizeItemObjects", 15},
        {"TListItemAppearance", 68},
        {"TListItemDeleteAppearance", 8},
        {"TListItemShowCheckAppearance", 136},
        {"TListItemRightDetailAppearance", 4},
        {"TListItemRightDetailDeleteAppearance", 8},
        {"TListItemRightDetailShowCheckAppearance", 8},
        {"TImageListItemAppearance", 4},
        {"TImageListItemDeleteAppearance", 8},
        {"TImageListItemShowCheck", 8},
        {"TImageListItemBottomDetailAppearance", 4},
        {"TImageListItemBottomDetailShowCheckAppearance", 8},
        {"TImageListItemBottomDetailRightButtonAppearance", 4},
        {"TImageListItemBottomDetailRightButtonShowCheckAppearance", 8},
        {"TImageListItemRightButtonAppearance", 4},
        {"TImageListItemRightButtonDeleteAppearance", 8},
        {"TImageListItemRightButtonShowCheckAppearance", 8},
        {"TListHeaderObjects", 51},
    };
    const auto all = GetRegisteredAppearances();
    ASSERT_GE(all.size(), 19u);
    for (size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(all[i].Value->Name(), QLatin1String(expected[i].first)) << i;
        EXPECT_EQ(all[i].Options, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(all[0].Name, QString());
    EXPECT_EQ(all[18].Name, QStringLiteral("ListHeader"));
    // Every class can be made and has its own record.
    for (const auto& entry : all) {
        auto appearance = entry.Value->Create();
        EXPECT_EQ(appearance->ClassType(), entry.Value);
    }
}

TEST(AppearanceRegistry, DefaultOptionMovesAndFilters)
{
    // Declared first, so it is destroyed last: the list view below is gone before the class it
    // uses leaves the registry.
    RegistryRestore restore;
    RegisterAppearance(&TestAppearanceA::StaticClass(), QStringLiteral("TestA"), RegisterItem | RegisterDefaultItem);
    // The default option has one holder at a time. Registering TestAppearanceA with it took the
    // bit from TListItemAppearance and left its RegisterItem bit alone.
    EXPECT_EQ(Find(&TListItemAppearance::StaticClass())->Options, RegisterItem);
    const auto defaults = GetRegisteredAppearances(RegisterDefaultItem);
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].Value, &TestAppearanceA::StaticClass());
    // A new published list view takes it for its rows.
    FakeListView list;
    EXPECT_EQ(list.ItemAppearanceProperties().AppearanceClass(), &TestAppearanceA::StaticClass());
    EXPECT_EQ(list.ItemAppearanceName(), QStringLiteral("TestA"));

    // Three classes, two names: two entries. An entry with no option shows under the empty filter only.
    RegisterAppearances(
        {&TestAppearanceB::StaticClass(), &TestAppearanceC::StaticClass(), &TestAppearanceA::StaticClass()},
        {QStringLiteral("TestB"), QStringLiteral("TestC")}, 0);
    EXPECT_NE(Find(&TestAppearanceB::StaticClass()), nullptr);
    EXPECT_NE(Find(&TestAppearanceC::StaticClass()), nullptr);
    EXPECT_EQ(Find(&TestAppearanceA::StaticClass())->Name, QStringLiteral("TestA")); // not replaced
    const auto all = GetRegisteredAppearances();
    EXPECT_EQ(all.size(), 22u);
    // An entry passes when it has either bit. Of the 22, TestB and TestC have no bits and one
    // preset has neither of these two, which leaves 19.
    EXPECT_EQ(GetRegisteredAppearances(RegisterItem | RegisterItemEdit).size(), 19u); // 18 presets and TestA
}

TEST(AppearanceSlots, Rules)
{
    FakeListView list;
    TQXItemAppearanceProperties& item = list.ItemAppearanceProperties();
    // A new list view: "ListItem" (44), "ListItemShowCheck" in edit mode, "ListHeader" (24).
    EXPECT_EQ(item.Name(), QStringLiteral("ListItem"));
    EXPECT_EQ(item.Height(), 44);
    EXPECT_EQ(list.ItemEditAppearanceName(), QStringLiteral("ListItemShowCheck"));
    EXPECT_EQ(list.HeaderAppearanceName(), QStringLiteral("ListHeader"));
    EXPECT_EQ(list.HeaderHeight(), 24);
    EXPECT_EQ(list.FooterHeight(), 24);
    EXPECT_FALSE(item.HeightDiffersFromDefault());

    // Heights are held to at least 1, so 0 becomes 1, which still counts as set by hand. Clearing
    // the class drops that height and the default of 44 returns.
    item.SetHeight(0);
    EXPECT_EQ(item.Height(), 1);
    EXPECT_TRUE(item.HeightDiffersFromDefault());
    item.SetAppearanceClass(nullptr);
    EXPECT_EQ(item.Height(), 44);

    // "Null" is matched by exact case, unlike the display names below. A refused name leaves the
    // slot as it was, so the previous class stays.
    item.SetName(QStringLiteral("Null"));
    EXPECT_EQ(item.AppearanceClass(), &TQXNullItemObjects::StaticClass());
    EXPECT_THROW(item.SetName(QStringLiteral("null")), EAssertionFailed);
    EXPECT_EQ(item.AppearanceClass(), &TQXNullItemObjects::StaticClass()); // unchanged
    EXPECT_THROW(item.SetName(QStringLiteral("NoSuchAppearance")), EAssertionFailed);
    item.SetName(QStringLiteral("imagelistitem")); // display names ignore case
    EXPECT_EQ(item.AppearanceClass(), &TImageListItemAppearance::StaticClass());
    item.SetAppearanceClassName(QStringLiteral("tlistitemappearance"));
    EXPECT_EQ(item.AppearanceClass(), &TListItemAppearance::StaticClass());
    // An unknown class name does not throw as an unknown display name does. The slot falls back to
    // the empty appearance, which has no objects but still the default height.
    item.SetAppearanceClassName(QStringLiteral("TNoSuchClass"));
    EXPECT_EQ(item.AppearanceClass(), &TQXEmptyItemObjects::StaticClass());
    EXPECT_EQ(item.Height(), 44);
    EXPECT_TRUE(item.Objects()->Objects().empty());
    item.SetName(QString());
    EXPECT_EQ(item.AppearanceClass(), &TQXEmptyItemObjects::StaticClass());

    // Activity in edit mode.
    item.SetName(QStringLiteral("ListItem"));
    EXPECT_TRUE(item.Active());
    EXPECT_FALSE(list.ItemEditAppearanceProperties().Active());
    list.SetEditModeForTest(true);
    EXPECT_FALSE(item.Active());
    EXPECT_TRUE(list.ItemEditAppearanceProperties().Active());
    // With no class in the edit slot, the item slot is the active one in edit mode too, so rows
    // still have an appearance to use.
    list.ItemEditAppearanceProperties().SetAppearanceClass(nullptr);
    EXPECT_TRUE(item.Active());
    EXPECT_FALSE(list.ItemEditAppearanceProperties().Active());

    EXPECT_THROW(TQXItemAppearanceProperties(&list, static_cast<TQXItemAppearanceProperties::TAppearanceType>(9)),
                 EAssertionFailed);
}

TEST(AppearanceSlots, BareControlTakesTheNullAppearance)
{
    // With false the list starts on the null appearance instead of the registry's default. Its
    // rows can still be asked for Objects(), which gives an empty set and not null, even when the
    // row has text.
    FakeListView list(false);
    EXPECT_EQ(list.ItemAppearanceProperties().AppearanceClass(), &TQXNullItemObjects::StaticClass());
    TQXListViewItem* row = list.Items().Add();
    row->SetText(QStringLiteral("x"));
    EXPECT_EQ(row->Objects()->Count(), 0);
    EXPECT_FALSE(list.Items().HasActiveAppearance());
}

// One row of the layout table. setup changes the appearance before UpdateSizes and may be left
// empty; check reads the result afterwards.
struct LayoutCase {
    const char* name;
    const char* appearance;
    std::function<void(TQXItemAppearanceObjects&)> setup;
    std::function<void(TQXItemAppearanceObjects&)> check;
};

TEST(PresetLayouts, WidthsTable)
{
    // The widths come from 300 available pixels less what stands beside the text. With the
    // accessory shown, ListItem has 300 - 30 - 7 = 263; the gap of 7 goes away with the accessory,
    // so hiding it gives the full 300.
    const LayoutCase cases[] = {
        {"ListItem with a visible 30-wide accessory",
         "ListItem",
         {},
         [](TQXItemAppearanceObjects& a) { EXPECT_EQ(a.Text()->InternalWidth(), 263); }},
        {"ListItem with the accessory hidden", "ListItem",
         [](TQXItemAppearanceObjects& a) { a.Accessory()->SetVisible(false); },
         [](TQXItemAppearanceObjects& a) { EXPECT_EQ(a.Text()->InternalWidth(), 300); }},
        {"ImageListItem text after the image",
         "ImageListItem",
         {},
         [](TQXItemAppearanceObjects& a) {
             EXPECT_EQ(a.Image()->ActualPlaceOffset().x(), -3);
             EXPECT_EQ(a.Text()->ActualPlaceOffset().x(), 30);
             // The text starts at 30 and loses the accessory's 30 and the gap of 7 on the other
             // side, which leaves 233.
             EXPECT_EQ(a.Text()->InternalWidth(), 300 - 30 - 30 - 7);
         }},
        {"ImageListItemBottomDetail offsets",
         "ImageListItemBottomDetail",
         {},
         [](TQXItemAppearanceObjects& a) {
             EXPECT_EQ(a.Text()->ActualPlaceOffset(), QPointF(36, -9));
             EXPECT_EQ(a.Detail()->ActualPlaceOffset(), QPointF(36, 9));
             EXPECT_EQ(a.Text()->InternalWidth(), 300 - 36 - 34);
         }},
        {"ImageListItemBottomDetail with the image hidden", "ImageListItemBottomDetail",
         [](TQXItemAppearanceObjects& a) { a.Image()->SetVisible(false); },
         [](TQXItemAppearanceObjects& a) {
             // A hidden image takes no room, so both lines move back from 36 to 0.
             EXPECT_EQ(a.Text()->ActualPlaceOffset().x(), 0);
             EXPECT_EQ(a.Detail()->ActualPlaceOffset().x(), 0);
         }},
        {"ImageListItemRightButton",
         "ImageListItemRightButton",
         {},
         [](TQXItemAppearanceObjects& a) { EXPECT_EQ(a.Text()->InternalWidth(), 300 - 30 - 64 - 8); }},
        {"ListItemRightDetail",
         "ListItemRightDetail",
         {},
         [](TQXItemAppearanceObjects& a) {
             // The text takes 60 percent of the 300, and the detail gets the rest after the
             // accessory's 37 and a gap of 4: 300 - 37 - 180 - 4 = 79. The factor is not exact in
             // binary, hence the float comparison.
             EXPECT_FLOAT_EQ(a.Text()->InternalWidth(), 180);
             EXPECT_EQ(a.Detail()->ActualPlaceOffset().x(), -37);
             EXPECT_FLOAT_EQ(a.Detail()->InternalWidth(), 300 - 37 - 180 - 4);
         }},
        {"ListHeader",
         "ListHeader",
         {},
         [](TQXItemAppearanceObjects& a) { EXPECT_EQ(a.Text()->InternalWidth(), 300); }},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeListView list;
        list.Width = 320; // avail 300 with margins of 10
        list.ItemAppearanceProperties().SetName(QString::fromLatin1(c.appearance));
        // Fetched after SetName, because the slot's objects belong to the appearance chosen last.
        TQXItemAppearanceObjects& appearance = *list.ItemObjects();
        if (c.setup)
            c.setup(appearance);
        appearance.UpdateSizes();
        c.check(appearance);
    }
}

TEST(PresetLayouts, NegativeWidths)
{
    FakeListView list;
    list.Width = 30; // avail 10
    // ListItem would come to 10 - 30 - 7 = -27 and is raised to 1. The header subtracts nothing,
    // so it keeps the 10.
    struct {
        const char* appearance;
        float text;
    } cases[] = {{"ListItem", 1}, {"ImageListItem", 1}, {"ListHeader", 10}};
    for (const auto& c : cases) {
        list.ItemAppearanceProperties().SetName(QString::fromLatin1(c.appearance));
        list.ItemObjects()->UpdateSizes();
        EXPECT_EQ(list.ItemObjects()->Text()->InternalWidth(), c.text) << c.appearance;
    }
    list.Width = -100; // the two unlimited widths take the value as computed
    list.ItemAppearanceProperties().SetName(QStringLiteral("ListHeader"));
    list.ItemObjects()->UpdateSizes();
    EXPECT_EQ(list.ItemObjects()->Text()->InternalWidth(), -120);
    list.ItemAppearanceProperties().SetName(QStringLiteral("ListItemRightDetail"));
    list.ItemObjects()->UpdateSizes();
    // 60 percent of -120. The detail would be -120 - 37 + 72 - 4 = -89, but unlike the text it is
    // held at 1.
    EXPECT_FLOAT_EQ(list.ItemObjects()->Text()->InternalWidth(), -72);
    EXPECT_EQ(list.ItemObjects()->Detail()->InternalWidth(), 1);

    // Without a list view the layout is a contract failure.
    auto loose = TListItemAppearance::StaticClass().Create();
    EXPECT_THROW(loose->UpdateSizes(), EAssertionFailed);
}

TEST(ObjectAppearances, SettersTwinsAndWidths)
{
    auto text = TQXObjectAppearance::New<TQXTextObjectAppearance>();
    int changes = 0;
    text->OnChange = [&](TQXObjectAppearance*) { ++changes; };
    // A negative width becomes 0 before it is compared with the old value, so this call reports no
    // change.
    text->SetWidth(-5);
    EXPECT_EQ(text->Width(), 0);
    EXPECT_EQ(changes, 0); // 0 was the value already
    text->SetWidth(30);
    text->SetWidth(30);
    EXPECT_EQ(changes, 1);
    // An invisible object has an actual width of 0 whatever its set width, so it takes no room in
    // a layout.
    EXPECT_EQ(text->ActualWidth(), 0); // not visible
    text->SetVisible(true);
    EXPECT_EQ(text->ActualWidth(), 30);
    // A width of 0 means not set, and the internal width, which the layout computes, takes over.
    text->SetWidth(0);
    text->SetInternalWidth(12);
    EXPECT_EQ(text->ActualWidth(), 12);
    text->SetPlaceOffset(QPointF(0, 5));
    text->SetInternalPlaceOffset(QPointF(7, 9));
    // Each coordinate is chosen on its own: x is 0, so the internal 7 is used, while the set y of
    // 5 wins over the internal 9.
    EXPECT_EQ(text->ActualPlaceOffset(), QPointF(7, 5));

    // The twin reports nothing; RestoreDefaults copies it back.
    auto* twin = dynamic_cast<TQXTextObjectAppearance*>(text->DefaultValues());
    ASSERT_NE(twin, nullptr);
    const int before = changes;
    twin->SetPlaceOffset(QPointF(4, 0));
    twin->SetTextColor(0xFF123456);
    EXPECT_EQ(changes, before);
    text->RestoreDefaults();
    EXPECT_EQ(text->PlaceOffset(), QPointF(4, 0));
    EXPECT_EQ(text->TextColor(), 0xFF123456u);
    // Visible was turned on above but never in the twin, so restoring turns it off again along
    // with the other values.
    EXPECT_FALSE(text->Visible());

    // Copying onto another kind is an assignment error.
    auto image = TQXObjectAppearance::New<TQXImageObjectAppearance>();
    EXPECT_THROW(text->AssignTo(*image), qern::EConvertError);
}

TEST(ObjectAppearances, RowObjectsTakeTheirSettings)
{
    FakeListView list;
    list.ItemAppearanceProperties().SetName(QStringLiteral("ImageListItemRightButton"));
    TQXItemAppearanceObjects& appearance = *list.ItemObjects();
    appearance.TextButton()->SetText(QStringLiteral("Go"));

    TQXListViewItem* plain = list.Items().Add();
    TQXListViewItem* captioned = list.Items().Add();
    captioned->SetButtonText(QStringLiteral("Mine"));
    EXPECT_EQ(plain->Objects()->TextButton()->Text(), QStringLiteral("Go"));
    EXPECT_EQ(captioned->Objects()->TextButton()->Text(), QStringLiteral("Mine"));
    // A reset keeps the row's caption and gives the appearance's text to the other.
    appearance.TextButton()->SetText(QStringLiteral("Open"));
    EXPECT_EQ(captioned->Objects()->TextButton()->Text(), QStringLiteral("Mine"));
    EXPECT_EQ(plain->Objects()->TextButton()->Text(), QStringLiteral("Open"));

    // Text colour 0 keeps the style's colour; another colour overrides it.
    TQXListItemText* text = plain->Objects()->TextObject();
    EXPECT_EQ(text->TextColor(), list.GetStyleResources()->DefaultTextColor);
    appearance.Text()->SetTextColor(0xFFAA0000);
    // Read through Objects() again, because the colour change may have replaced the drawable that
    // text points to.
    EXPECT_EQ(plain->Objects()->TextObject()->TextColor(), 0xFFAA0000u);

    // The image shows the row's own bitmap and takes the appearance's scaling.
    QImage picture(8, 8, QImage::Format_ARGB32);
    plain->SetBitmap(&picture);
    TQXListItemImage* image = plain->Objects()->ImageObject();
    EXPECT_FALSE(image->OwnsBitmap());
    EXPECT_EQ(image->Bitmap(), &plain->Bitmap());
    EXPECT_EQ(image->Width(), 29);

    // A click on a row's button reaches the list view.
    TQXListItemTextButton* button = plain->Objects()->TextButton();
    button->Click();
    ASSERT_EQ(list.ButtonClicks.size(), 1u);
    EXPECT_EQ(list.ButtonClicks[0], button);
}

TEST(ObjectAppearances, GlyphButtonKeepsItsStateWithoutACheck)
{
    FakeListView list;
    list.ItemAppearanceProperties().SetName(QStringLiteral("ListItemShowCheck"));
    TQXListViewItem* row = list.Items().Add();
    TQXListItemGlyphButton* button = row->Objects()->GlyphButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->Checked());
    // Filling a new row is not a click: the box shows its state at once and starts no transition.
    EXPECT_FALSE(button->TransitionEnabled());
    EXPECT_EQ(button->ButtonType(), TQXGlyphButtonType::Checkbox);
    EXPECT_TRUE(button->Visible());
}

TEST(AppearanceBatches, OneRebuildPerBatch)
{
    FakeListView list;
    TQXListViewItem* header = list.Items().Add();
    header->SetPurpose(TQXListItemPurpose::Header);
    list.Items().Add()->SetText(QStringLiteral("a"));
    // Builds the rows now, so that their first build is not counted below.
    list.Items().CreatePendingObjects();
    int headerBuilds = 0;
    list.OnUpdateObjects = [&](TQXListViewHost*, TQXListViewItem* row) {
        if (row->Purpose() == TQXListItemPurpose::Header)
            ++headerBuilds;
    };
    const int before = list.AppearanceRebuilds();
    TQXItemAppearanceObjects* headerAppearance = list.HeaderAppearanceProperties().Objects();
    TQXItemAppearanceObjects* itemAppearance = list.ItemObjects();
    // The batch is opened on the item appearance but holds back the header's changes as well, as
    // headerBuilds staying 0 shows. EndUpdate then does one rebuild per kind of row: two height
    // changes and two header changes cost 2, not 4.
    itemAppearance->BeginUpdate();
    list.SetItemHeight(50);
    list.SetItemHeight(60);
    headerAppearance->Text()->SetTextColor(0xFF00FF00);
    headerAppearance->Text()->SetFontSize(18);
    EXPECT_EQ(headerBuilds, 0);
    itemAppearance->EndUpdate();
    EXPECT_EQ(headerBuilds, 1);
    EXPECT_EQ(list.AppearanceRebuilds() - before, 2); // header rows rebuilt once, item rows re-laid out once
    EXPECT_EQ(header->Objects()->TextObject()->TextColor(), 0xFF00FF00u);
    EXPECT_EQ(list.ItemHeight(), 60);
}

TEST(AppearanceBatches, HandledRowsKeepTheirObjects)
{
    FakeListView list;
    TQXListViewItem* row = list.Items().Add();
    int updates = 0;
    // Setting handled tells the list that the callback has seen to the row's drawables, so the
    // preset adds none; OnUpdateObjects still follows. The callbacks are set after Add() and take
    // effect all the same, because the drawables are built when Objects() asks for them.
    list.OnUpdatingObjects = [](TQXListViewHost*, TQXListViewItem*, bool& handled) { handled = true; };
    list.OnUpdateObjects = [&](TQXListViewHost*, TQXListViewItem*) { ++updates; };
    EXPECT_EQ(row->Objects()->Count(), 0);
    EXPECT_EQ(updates, 1);
}

TEST(AppearanceBatches, FamilyRefreshesInPlace)
{
    FakeListView list;
    TQXListViewItem* row = list.Items().Add();
    row->SetText(QStringLiteral("a"));
    TQXListItemText* before = row->Objects()->TextObject();
    // Same family: refreshed in place, the glyph shows.
    list.ItemAppearanceProperties().SetName(QStringLiteral("ListItemShowCheck"));
    // The same pointer proves that the text object was kept. After the next SetName, before must
    // not be used, as the row's drawables are then replaced.
    EXPECT_EQ(row->Objects()->TextObject(), before);
    EXPECT_TRUE(row->Objects()->GlyphButton()->Visible());
    // Another family: rebuilt.
    list.ItemAppearanceProperties().SetName(QStringLiteral("ImageListItem"));
    ASSERT_NE(row->Objects()->ImageObject(), nullptr);
    EXPECT_EQ(row->Objects()->TextObject()->Text(), QStringLiteral("a"));
}

TEST(ListViewStyle, FallbacksAndReentry)
{
    FakeListView list;
    // A style with no entries: the colours read below are fixed fallbacks, and a missing picture
    // is null.
    TQXListStyle empty;
    list.SetStyle(&empty);
    EXPECT_EQ(list.BackgroundStyleColor(), 0xFFFFFFFFu);
    EXPECT_EQ(list.ItemStyleFrameColor(), 0xFF000000u);
    EXPECT_EQ(list.SelectionStyleColor(), 0xFF0000FFu);
    EXPECT_EQ(list.SelectionStyleImage(), nullptr);
    EXPECT_EQ(list.GetStyleResources()->HeaderTextColor, 0xFFFFFFFFu);

    TQXListStyle plain;
    plain.AddColor(QStringLiteral("selection"), 0xFF00AA00);
    list.SetStyle(&plain);
    EXPECT_EQ(list.SelectionStyleImage(), nullptr);
    EXPECT_EQ(list.SelectionStyleColor(), 0xFF00AA00u);

    list.SetStyle(nullptr); // back to the default style
    EXPECT_NE(list.SelectionStyleImage(), nullptr);

    list.Items().Add()->Objects(); // a row with drawables, rebuilt by a style change
    // Applying a style rebuilds the row, the rebuild calls this, and this applies the style again
    // while the first pass is still running.
    list.OnUpdateObjects = [&](TQXListViewHost*, TQXListViewItem*) { list.ApplyStyleAgain(); };
    EXPECT_THROW(list.ApplyStyleAgain(), EAssertionFailed);
    list.OnUpdateObjects = nullptr;
    // The flag has to be cleared on the way out of the exception too; left set, it would make a
    // later style change look like a reentry.
    EXPECT_FALSE(list.IsUpdatingStyleResources());
}

} // namespace
