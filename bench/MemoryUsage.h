#pragma once

// Memory figures for the benchmarks' counters.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <thread>
#include <unistd.h>

// Bytes the allocator has handed out and not got back.
inline std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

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
