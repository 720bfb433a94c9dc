#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

namespace qel {

// The system clipboard (not the selection). GUI thread.
class VISTRA_EXPORT XClipboard
{
public:
    XClipboard() = delete;
    static void setText(const QString &text);
};

} // namespace qel
