#include "platform/LargeWork.h"

#include "platform/LargeBlocks.h"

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

} // namespace

void EndOfLargeWork()
{
    if (std::exchange(g_fileWorkEnded, false))
        HandBackFreeMemory();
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

} // namespace qern
