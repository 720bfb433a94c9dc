#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Opens the developer control dialog over the owning window.
class VISTRA_EXPORT ActionMenuQelControl : public XAction
{
public:
    explicit ActionMenuQelControl(QWidget *owner);
    void doAction() override;
};

} // namespace qel
