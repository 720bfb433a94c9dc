#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Closes the owning widget on Escape (the close dialog of a window may still refuse).
class VISTRA_EXPORT ActionEscapeClose : public XAction
{
public:
    explicit ActionEscapeClose(QWidget *owner);
    void doAction() override;
};

} // namespace qel
