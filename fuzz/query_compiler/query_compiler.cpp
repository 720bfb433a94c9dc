// The content query compiler on outside input. The first byte's lowest bit
// picks a regular expression; the rest is the query as UTF-8.
//
// Checked: a query that compiles, written back as text from its symbols
// (each term quoted, its options spelled out), compiles to the same symbols.

#include "kit/FuzzKit.h"

#include "qel/find/XContentFilter.h"

#include <QRegularExpressionMatch>

using qel::find::XContentFilter;
using qel::find::XSymbol;

namespace {

// Writes the symbols back as a query text joined by single spaces. Non-find symbols use their own
// toString. A find symbol becomes its quoted text, followed by a brace block for any option not at
// its default. For example, whole word, ignore case and minimum 3 give "abc"{w,i,3}, while no
// options give just "abc".
QString rebuilt(const std::vector<XSymbol> &symbols)
{
    QStringList parts;
    for (const XSymbol &symbol : symbols) {
        if (!symbol.isFind()) {
            parts << symbol.toString();
            continue;
        }
        QString part = QLatin1Char('"') + symbol.text + QLatin1Char('"');
        QStringList options;
        if (symbol.wholeWord)
            options << QStringLiteral("w");
        if (symbol.ignoreCase)
            options << QStringLiteral("i");
        if (symbol.countMinimum != 0)
            options << QString::number(symbol.countMinimum);
        if (!options.isEmpty())
            part += QLatin1Char('{') + options.join(QLatin1Char(',')) + QLatin1Char('}');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Builds the failure message only, listing each symbol's toString separated by " | ".
QString describe(const std::vector<XSymbol> &symbols)
{
    QStringList parts;
    for (const XSymbol &symbol : symbols)
        parts << symbol.toString();
    return parts.join(QLatin1String(" | "));
}

// Equality here covers type, text and the three options that rebuilt writes out.
bool same(const XSymbol &a, const XSymbol &b)
{
    return a.type == b.type && a.text == b.text && a.ignoreCase == b.ignoreCase && a.wholeWord == b.wholeWord
        && a.countMinimum == b.countMinimum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The lowest bit of the first byte picks the mode: a first byte of 0x03 compiles a regular
    // expression, and 0x02 compiles a plain query.
    const bool regex = (data[0] & 1) != 0;
    const QString text = QString::fromUtf8(fuzzkit::bytes(data + 1, size - 1));

    XContentFilter filter;
    const bool compiled = filter.createSymbols(text, regex);
    (void)filter.isValid();
    (void)filter.toString();
    // Regular expressions get no round-trip check. A compiled one is only matched once against its
    // own source text.
    if (regex) {
        if (compiled) {
            // A bounded subject: the expression itself.
            const QRegularExpressionMatch match = filter.regEx.match(text);
            (void)match.hasMatch();
        }
        return 0;
    }
    if (!compiled)
        return 0;
    // After a successful compile, the filter must hold the source text unchanged and have its
    // index back at 0.
    FUZZ_CHECK(filter.expression == text, text);
    FUZZ_CHECK(filter.index == 0, text);

    // The rebuilt text is compiled by a fresh filter in plain mode. It must compile, give the same
    // number of symbols, and give each symbol equal to the one at the same position.
    const QString again = rebuilt(filter.arSymbol);
    XContentFilter second;
    FUZZ_CHECK(second.createSymbols(again, false), text + QStringLiteral("\nrebuilt: ") + again);
    bool equal = second.arSymbol.size() == filter.arSymbol.size();
    // The loop stops at the first mismatch because equal is part of its condition.
    for (std::size_t i = 0; equal && i < filter.arSymbol.size(); ++i)
        equal = same(filter.arSymbol[i], second.arSymbol[i]);
    FUZZ_CHECK(equal, text + QStringLiteral("\nrebuilt: ") + again + QStringLiteral("\nfirst:  ")
                         + describe(filter.arSymbol) + QStringLiteral("\nsecond: ") + describe(second.arSymbol));
    return 0;
}
