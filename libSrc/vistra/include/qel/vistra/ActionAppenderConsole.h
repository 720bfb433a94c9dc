#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Ctrl+K: switches every console appender of the logger on or off.
class VISTRA_EXPORT ActionAppenderConsole : public XAction
{
public:
    explicit ActionAppenderConsole(QWidget *owner);
    void doAction() override;
};

} // namespace qel
