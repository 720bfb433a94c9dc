#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Ctrl+L: shows or hides the log window; without a GUI appender it says so on the console.
class VISTRA_EXPORT ActionLog : public XAction
{
public:
    explicit ActionLog(QWidget *owner);
    void doAction() override;
};

} // namespace qel
