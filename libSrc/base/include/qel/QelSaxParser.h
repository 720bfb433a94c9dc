#pragma once

#include "qel/SaxParser.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace qel {

class XNode;
class XmlIncludeBudget;
class XmlNodeCreator;

// Builds a node tree from the tokenizer's callbacks and replaces INCLUDE
// elements by the trees of other files. It never owns the tree: the entry
// point that runs it takes nRoot, or deletes it when the parse fails.
class BASE_EXPORT QelSaxParser : public SaxParser
{
public:
    // At most this many INCLUDE files nested in one another.
    static constexpr int MAX_INCLUDE_DEPTH = 16;
    // At most this many included documents, of at most this many bytes
    // together, for one document with everything it includes at any depth;
    // more fails the whole parse.
    static constexpr int MAX_INCLUDED_DOCUMENTS = 1000;
    static constexpr std::int64_t MAX_INCLUDED_BYTES = 64 * 1024 * 1024;

    // `ownDocument` false (a document from outside): INCLUDE elements are
    // plain elements and $(NAME) placeholders stay as written.
    QelSaxParser(XmlNodeCreator *creator, bool ownDocument = true);
    ~QelSaxParser() override;

    void inspectText(const QString &text, int depth) override;
    bool inspectTypeAttribs(const QString &type, const Attributes &attributes, int depth) override;

    XNode *root() const { return nRoot; }
    // The files being included around this parse, outermost first.
    void setIncludeChain(const QStringList &chain) { m_includeChain = chain; }
    // The budget of the parse this one is nested in; without one, the parser
    // keeps its own.
    void setIncludeBudget(XmlIncludeBudget *budget) { m_budget = budget; }

private:
    bool includeFile(const Attributes &attributes);

    XNode *nRoot = nullptr;
    XNode *nCurrent = nullptr;
    std::vector<XNode *> stackNodes;
    XmlNodeCreator *nodeCreator;
    bool m_ownDocument;
    QStringList m_includeChain;
    XmlIncludeBudget *m_budget = nullptr;
    std::unique_ptr<XmlIncludeBudget> m_ownBudget;
};

} // namespace qel
