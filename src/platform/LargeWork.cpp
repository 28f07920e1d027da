#include "platform/LargeWork.h"

#include "platform/LargeBlocks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace qern {
namespace {

struct TListener {
    int id;
    std::function<void()> run;
};

std::vector<TListener>& Listeners()
{
    static std::vector<TListener> listeners;
    return listeners;
}

// A file's work ended since the last end of large work. UI thread only.
bool g_fileWorkEnded = false;

// Those that let go of a file's memory (a database is made and freed on any
// thread, in tests on many).
std::mutex g_fileWorkMutex;
std::vector<TListener>& FileWorkListeners()
{
    static std::vector<TListener> listeners;
    return listeners;
}

} // namespace

void EndOfLargeWork()
{
    if (std::exchange(g_fileWorkEnded, false)) {
        std::vector<TListener> fileWork;
        {
            const std::lock_guard lock(g_fileWorkMutex);
            fileWork = FileWorkListeners();
        }
        for (const TListener& listener : fileWork)
            listener.run();
        HandBackFreeMemory();
    }
    // A copy: a listener may add or remove listeners.
    const std::vector<TListener> listeners = Listeners();
    for (const TListener& listener : listeners)
        listener.run();
}

void EndOfFileWork() { g_fileWorkEnded = true; }

int AddEndOfLargeWorkListener(std::function<void()> listener)
{
    static int lastID = 0;
    Listeners().push_back({++lastID, std::move(listener)});
    return lastID;
}

void RemoveEndOfLargeWorkListener(int id)
{
    std::erase_if(Listeners(), [id](const TListener& listener) { return listener.id == id; });
}

int AddEndOfFileWorkListener(std::function<void()> listener)
{
    static int lastID = 0;
    const std::lock_guard lock(g_fileWorkMutex);
    FileWorkListeners().push_back({++lastID, std::move(listener)});
    return lastID;
}

void RemoveEndOfFileWorkListener(int id)
{
    const std::lock_guard lock(g_fileWorkMutex);
    std::erase_if(FileWorkListeners(), [id](const TListener& listener) { return listener.id == id; });
}

} // namespace qern
