#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XFilterQEvents.h"

#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <unordered_set>
#include <vector>

namespace qel {

// The application-wide event filter: sees every event of every object before
// the object does. It runs an ordered chain of named general filters, the
// first of which to answer true swallows the event, and it can log the events
// that pass, chosen by a white list (wins when not empty) or a black list of
// Qt event types. GUI thread only; nothing here is locked.
class VISTRA_EXPORT EventFilter : public QObject
{
public:
    using Filter = std::function<bool(QObject *, QEvent *)>;
    using TypeSet = std::unordered_set<int>;

    explicit EventFilter(QObject *parent = nullptr);

    // Appends a filter; empty and duplicate names are refused (ERROR, false).
    bool add_general_filter(const QString &name, Filter filter);
    // Removes the named filter; unknown and empty names are refused (ERROR, false).
    bool remove_general_filter(const QString &name);
    int size() const { return static_cast<int>(m_filters.size()); }

    // Bit 2 logs the events that pass, bit 4 adds the receiver's parent chain.
    void setDebug(int flags) { m_debug = flags; }
    int debugFlags() const { return m_debug; }
    bool isDebug() const { return (m_debug & XFilterQEvents::DEBUG_OUTPUT_ON) != 0; }
    bool isDebugHierarchy() const;

    TypeSet &get_whiteList() { return m_whiteList; }
    TypeSet &get_blackList() { return m_blackList; }
    void set_whiteList(const TypeSet &types) { m_whiteList = types; }
    void set_blackList(const TypeSet &types) { m_blackList = types; }

    XFilterQEvents get_what_you_see() const;
    void set_what_you_see(const XFilterQEvents &choice);
    void show_filter(unsigned indentation) const;

    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    bool isLogged(int type) const;
    void logEvent(QObject *obj, QEvent *event) const;

    // Parallel lists: the name at i belongs to the filter at i.
    std::vector<Filter> m_filters;
    std::vector<QString> m_filterOrder;
    std::set<QString> m_names;
    TypeSet m_blackList;
    TypeSet m_whiteList;
    int m_debug = 0;
};

} // namespace qel
