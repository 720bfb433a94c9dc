#pragma once

#include "qel/BaseExport.h"
#include "qel/TestContextAdder.h"

#include <initializer_list>

namespace qel {

// The contexts of one module in one statement; the adders register while the
// list is built.
//
//   static qel::ModuleTests tests{
//       {qel::TestContext::PlainFunction(checkA), "mod.a", "first check", true},
//       {qel::TestContext::PlainFunction(checkB), "mod.b"}};
class BASE_EXPORT ModuleTests
{
public:
    ModuleTests(std::initializer_list<TestContextAdder> adders);
};

} // namespace qel
