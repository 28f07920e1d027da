/*
 * Tests a text filter over a list of objects, then the conversions between nullable numbers and
 * text and the detail property names. The lookup takes its texts in SetItems and keeps a stack of
 * filter steps, each with its text and matching items. Longer input narrows the last fitting step,
 * and going back to a kept text reuses its result. The lookup holds plain pointers, so the tests
 * also fix who frees the objects.
 */
#include "services/ItemLookup.h"
#include "TextPrinters.h"
#include "services/DetailPropertyNames.h"
#include "services/NullableDoubleText.h"

#include <gtest/gtest.h>

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

struct Named {
    QString name;
    // Null means that destruction is not counted, which also holds for the temporary objects made
    // while a fixture is filled.
    int* destroyed = nullptr;
    ~Named()
    {
        if (destroyed)
            ++*destroyed;
    }
};

struct Fixture {
    std::vector<std::unique_ptr<Named>> owned;
    TItemLookup<Named> lookup;

    explicit Fixture(std::initializer_list<const char*> names)
    {
        // This must be set before SetItems, which calls it to take the text of each object.
        lookup.OnItemLookupObjectToString = [](const Named* n) { return n->name; };
        std::vector<Named*> items;
        for (const char* name : names) {
            owned.push_back(std::make_unique<Named>(Named{L(name)}));
            items.push_back(owned.back().get());
        }
        // The objects belong to the vector in this fixture. False tells the lookup not to free the
        // list it held before.
        lookup.SetItems(items, false);
    }

    QStringList Result() const
    {
        QStringList names;
        const auto list = lookup.FilteredList();
        for (qsizetype i = 0; i < list.count(); ++i)
            names << list[i].object->name;
        return names;
    }
    QStringList StepFilters() const
    {
        QStringList filters;
        for (const auto& step : lookup.Steps().Steps())
            filters << step.filter;
        return filters;
    }
};

} // namespace

TEST(ItemLookup, StepsFollowTypingAndDeleting)
{
    Fixture f{"Office Lamp", "Office Desk", "Lamp Post", "Kitchen"};
    struct Step {
        const char* text;
        QStringList result;
        QStringList steps; // the kept filter texts afterwards
    };
    // The rows run in order on one lookup, so each depends on the steps left by the row before.
    // After "lampx" the steps are "lamp" and "lampx"; "lamp po" does not extend "lampx", so that
    // step is dropped and the kept "lamp" is narrowed. Adding or moving a row can change the steps
    // expected after it.
    const Step steps[] = {
        {"Office", {L("Office Lamp"), L("Office Desk")}, {L("office")}},
        {"Office la", {L("Office Lamp")}, {L("office"), L("office la")}},
        {"Office", {L("Office Lamp"), L("Office Desk")}, {L("office")}}, // kept step, nothing filtered
        {"office  ", {L("Office Lamp"), L("Office Desk")}, {L("office")}}, // trailing blanks change nothing
        {"lamp offi", {L("Office Lamp")}, {L("lamp offi")}}, // word order does not matter
        {"lamp", {L("Office Lamp"), L("Lamp Post")}, {L("lamp")}}, // shorter, no kept step equals it
        {"lampx", {}, {L("lamp"), L("lampx")}},
        {"lamp po", {L("Lamp Post")}, {L("lamp"), L("lamp po")}}, // from the kept "lamp" step
        {"", {L("Office Lamp"), L("Office Desk"), L("Lamp Post"), L("Kitchen")}, {}},
        {"   ", {L("Office Lamp"), L("Office Desk"), L("Lamp Post"), L("Kitchen")}, {}}, // no words, no change
        {"it", {L("Kitchen")}, {L("it")}}, // words match inside longer words
    };
    for (const Step& s : steps) {
        f.lookup.Filter(L(s.text));
        EXPECT_EQ(f.Result(), s.result) << "'" << s.text << "'";
        EXPECT_EQ(f.StepFilters(), s.steps) << "'" << s.text << "'";
        EXPECT_EQ(f.lookup.FilterCount(), s.result.size());
    }
    // Filtering leaves the full list alone, so the total is still 4.
    EXPECT_EQ(f.lookup.TotalCount(), 4);
}

TEST(ItemLookup, KeptStepIsReturnedWithoutFiltering)
{
    Fixture f{"Alpha one", "Alpha two"};
    int calls = 0;
    // The callback is replaced after the fixture has called SetItems, so the counter sees only
    // calls made while filtering.
    f.lookup.OnItemLookupObjectToString = [&](const Named* n) {
        ++calls;
        return n->name;
    };
    f.lookup.Filter(L("alpha"));
    f.lookup.Filter(L("alpha t"));
    const auto* kept = &f.lookup.Steps().Steps().front().items;
    f.lookup.Filter(L("alpha"));
    // The same address shows that the first step was kept and not built again with equal contents.
    EXPECT_EQ(&f.lookup.Steps().Steps().front().items, kept);
    EXPECT_EQ(f.Result(), (QStringList{L("Alpha one"), L("Alpha two")}));
    EXPECT_EQ(calls, 0); // texts are lowered once, in SetItems
}

TEST(ItemLookup, LowerCasesOnlyAsciiLetters)
{
    Fixture f{"ÉCOLE Lamp", "école lamp"};
    f.lookup.Filter(L("école"));
    // The capital É keeps its case, so the first name does not match, while LAMP finds both
    // because its letters are ASCII.
    EXPECT_EQ(f.Result(), QStringList{L("école lamp")});
    f.lookup.Filter(L("LAMP"));
    EXPECT_EQ(f.Result().size(), 2);
}

TEST(ItemLookup, SetItemsFreesOnlyThePreviousObjects)
{
    int destroyedOld = 0, destroyedNew = 0;
    TItemLookup<Named> lookup;
    lookup.OnItemLookupObjectToString = [](const Named* n) { return n->name; };
    // No list came before this one, so there is nothing to free. These two objects are freed by
    // the next SetItems, which passes true.
    lookup.SetItems({new Named{L("a"), &destroyedOld}, new Named{L("b"), &destroyedOld}}, false);
    lookup.Filter(L("a"));
    auto* kept = new Named{L("c"), &destroyedNew};
    lookup.SetItems({kept}, true);
    EXPECT_EQ(destroyedOld, 2);
    EXPECT_EQ(destroyedNew, 0);
    EXPECT_EQ(lookup.FilterCount(), 1); // the steps went with the old list
    EXPECT_EQ(lookup.currentFilter(), QString());
    // Clear leaves the object alive, so the test has to delete it at the end.
    lookup.Clear(); // frees nothing
    EXPECT_EQ(destroyedNew, 0);
    EXPECT_EQ(lookup.TotalCount(), 0);
    delete kept;
}

TEST(NullableDoubleText, ConversionsUseThePointAndNoGroups)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Text that is no number gives null and not 0, and so does a number with a group separator;
    // blanks around a number are accepted.
    const Case cases[] = {
        {"", std::nullopt}, {"lamp", std::nullopt}, {"1,000", std::nullopt},
        {"1.5", 1.5},       {" -2 ", -2.0},         {"1E3", 1000.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToNullableDouble(L(c.text)), c.value) << c.text;
    EXPECT_EQ(NullableDoubleToStr(std::nullopt), QString());
    EXPECT_EQ(NullableDoubleToStr(0.1), L("0.1"));
    // Seven digits would turn into an exponent at the usual six significant digits, so this checks
    // that the whole number is written out.
    EXPECT_EQ(NullableDoubleToStr(1234567.0), L("1234567"));
}

TEST(DetailPropertyNames, AreEmpty)
{
    EXPECT_TRUE(GetAreaItemDetailPropertyNames(nullptr).isEmpty());
    // The result has two entries, both empty strings, so it is not an empty list like the one
    // above.
    EXPECT_EQ(GetDetailPropertyNames(nullptr), (QStringList{QString(), QString()}));
}
