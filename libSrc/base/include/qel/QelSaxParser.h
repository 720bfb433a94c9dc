#pragma once

#include "qel/SaxParser.h"

#include <QStringList>

#include <vector>

namespace qel {

class XNode;
class XmlNodeCreator;

// Builds a node tree from the tokenizer's callbacks and replaces INCLUDE
// elements by the trees of other files. It never owns the tree: the entry
// point that runs it takes nRoot, or deletes it when the parse fails.
class BASE_EXPORT QelSaxParser : public SaxParser
{
public:
    // At most this many INCLUDE files nested in one another.
    static constexpr int MAX_INCLUDE_DEPTH = 16;

    // `ownDocument` false (a document from outside): INCLUDE elements are
    // plain elements and $(NAME) placeholders stay as written.
    QelSaxParser(XmlNodeCreator *creator, bool ownDocument = true);
    ~QelSaxParser() override;

    void inspectText(const QString &text, int depth) override;
    bool inspectTypeAttribs(const QString &type, const Attributes &attributes, int depth) override;

    XNode *root() const { return nRoot; }
    // The files being included around this parse, outermost first.
    void setIncludeChain(const QStringList &chain) { m_includeChain = chain; }

private:
    bool includeFile(const Attributes &attributes);

    XNode *nRoot = nullptr;
    XNode *nCurrent = nullptr;
    std::vector<XNode *> stackNodes;
    XmlNodeCreator *nodeCreator;
    bool m_ownDocument;
    QStringList m_includeChain;
};

} // namespace qel
