/*
 * A scroll area around a vertical XPanel that it creates. Each change of the panel makes the panel
 * adapt its minimum and maximum size, and ensureLastWidgetIsVisible scrolls to the bottom of its
 * contents.
 */
#include "qel/vistra/XScrollPanelVertical.h"

#include "qel/vistra/XPanel.h"

namespace qel {

XScrollPanelVertical::XScrollPanelVertical(QWidget *parent) : QScrollArea(parent), panel(new XPanel(Qt::Vertical))
{
    setWidget(panel);
    // The listener captures the inner panel itself, not the scroll area.
    XPanel *inner = panel;
    panel->listenerChanged += [inner]() { inner->adaptMinimumMaximumSize(); };
}

XScrollPanelVertical::~XScrollPanelVertical() = default;

void XScrollPanelVertical::ensureLastWidgetIsVisible()
{
    if (panel->countChildren() == 0)
        return;
    // Asks for the last pixel row of the contents, with 50-pixel margins, so the end of the last
    // widget comes into view.
    ensureVisible(0, panel->sizeOfVerticalContents().height() - 1, 50, 50);
}

QString XScrollPanelVertical::toString() const { return QStringLiteral("XScrollPanelVertical"); }

} // namespace qel
