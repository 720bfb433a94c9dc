/*
 * Counts the documents and bytes pulled in through INCLUDE elements against the parser's two
 * limits. Once either limit is passed, every later take is refused without another log line.
 */
#include "XmlIncludeBudget_p.h"

#include "qel/Logger.h"
#include "qel/QelSaxParser.h"

namespace qel {

bool XmlIncludeBudget::take(const QString &path, std::int64_t bytes)
{
    if (m_exceeded)
        return false;
    // The check comes before counting, so a refused document adds nothing to either total.
    if (m_documents + 1 > QelSaxParser::MAX_INCLUDED_DOCUMENTS
        || m_bytes + bytes > QelSaxParser::MAX_INCLUDED_BYTES) {
        m_exceeded = true;
        logError("XNode::inspectTypeAttribs, INCLUDE budget exceeded: more than $ included documents or $ bytes "
                 "in one document, '$' refused",
            QelSaxParser::MAX_INCLUDED_DOCUMENTS, QelSaxParser::MAX_INCLUDED_BYTES, path);
        return false;
    }
    ++m_documents;
    m_bytes += bytes;
    return true;
}

} // namespace qel
