#pragma once

#include "qel/BaseExport.h"

namespace qel {

class Kernel;

// A test made of stages. TestContext::exec calls parseArguments, prepareTest,
// exec and shutDown in this order and stops at the first result that is not
// 0, so shutDown runs only after the other three succeeded.
class BASE_EXPORT FullTest
{
public:
    virtual ~FullTest();
    virtual int exec(Kernel &kernel) = 0;
    virtual int parseArguments(Kernel &kernel);
    virtual int prepareTest(Kernel &kernel);
    virtual int shutDown(Kernel &kernel);
};

} // namespace qel
