/*
 * Checks a TObjectLoader walk over a three-object graph whose links form a cycle. Each lazy holder
 * first gets a counting loader; the walk starts at the file, and the test then compares objects
 * counted, holders loaded and Load calls made.
 */
#include "model/ObjectLoader.h"
#include "model/entities/BuildingFoundation.h"

#include <gtest/gtest.h>

using namespace qern::rtti;

namespace {
// Hands out nothing but counts every holder it is asked to fill.
class CountingLoader : public ILazyLoader {
public:
    void Load(TObject*, LazyHolderBase*) override { ++loads; }
    int loads = 0;
};

void Unload(TObject* obj, ILazyLoader* loader)
{
    for (const FieldInfo* f : obj->ClassType().AllFields())
        if (f->holder)
            f->holder(obj)->SetLoader(loader);
}
} // namespace

TEST(ObjectLoader, CyclicGraphLoadsEachObjectOnceAndEveryHolder)
{
    TIBF_File file;
    TIBF_Area area;
    TIBF_AreaItem item;
    file.Areas().Add(&area);
    area.SetFile(&file);
    area.AreaItems().Add(&item);
    item.SetArea(&area);

    CountingLoader loader;
    for (TObject* o : std::initializer_list<TObject*>{&file, &area, &item})
        Unload(o, &loader);

    // The file lists the area and the area links back to the file, so the walk ends only if it
    // recognises objects it has met.
    TObjectLoader walk(&file);
    EXPECT_EQ(walk.LoadedCount(), 3);
    for (TObject* o : std::initializer_list<TObject*>{&file, &area, &item})
        for (const FieldInfo* f : o->ClassType().AllFields())
            if (f->holder)
                EXPECT_TRUE(f->holder(o)->IsLoaded()) << f->name.toStdString();
    // The expected number comes from the descriptors, so a new lazy field needs no change here.
    // Equality fails on a skipped holder as well as on one loaded twice.
    int holders = 0;
    for (TObject* o : std::initializer_list<TObject*>{&file, &area, &item})
        for (const FieldInfo* f : o->ClassType().AllFields())
            holders += f->holder ? 1 : 0;
    EXPECT_EQ(loader.loads, holders);
}

TEST(ObjectLoader, NullRootDoesNothing)
{
    TObjectLoader walk(nullptr);
    EXPECT_EQ(walk.LoadedCount(), 0);
}
