#pragma once

// The resident size of the process split the way a search's memory should be
// judged: its own memory (anonymous pages: listing, buffers, records) apart
// from the pages of files it maps, which belong to the page cache and are
// shared with every other reader. The peak resident size of getrusage counts
// both; this samples /proc/self/status every millisecond on a thread of its
// own and keeps the largest of each. The file pages resident when it starts
// (the program and its libraries) are the base the mapped pages are counted
// from, and they count with the process's own peak.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace benchkit {

class RssSampler
{
public:
    RssSampler()
    {
        long anon = 0;
        read(anon, m_baseFileKiB);
        m_thread = std::thread([this] {
            while (!m_stop.load(std::memory_order_relaxed)) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~RssSampler() { stop(); }
    RssSampler(const RssSampler &) = delete;
    RssSampler &operator=(const RssSampler &) = delete;

    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop.store(true);
        m_thread.join();
        sample();
    }
    // The process's own pages at their peak, with the program's files.
    long peakOwnMiB() const { return (m_peakAnonKiB + m_baseFileKiB) / 1024; }
    // The pages of mapped data files at their peak.
    long peakMappedMiB() const { return std::max(0L, m_peakFileKiB - m_baseFileKiB) / 1024; }

private:
    static void read(long &anonKiB, long &fileKiB)
    {
        std::FILE *f = std::fopen("/proc/self/status", "re");
        if (!f)
            return;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "RssAnon:", 8) == 0)
                anonKiB = std::atol(line + 8);
            else if (std::strncmp(line, "RssFile:", 8) == 0)
                fileKiB = std::atol(line + 8);
        }
        std::fclose(f);
    }
    void sample()
    {
        long anon = 0, file = 0;
        read(anon, file);
        m_peakAnonKiB = std::max(m_peakAnonKiB, anon);
        m_peakFileKiB = std::max(m_peakFileKiB, file);
    }

    std::atomic<bool> m_stop{false};
    long m_baseFileKiB = 0;
    long m_peakAnonKiB = 0;
    long m_peakFileKiB = 0;
    std::thread m_thread;
};

} // namespace benchkit
