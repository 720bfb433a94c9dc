#pragma once

#include <QString>

#include <cstdint>

namespace qel {
namespace detail {

// The one-line dump of a memory range (ArrayTools::qByteArrayToString); memory
// blocks of any length use it directly.
QString dumpText(const char *p, std::uint64_t size, std::uint64_t head, std::uint64_t tail, bool chars, bool hex,
                 bool md5, std::uint64_t maxBytes, std::uint32_t groupSize, const QString &groupSeparator);

} // namespace detail
} // namespace qel
