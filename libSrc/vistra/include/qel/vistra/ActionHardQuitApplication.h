#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// The developer's emergency stop (Ctrl+Alt+Q, fixed): a three-second
// countdown on the console, then the process aborts. Nothing is saved and the
// log is not drained. It has no id until it runs, so the configuration cannot
// re-key it.
class VISTRA_EXPORT ActionHardQuitApplication : public XAction
{
public:
    explicit ActionHardQuitApplication(QWidget *owner);
    void doAction() override;
};

} // namespace qel
