#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Closes every visible framework main window; hidden windows and dialogs stay.
class VISTRA_EXPORT ActionQuitApplication : public XAction
{
public:
    explicit ActionQuitApplication(QWidget *owner);
    void doAction() override;
};

} // namespace qel
