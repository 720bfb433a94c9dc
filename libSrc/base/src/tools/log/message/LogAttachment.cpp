/*
 * Wraps an XMemFile as a log attachment that can be built empty, copied or moved, and reports the
 * memory file's size as its own.
 */
#include "qel/LogAttachment.h"

#include <utility>

namespace qel {

LogAttachment::LogAttachment() = default;

LogAttachment::LogAttachment(const XMemFile &copy)
    : XMemFile(copy)
{
}

LogAttachment::LogAttachment(XMemFile &&content)
    : XMemFile(std::move(content))
{
}

LogAttachment::~LogAttachment() = default;

std::uint64_t LogAttachment::getSize() const
{
    return size();
}

} // namespace qel
