/*
 * Serves a fixed list of strings as rows, with no file or reader behind it; most file queries
 * return neutral values such as true, -1 or an empty detector.
 */
#include "qel/vistra/XTextViewModel_Generated.h"

#include "qel/Logger.h"
#include "qel/xformat.h"

#include <algorithm>

namespace qel {
namespace viewText {

XTextViewModel_Generated::XTextViewModel_Generated(QObject *parent) : XTextViewModel(parent) {}

XTextViewModel_Generated::~XTextViewModel_Generated() = default;

void XTextViewModel_Generated::setArrayString(const std::vector<QString> &other)
{
    if (&other != &strings)
        strings = other;
}

int XTextViewModel_Generated::rowCount(const QModelIndex &) const { return int(strings.size()); }

QString XTextViewModel_Generated::stringAtRow(int row) const
{
    if (row >= 0 && std::size_t(row) < strings.size())
        return strings[std::size_t(row)];
    // A row outside the list shows a placeholder naming the row instead of an empty string.
    return xformat("GENERATED TEXT, row:$", row);
}

unsigned XTextViewModel_Generated::longestLine() const
{
    int longest = 0;
    for (const QString &s : strings)
        longest = std::max(longest, s.size());
    return unsigned(longest);
}

bool XTextViewModel_Generated::reset(unsigned) { return true; }

XUTF8_Detector XTextViewModel_Generated::detect_UTF8(std::uint64_t) const { return XUTF8_Detector(); }

int XTextViewModel_Generated::file_to_screen(unsigned) const { return -1; }

// Offsets add each row's byte count with no separator, and both ends are inclusive, so the end of
// a row matches that row. For example, lengths 3 and 2 map pos 3 to row 0, pos 4 to row 1 and pos
// 6 to -1.
int XTextViewModel_Generated::logicalRow(std::uint64_t pos) const
{
    logDebug("XTextViewModel_Generated::logicalRow, bytePos:$", pos);
    std::uint64_t offset = 0;
    for (std::size_t row = 0; row < strings.size(); ++row) {
        const std::uint64_t len = std::uint64_t(XLineInfo::countBytes(strings[row]));
        logDebugIndented(4, "<<<$>>>, offSet:$, len:$", strings[row], offset, len);
        if (offset <= pos && pos <= offset + len)
            return int(row);
        offset += len;
    }
    return -1;
}

} // namespace viewText
} // namespace qel
