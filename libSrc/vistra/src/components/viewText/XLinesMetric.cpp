#include "qel/vistra/XLinesMetric.h"

#include "qel/XDelimiter.h"
#include "components/viewText/TextAdvance_p.h"

#include <QFontMetrics>

namespace qel {
namespace viewText {

namespace {

// [start, end) of the run around index between delimiters; false when the
// index is outside the text or on a delimiter.
bool runAround(const QString &text, int index, const QString &delimiters, int &start, int &end)
{
    if (index < 0 || index >= text.size() || delimiters.contains(text.at(index)))
        return false;
    start = index;
    while (start > 0 && !delimiters.contains(text.at(start - 1)))
        --start;
    end = index + 1;
    while (end < text.size() && !delimiters.contains(text.at(end)))
        ++end;
    return true;
}

XStringRef refAround(const QString &text, int index, const QString &delimiters)
{
    int start = 0;
    int end = 0;
    if (!runAround(text, index, delimiters, start, end))
        return XStringRef::createInvalidStringRef();
    return XStringRef(text, std::uint32_t(start), std::uint32_t(end - start));
}

} // namespace

int XLinesMetric::indexFromString(const QString &text, const QFont &font, int x)
{
    if (text.isEmpty() || x < 0)
        return -1;
    const QFontMetrics metrics(font);
    auto advance = [&](int n) { return rowAdvance(metrics, text, n); };
    // The last of the characters 0 .. size - 2 whose left edge is at most x;
    // it holds x when its right edge reaches x.
    int lo = 0;
    int hi = text.size() - 2;
    int found = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (advance(mid) <= x) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found >= 0 && advance(found + 1) >= x)
        return found;
    if (x <= advance(text.size()) + metrics.horizontalAdvance(QLatin1Char('X')))
        return text.size() - 1;
    return -1;
}

XStringRef XLinesMetric::getWordAt(const QString &text, int index)
{
    return refAround(text, index, XDelimiter::sDelimAll);
}

XStringRef XLinesMetric::getSentenceAt(const QString &text, int index)
{
    return refAround(text, index, XDelimiter::sDelimAll_Sentence);
}

QString XLinesMetric::wordUnderIndex(const QString &text, int index)
{
    static const QString delimiters = QStringLiteral(" ;:.{}");
    int start = 0;
    int end = 0;
    if (!runAround(text, index, delimiters, start, end))
        return QString();
    return text.mid(start, end - start);
}

} // namespace viewText
} // namespace qel
