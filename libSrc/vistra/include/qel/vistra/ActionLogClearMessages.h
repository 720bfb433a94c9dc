#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Clears the log window's messages. Until the log window exists the action says so in the log.
class VISTRA_EXPORT ActionLogClearMessages : public XAction
{
public:
    explicit ActionLogClearMessages(QWidget *owner);
    void doAction() override;
};

} // namespace qel
