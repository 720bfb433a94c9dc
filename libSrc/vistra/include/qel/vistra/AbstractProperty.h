#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

// The debug switch of single properties. It is public so that a program may
// set it from anywhere; nothing in the library reads it.
class VISTRA_EXPORT AbstractProperty
{
public:
    AbstractProperty() = delete;

    static XAtomic<bool> atomicFlagDebug;
};

} // namespace qel
