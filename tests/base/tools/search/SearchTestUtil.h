#pragma once

// Small helpers shared by the search tests: a compiled query, a file opened
// the way the search threads open it, and marks as short comparable texts.

#include "qel/XLineReaderDA.h"
#include "qel/find/XContentFilter.h"
#include "qel/find/XRamLayer.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace searchtest {

inline qel::find::XContentFilter query(const QString &text, qel::find::XContentFilter::Scope scope,
                                       bool regex = false)
{
    qel::find::XContentFilter filter;
    filter.scope = scope;
    filter.createSymbols(text, regex);
    return filter;
}

inline std::unique_ptr<qel::XLineReaderDA> open(const QString &path)
{
    auto reader = std::make_unique<qel::XLineReaderDA>();
    reader->openFile(path, 65536, true);
    return reader;
}

// "start-end" per mark, "!" after a NOT mark, joined by blanks.
inline QString marks(const qel::find::XRamLayer &layer)
{
    QStringList parts;
    for (const qel::find::XRam &m : layer)
        parts << QStringLiteral("%1-%2%3").arg(m.start).arg(m.end).arg(m.is_search_result_NOT() ? "!" : "");
    return parts.join(QLatin1Char(' '));
}

inline qel::find::XRamLayer run(qel::find::XContentFilter filter, qel::XLineReaderDA &reader)
{
    filter.seekHome();
    return filter.find(0, reader);
}

} // namespace searchtest
