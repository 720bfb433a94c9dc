#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Switches the toolbox debug flag.
class VISTRA_EXPORT ActionWindowDebug : public XAction
{
public:
    explicit ActionWindowDebug(QWidget *owner);
    void doAction() override;
};

} // namespace qel
