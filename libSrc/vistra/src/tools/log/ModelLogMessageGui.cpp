/*
 * Keeps every copied log message in arrival order, owns them, and derives two lists from them
 * under one mutex. The visible list holds the rows that pass the level mask and optional filter;
 * the selection holds a range of visible rows. append reports once when the list has grown past
 * its cap by a tenth, so a caller can schedule trim. trim drops the oldest surplus and frees it
 * outside the lock.
 */
#include "qel/vistra/ModelLogMessageGui.h"

#include "qel/LogFilterList.h"
#include "qel/LogMessage.h"

#include <QDebug>

#include <algorithm>

namespace qel {

namespace {

// Removes from `list`, an arrival-ordered subsequence of `oldest`'s list, the
// entries that are among `oldest` (a prefix of that list): they form a prefix
// of `list` too.
void dropOldest(std::vector<LogMessage *> &list, const std::vector<LogMessage *> &oldest)
{
    // For example, with oldest = A,B,C and list = B,D, j stops at 1, so only B is removed.
    std::size_t j = 0;
    for (LogMessage *msg : oldest) {
        if (j < list.size() && list[j] == msg)
            ++j;
    }
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(j));
}

} // namespace

ModelLogMessageGui::ModelLogMessageGui() = default;

ModelLogMessageGui::~ModelLogMessageGui()
{
    for (LogMessage *msg : all)
        delete msg;
}

bool ModelLogMessageGui::isVisible(const LogMessage *msg) const
{
    return !isPaused() && (msg->getLogLevel() & mask) != 0 && (!filter || filter->matchLogMessage(msg));
}

bool ModelLogMessageGui::append(LogMessage *copy)
{
    std::lock_guard<std::mutex> guard(lock);
    all.push_back(copy);
    if (isVisible(copy))
        visible.push_back(copy);
    // A cap of 0 means no limit. With maxCount 1000, the append that makes all hold 1101 returns
    // true; trimAsked then silences further requests until trim runs.
    if (maxCount == 0 || trimAsked || all.size() <= maxCount + maxCount / 10)
        return false;
    trimAsked = true;
    return true;
}

void ModelLogMessageGui::clear()
{
    List freed;
    {
        std::lock_guard<std::mutex> guard(lock);
        visible.clear();
        selected.clear();
        freed.swap(all);
    }
    for (LogMessage *msg : freed)
        delete msg;
}

void ModelLogMessageGui::trim()
{
    List oldest;
    {
        std::lock_guard<std::mutex> guard(lock);
        trimAsked = false;
        if (maxCount == 0 || all.size() <= maxCount)
            return;
        // Keeps the newest maxCount messages; with 1101 held and a cap of 1000, the first 101 go.
        const auto end = all.begin() + static_cast<std::ptrdiff_t>(all.size() - maxCount);
        oldest.assign(all.begin(), end);
        all.erase(all.begin(), end);
        dropOldest(visible, oldest);
        dropOldest(selected, oldest);
    }
    // Deleting after the lock is released keeps appends on other threads from waiting on the
    // frees.
    for (LogMessage *msg : oldest)
        delete msg;
}

LogMessage *ModelLogMessageGui::messageAt(int row)
{
    std::lock_guard<std::mutex> guard(lock);
    if (row >= 0 && static_cast<std::size_t>(row) < visible.size())
        return visible[static_cast<std::size_t>(row)];
    // An out-of-range row gets the first visible message, or nullptr when none is visible.
    qDebug() << "ModelLogMessageGui::index problem, index:" << row << "size:" << visible.size();
    return visible.empty() ? nullptr : visible.front();
}

int ModelLogMessageGui::visibleCount()
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(visible.size());
}

std::uint64_t ModelLogMessageGui::allCount()
{
    std::lock_guard<std::mutex> guard(lock);
    return all.size();
}

std::uint32_t ModelLogMessageGui::levelMask()
{
    std::lock_guard<std::mutex> guard(lock);
    return mask;
}

// Takes no lock itself: callers must already hold it.
void ModelLogMessageGui::rebuild()
{
    visible.clear();
    for (LogMessage *msg : all) {
        if ((msg->getLogLevel() & mask) != 0 && (!filter || filter->matchLogMessage(msg)))
            visible.push_back(msg);
    }
}

void ModelLogMessageGui::setLevelMask(std::uint32_t newMask)
{
    std::lock_guard<std::mutex> guard(lock);
    mask = newMask;
    rebuild();
}

void ModelLogMessageGui::setFilter(std::shared_ptr<LogFilterList> newFilter)
{
    std::lock_guard<std::mutex> guard(lock);
    // The visible list is not recomputed here; the new filter applies to later appends and to the
    // next rebuild.
    filter = std::move(newFilter);
}

void ModelLogMessageGui::setPaused(bool on)
{
    std::lock_guard<std::mutex> guard(lock);
    paused.store(on, std::memory_order_relaxed);
    // Resuming recomputes the visible list, so messages that arrived while paused appear.
    if (!on)
        rebuild();
}

void ModelLogMessageGui::setMaxMessages(std::uint64_t max)
{
    std::lock_guard<std::mutex> guard(lock);
    maxCount = max;
}

std::uint64_t ModelLogMessageGui::maxMessages()
{
    std::lock_guard<std::mutex> guard(lock);
    return maxCount;
}

std::int64_t ModelLogMessageGui::selectRange(int first, int last, bool select)
{
    std::lock_guard<std::mutex> guard(lock);
    // Selecting starts a new selection; deselecting leaves the existing one as it is.
    if (select)
        selected.clear();
    const int low = std::min(first, last);
    const int high = std::max(first, last);
    const int count = static_cast<int>(visible.size());
    // With select set, an invalid range has already cleared the selection before -1 is returned.
    if (low < 0 || low >= count || high >= count)
        return -1;
    if (select)
        selected.assign(visible.begin() + low, visible.begin() + high + 1);
    if (selected.empty())
        return -1;
    const auto at = [this](int row) {
        return static_cast<std::int64_t>(visible[static_cast<std::size_t>(row)]->getTime().getMicroseconds());
    };
    // Returns the time span in microseconds between the range's later and earlier rows. For
    // example, rows 5 and 2 with times 1500 and 1000 give 500.
    return at(high) - at(low);
}

} // namespace qel
