#include "qel/XDirScanParameter.h"

#include "qel/XDirFileCreator.h"

namespace qel {

// A fresh parameter set uses the shared standard creator.
XDirScanParameter::XDirScanParameter() : creator(XDirFileCreator::standard()) {}

} // namespace qel
