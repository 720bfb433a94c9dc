/*
 * Names the state bits set in a flag word, joined by " | ", for example "RUNNING | ERROR"; an
 * empty word gives an empty string.
 */
#include "qel/BaseThreadState.h"

namespace qel {

QString BaseThreadState::bit_flags_as_string(const AtomicBits &flags)
{
    static const struct
    {
        std::uint32_t bit;
        const char *part;
    } parts[] = {{INITIALIZED, "INITIALIZED | "}, {RUNNING, "RUNNING | "}, {FINISHED, "FINISHED | "},
        {ERROR, "ERROR | "}, {CANCELLED, "CANCELLED | "}};
    QString text;
    for (const auto &p : parts)
        if (flags.isFlag(p.bit))
            text += QLatin1String(p.part);
    // Trimming turns the last "X | " into "X |", so the trailing bar can then be chopped.
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('|')) || text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text.trimmed();
}

} // namespace qel
