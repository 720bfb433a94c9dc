#include "qel/vistra/XFilterQEvents.h"

#include <utility>

namespace qel {

XFilterQEvents::XFilterQEvents(const XFilterQEvents &other)
    : debugOutput(other.debugOutput.load())
    , flagWhiteList(other.flagWhiteList.load())
    , types(other.types)
{
}

XFilterQEvents::XFilterQEvents(XFilterQEvents &&other) noexcept
    : debugOutput(other.debugOutput.load())
    , flagWhiteList(other.flagWhiteList.load())
    , types(std::move(other.types))
{
}

XFilterQEvents &XFilterQEvents::operator=(const XFilterQEvents &other)
{
    if (this != &other) {
        debugOutput = other.debugOutput.load();
        flagWhiteList = other.flagWhiteList.load();
        types = other.types;
    }
    return *this;
}

XFilterQEvents &XFilterQEvents::operator=(XFilterQEvents &&other) noexcept
{
    if (this != &other) {
        debugOutput = other.debugOutput.load();
        flagWhiteList = other.flagWhiteList.load();
        types = std::move(other.types);
    }
    return *this;
}

} // namespace qel
