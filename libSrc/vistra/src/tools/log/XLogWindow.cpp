#include "qel/vistra/XLogWindow.h"

namespace qel {

XLogWindow *XLogWindow::get_LogWindow()
{
    return nullptr;
}

} // namespace qel
