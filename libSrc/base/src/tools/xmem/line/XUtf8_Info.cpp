/*
 * Describes one UTF-16 unit by its UTF-8 bytes, as hex text and as a big-endian integer.
 */
#include "qel/XUtf8_Info.h"

#include "tools/xmem/line/LineDeps_p.h"

namespace qel {

void XUtf8_Info::decode()
{
    value = 0;
    hexText.clear();
    const QByteArray bytes = QString(character).toUtf8();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        hexText += QString::asprintf("%02X ", unsigned(u));
        // Example: bytes C3 A9 give hexText "C3 A9 " and value 0xC3A9.
        value = (value << 8) | u;
    }
}

QString XUtf8_Info::toString() const
{
    return xformat("'$', hex:$, dec:$", QString(character), hexText, format1000(qint64(value)));
}

QString XUtf8_Info::toHTML() const
{
    return xformat("&#$;", unsigned(character.unicode()));
}

} // namespace qel
