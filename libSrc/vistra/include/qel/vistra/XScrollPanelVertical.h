#pragma once

#include "qel/vistra/VistraExport.h"

#include <QScrollArea>
#include <QString>

namespace qel {

class XPanel;

// A scroll area around a vertical panel that is always exactly as large as
// its stacked children: every change of the panel's children fixes its size
// anew. The caller adds to getPanel(). GUI thread only.
class VISTRA_EXPORT XScrollPanelVertical : public QScrollArea
{
public:
    explicit XScrollPanelVertical(QWidget *parent = nullptr);
    ~XScrollPanelVertical() override;

    XPanel *getPanel() const { return panel; }
    // Scrolls to the bottom of the stacked children (50-pixel margins).
    void ensureLastWidgetIsVisible();
    virtual QString toString() const;

private:
    XPanel *panel;
};

} // namespace qel
