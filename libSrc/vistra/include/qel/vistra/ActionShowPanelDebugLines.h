#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Outlines every panel of every window, or stops doing so.
class VISTRA_EXPORT ActionShowPanelDebugLines : public XAction
{
public:
    explicit ActionShowPanelDebugLines(QWidget *owner);
    void doAction() override;
};

} // namespace qel
