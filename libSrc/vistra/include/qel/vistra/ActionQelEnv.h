#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Shows the process environment.
class VISTRA_EXPORT ActionQelEnv : public XAction
{
public:
    explicit ActionQelEnv(QWidget *owner);
    void doAction() override;
};

} // namespace qel
