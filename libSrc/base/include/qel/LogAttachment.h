#pragma once

#include "qel/BaseExport.h"
#include "qel/XMemFile.h"

#include <cstdint>

namespace qel {

// A memory block with a MIME type carried by a log message; the message owns it.
class BASE_EXPORT LogAttachment : public XMemFile
{
public:
    LogAttachment();
    explicit LogAttachment(const XMemFile &copy);
    explicit LogAttachment(XMemFile &&content);
    ~LogAttachment() override;

    // The block's length in bytes.
    std::uint64_t getSize() const;
};

} // namespace qel
