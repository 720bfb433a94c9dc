#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Pauses or resumes the log window's intake. Until the log window exists the action says so in the
// log.
class VISTRA_EXPORT ActionPauseLogGuiAppender : public XAction
{
public:
    explicit ActionPauseLogGuiAppender(QWidget *owner);
    void doAction() override;
};

} // namespace qel
