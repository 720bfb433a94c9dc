#pragma once

#include "qel/vistra/VistraExport.h"

#include <QSizePolicy>

namespace qel {

// Whether a container or a widget's set_args applies the growable size policy.
enum XGrowable { NOT_GROWABLE = 0, GROWABLE = 1 };

// The growable size policy: expanding across, minimum-expanding down, stretch 1 both ways.
VISTRA_EXPORT QSizePolicy growableSizePolicy();

} // namespace qel
