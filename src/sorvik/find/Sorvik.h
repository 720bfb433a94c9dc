#pragma once

#include "find/FileResult.h"
#include "find/ThreadControllerFind.h"

#include "qel/XEventListener.h"
#include "qel/XLivenessToken.h"
#include "qel/find/XContentFilter.h"

#include <QFileInfo>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace sorvik {

// The content search of a main window: one compiled query over a prepared
// list of files on 1 to 64 search threads. The list points into the folder
// scan's listing, which must stay unchanged while the run is busy: from
// start_search until its end has been delivered on the GUI thread, the run
// refuses a new list and a new start. The end reaches listenerFinished on the
// GUI thread; an end still on its way when the run is destroyed is dropped.
// The destructor stops a busy run and waits for its threads (each ends after
// its current file).
class Sorvik
{
public:
    Sorvik();
    ~Sorvik();
    Sorvik(const Sorvik &) = delete;
    Sorvik &operator=(const Sorvik &) = delete;

    qel::XEventListener<std::function<void()>> listenerFinished;
    int maxThreads = 8;
    qel::find::XContentFilter contentFilter;
    ThreadControllerFind controller;
    // Guards the next-file index (std::mutex: visible to ThreadSanitizer).
    std::mutex mutexFiles;
    std::atomic<std::int32_t> indexNextFile{0};
    std::atomic<std::int32_t> countRunningThreads{0};
    std::vector<const QFileInfo *> arTextFiles;
    // The scan's sizes of arTextFiles' entries, in the same order (empty, or
    // -1 for an entry, when not known): a known entry is a regular file of
    // that size as the walk saw it, like a file information whose state was
    // read with the listing, so neither the sizing nor the thread that reads
    // it asks the file system again.
    std::vector<std::int64_t> arKnownSizes;
    // The sum of the list's sizes: 0 from prepareFiles until the search
    // threads have sized the whole list, then fixed for the run.
    std::atomic<std::uint64_t> bytesToRead{0};

    // GUI thread. Takes the list over; false (logged) while the run is busy.
    // The sizes are summed by the search threads before they read a file: a
    // size of an entry the scan did not stat is a stat, too slow for the GUI
    // thread on a large list.
    bool prepareFiles(std::vector<const QFileInfo *> &&files, std::vector<std::int64_t> &&knownSizes = {});
    bool prepareFiles(std::vector<QFileInfo *> &&files, std::vector<std::int64_t> &&knownSizes = {});
    // GUI thread. While busy it asks the running search to stop and starts
    // nothing (false).
    bool start_search();
    // Any thread: each search thread ends soon, within a large file too.
    void stop_search();

    bool is_busy() const { return m_busy.load(); }
    bool is_stop_requested() const { return m_stop.load(std::memory_order_relaxed); }
    // The flag behind is_stop_requested, for the reading of one file to follow.
    const std::atomic<bool> &stop_flag() const { return m_stop; }

    // The files of the last list handed over (still known once the run has
    // let go of the list at its end).
    std::uint64_t count_files() const { return m_countFiles; }
    std::uint64_t bytes_to_read() const { return bytesToRead.load(std::memory_order_acquire); }
    // Summed over the search threads; the GUI thread may ask while the run is busy.
    std::uint64_t bytes_read() const;
    // The files the search threads have taken up so far (an entry that is no
    // file is not one), summed as bytes_read is.
    std::uint64_t files_searched() const;
    // bytes_read over bytes_to_read in percent, 0 to 100 (0 without bytes to read).
    int progress_percent() const;
    // The results: read them only once the end has been delivered.
    std::uint64_t count_results() const { return controller.arResults.size(); }
    std::uint64_t count_hits() const;
    bool has_results() const { return !controller.arResults.empty(); }
    std::vector<FileResult> &results() { return controller.arResults; }

    // The next file of the list, or null when the list is drained (search
    // threads); `knownSize` gets its entry of arKnownSizes (-1: not known).
    const QFileInfo *nextFile(std::int64_t &knownSize);
    // Search threads, before their first file: size chunks of the list until
    // none is left, then wait until the chunks the others took are sized, so
    // no entry is read by one thread while another stats it. The thread that
    // sizes the last chunk sets bytesToRead. False when a stop came first.
    bool sizeFiles();
    // The controller, before it starts the threads.
    void resetSizing();

    // One file in the calling thread (any thread); the query is reset before
    // and after. The file information stays empty without hits.
    static FileResult find(const QFileInfo &file, qel::find::XContentFilter &filter);
    // The same, stopped through the control (its cancel or stop flag) within
    // about every control->interval bytes: a stopped search gives no hits.
    static FileResult find(const QFileInfo &file, qel::find::XContentFilter &filter, qel::XLineIndexControl *control);
    // find for each entry in order; the results with hits.
    static std::vector<FileResult> find_all(const std::vector<QFileInfo> &files, qel::find::XContentFilter &filter);

    // Called by the controller on its thread once every search thread has ended.
    void postEnd();

private:
    void onEndDelivered();

    static constexpr std::int32_t SIZING_CHUNK = 256;
    std::atomic<std::int32_t> m_nextChunk{0};
    std::atomic<std::int32_t> m_chunksSized{0};
    std::atomic<std::uint64_t> m_bytesSized{0};
    std::uint64_t m_countFiles = 0;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    qel::XLivenessToken m_alive;
};

} // namespace sorvik
