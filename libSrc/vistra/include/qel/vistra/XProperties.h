#pragma once

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/XLivenessToken.h"
#include "qel/vistra/AbstractProperties.h"
#include "qel/vistra/XQelProperty.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstdint>
#include <functional>

namespace qel {

// A map of named values that any thread may set; the listeners always run on
// the GUI thread, in id order, with a copy of the property. A caller that sets
// more than ten properties within one millisecond is slowed down (100 ms).
template <typename KEY> class XProperties
{
public:
    using Property = XQelProperty<KEY>;

    XProperties() = default;
    ~XProperties() { alive.kill(); }
    XProperties(const XProperties &) = delete;
    XProperties &operator=(const XProperties &) = delete;

    void setProperty(const KEY &key, const Property &property)
    {
        const std::uint64_t now = clock();
        if (now == timeLastSet) {
            if (++sameMillisecond > 10) {
                logWarn("XProperties<KEY>::setProperty, more than 10 Properties/Millisecond ! -  sleep for 100 ms now");
                xSleep(100);
            }
        } else {
            sameMillisecond.store(0);
        }
        timeLastSet = now;

        if (qt::is_Gui_Thread()) {
            if (AbstractProperties::isDebug())
                logDebug("XProperties::set, GUI thread");
            {
                QMutexLocker lock(&mutex);
                map.insert(key, property);
            }
            notify(property);
            return;
        }
        if (AbstractProperties::isDebug())
            logDebug("XProperties::set, OTHER thread");
        qt::run_in_Gui_Thread(alive.guard([this, key, property] {
            {
                QMutexLocker lock(&mutex);
                map.insert(key, property);
            }
            notify(property);
        }));
    }

    bool hasProperty(const KEY &key) const
    {
        QMutexLocker lock(&mutex);
        return map.contains(key);
    }
    Property getProperty(const KEY &key) const
    {
        QMutexLocker lock(&mutex);
        return map.value(key);
    }
    void setEnabled(bool on) { enabled.store(on ? 1 : 0); }

    // Milliseconds since 1970; tests put their own clock here.
    std::function<std::uint64_t()> clock = [] { return getMilliseconds(); };

    XEventListener<std::function<void(Property)>> listenerProperty;

private:
    void notify(const Property &property)
    {
        if (enabled.load() == 0 || !listenerProperty.isEnabled())
            return;
        listenerProperty.fire(Property(property));
    }

    std::atomic<std::int32_t> enabled{1};
    QMap<KEY, Property> map;
    mutable QMutex mutex;
    std::atomic<std::int64_t> sameMillisecond{0};
    std::uint64_t timeLastSet = 0;
    XLivenessToken alive;
};

} // namespace qel
