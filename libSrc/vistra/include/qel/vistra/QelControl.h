#pragma once

#include "qel/vistra/VistraExport.h"

class QWidget;

namespace qel {

// The developer control dialog.
class VISTRA_EXPORT QelControl
{
public:
    static void showControl(QWidget *parent);
};

} // namespace qel
