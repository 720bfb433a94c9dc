/*
 * Builds an XNode tree from SAX events. inspectTypeAttribs keeps stackNodes as the path of open
 * nodes: it trims the path to depth - 1 entries, then appends the new node under the current one.
 * inspectText sets the text of the node at depth - 1. The XmlNodeCreator given to the constructor
 * makes the nodes; the first becomes nRoot and records the file name. When the parser owns its
 * document, values containing "$(" pass through replaceEnv, and INCLUDE elements are replaced by
 * the named file's tree, within a shared budget, a cycle check and a depth limit.
 */
#include "qel/QelSaxParser.h"

#include "XmlEntities_p.h"
#include "XmlIncludeBudget_p.h"
#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/StringTools.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/XmlNodeCreator.h"

#include <QFileInfo>

namespace qel {

QelSaxParser::QelSaxParser(XmlNodeCreator *creator, bool ownDocument)
    : nodeCreator(creator)
    , m_ownDocument(ownDocument)
{
}

QelSaxParser::~QelSaxParser() = default;

void QelSaxParser::inspectText(const QString &text, int depth)
{
    // Depth 1 is stack index 0, the outermost element; an out-of-range depth is logged and the
    // text is dropped.
    const int position = depth - 1;
    if (position < 0 || position >= int(stackNodes.size())) {
        logWarn("QelSaxParser::inspectText, depth:$ > stackNodes.size():$", position, stackNodes.size());
        return;
    }
    stackNodes[std::size_t(position)]->setText(xml::decodeEntities(text.trimmed()));
}

bool QelSaxParser::inspectTypeAttribs(const QString &type, const Attributes &attributes, int depth)
{
    // Example: at depth 2 with the stack [root, a, b], b and a are popped, and the next lines make
    // root the current node, so the new node becomes a's sibling.
    while (int(stackNodes.size()) > depth - 1) {
        nCurrent = stackNodes.back();
        stackNodes.pop_back();
    }
    if (!stackNodes.empty())
        nCurrent = stackNodes.back();

    // The INCLUDE element itself never becomes a node, so the current node stays the parent of the
    // included tree. In documents the parser does not own, INCLUDE is an ordinary node.
    if (m_ownDocument && type == QLatin1String("INCLUDE"))
        return includeFile(attributes);

    XNode *node = nodeCreator->create(type);
    QEL_CHECK_NULL(node);
    stackNodes.push_back(node);
    // Only the first node created gets the file field.
    if (!nRoot) {
        nRoot = node;
        node->setFileField(getFile());
    }
    if (nCurrent)
        nCurrent->appendChild(node);
    nCurrent = node;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        // An empty key aborts the parse, and false travels back through parseTag; the node is
        // already in the tree by then.
        if (it.key().isEmpty()) {
            logError("QelSaxParser::inspectTypeAttribs, ((($))), key == '' - problems", getFile());
            return false;
        }
        const QString value = xml::decodeEntities(it.value());
        // Placeholders are expanded only in documents the parser owns.
        const bool placeholder = m_ownDocument && value.contains(QLatin1String("$("));
        node->setString(it.key(), placeholder ? replaceEnv(value) : value);
    }
    return true;
}

// Returning false stops the whole parse; every return of true skips or finishes the include and
// lets parsing go on.
bool QelSaxParser::includeFile(const Attributes &attributes)
{
    // Without a budget from outside, the parser makes one and keeps it in m_ownBudget. Nested
    // parses receive m_budget, so one budget covers the whole include tree.
    if (!m_budget) {
        m_ownBudget = std::make_unique<XmlIncludeBudget>();
        m_budget = m_ownBudget.get();
    }
    if (m_budget->exceeded())
        return false;
    if (!nCurrent) {
        // Nothing is there yet to receive the included tree.
        logError("QelSaxParser::inspectTypeAttribs, INCLUDE before any element in '$'", getFile());
        return false;
    }
    const QString name = replaceEnv(xml::decodeEntities(attributes.value(QStringLiteral("file"))));
    // A relative name is resolved against the file of the tree's root.
    const QString path = getAbsPath(nCurrent->root()->getFile(), name);
    if (!fileExists(path)) {
        logDebug("XNode::inspectTypeAttribs, file '$' does not exist", path);
        return true;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The chain lists the canonical paths of all files being read. Example: a includes b and b
    // includes a again, so when b is read the chain is [a, b] and a is skipped.
    QStringList chain = m_includeChain;
    chain.append(QFileInfo(getFile()).canonicalFilePath());
    if (chain.contains(canonical)) {
        logError("XNode::inspectTypeAttribs, INCLUDE cycle: '$' is already being read, skipped", path);
        return true;
    }
    if (chain.size() > MAX_INCLUDE_DEPTH) {
        logError("XNode::inspectTypeAttribs, INCLUDE nested deeper than $ files, '$' skipped", MAX_INCLUDE_DEPTH,
            path);
        return true;
    }
    // Counted before the file is read, so a refused file costs nothing.
    if (!m_budget->take(path, QFileInfo(path).size()))
        return false;
    // The nested parse may use up the budget, which is checked again right after it.
    XNode *included = XNode::parseIncludedFile(path, nodeCreator, chain, m_budget);
    if (m_budget->exceeded()) {
        delete included;
        return false;
    }
    if (!included)
        return true;
    // A missing includeRoot or the values "true", "1" and "True" append the included root itself;
    // any other value moves only its children.
    const QString includeRoot = attributes.value(QStringLiteral("includeRoot"));
    const bool childrenOnly = attributes.contains(QStringLiteral("includeRoot")) && includeRoot != QLatin1String("true")
        && includeRoot != QLatin1String("1") && includeRoot != QLatin1String("True");
    if (childrenOnly) {
        // Appended as the reader appends: checkDuplicateNames reports clashes.
        for (XNode *child : included->children())
            nCurrent->appendChild(child);
        // Emptied first, so deleting the included root does not delete the children that were
        // moved.
        included->clear();
        delete included;
    } else {
        nCurrent->appendChild(included);
    }
    return true;
}

} // namespace qel
