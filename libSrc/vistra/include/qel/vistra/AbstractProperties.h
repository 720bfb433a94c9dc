#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

// The debug switch of the property stores (XProperties): while set, every
// stored property logs on which thread it arrived.
class VISTRA_EXPORT AbstractProperties
{
public:
    AbstractProperties() = delete;

    static bool isDebug() { return atomicFlagDebug.load(); }
    static void setDebug(bool on) { atomicFlagDebug.store(on); }

private:
    static XAtomic<bool> atomicFlagDebug;
};

} // namespace qel
