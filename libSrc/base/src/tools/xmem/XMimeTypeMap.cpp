/*
 * Supplies one default-constructed XMimeType, built on first use, that get returns to every
 * caller.
 */
#include "qel/XMimeTypeMap.h"

namespace qel {

XMimeTypeMap::~XMimeTypeMap() = default;

const XMimeType &XMimeTypeMap::get()
{
    static const XMimeType empty;
    return empty;
}

} // namespace qel
