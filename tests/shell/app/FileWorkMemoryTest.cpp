// The heap's free memory goes back where the open file is let go, not at
// every screen's leave: a screen of the file visited again keeps its pages.

#include "model/entities/BuildingFoundation.h"
#include "platform/LargeBlocks.h"
#include "platform/LargeWork.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/PresentationController.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
namespace {

constexpr std::size_t kVisitBytes = std::size_t(256) << 20;

long AnonResidentMB() { return long(qern::AnonResidentBytes() >> 20); }

// A screen of the file whose visit takes a large block and frees it after its
// leave, as the inventory does with its visit's objects. A small block taken
// after the first one keeps the freed block inside the heap.
class TLargeVisitScreen : public TViewControllerBaseImpl {
public:
    ~TLargeVisitScreen() override { std::free(pinned); }
    void AfterEnterView() override
    {
        block = std::malloc(kVisitBytes);
        std::memset(block, 1, kVisitBytes);
        if (!pinned)
            pinned = std::malloc(4096);
    }
    void AfterLeaveView() override
    {
        std::free(block);
        block = nullptr;
        residentAfterFree = AnonResidentMB();
    }
    void* volatile block = nullptr;
    void* volatile pinned = nullptr;
    long residentAfterFree = 0;
};

// Home lets go of the open file on entry, before the screen left frees its
// objects.
class THomeScreen : public TViewControllerBaseImpl {
public:
    explicit THomeScreen(TQXApplication& app) : app(app) { }
    void BeforeEnterView() override { app.SetCurrentFile(nullptr); }
    TQXApplication& app;
};

TEST(FileWorkMemory, ALeaveInsideTheFileKeepsItsPagesAndLeavingTheFileHandsThemBack)
{
    qern::KeepLargeBlocksInTheHeap();
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    THomeScreen home(app);
    TViewControllerBaseImpl overview;
    TLargeVisitScreen inventory;
    TPresentationController& navigation = *app.presentationController();
    navigation.RegisterViewController(TViewEnum::Home, &home);
    navigation.RegisterViewController(TViewEnum::CaseData, &overview);
    navigation.RegisterViewController(TViewEnum::ListViewDisplay, &inventory);
    int ends = 0;
    const int listener = qern::AddEndOfLargeWorkListener([&ends] { ++ends; });
    TIBF_File file;
    ASSERT_TRUE(navigation.PresentView(TViewEnum::Home));
    app.SetCurrentFile(&file);
    ASSERT_TRUE(navigation.PresentView(TViewEnum::CaseData));

    // Back to the overview: the end is told, the freed pages stay.
    ASSERT_TRUE(navigation.PresentView(TViewEnum::ListViewDisplay));
    ends = 0;
    ASSERT_TRUE(navigation.Back());
    EXPECT_EQ(ends, 1);
    EXPECT_LE(inventory.residentAfterFree - AnonResidentMB(), 8) << "a leave inside the file kept its pages";

    // Home straight from the screen (the tool header's button): the file is
    // let go on Home's entry, its memory goes back once the screen freed it.
    ASSERT_TRUE(navigation.PresentView(TViewEnum::ListViewDisplay));
    ends = 0;
    ASSERT_TRUE(navigation.Home());
    EXPECT_EQ(app.CurrentFile(), nullptr);
    EXPECT_EQ(ends, 1);
    EXPECT_GE(inventory.residentAfterFree - AnonResidentMB(), 200) << "leaving the file handed its memory back";
    qern::RemoveEndOfLargeWorkListener(listener);
}

} // namespace
#endif
