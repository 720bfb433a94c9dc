#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Writes a numbered separator line into the log, to mark a moment while reading it.
class VISTRA_EXPORT ActionLineDebug : public XAction
{
public:
    explicit ActionLineDebug(QWidget *owner);
    void doAction() override;
};

} // namespace qel
