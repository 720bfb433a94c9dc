/*
 * Runs a content search over a prepared file list. prepareFiles takes the list on the GUI thread,
 * and start_search hands the controller to the global pool. The search threads first size the list
 * together in sizeFiles, then pull files one by one through nextFile. Progress and hit counts are
 * summed on demand from the controller's threads and results. postEnd sends the end to the GUI
 * thread behind a liveness token; there it waits for the controller to leave the pool, frees the
 * list, clears the busy flag and fires listenerFinished, so a new list or start is taken only
 * after that.
 */
#include "find/Sorvik.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XLineIndexControl.h"
#include "qel/XLineReaderDA.h"
#include "qel/XThreadPool.h"

#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <thread>

namespace sorvik {

Sorvik::Sorvik()
{
    listenerFinished.enable(true);
}

Sorvik::~Sorvik()
{
    // An end still on its way to the GUI thread finds the run gone.
    m_alive.kill();
    // Raising the stop flag and clearing the controller's running state makes the running threads
    // end after their current file, before the wait below.
    m_stop.store(true);
    controller.setRunning(false);
    // A controller the pool has not started yet never will.
    if (!controller.isEnded() && QThreadPool::globalInstance()->tryTake(&controller))
        return;
    // A controller already taken by the pool must finish its run first: the threads still read
    // this object's members until the controller's ended flag is stored.
    while (!controller.isEnded())
        std::this_thread::yield();
}

bool Sorvik::prepareFiles(std::vector<const QFileInfo *> &&files, std::vector<std::int64_t> &&knownSizes)
{
    // A running search still holds pointers into the current list, so the list cannot be swapped
    // while the run is busy.
    if (m_busy.load()) {
        qel::logWarn("Sorvik2::prepareFiles, the search still runs, the list stays");
        return false;
    }
    arTextFiles = std::move(files);
    arKnownSizes = std::move(knownSizes);
    // A size list of the wrong length is dropped whole, so every entry is sized by a stat: for
    // example, 10 files with 9 sizes leaves arKnownSizes empty and nextFile reports -1 for each
    // file.
    if (arKnownSizes.size() != arTextFiles.size())
        arKnownSizes.clear();
    // Kept apart from the list because onEndDelivered clears arTextFiles, while count_files must
    // still answer after the end.
    m_countFiles = arTextFiles.size();
    bytesToRead.store(0, std::memory_order_release);
    qel::logInfo("Sorvik2::prepareFiles, arTextFiles:$", arTextFiles.size());
    return true;
}

bool Sorvik::prepareFiles(std::vector<QFileInfo *> &&files, std::vector<std::int64_t> &&knownSizes)
{
    std::vector<const QFileInfo *> list(files.begin(), files.end());
    files.clear();
    return prepareFiles(std::move(list), std::move(knownSizes));
}

bool Sorvik::start_search()
{
    qel::logInfo("Sorvik2::start_search, arTextFiles:$", arTextFiles.size());
    // A start while busy only asks the run to stop; the caller has to start again once
    // listenerFinished has fired.
    if (m_busy.load()) {
        qel::logInfo("Sorvik2::start_search - RUNNING");
        stop_search();
        return false;
    }
    qel::logInfo("Sorvik2::start_search()");
    m_busy.store(true);
    m_stop.store(false);
    controller.ini(this);
    // Marked started before the pool gets it, so the destructor's isEnded wait covers this run
    // even if the pool has not begun it yet.
    controller.setStarted();
    qel::XThreadPool::start_global(&controller, false);
    qel::logInfo("Sorvik2::~start_search");
    return true;
}

void Sorvik::stop_search()
{
    // Only the first request acts; a second call while the run is still stopping finds the stop
    // flag set and logs "not running".
    if (m_busy.load() && !m_stop.load()) {
        qel::logInfo("Sorvik::stop_search - will stop now");
        m_stop.store(true);
        controller.setRunning(false);
        return;
    }
    qel::logInfo("Sorvik::stop_search - not running");
}

const QFileInfo *Sorvik::nextFile(std::int64_t &knownSize)
{
    // The lock makes reading, checking and advancing the index one step, so two threads never get
    // the same entry.
    std::lock_guard<std::mutex> lock(mutexFiles);
    const std::int32_t i = indexNextFile.load(std::memory_order_relaxed);
    knownSize = -1;
    // A negative index or one past the end gives null with knownSize left at -1.
    if (i < 0 || static_cast<std::uint64_t>(i) >= arTextFiles.size())
        return nullptr;
    indexNextFile.store(i + 1, std::memory_order_relaxed);
    if (!arKnownSizes.empty())
        knownSize = arKnownSizes[static_cast<std::size_t>(i)];
    return arTextFiles[static_cast<std::size_t>(i)];
}

void Sorvik::resetSizing()
{
    m_nextChunk.store(0);
    m_chunksSized.store(0);
    m_bytesSized.store(0);
    bytesToRead.store(0, std::memory_order_release);
    // With an empty list, sizeFiles finds zero chunks and returns at once, so bytesToRead stays at
    // the 0 set here.
    if (arTextFiles.empty())
        qel::logInfo("Sorvik2::prepareFiles, bytesToRead:0");
}

bool Sorvik::sizeFiles()
{
    const std::size_t count = arTextFiles.size();
    // Ceiling division: 600 files give 3 chunks of 256, 256 and 88 entries.
    const auto chunks = static_cast<std::int32_t>((count + SIZING_CHUNK - 1) / SIZING_CHUNK);
    while (!is_stop_requested()) {
        // Each fetch_add hands a chunk number to exactly one thread; a number at or past chunks
        // ends that thread's sizing.
        const std::int32_t chunk = m_nextChunk.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= chunks)
            break;
        const std::size_t begin = static_cast<std::size_t>(chunk) * SIZING_CHUNK;
        const std::size_t end = std::min(count, begin + SIZING_CHUNK);
        std::uint64_t sum = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const QFileInfo *fi = arTextFiles[i];
            if (!fi)
                continue;
            const std::int64_t known = arKnownSizes.empty() ? -1 : arKnownSizes[i];
            // A known size skips the stat; a negative entry counts as unknown and asks the file
            // information instead.
            const qint64 size = known >= 0 ? known : fi->size();
            if (size > 0)
                sum += static_cast<std::uint64_t>(size);
        }
        const std::uint64_t total = m_bytesSized.fetch_add(sum, std::memory_order_relaxed) + sum;
        // Releases this chunk's cached sizes to whoever sees the count complete.
        if (m_chunksSized.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks) {
            // Only the thread whose increment makes the count reach chunks publishes its running
            // total.
            bytesToRead.store(total, std::memory_order_release);
            qel::logInfo("Sorvik2::prepareFiles, bytesToRead:$", qel::format1000(static_cast<std::int64_t>(total)));
        }
    }
    // Only chunks taken by running threads are still being sized, so this
    // wait never depends on a thread the pool has not started. A stopped
    // thread reads no entry any more and need not wait.
    while (m_chunksSized.load(std::memory_order_acquire) < chunks) {
        // A stop during the wait returns false, and the thread then reads no file.
        if (is_stop_requested())
            return false;
        std::this_thread::yield();
    }
    return true;
}

std::uint64_t Sorvik::bytes_read() const
{
    std::uint64_t sum = 0;
    for (const auto &t : controller.arThreads)
        sum += static_cast<std::uint64_t>(t->stats.bytes.load(std::memory_order_relaxed));
    return sum;
}

std::uint64_t Sorvik::files_searched() const
{
    std::uint64_t sum = 0;
    for (const auto &t : controller.arThreads)
        sum += static_cast<std::uint64_t>(t->stats.files_total.load(std::memory_order_relaxed));
    return sum;
}

int Sorvik::progress_percent() const
{
    const std::uint64_t toRead = bytes_to_read();
    if (toRead == 0)
        return 0;
    const std::uint64_t done = std::min(bytes_read(), toRead);
    // The 128-bit product keeps done * 100 from overflowing; for example, 50 of 200 bytes gives
    // 25. The min above caps the result at 100.
    return static_cast<int>((static_cast<unsigned __int128>(done) * 100u) / toRead);
}

std::uint64_t Sorvik::count_hits() const
{
    std::uint64_t sum = 0;
    for (const FileResult &r : controller.arResults)
        sum += r.hits();
    return sum;
}

void Sorvik::postEnd()
{
    // The token's guard lets the call do nothing once the destructor has killed the token.
    qel::qt::run_in_Gui_Thread(m_alive.guard([this]() { onEndDelivered(); }), 0);
}

void Sorvik::onEndDelivered()
{
    // The controller posts just before it returns to the pool.
    while (!controller.isEnded())
        std::this_thread::yield();
    // The threads are done with the scan's listing.
    arTextFiles.clear();
    arTextFiles.shrink_to_fit();
    arKnownSizes.clear();
    arKnownSizes.shrink_to_fit();
    // Busy is cleared before the listeners fire, so a listener may prepare a new list and start
    // again at once.
    m_busy.store(false);
    listenerFinished.fire();
}

FileResult Sorvik::find(const QFileInfo &file, qel::find::XContentFilter &filter)
{
    // The query is reset first so that no state from a previous file carries over.
    filter.seekHome();
    FileResult result;
    if (!file.isFile())
        qel::logDebug("Sorvik::find, IS NOT A FILE <<<$>>>", file.absoluteFilePath());
    if (file.size() > 0) {
        auto reader = std::make_unique<qel::XLineReaderDA>();
        if (reader->openFile(file.absoluteFilePath(), 0x10000, true)) {
            result.ramLayer = filter.find(0, *reader);
            // The reader is destroyed when this method returns, so the layer must not keep its
            // pointer.
            result.ramLayer.reader = nullptr;
            filter.seekHome();
            if (result.ramLayer.isValid())
                result.fi = file;
        } else {
            qel::logError("Sorvik::find, problems with <<<$>>>", file.absoluteFilePath());
        }
    }
    return result;
}

FileResult Sorvik::find(const QFileInfo &file, qel::find::XContentFilter &filter, qel::XLineIndexControl *control)
{
    filter.seekHome();
    FileResult result;
    // Unlike the overload above, a non-file or empty file returns quietly, without a log line.
    if (!file.isFile() || file.size() <= 0)
        return result;
    auto reader = std::make_unique<qel::XLineReaderDA>();
    // Indexed only when the query's bytes occur: a miss over a large file
    // stays a byte scan that the control can stop.
    if (!reader->openFile(file.absoluteFilePath(), 0x10000, false, control)) {
        qel::logError("Sorvik::find, problems with <<<$>>>", file.absoluteFilePath());
        return result;
    }
    result.ramLayer = filter.find(0, *reader, control);
    result.ramLayer.reader = nullptr;
    filter.seekHome();
    // A cancelled search may have stopped partway through the file, so any hits it found are
    // dropped.
    if (control && control->isCancelled())
        result.ramLayer.clear();
    if (result.ramLayer.isValid())
        result.fi = file;
    return result;
}

std::vector<FileResult> Sorvik::find_all(const std::vector<QFileInfo> &files, qel::find::XContentFilter &filter)
{
    std::vector<FileResult> results;
    for (const QFileInfo &fi : files) {
        FileResult r = find(fi, filter);
        if (r.isValid())
            results.push_back(std::move(r));
    }
    return results;
}

} // namespace sorvik
