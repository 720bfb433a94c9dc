#include "qel/AdapterInfos.h"

#include "qel/Logger.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace qel {

int AdapterInfos::enumAdapters()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0) {
        std::printf("GetAdaptersInfo failed with error %d\n", errno);
        return 1;
    }
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // The loopback interface is left out: 127.0.0.1 is added once below.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        // An address that cannot be turned into text is skipped.
        if (!::inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)))
            continue;
        const QString ip = QString::fromLatin1(text);
        if (ip != QLatin1String("0.0.0.0"))
            addresses.push_back(ip);
    }
    ::freeifaddrs(list);
    const QString loopback = QStringLiteral("127.0.0.1");
    // The check keeps repeated calls from adding a second loopback entry.
    if (std::find(addresses.begin(), addresses.end(), loopback) == addresses.end())
        addresses.push_back(loopback);
    return static_cast<int>(addresses.size());
}

void AdapterInfos::show(std::uint32_t indentation) const
{
    logDebugIndented(indentation, "adapters:$", addresses.size());
    for (const QString &address : addresses)
        logDebugIndented(indentation + 4, "adapter $", address);
}

} // namespace qel
