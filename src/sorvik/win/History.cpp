/*
 * Keeps the visited entries and the current position; after each move it recomputes the PREV and
 * NEXT bits and fires listenerStateChanged only when they changed. addFile drops the entries after
 * the current one before appending, get_prev and get_next step the position, and reset empties the
 * list.
 */
#include "win/History.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/XTools.h"

namespace sorvik {

History::History() = default;

QString History::state_to_string(std::int32_t state)
{
    switch (state) {
    case NOT_INITIALIZED:
        return QStringLiteral("NOT_INITIALIZED");
    case NOT_ENABLED:
        return QStringLiteral("NOT_ENABLED");
    case PREV:
        return QStringLiteral("PREV");
    case NEXT:
        return QStringLiteral("NEXT");
    case PREV | NEXT:
        return QStringLiteral("PREV | NEXT");
    default:
        return QStringLiteral("unknown");
    }
}

void History::update_state()
{
    const std::int32_t old = m_state;
    std::int32_t now = NOT_ENABLED;
    // A single entry enables neither direction. With 3 entries, index 1 gives PREV | NEXT (6);
    // index 2 gives 2 + 2 > 3, so PREV alone.
    if (arFiles.size() >= 2) {
        if (index != 0)
            now |= PREV;
        if (index + 2 <= arFiles.size())
            now |= NEXT;
    }
    m_state = now;
    if (now != old)
        listenerStateChanged.fire();
}

void History::addFile(const QFileInfo &info)
{
    if (!info.exists()) {
        qel::logError("History::addFile, <<<$>>> does not exist", qel::qt::toString(info));
        return;
    }
    if (!arFiles.empty()) {
        // With 4 entries and index 1, entries 2 and 3 are erased, the new entry becomes entry 2
        // and NEXT goes off.
        if (index + 1 < arFiles.size())
            arFiles.erase(arFiles.begin() + index + 1, arFiles.end());
        if (qel::XTools::isDebug())
            qel::logDebug("History::addFile - index:$, count:$", index, arFiles.size());
    }
    arFiles.push_back(info);
    index = static_cast<unsigned>(arFiles.size() - 1);
    update_state();
}

QFileInfo History::get_prev()
{
    if (index == 0) {
        qel::logDebug("History::get_prev, index == 0");
        return QFileInfo();
    }
    --index;
    update_state();
    return arFiles[index];
}

QFileInfo History::get_next()
{
    if (arFiles.empty() || index + 1 >= arFiles.size()) {
        qel::logDebug("History::get_next, index == history.arFiles.size()-1");
        return QFileInfo();
    }
    ++index;
    update_state();
    return arFiles[index];
}

void History::set_index(unsigned position)
{
    if (position < arFiles.size())
        index = position;
}

void History::reset()
{
    qel::logDebug("WinSorvik::reset");
    arFiles.clear();
    index = 0;
    // Fired every time, even when the list was already empty.
    listenerStateChanged.fire();
}

} // namespace sorvik
