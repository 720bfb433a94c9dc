#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"

#include <QString>
#include <QStringList>

namespace qel {

// The pages a help window has shown, in visiting order, and the one shown now.
// Following a link after going back appends it after every page already
// visited: forward entries are kept, not dropped. A plain value; copies and
// moves freely.
class VISTRA_EXPORT XSurfHistory
{
public:
    XSurfHistory() = default;

    // Appends the link and makes it the current page.
    void addSurfLink(const QString &link);
    // The page before or after the current one, which becomes current; empty
    // (and nothing changes) at either end.
    QString moveBack();
    QString moveForward();
    // The history becomes the home page alone (the first page when home is
    // empty) and that page is the answer; an empty history answers empty.
    QString moveHome(const QString &home);
    // DEBUG lines: the size and position, then each link, "-> " before the current one.
    void show(unsigned indentation) const;

    const QStringList &links() const { return m_links; }
    int index() const { return m_index; }

    static XAtomic<bool> atomicFlagDebug;

private:
    QStringList m_links;
    int m_index = 0;
};

} // namespace qel
