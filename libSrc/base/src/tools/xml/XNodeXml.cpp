// The XML text form of node trees: writer, reader entry points and the
// resource paths of a document.

#include "qel/XNode.h"

#include "XmlEntities_p.h"
#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/QelSaxParser.h"
#include "qel/QelTime.h"
#include "qel/StringTools.h"
#include "qel/XMem.h"
#include "qel/XMemFile.h"
#include "qel/XNode_Parse_Control.h"
#include "qel/XStringStream.h"
#include "qel/XmlNodeCreator.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

#include <cstring>
#include <vector>

namespace qel {

namespace {

// Marker stored as the document path of trees parsed from in-memory text; isResourceFile compares
// against kResource instead.
const QString kMemory = QStringLiteral(":MEMORY");
const QString kResource = QStringLiteral(":RESOURCE");

// Writes the indentation, "<type" and every attribute as key="escaped value" plus a space, leaving
// the tag open for the caller to close with '>' or "/>". The line wraps once the unescaped key and
// value lengths pass 140 and attributes remain: with three attributes of 80 characters each, the
// sum reaches 160 after the second, so the third goes on a new line indented by indent + 8.
void appendStartTag(QString &out, const XNode *node, int indent)
{
    out.append(QString(indent, QLatin1Char(' ')));
    out.append(QLatin1Char('<'));
    out.append(node->getType());
    const XRecord::AttributeMap &attributes = node->getAttributes();
    // With no attributes no space is added, so the closer follows the type directly.
    if (attributes.isEmpty())
        return;
    out.append(QLatin1Char(' '));
    int sum = 0;
    int left = attributes.size();
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        out.append(it.key());
        out.append(QLatin1String("=\""));
        out.append(xml::escapeValue(it.value()));
        out.append(QLatin1String("\" "));
        sum += it.key().size() + it.value().size();
        --left;
        if (sum > 140 && left > 0) {
            out.append(QLatin1Char('\n'));
            out.append(QString(indent + 8, QLatin1Char(' ')));
            sum = 0;
        }
    }
}

// Writes no indentation; appendElement indents closing tags that sit on their own line.
void appendEndTag(QString &out, const XNode *node)
{
    out.append(QLatin1String("</"));
    out.append(node->getType());
    out.append(QLatin1String(">\n"));
}

// Writes one element and its subtree; iterative, so any depth can be written.
void appendElement(QString &out, const XNode *top, int indent)
{
    // One open element whose children are still being written: the index of its next child and the
    // indent of its start tag.
    struct Frame
    {
        const XNode *node;
        int next;
        int indent;
    };
    std::vector<Frame> stack;
    // Writes a node's start tag and closes it in one of four ways; only a node with children stays
    // open and is pushed for the loop below.
    const auto open = [&out, &stack](const XNode *node, int at) {
        appendStartTag(out, node, at);
        const bool attributes = node->hasAttributes();
        if (node->hasChildren()) {
            out.append(QLatin1String(">\n"));
            // Text of a node with children goes right after the start tag line, unindented, before
            // the first child.
            if (node->hasText())
                out.append(xml::escapeText(node->getText()));
            stack.push_back({node, 0, at});
        } else if (node->hasText()) {
            out.append(QLatin1Char('>'));
            out.append(xml::escapeText(node->getText()));
            appendEndTag(out, node);
        } else if (!attributes && XNode::atomicWriteFullEmptyTags) {
            out.append(QLatin1Char('>'));
            appendEndTag(out, node);
        } else {
            out.append(QLatin1String("/>\n"));
        }
    };
    open(top, indent);
    while (!stack.empty()) {
        // The reference is used only before open(), because push_back inside open may reallocate
        // the vector and invalidate it.
        Frame &frame = stack.back();
        if (frame.next < frame.node->size()) {
            const XNode *child = frame.node->children().at(frame.next++);
            // Each level indents four more spaces than its parent: root at 0, children at 4,
            // grandchildren at 8.
            const int at = frame.indent + 4;
            open(child, at);
        } else {
            // All children are written, so the closing tag is indented to match the start tag and
            // the frame is dropped.
            out.append(QString(frame.indent, QLatin1Char(' ')));
            appendEndTag(out, frame.node);
            stack.pop_back();
        }
    }
}

QString elementText(const XNode *node, int indent)
{
    QString out;
    appendElement(out, node, indent);
    return out;
}

// Fires the control's listeners through qt::run_in_Gui_Thread, and skips the call entirely when
// none are registered.
void notify(XNode_Parse_Control *control)
{
    if (control->listener.size() > 0)
        qt::run_in_Gui_Thread([control] { control->listener.fire(control); });
}

} // namespace

// --- writer -----------------------------------------------------------------

void XNode::appendToStream(XStringStream &stream, const XNode *node, int indent)
{
    QEL_CHECK_NULL(node);
    stream << elementText(node, indent);
}

QString XNode::allAsString(int indent) const
{
    return elementText(this, indent);
}

QString XNode::saveNodeToString(const XNode *node, bool)
{
    QEL_CHECK_NULL(node);
    return elementText(node, 0);
}

void XNode::saveNodeToQByteArray(const XNode *node, QByteArray &bytes)
{
    QEL_CHECK_NULL(node);
    // Appends to the bytes already in the array rather than replacing them, using the Latin-1 form
    // of the text.
    bytes.append(elementText(node, 0).toLatin1());
}

void XNode::saveNodeToXMem(const XNode *node, XMem &block, quint64 size)
{
    QEL_CHECK_NULL(node);
    const QString text = elementText(node, 0);
    // When a size is given and the text has fewer characters than it, the block is reallocated to
    // size bytes and the Latin-1 bytes are copied to its start. For example, size 4096 and 1000
    // characters gives a 4096-byte block whose first 1000 bytes are the text. Otherwise setString
    // stores the text.
    if (size != 0 && quint64(text.size()) < size) {
        const QByteArray latin1 = text.toLatin1();
        block.reAlloc(size, 0);
        std::memcpy(block.mem(), latin1.constData(), std::size_t(latin1.size()));
    } else {
        block.setString(text);
    }
}

// Creates the directory first, then writes the declaration, an optional comment block and the
// tree. The text is encoded as UTF-8 to match the declaration. It returns false, with a log entry,
// if the directory or the file cannot be made.
bool XNode::saveNodeToXml(const QString &path, const QString &comment) const
{
    if (atomicFlagDebug)
        logDebug("XNode::saveNodeToXml, path '$'", path);
    if (!mkDirPath(path, false)) {
        logError("XNode::saveNodeToXml, cannot mkDirPath path for file '$'", path);
        return false;
    }
    QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    if (!comment.isEmpty())
        document += QStringLiteral("<!--\n") + comment + QStringLiteral("\n-->\n\n");
    appendElement(document, this, 0);
    if (!writeByteArrayToFile(document.toUtf8(), path)) {
        logError("XNode::saveNodeToXml, cannot write file '$'", path);
        return false;
    }
    return true;
}

// --- reader -----------------------------------------------------------------

XNode *XNode::parseText(const QString &text, const QString &source, XmlNodeCreator *creator,
    XNode_Parse_Control *control, bool ownDocument, const QStringList &includeChain, XmlIncludeBudget *budget,
    bool &failed)
{
    // Uses a plain creator when none is given. The parser's root is returned even when parsing
    // fails, so every caller must delete it in that case.
    XmlNodeCreator plain;
    QelSaxParser parser(creator ? creator : &plain, ownDocument);
    parser.setFile(source);
    parser.setIncludeChain(includeChain);
    parser.setIncludeBudget(budget);
    parser.setBuffer(text);
    failed = !parser.parse(control);
    return parser.root();
}

XNode *XNode::parseFileImpl(const QString &givenPath, XmlNodeCreator *creator, XNode_Parse_Control *callerControl,
    bool ownDocument, const QStringList &includeChain, XmlIncludeBudget *budget)
{
    if (givenPath.isEmpty()) {
        logError("XNode::parseFile, s.length() == 0 !, no file ?");
        return nullptr;
    }
    // A private control stands in when the caller gives none; whichever is used is reset and timed
    // from here.
    XNode_Parse_Control privateControl;
    XNode_Parse_Control *control = callerControl ? callerControl : &privateControl;
    control->reset();
    control->timeStart = std::int64_t(getMicroseconds());

    QString path = givenPath;
    QString text;
    bool read = false;
    // A leading ':' names a Qt resource, which is read directly as UTF-8 and keeps its path. A
    // path without a leading '/' is made absolute against the current working directory.
    if (path.startsWith(QLatin1Char(':'))) {
        Logger::printToCout(xformat("XNode_parse::parseFile, RESOURCE:'$'", path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            logError("XNode::parseFile, problems opening '$'", path);
            return nullptr;
        }
        QTextStream stream(&file);
        stream.setCodec(QTextCodec::codecForName("UTF-8"));
        text = stream.readAll();
        read = true;
    } else if (!path.startsWith(QLatin1Char('/'))) {
        path = QFileInfo(path).absoluteFilePath();
    }
    // Only an unreplaced placeholder is refused: file names may hold "$".
    if (path.contains(QLatin1String("$("))) {
        logDebug("XNode::parseFile, DOLLAR signes where not resolved!");
        return nullptr;
    }
    // A disk file is read only if no resource was read. A missing file and an empty file both
    // leave the text empty and are reported as nonexistent.
    if (!read && fileExists(path))
        text = XMemFile::fromFile(path);
    if (text.isEmpty()) {
        logError("XNode::parseFile,  file '$' does not exist", path);
        return nullptr;
    }

    bool failed = false;
    XNode *root = parseText(text, path, creator, control, ownDocument, includeChain, budget, failed);
    // Cancellation is checked only after a successful parse; a cancelled tree is deleted, nullptr
    // is returned and no listener is notified.
    if (!failed) {
        control->timeEnd = std::int64_t(getMicroseconds());
        if (control->flagCancel) {
            logWarn("XNode::parseFile, cancelled");
            if (root) {
                logDebugIndented(4, "XNode::parseFile, delete node, return nullptr");
                delete root;
            }
            return nullptr;
        }
        control->percent = 100;
        // Listeners are notified only for a caller's control, since the private one ends with this
        // call.
        control->nResult = root;
        if (callerControl)
            notify(callerControl);
        return root;
    }
    // On failure nResult is not set, the partial tree is deleted and a caller's listeners still
    // hear about it with percent at 100.
    logError("XNode::parseFile,2, cannot parse file '$'", path);
    control->percent = 100;
    if (root) {
        logDebug("XNode::parseFile,3, delete nRoot ( partial parsed stuff )");
        delete root;
    }
    if (callerControl)
        notify(callerControl);
    return nullptr;
}

XNode *XNode::parseFile(const QString &path, XmlNodeCreator *creator, XNode_Parse_Control *control, bool ownDocument)
{
    // A top-level parse starts with an empty include chain and no include budget.
    return parseFileImpl(path, creator, control, ownDocument, QStringList(), nullptr);
}

XNode *XNode::parseFile(const QFileInfo &info, XmlNodeCreator *creator, XNode_Parse_Control *control, bool ownDocument)
{
    // Rejects anything that is not a regular file, such as a directory, before passing on the
    // absolute path.
    if (!info.isFile()) {
        logError("XNode::parseFile <<<$>>> not a file", info);
        return nullptr;
    }
    return parseFile(info.absoluteFilePath(), creator, control, ownDocument);
}

XNode *XNode::parseIncludedFile(const QString &path, XmlNodeCreator *creator, const QStringList &chain,
    XmlIncludeBudget *budget)
{
    // Included files run without a control and always as their own document, carrying the include
    // chain and budget on to the parser.
    return parseFileImpl(path, creator, nullptr, true, chain, budget);
}

// Parses with no source name. On failure it logs the given message, deletes the partial tree and
// returns nullptr. On success the root's document path becomes kMemory, so getDir and relative
// paths of such a tree derive from ":MEMORY".
XNode *XNode::parseMemoryText(const QString &text, XmlNodeCreator *creator, bool ownDocument, const char *failure)
{
    bool failed = false;
    XNode *root = parseText(text, QString(), creator, nullptr, ownDocument, QStringList(), nullptr, failed);
    if (failed) {
        logError("$", failure);
        delete root;
        return nullptr;
    }
    if (root)
        root->setFile(kMemory);
    return root;
}

XNode *XNode::parseString(const QString &text, XmlNodeCreator *creator, bool ownDocument)
{
    // Empty text is refused before any parsing; parseXMem routes empty blocks here to get the same
    // error.
    if (text.isEmpty()) {
        logError("XNode::parseString, strXmlInMemory.length() == 0");
        return nullptr;
    }
    return parseMemoryText(text, creator, ownDocument, "XNode::parseString, cannot parse memory !");
}

XNode *XNode::parseQByteArray(const QByteArray &bytes, XmlNodeCreator *creator, bool ownDocument)
{
    if (bytes.isEmpty()) {
        logError("XNode::parseQByteArray, ar.size() == 0");
        return nullptr;
    }
    // The bytes are decoded as UTF-8 before parsing.
    return parseMemoryText(QString::fromUtf8(bytes), creator, ownDocument, "XNode::parseQByteArray, cannot parse memory !");
}

XNode *XNode::parseXMem(const XMem &block, XmlNodeCreator *creator, bool ownDocument)
{
    // The writer leaves UTF-8 and a zero, or Latin-1 padded with zeros: the
    // text ends at the first zero byte.
    const char *bytes = block.mem();
    const std::uint64_t length = block.size();
    if (!bytes || length == 0)
        return parseString(QString(), creator, ownDocument);
    // For a 10-byte block holding "<a/>" followed by zeros, used is 4; a block with no zero byte
    // is used whole.
    const void *zero = std::memchr(bytes, 0, std::size_t(length));
    const std::size_t used = zero ? std::size_t(static_cast<const char *>(zero) - bytes) : std::size_t(length);
    return parseString(QString::fromUtf8(bytes, int(used)), creator, ownDocument);
}

// Parses a file and merges it into this node only if its root has the same type. On a match the
// file, text and attributes are taken over and the parsed children are appended after this node's
// existing ones. On a mismatch the parsed tree is deleted and this node is left unchanged.
bool XNode::parseCustomType(const QString &path, XmlNodeCreator *creator)
{
    logTest("XNode::parseCustomType, i am a <$>", getType());
    XNode *parsed = parseFile(path, creator, nullptr);
    if (!parsed)
        return false;
    logTest("XNode::parseCustomType, n is a <$>", parsed->getType());
    if (parsed->getType() != getType()) {
        logWarn("XNode::parseCustomType, different types");
        delete parsed;
        return false;
    }
    // Sets m_file on this node itself, unlike setFile, which writes to the root.
    m_file = parsed->m_file;
    m_text = parsed->m_text;
    moveAttributes(this, parsed);
    for (XNode *child : parsed->m_children)
        appendChild(child);
    // The child list is emptied before delete because those children now belong to this node.
    parsed->m_children.clear();
    delete parsed;
    return true;
}

// --- document paths ---------------------------------------------------------

void XNode::setFile(const QString &file)
{
    // The path is kept only on the root, so every node of a tree reports the same document file
    // and directory.
    root()->m_file = file;
}

QDir XNode::getDir() const
{
    return QFileInfo(root()->m_file).dir();
}

bool XNode::isResourceFile() const
{
    return root()->m_file == kResource;
}

// Relative paths resolve against the document's directory: with the root file at /data/proj/a.xml,
// "img/x.png" becomes /data/proj/img/x.png.
QString XNode::absolutePath(const QString &path) const
{
    if (QFileInfo(path).isAbsolute())
        return path;
    return getDir().absoluteFilePath(path);
}

// A missing or empty attribute yields the default. Otherwise the absolute path is returned if that
// file exists or no default was given; in any other case the default is returned.
QString XNode::pathResource(const QString &key, const QString &defaultValue) const
{
    const QString value = getString(key, QString());
    if (value.isEmpty())
        return defaultValue;
    const QString absolute = absolutePath(value);
    return fileExists(absolute) || defaultValue.isEmpty() ? absolute : defaultValue;
}

// Stores the path relative to the document directory. A result containing ".." is silently not
// stored unless allowOutside is set: with the directory /data/proj, /data/other/b.png gives
// "../other/b.png".
void XNode::setPathResource(const QString &key, const QString &path, bool allowOutside)
{
    const QString relative = getDir().relativeFilePath(path);
    if (relative.contains(QLatin1String("..")) && !allowOutside)
        return;
    setString(key, relative);
}

// Gives a relative path for files inside the document directory and an absolute one for anything
// that needs "..".
QString XNode::buildResourcePath(const QString &path) const
{
    const QString relative = getDir().relativeFilePath(path);
    return relative.contains(QLatin1String("..")) ? absolutePath(path) : relative;
}

// --- path queries -----------------------------------------------------------

const XNode *XNode::query(const QString &path) const
{
    return const_cast<XNode *>(this)->query(path);
}

// Empty pieces are skipped, so "a//b" works like "a/b". A leading '/' starts at the root and drops
// the first piece without checking it against the root's type. A lone first piece for which
// isTypeName holds returns this node instead.
XNode *XNode::query(const QString &path)
{
    QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool fromRoot = path.startsWith(QLatin1Char('/'));
    if (pieces.isEmpty())
        return fromRoot ? root() : this;
    XNode *current = this;
    if (fromRoot) {
        const QString first = pieces.takeFirst();
        if (pieces.isEmpty() && isTypeName(first))
            return this;
        current = root();
        if (pieces.isEmpty())
            return current;
    }
    for (const QString &piece : pieces) {
        // ".." steps to the parent; stepping above the root yields nullptr.
        if (piece == QLatin1String("..")) {
            current = current->m_parent;
            if (!current)
                return nullptr;
            continue;
        }
        QString type = piece;
        QString name;
        // "type@name" matches a child of that type whose "name" attribute equals name. Anything
        // not splitting into exactly two non-empty parts, such as "a@" or "a@b@c", is rejected.
        // Without '@', the first child of the type in child order wins.
        if (piece.contains(QLatin1Char('@'))) {
            const QStringList parts = piece.split(QLatin1Char('@'), Qt::SkipEmptyParts);
            if (parts.size() != 2) {
                logDebug("query_by_oneToken - wrong token '$'", piece);
                return nullptr;
            }
            type = parts.at(0);
            name = parts.at(1);
        }
        XNode *found = nullptr;
        for (XNode *child : current->m_children) {
            if (child->m_type == type && (name.isEmpty() || child->getString(QStringLiteral("name")) == name)) {
                found = child;
                break;
            }
        }
        if (!found)
            return nullptr;
        current = found;
    }
    return current;
}

// Builds the path from the root down, using type@name for named nodes, for example
// "/doc/layer@main/item"; query reads it back because it drops the leading root piece.
QString XNode::getQuery() const
{
    QStringList steps;
    for (const XNode *node = this; node; node = node->m_parent)
        steps.prepend(node->hasName() ? node->m_type + QLatin1Char('@') + node->getName() : node->m_type);
    return QLatin1Char('/') + steps.join(QLatin1Char('/'));
}

// Looks only among direct children, through a one-piece relative query, and calls createNode when
// nothing matches.
XNode *XNode::getCreateNode(const QString &type, const QString &name, XmlNodeCreator *creator)
{
    const QString piece = name.isEmpty() ? type : type + QLatin1Char('@') + name;
    XNode *found = query(piece);
    return found ? found : createNode(type, name, creator);
}

} // namespace qel
