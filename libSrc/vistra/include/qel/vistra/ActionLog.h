#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Shows or hides the log window. Until the log window exists the action says so in the log.
class VISTRA_EXPORT ActionLog : public XAction
{
public:
    explicit ActionLog(QWidget *owner);
    void doAction() override;
};

} // namespace qel
