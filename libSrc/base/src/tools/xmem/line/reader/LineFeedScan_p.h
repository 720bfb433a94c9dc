#pragma once

// The line index finds the line feeds of short lines 64 bytes at a time with
// vector compares and writes their records in one go; lines longer than the
// maximum are cut by the byte loop. Switching the vector loop off leaves the
// byte loop alone, which the tests use as the reference for the records.

#include "qel/BaseExport.h"

namespace qel {

BASE_EXPORT void setLineFeedVectorScan(bool on);
BASE_EXPORT bool lineFeedVectorScan();

} // namespace qel
