#pragma once

// A file's documents are texts of tens of megabytes, and each read or write
// makes blocks of that size (the column's text, its UTF-8 form). The C
// allocator hands blocks past 32 MB out as pages mapped afresh and returns
// them when freed, so every such block is paid again in page faults, which on
// a virtual machine cost more than the parse or the writing itself. Kept in
// the heap instead, a freed block serves the next one: the process keeps up
// to kKeptFreeBytes of freed memory rather than handing it back at once.
// The heap's first stretch (448 MB of address space) is backed by huge pages,
// so memory written for the first time, as at a start that loads every
// file's documents, faults once per 2 MB instead of once per 4 KB.
// Called first thing by the program (and by the benchmarks, which time what
// the program does); a no-op where the allocator is not glibc's.

namespace qern {

void KeepLargeBlocksInTheHeap();

} // namespace qern
