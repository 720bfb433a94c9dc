#pragma once

// A source of bytes: a socket of the system socket layer or a file.

#include "qel/BaseExport.h"

namespace qel {

class BASE_EXPORT AbstractReceiver
{
public:
    // The number of bytes placed in the buffer; negative when nothing could be had.
    virtual int receive(char *buffer, int length, int flags) = 0;
    virtual int closeReceiver() = 0;

protected:
    // Not deleted through this interface.
    ~AbstractReceiver() = default;
};

} // namespace qel
