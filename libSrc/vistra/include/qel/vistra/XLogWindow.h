#pragma once

#include "qel/vistra/VistraExport.h"

#include <QWidget>

namespace qel {

// The process-wide log window.
class VISTRA_EXPORT XLogWindow : public QWidget
{
public:
    // The log window, or null while there is none.
    static XLogWindow *get_LogWindow();
};

} // namespace qel
