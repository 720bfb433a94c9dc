/*
 * Default test hooks: the argument, preparation and shutdown steps do nothing and return 0.
 */
#include "qel/FullTest.h"

namespace qel {

FullTest::~FullTest() = default;

int FullTest::parseArguments(Kernel &) { return 0; }

int FullTest::prepareTest(Kernel &) { return 0; }

int FullTest::shutDown(Kernel &) { return 0; }

} // namespace qel
