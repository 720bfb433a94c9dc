#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Writes a numbered INFO separator line into the log.
class VISTRA_EXPORT ActionLineInfo : public XAction
{
public:
    explicit ActionLineInfo(QWidget *owner);
    void doAction() override;
};

} // namespace qel
