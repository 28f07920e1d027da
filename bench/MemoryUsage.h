#pragma once

// Memory figures for the benchmarks' counters.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>
#include <unistd.h>

// Bytes the allocator has handed out and not got back.
inline std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Hands every free page of the heap back to the system, whatever the
// program's own rule: a figure taken after it holds nothing a set-up freed.
inline void HandBackAllFreeMemory() { malloc_trim(0); }

// The process's resident set.
inline std::size_t ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE));
}

// A "<name>: <n> kB" line of /proc/self/status, in bytes (0 when missing).
inline std::size_t ProcStatusBytes(const char* name)
{
    std::size_t bytes = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(name);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
                bytes = std::size_t(std::strtoull(line + length + 1, nullptr, 10)) * 1024;
                break;
            }
        std::fclose(f);
    }
    return bytes;
}

// The process's anonymous resident memory (heap, stacks; not mapped files).
inline std::size_t AnonResidentBytes() { return ProcStatusBytes("RssAnon"); }

// Starts the resident set's peak (VmHWM) again from the present size.
inline void ResetResidentPeak()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The anonymous part of the resident set's peak since ResetResidentPeak: the
// peak less the mapped files and shared memory resident now (the kernel keeps
// no peak of the anonymous part alone; mapped files only grow during a run, so
// this is at most the true anonymous peak).
inline std::size_t AnonResidentPeakBytes()
{
    const std::size_t peak = ProcStatusBytes("VmHWM");
    const std::size_t other = ProcStatusBytes("RssFile") + ProcStatusBytes("RssShmem");
    return peak > other ? peak - other : 0;
}

// The most heap in use above the level at construction, sampled from another
// thread every 20 microseconds until Stop: buffers that live for a
// millisecond or more are seen.
class THeapPeakSampler {
public:
    THeapPeakSampler() : m_base(HeapInUse()), m_peak(m_base)
    {
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                m_peak = std::max(m_peak, HeapInUse());
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    }
    ~THeapPeakSampler()
    {
        if (m_thread.joinable())
            Stop();
    }
    std::size_t Stop()
    {
        m_stop = true;
        m_thread.join();
        m_peak = std::max(m_peak, HeapInUse());
        return m_peak > m_base ? m_peak - m_base : 0;
    }

private:
    std::size_t m_base;
    std::size_t m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
