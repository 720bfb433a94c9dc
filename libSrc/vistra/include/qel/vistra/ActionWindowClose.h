#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Closes the owning widget.
class VISTRA_EXPORT ActionWindowClose : public XAction
{
public:
    explicit ActionWindowClose(QWidget *owner);
    void doAction() override;
};

} // namespace qel
