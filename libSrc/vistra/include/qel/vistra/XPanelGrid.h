#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

class QGridLayout;

namespace qel {

// A panel over a grid layout. In single-widget mode (the default) it holds one
// replaceable widget in cell (0, 0); a second add there is a programming error.
class VISTRA_EXPORT XPanelGrid : public XPanel
{
public:
    explicit XPanelGrid(bool singleWidget = true);

    // Centred unless growable; no duplicate check, no listenerChanged.
    QWidget *addWidget(QWidget *widget, int row, int column, bool growable);
    QWidget *widgetOne() const;
    // Takes the widget out of the layout; it stays the panel's child.
    QWidget *removeWidgetOne();
    // Puts `widget` in cell (0, 0); the previous one stays the panel's child,
    // outside the layout, for the caller to reuse or delete.
    QWidget *replaceWidgetOne(QWidget *widget);
    bool hasOneWidget() const;
    bool isEmpty() const;
    QString toString() const override;

private:
    QGridLayout *grid() const;

    bool m_singleWidget;
};

} // namespace qel
