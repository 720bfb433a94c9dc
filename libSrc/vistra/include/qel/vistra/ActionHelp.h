#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Opens the owning window's help page.
class VISTRA_EXPORT ActionHelp : public XAction
{
public:
    explicit ActionHelp(QWidget *owner);
    void doAction() override;
};

} // namespace qel
