#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Switches the console log output. The console appender switch arrives with the log window; until then
// the action says so in the log.
class VISTRA_EXPORT ActionAppenderConsole : public XAction
{
public:
    explicit ActionAppenderConsole(QWidget *owner);
    void doAction() override;
};

} // namespace qel
