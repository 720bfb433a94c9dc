#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Shows or hides the timing statistics window.
class VISTRA_EXPORT ActionShowStats : public XAction
{
public:
    explicit ActionShowStats(QWidget *owner);
    void doAction() override;
};

} // namespace qel
