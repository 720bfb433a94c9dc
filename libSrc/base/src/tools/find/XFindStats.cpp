/*
 * Holds the counters of a find run: total files, matching files, lines, bytes, hits and unreadable
 * files. reset zeroes them, operator= copies them, and toString renders them with thousands
 * grouping and the byte count as a size.
 */
#include "qel/XFindStats.h"

#include "qel/NumberTexts.h"

namespace qel {

// Each counter is read with load and written with store one at a time, so the copy is built
// counter by counter.
XFindStats &XFindStats::operator=(const XFindStats &other)
{
    if (this != &other) {
        files_total.store(other.files_total.load());
        lines.store(other.lines.load());
        bytes.store(other.bytes.load());
        hits.store(other.hits.load());
        files.store(other.files.load());
        unreadable.store(other.unreadable.load());
    }
    return *this;
}

void XFindStats::reset()
{
    files_total = 0;
    lines = 0;
    bytes = 0;
    hits = 0;
    files = 0;
    unreadable = 0;
}

QString XFindStats::toString() const
{
    QString s;
    s += QStringLiteral("files total:") + format1000(files_total.load()) + QStringLiteral(", ");
    s += QStringLiteral("files :") + format1000(files.load()) + QStringLiteral(", ");
    s += QStringLiteral("lines :") + format1000(lines.load()) + QStringLiteral(", ");
    s += QStringLiteral("bytes :") + formatBytes(static_cast<double>(bytes.load())) + QStringLiteral(", ");
    s += QStringLiteral("hits :") + format1000(hits.load());
    // The unreadable count is shown only when it is non-zero.
    if (unreadable.load() > 0)
        s += QStringLiteral(", unreadable :") + format1000(unreadable.load());
    return s;
}

} // namespace qel
