/*
 * The constructor takes a list of TestContextAdder values and ignores it.
 */
#include "qel/ModuleTests.h"

namespace qel {

ModuleTests::ModuleTests(std::initializer_list<TestContextAdder>) {}

} // namespace qel
