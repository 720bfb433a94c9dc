#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

#include <memory>

namespace qel {

class SplitMouse;
class XPanelOldSplit;

// The draggable bar between a split panel's two widgets.
class VISTRA_EXPORT Splitter : public XPanel
{
public:
    Splitter(XPanelOldSplit *panel, float percentMin, float percentMax);
    ~Splitter() override;

    SplitMouse *mouse() const { return m_mouse.get(); }
    QString toString() const override { return QStringLiteral("Splitter"); }

private:
    std::unique_ptr<SplitMouse> m_mouse;
};

} // namespace qel
