#pragma once

#include "kit/HangGuard.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kit {

// A long list of a scroll panel leaves the window with its panel, and its
// widgets are deleted in parts from the event loop afterwards (a tile's
// destructor logs). A test that ends such lists notes them first and waits
// here until they are gone, so that no part of them runs, or logs, in the
// next test.
class EndedLists
{
public:
    // The lists of `top` and of the scroll panels inside it.
    explicit EndedLists(QWidget *top)
    {
        if (!top)
            return;
        std::vector<QWidget *> candidates{top};
        for (QWidget *w : top->findChildren<QWidget *>())
            candidates.push_back(w);
        for (QWidget *w : candidates) {
            if (auto *panel = dynamic_cast<qel::XVScrollPanel *>(w))
                m_lists.emplace_back(panel->panelChildren());
        }
    }

    bool waitGone(int timeoutMs = kHangGuardMs)
    {
        return QTest::qWaitFor(
            [this]() {
                return std::all_of(
                    m_lists.begin(), m_lists.end(), [](const QPointer<QWidget> &list) { return list.isNull(); });
            },
            timeoutMs);
    }

private:
    std::vector<QPointer<QWidget>> m_lists;
};

} // namespace kit
