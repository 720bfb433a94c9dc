#pragma once

#include "qel/BaseExport.h"

#include <QMap>
#include <QString>

#include <vector>

namespace qel {

class TestContext;

// The process-wide registry of contexts, ordered by key (case-sensitive).
// It owns its contexts. clear empties it for lookups but keeps the contexts
// alive until the registry itself goes at process end, since a caller may
// still run one. Made by TestContextAdder only; not locked, because
// registration runs during static initialisation and lookups on the main thread.
class BASE_EXPORT TestContextMap
{
public:
    using Map = QMap<QString, TestContext *>;

    virtual ~TestContextMap();
    // A key registered twice ends the process with exit code 1.
    void addTestContext(const QString &key, TestContext *context);
    void clear();
    bool hasTest(const QString &key) const { return m_map.contains(key); }
    const Map &entries() const { return m_map; }
    int size() const { return m_map.size(); }

private:
    friend class TestContextAdder;
    TestContextMap() = default;

    Map m_map;
    std::vector<TestContext *> m_retired;
};

} // namespace qel
