#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Ctrl+Space: pauses or resumes the log window's list.
class VISTRA_EXPORT ActionPauseLogGuiAppender : public XAction
{
public:
    explicit ActionPauseLogGuiAppender(QWidget *owner);
    void doAction() override;
};

} // namespace qel
