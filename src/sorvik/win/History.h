#pragma once

#include "qel/XEventListener.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace sorvik {

// The back-and-forward list of a main window: the files and folders visited
// in its tree, oldest first, with the position of the current one. Going back
// and forth moves the position; recording a new entry drops those after it.
// The same entry may stand in the list more than once; the list has no upper
// bound. GUI thread only.
class History
{
public:
    // Bits of the state: an older entry exists, a newer entry exists.
    enum State : std::int32_t { NOT_INITIALIZED = -1, NOT_ENABLED = 0, PREV = 2, NEXT = 4 };

    History();

    // Records a newly visited entry; a missing one is logged and changes nothing.
    void addFile(const QFileInfo &info);
    // The entry before / after the current one, which becomes current; an
    // empty QFileInfo when there is none.
    QFileInfo get_prev();
    QFileInfo get_next();
    // Makes the entry at the position current (the state is left as it is).
    void set_index(unsigned position);
    // Empties the list and tells the listener.
    void reset();
    // Recomputes the state and tells the listener when it changed.
    void update_state();

    int count() const { return static_cast<int>(arFiles.size()); }
    unsigned current_index() const { return index; }
    std::int32_t state() const { return m_state; }
    bool isPrev() const { return m_state != NOT_INITIALIZED && (m_state & PREV) != 0; }
    bool isNext() const { return m_state != NOT_INITIALIZED && (m_state & NEXT) != 0; }
    QString state_to_string() const { return state_to_string(m_state); }
    static QString state_to_string(std::int32_t state);
    const std::vector<QFileInfo> &files() const { return arFiles; }

    // Fired (no arguments) when the state changed.
    qel::XEventListener<std::function<void()>> listenerStateChanged;

private:
    std::vector<QFileInfo> arFiles;
    unsigned index = 0;
    std::int32_t m_state = NOT_INITIALIZED;
};

} // namespace sorvik
