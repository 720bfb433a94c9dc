#pragma once

// The functions of the simple value types, registered in the function mapper.

#include <QString>

namespace qel {

class XFunctionMapper;
class XTreeArray;

namespace detail {
// Registers the simple types in their fixed order.
void registerSimpleTypes(XFunctionMapper &mapper);
// The element listing of an array of a listed type ("bool", the 16- and
// 32-bit integers, floats, vectors, matrices): each element's text and a
// blank, more than ten elements as the first five, "..." and the last five.
// listed is false for other element types. wide adds the 64-bit integers.
QString listElements(const XTreeArray &array, bool wide, bool &listed);
} // namespace detail

} // namespace qel
