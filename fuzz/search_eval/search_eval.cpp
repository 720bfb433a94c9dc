// A content query evaluated over a memory block, as the search threads
// evaluate it over a file. Input: one byte of settings (scope, regular
// expression, display line length), one byte with the query's length, the
// query as UTF-8, then the block's bytes.
//
// Checked: every mark lies inside the block with start <= end, and the
// byte-skipping evaluation gives exactly the marks of the plain one.

#include "kit/FuzzKit.h"

#include "qel/XLineReaderDA.h"
#include "qel/XMem.h"
#include "qel/find/XContentFilter.h"
#include "qel/find/XRamLayer.h"

using qel::find::XContentFilter;

namespace {

// Display line lengths from tiny (many soft cuts) to the search threads' own.
const std::uint64_t kLineLengths[] = {2, 3, 7, 16, 64, 256, 4096, 65536};

QString describe(const qel::find::XRamLayer &layer)
{
    QStringList parts;
    for (const qel::find::XRam &mark : layer)
        parts << QStringLiteral("%1-%2%3").arg(mark.start).arg(mark.end).arg(mark.is_search_result_NOT() ? "!" : "");
    return parts.join(QLatin1Char(' '));
}

qel::find::XRamLayer evaluate(const XContentFilter &compiled, qel::XLineReaderDA &reader, bool fast)
{
    XContentFilter filter(compiled);
    XContentFilter::setFastPaths(fast);
    filter.seekHome();
    return filter.find(0, reader);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    // Enough marks to see, few enough that a block of one letter stays fast.
    XContentFilter::setMarkCap(4096);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int scope = data[0] % 3;
    const bool regex = (data[0] & 0x04) != 0;
    const std::uint64_t lineLength = kLineLengths[(data[0] >> 3) & 7];
    const std::size_t queryLength = std::min<std::size_t>(data[1], size - 2);
    const QString query = QString::fromUtf8(fuzzkit::bytes(data + 2, queryLength));
    const QByteArray blockBytes = fuzzkit::bytes(data + 2 + queryLength, size - 2 - queryLength);

    XContentFilter filter;
    filter.scope = XContentFilter::Scope(scope);
    if (!filter.createSymbols(query, regex) || !filter.isValid())
        return 0;

    qel::XMem block(blockBytes);
    qel::XLineReaderDA reader(&block, lineLength, true);
    const std::int64_t blockSize = std::int64_t(blockBytes.size());

    const qel::find::XRamLayer plain = evaluate(filter, reader, false);
    const qel::find::XRamLayer fast = evaluate(filter, reader, true);
    const QString context = QStringLiteral("query '%1' scope %2 regex %3 line length %4\nplain: %5\nfast:  %6")
                                .arg(query)
                                .arg(scope)
                                .arg(regex)
                                .arg(lineLength)
                                .arg(describe(plain), describe(fast));
    for (const qel::find::XRam &mark : plain) {
        FUZZ_CHECK(mark.start >= 0 && mark.start <= mark.end, context);
        FUZZ_CHECK(mark.end <= blockSize, context);
    }
    FUZZ_CHECK(describe(plain) == describe(fast), context);
    return 0;
}
