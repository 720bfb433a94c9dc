#pragma once

// The functions of the simple value types, registered in the function mapper.

namespace qel {

class XFunctionMapper;

namespace detail {
// Registers the simple types in their fixed order.
void registerSimpleTypes(XFunctionMapper &mapper);
} // namespace detail

} // namespace qel
