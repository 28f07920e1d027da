#pragma once

// The end of a large piece of work: every visit of a screen (the
// presentation controller calls EndOfLargeWork after each leave) and a
// synchronization (once its end is saved: the runner calls it after its done
// handler). Whoever waits for such an end is told at every one: a stop
// signal that came while the open screen could not be left (a
// synchronization in progress).
//
// The heap's free memory goes back to the system only where a file's work
// ends (the open file let go: EndOfFileWork) or a synchronization's, after
// those that hold a file's memory have let go of it (the database forgets
// the documents it holds as stored: AddEndOfFileWorkListener), and then
// only when much of it is free (HandBackFreeMemory): one large file or run
// does not keep its peak for the rest of the run, while the screens of the
// file still open keep their pages for the next visit (a repeated visit of a
// large inventory would otherwise fault them all in again).
//
// A file's work ends where the application lets go of the open file
// (TQXApplication::SetCurrentFile: Home's entry, a file removed, a database
// kept aside) and at a synchronization's end; the hand-back waits for the next
// EndOfLargeWork so that the screen being left has freed its own objects first
// (the tool header's Home button leaves the inventory after Home's entry let
// go of the file).

#include <functional>

namespace qern {

// When a file's work ended since the last end (EndOfFileWork), runs the
// file-work listeners and hands the heap's free memory back when much of it
// is free; then runs the listeners in the order they were added.
void EndOfLargeWork();

// The work of a file is over (the open file let go, a synchronization's
// files replaced): its memory goes back at the next EndOfLargeWork, once the
// screen being left has freed its own.
void EndOfFileWork();

// listener runs at every EndOfLargeWork until RemoveEndOfLargeWorkListener
// is given the returned id. UI thread only, as EndOfLargeWork.
int AddEndOfLargeWorkListener(std::function<void()> listener);
void RemoveEndOfLargeWorkListener(int id);

// listener runs at every EndOfLargeWork after a file's work ended, before
// the free memory goes back, until RemoveEndOfFileWorkListener is given the
// returned id. Added and removed on any thread; run on the UI thread.
int AddEndOfFileWorkListener(std::function<void()> listener);
void RemoveEndOfFileWorkListener(int id);

} // namespace qern
