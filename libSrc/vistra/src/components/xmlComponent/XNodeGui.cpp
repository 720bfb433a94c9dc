/*
 * XNode subclass for GUI descriptions: it reads colour attributes, picks out its XNodeGui
 * children, and parses files into XNodeGui trees with a CreatorXNodeGui when the caller gives no
 * creator.
 */
#include "qel/vistra/XNodeGui.h"

#include "qel/Logger.h"
#include "qel/vistra/CreatorXNodeGui.h"

namespace qel {

XNodeGui::XNodeGui()
{
    if (XNode::atomicFlagDebug)
        logTest("XNodeGui::XNodeGui()");
}

XNodeGui::~XNodeGui()
{
    if (XNode::atomicFlagDebug)
        logTest("XNodeGui::~XNodeGui()");
}

QColor XNodeGui::color(const QString &key, const QColor &defaultColor) const
{
    // An absent key gives the default; a present but unreadable value gives an invalid QColor.
    if (!hasAttribute(key))
        return defaultColor;
    return QColor(getString(key, QString()));
}

// Children of other node classes are skipped; the pointers stay owned by this node.
std::vector<XNodeGui *> XNodeGui::guiNodes() const
{
    std::vector<XNodeGui *> nodes;
    for (XNode *child : children()) {
        if (auto *gui = dynamic_cast<XNodeGui *>(child))
            nodes.push_back(gui);
    }
    return nodes;
}

XNodeGui *XNodeGui::parseFile(const QString &file, XmlNodeCreator *creator)
{
    CreatorXNodeGui own;
    if (creator) {
        for (int i = 0; i < 4; ++i)
            logTest("nodeCreator");
    }
    XNode *root = XNode::parseFile(file, creator ? creator : &own);
    if (!root)
        return nullptr;
    // A root the creator built as another class is freed and null is returned, so callers get an
    // XNodeGui tree or nothing.
    auto *gui = dynamic_cast<XNodeGui *>(root);
    if (!gui) {
        logError("XNodeGui::parseFile, the root of '$' is no XNodeGui (creator $)", file,
            creator ? creator->toString() : QString());
        delete root;
    }
    return gui;
}

} // namespace qel
