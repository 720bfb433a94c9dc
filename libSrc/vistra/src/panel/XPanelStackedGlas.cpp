/*
 * Builds on XPanelStacked with the flag true; create_glass_label adds an empty XLabel at the
 * top-left with offset (0,0) and a growable size policy, then returns it.
 */
#include "qel/vistra/XPanelStackedGlas.h"

#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XLabel.h"

namespace qel {

XPanelStackedGlas::XPanelStackedGlas() : XPanelStacked(true) {}

XLabel *XPanelStackedGlas::create_glass_label()
{
    auto *glass = new XLabel(QString(), QString());
    addWidget(glass, Qt::AlignLeft | Qt::AlignTop, QPoint(0, 0));
    glass->setSizePolicy(growableSizePolicy());
    return glass;
}

} // namespace qel
