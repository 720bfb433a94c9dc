#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Clears the log window's messages.
class VISTRA_EXPORT ActionLogClearMessages : public XAction
{
public:
    explicit ActionLogClearMessages(QWidget *owner);
    void doAction() override;
};

} // namespace qel
