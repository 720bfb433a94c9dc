/*
 * Keeps a list of visited links and a cursor into it, so back and forward steps return the
 * neighbouring link, or an empty string at either end. moveHome collapses the list to a single
 * page.
 */
#include "qel/vistra/XSurfHistory.h"

#include "qel/Logger.h"

namespace qel {

void XSurfHistory::addSurfLink(const QString &link)
{
    if (atomicFlagDebug)
        logDebug("XSurfHistory::addSurfLink, '$'", link);
    // The link goes after the last entry even when the cursor sits earlier, so links ahead of the
    // cursor stay reachable with back.
    m_links.append(link);
    m_index = m_links.size() - 1;
}

QString XSurfHistory::moveBack()
{
    if (m_index <= 0)
        return QString();
    --m_index;
    return m_links.at(m_index);
}

QString XSurfHistory::moveForward()
{
    if (m_index + 1 >= m_links.size())
        return QString();
    ++m_index;
    return m_links.at(m_index);
}

QString XSurfHistory::moveHome(const QString &home)
{
    if (m_links.isEmpty())
        return QString();
    // With no home given, the oldest link becomes the only page.
    const QString page = home.isEmpty() ? m_links.first() : home;
    m_links = QStringList{page};
    m_index = 0;
    return page;
}

void XSurfHistory::show(unsigned indentation) const
{
    logDebugIndented(indentation, "XSurfHistory, stackSize:$, indexHist:$", m_links.size(), m_index);
    for (int i = 0; i < m_links.size(); ++i) {
        if (i == m_index)
            logDebugIndented(indentation + 4, "-> $", m_links.at(i));
        else
            logDebugIndented(indentation + 4, "$", m_links.at(i));
    }
}

} // namespace qel
