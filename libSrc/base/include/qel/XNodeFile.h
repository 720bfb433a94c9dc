#pragma once

#include "qel/AbstractFile.h"
#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {

// A file of a folder tree; its "size" attribute holds the byte count.
class BASE_EXPORT XNodeFile : public AbstractFile
{
public:
    XNodeFile() = default;
    ~XNodeFile() override;

    QString toString() const override;
    void show(unsigned indent) const;

    // A missing or unreadable "size" is repaired to "0".
    std::uint64_t getSize();
};

} // namespace qel
