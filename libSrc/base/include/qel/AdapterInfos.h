#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qel {

// The machine's IPv4 addresses, in the order found.
struct BASE_EXPORT AdapterInfos
{
    std::vector<QString> addresses;

    // Appends the addresses of the network interfaces (not 0.0.0.0, not the
    // loopback interface) and then "127.0.0.1" unless the list holds it
    // already; the list is not cleared. The number of addresses, or 1 when
    // the interfaces cannot be read (printed to the standard output).
    int enumAdapters();
    // Logs the count and each address at DEBUG.
    void show(std::uint32_t indentation) const;
};

} // namespace qel
