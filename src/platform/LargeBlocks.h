#pragma once

// A file's documents are texts of tens of megabytes, and each read or write
// makes blocks of that size (the column's text, its UTF-8 form, the parser's
// tape). The C allocator hands blocks past 32 MB out as pages mapped afresh
// and returns them when freed, so every such block is paid again in page
// faults, which on a virtual machine cost more than the parse or the writing
// itself. Kept in the heap instead, a freed block serves the next one: the
// process keeps up to kKeptFreeBytes of freed memory rather than handing it
// back at once, and hands it back where a file's or a synchronization's work
// ends (EndOfFileWork and EndOfLargeWork in LargeWork.h) when more than
// kFreeMemoryKeptBytes of it is free, so one large run or file does not keep
// its peak for the rest of the run, while the screens of an open file, visited
// again, keep their pages.
// KeepLargeBlocksInTheHeap is called first thing by the program (and by the
// benchmarks, which time what the program does); it and HandBackFreeMemory
// are no-ops where the allocator is not glibc's.
//
// The process keeps up to 512 MB of freed memory (kKeptFreeBytes), and the
// heap's first 64 MB are backed by huge pages where the kernel gives them on
// request: the start's loads make hundreds of thousands of small blocks, whose
// page faults at 4 KB each cost about a fifth of a start of a dozen files; the
// stretch stays small so that a start claims little data segment. A hand-back
// is decided by the allocator's own count of free memory (mallinfo2, every
// arena), not by the resident set less the heap in use: part of the heap in
// use may have no pages (which depends on the huge pages the kernel gives
// under load). That count also holds free blocks whose pages went back before,
// so after one large file each later file's end hands back again.

#include <cstddef>

namespace qern {

// The free memory the heap may keep after large work: what the memory goal
// allows the program above its level before the work.
inline constexpr std::size_t kFreeMemoryKeptBytes = std::size_t(64) << 20;

void KeepLargeBlocksInTheHeap();

// The process's anonymous resident memory (the heaps, stacks, libraries' own
// mappings), 0 where the kernel does not say.
std::size_t AnonResidentBytes();

// Whether the heap's free memory, as the allocator counts it, is worth
// handing back: more than kFreeMemoryKeptBytes of it.
bool WorthHandingBack(std::size_t freeBytes);

// Returns the heap's free memory to the system, the free top and the free
// pages between blocks still in use, when it is worth handing back. Costs a
// walk of the free blocks and the page faults of the next large document.
void HandBackFreeMemory();

} // namespace qern
