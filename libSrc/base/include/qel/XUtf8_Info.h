#pragma once

#include "qel/BaseExport.h"

#include <QChar>
#include <QString>

#include <cstdint>

namespace qel {

// The UTF-8 form of one character, for a status line: set `character`, then
// call decode.
struct BASE_EXPORT XUtf8_Info
{
    QChar character;         // one UTF-16 code unit
    QString hexText;         // each UTF-8 byte as two upper-case hex digits and a blank
    std::uint32_t value = 0; // the UTF-8 bytes as one big-endian number

    void decode();
    // "'<character>', hex:<hex text>, dec:<value, grouped>"
    QString toString() const;
    // The HTML numeric entity of the code unit, "&#233;".
    QString toHTML() const;
};

} // namespace qel
