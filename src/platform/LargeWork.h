#pragma once

// The end of a large piece of work: a synchronization (once its end is
// saved: the runner calls it after its done handler) and every visit of a
// screen (the presentation controller calls it after each leave). On the UI
// thread, in that one call, the heap's free memory goes back to the system
// when much of it is free (HandBackFreeMemory), so one large run or file does
// not keep its peak for the rest of the run while a visit that frees less
// keeps its pages for the next, and whoever waits for such an end is told, at
// every end: a stop signal that came while the open screen could not be left
// (a synchronization in progress).

#include <functional>

namespace qern {

// Hands the heap's free memory back when much of it is free
// (HandBackFreeMemory), then runs the listeners in the order they were added.
void EndOfLargeWork();

// listener runs at every EndOfLargeWork until RemoveEndOfLargeWorkListener
// is given the returned id. UI thread only, as EndOfLargeWork.
int AddEndOfLargeWorkListener(std::function<void()> listener);
void RemoveEndOfLargeWorkListener(int id);

} // namespace qern
