#pragma once

#include <QString>

#include <cstdint>

namespace qel {

// What one top-level parse may still read through INCLUDE elements, shared by
// all the parses nested in it, so that a few small files that include each
// other many times cannot make the reader work for minutes.
class XmlIncludeBudget
{
public:
    // Counts one more included document of `bytes`; false, with one ERROR
    // line for the whole parse, once either limit would be passed.
    bool take(const QString &path, std::int64_t bytes);
    bool exceeded() const { return m_exceeded; }

private:
    int m_documents = 0;
    std::int64_t m_bytes = 0;
    bool m_exceeded = false;
};

} // namespace qel
