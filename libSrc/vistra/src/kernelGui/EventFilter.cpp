/*
 * Works as a QObject event filter that can log selected events and can swallow events through
 * named callbacks. Logging depends on the debug flags in m_debug and on a whitelist or blacklist
 * of event types. Callbacks run in insertion order, and the first that returns true consumes the
 * event. m_names rejects duplicate names, while m_filterOrder and m_filters are parallel vectors
 * whose indices must stay aligned.
 */
#include "qel/vistra/EventFilter.h"

#include "qel/Logger.h"
#include "qel/vistra/XTools.h"

#include <QEvent>

#include <vector>

namespace qel {

EventFilter::EventFilter(QObject *parent)
    : QObject(parent)
{
}

bool EventFilter::add_general_filter(const QString &name, Filter filter)
{
    // Empty names are refused, so an empty name never reaches the containers.
    if (name.isEmpty()) {
        logError("EventFilter::add_general_filter, '$' not a valid filter name", name);
        return false;
    }
    if (m_names.count(name)) {
        logError("EventFilter::add_general_filter, '$' already present", name);
        return false;
    }
    // All three containers are updated together; the position in m_filterOrder is the callback's
    // index in m_filters.
    m_names.insert(name);
    m_filterOrder.push_back(name);
    m_filters.push_back(std::move(filter));
    return true;
}

bool EventFilter::remove_general_filter(const QString &name)
{
    if (name.isEmpty()) {
        logError("EventFilter::remove_general_filter, '$' not a valid filter name", name);
        return false;
    }
    if (!m_names.count(name)) {
        logError("EventFilter::remove_general_filter, '$' not found !", name);
        return false;
    }
    // Erases the same index from both vectors to keep them aligned.
    for (size_t i = 0; i < m_filterOrder.size(); ++i) {
        if (m_filterOrder[i] == name) {
            m_filterOrder.erase(m_filterOrder.begin() + static_cast<std::ptrdiff_t>(i));
            m_filters.erase(m_filters.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_names.erase(name);
    return true;
}

bool EventFilter::isDebugHierarchy() const
{
    // Both bits are required; DEBUG_OUTPUT_ON alone gives the flat one-line log.
    const int both = XFilterQEvents::DEBUG_OUTPUT_ON | XFilterQEvents::DEBUG_OUTPUT_HIERARCHY;
    return (m_debug & both) == both;
}

XFilterQEvents EventFilter::get_what_you_see() const
{
    XFilterQEvents choice;
    choice.debugOutput = m_debug;
    // A non-empty whitelist takes precedence. With both lists empty, the result is a whitelist
    // with no types.
    if (!m_whiteList.empty()) {
        choice.flagWhiteList = true;
        choice.types = m_whiteList;
    } else if (!m_blackList.empty()) {
        choice.flagWhiteList = false;
        choice.types = m_blackList;
    } else {
        choice.flagWhiteList = true;
    }
    logDebug("EventFilter::get_what_you_see, debugOutputFlags:$", m_debug);
    return choice;
}

void EventFilter::set_what_you_see(const XFilterQEvents &choice)
{
    // A debugOutput of 0 or less leaves both lists untouched, but m_debug is still set below,
    // which turns logging off.
    if (choice.debugOutput.load() <= 0) {
        logDebug("XDiaQelControl::on_apply_QEvents - no");
    } else if (choice.flagWhiteList.load()) {
        m_whiteList = choice.types;
        m_blackList.clear();
    } else {
        m_whiteList.clear();
        m_blackList = choice.types;
    }
    m_debug = choice.debugOutput.load();
}

void EventFilter::show_filter(unsigned indentation) const
{
    if (!objectName().isEmpty())
        logDebugIndented(indentation, "EventFilter@$ [$]", objectName(), size());
    else
        logDebugIndented(indentation, "EventFilter [$]", size());
    const auto showList = [indentation](const char *title, const TypeSet &types) {
        if (types.empty())
            return;
        logDebugIndented(indentation + 4, title, types.size());
        for (int type : types)
            logDebugIndented(indentation + 8, "$", XTools::qEventToString(type));
    };
    showList("Debug Output WhiteList [$]", m_whiteList);
    showList("Debug Output BlackList [$]", m_blackList);
}

bool EventFilter::isLogged(int type) const
{
    // A non-empty whitelist admits only its types; otherwise everything except blacklisted types
    // is logged.
    if (!m_whiteList.empty())
        return m_whiteList.count(type) > 0;
    return m_blackList.count(type) == 0;
}

void EventFilter::logEvent(QObject *obj, QEvent *event) const
{
    if (isDebugHierarchy()) {
        detail::logAt(LOG_LEVEL_EVENT, 0, "EventFilter@$[$]", objectName(), size());
        std::vector<QObject *> chain;
        // Parents are collected from nearest to root and printed in reverse, so the root comes
        // first with indentation growing by 4, and the event line is deepest.
        for (QObject *o = obj->parent(); o; o = o->parent())
            chain.push_back(o);
        std::uint32_t indentation = 4;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it, indentation += 4)
            detail::logAt(LOG_LEVEL_EVENT, indentation, "$", XTools::toString(*it));
        detail::logAt(LOG_LEVEL_EVENT, indentation, "From:$ => $", XTools::toString(obj), XTools::toString(event));
        return;
    }
    detail::logAt(LOG_LEVEL_EVENT, 0, "EventFilter@$[$], From:$, $", objectName(), size(), XTools::toString(obj),
        XTools::toString(event));
}

bool EventFilter::eventFilter(QObject *obj, QEvent *event)
{
    // A null object or event is passed on unfiltered.
    if (!obj || !event) {
        logDebug(obj ? "EventFilter::eventFilter, event == nullptr" : "EventFilter::eventFilter, obj == nullptr");
        return false;
    }
    // Logging needs the ON bit, at least one non-empty list, and a type that passes isLogged. It
    // happens before any callback runs.
    if ((m_debug & XFilterQEvents::DEBUG_OUTPUT_ON) && !(m_whiteList.empty() && m_blackList.empty())
        && isLogged(static_cast<int>(event->type())))
        logEvent(obj, event);
    // The first callback that returns true stops the loop, and later callbacks are not called.
    for (const Filter &filter : m_filters) {
        if (filter(obj, event)) {
            logDebugIndented(4, "EventFilter@$ => $, FILTERED!", objectName(), XTools::toString(event));
            return true;
        }
    }
    return false;
}

} // namespace qel
