#pragma once

// How long a statement waits for the data file while another program holds
// it. Each statement waits up to kDataFileWaitMs, so work of many statements
// under a hold waits that long for each: the window's close, which leaves a
// screen and enters another, would stand still for half a minute. Once the
// program is closing, the waits of all its statements together end by one
// deadline; a try that may as well be made later waits not at all.
// The deadline is read at every turn of a wait, so a wait already under way
// ends by a deadline set after it began; a stop signal's handler sets one
// itself (EndDataFileWaitsWithin), as the program may be inside such a wait
// and read no event until it ends.

#include <QDeadlineTimer>

namespace qern::orm {

// The longest one statement waits for the data file.
inline constexpr int kDataFileWaitMs = 5000;
// The waits of a closing program all together: from the close's decision, or
// from a stop signal.
inline constexpr int kCloseDataFileWaitMs = 3000;

// SQLite's busy handler of every connection (count: the calls so far in this
// wait): true while the statement may wait on.
int WaitForDataFile(void* unused, int count);

// From now on every wait for the data file ends within ms, or by the
// deadline already set if that comes first, and each still within
// kDataFileWaitMs; a statement that finds the file free runs as always. Any
// thread, and safe in a signal handler.
void EndDataFileWaitsWithin(int ms) noexcept;
// Each wait up to kDataFileWaitMs again.
void WaitForDataFileAsUsual();
// The deadline every wait ends by (Forever when waits are as usual).
QDeadlineTimer DataFileWaitsDeadline();

// While one lives, the statements of its thread do not wait for the data file.
class TNoDataFileWait {
public:
    TNoDataFileWait();
    ~TNoDataFileWait();
    TNoDataFileWait(const TNoDataFileWait&) = delete;
    TNoDataFileWait& operator=(const TNoDataFileWait&) = delete;
};

} // namespace qern::orm
