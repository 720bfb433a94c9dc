#pragma once

#include "qel/XEventListener.h"
#include "qel/XTimer.h"
#include "qel/vistra/VistraExport.h"

#include <QScrollArea>

#include <functional>

namespace qel {

// A Qt scroll area that reports scrolling through listenerScrolled. With a
// time between events of 0 every scroll step fires at once; with n > 0 the
// area fires at most once per n-millisecond tick, and only after a tick in
// which the content moved, so that loaders tied to it do not run per step.
// GUI thread only.
class VISTRA_EXPORT XScrollArea : public QScrollArea
{
public:
    explicit XScrollArea(QWidget *parent = nullptr);
    ~XScrollArea() override;

    void setBetweenEvents(unsigned ms);
    unsigned betweenEvents() const { return msBetween; }

    XEventListener<std::function<void()>> listenerScrolled;

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    bool scrolled = false;
    unsigned msBetween = 0;
    XTimer timer;
};

} // namespace qel
