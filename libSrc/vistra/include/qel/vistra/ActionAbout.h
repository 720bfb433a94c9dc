#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

// Opens the owning window's about box.
class VISTRA_EXPORT ActionAbout : public XAction
{
public:
    explicit ActionAbout(QWidget *owner);
    void doAction() override;
};

} // namespace qel
