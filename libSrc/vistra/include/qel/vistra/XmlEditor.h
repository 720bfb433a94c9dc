#pragma once

#include "qel/XEventListener.h"
#include "qel/XNode.h"
#include "qel/vistra/Undo.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XPanel.h"

#include <QString>

#include <atomic>
#include <functional>

namespace qel {

class Scheme;
class XMenu;
class XPanelTypeEditors;
class XScrollPane;
class XSplitter;
class XVScrollPanel;
struct XMLTreeConfig;
class XmlNodeCreator;

// Edits a typed XML document: the tree on one side, a form for the selected
// node's attributes on the other. The type description of the tree's look
// (qelTypesXML) says which children a node may have and which attributes it
// carries. Every change pushes a copy of the whole document, so undo goes
// back change by change; loading and saving empty the stack.
//
// Ownership: documents the editor makes (loaded, created, the copies of undo)
// are its own. A document handed to setXmlNode stays the caller's until an
// undo replaces it; the caller reads the current one through rootNode.
// GUI thread only.
class VISTRA_EXPORT XmlEditor : public XPanel
{
public:
    using HeaderHook = std::function<void(const Scheme &, const XNode *, XPanelTypeEditors *)>;
    using ExtensionHook = std::function<void(const XNode *, XPanelTypeEditors *)>;
    using AttributeHook = std::function<QString(const QString &, XNode *)>;

    XmlEditor();
    ~XmlEditor() override;

    void ini(XMLTreeConfig *cfg);
    QString toString() const override { return QStringLiteral("XmlEditor"); }
    virtual void setDebug(bool on) { debug = on; }
    bool isDebug() const { return debug; }

    void setXmlNode(XNode *node, const QString &fileName);
    // Outside documents: INCLUDE and $(NAME) stay as written. False keeps
    // the document shown before (and its undo stack).
    bool loadFile(const QString &fileName);
    void load();
    // False when nothing was written; the old file, the stack and the dirty
    // state are kept then.
    bool save();
    bool saveAs();
    bool saveAsFile(const QString &fileName);

    void onUndo();
    void onUndoReset();
    void onPrepareUndo();
    int countUndoItems() const { return static_cast<int>(undoStack.size()); }
    bool isDirty() const { return !undoStack.empty(); }
    void setUndoCap(int cap) { undoStack.setCap(cap > 0 ? static_cast<std::size_t>(cap) : 1); }

    void onOK();
    // Writes the form into the node only when every field reads; otherwise
    // the fields that do not read flash red, the first takes the focus, and
    // the node and the undo stack stay as they were. True when written.
    bool onConfirmation(XNode *node, XPanelTypeEditors *form);
    void onSelectionTree(const XNodeSelectionEvent &event);
    // Refused (false, nothing changed, no snapshot) when the types do not
    // fit, onto the node itself or its own subtree, or when the target has a
    // child of the same type and name already.
    bool dragDrop(XNode *nDrag, XNode *nTarget);
    bool isDropAllowed(const XNode *nDrag, const XNode *nTarget) const;
    // Refused (false, nothing changed, no snapshot) when the parent may not
    // hold one more node of that type, as "add" would refuse it.
    bool duplicateNode(XNode *node);
    // Whether the parent's type lists the child type and holds fewer than its
    // countMax of them.
    bool mayAddChild(const XNode *parent, const QString &type) const;
    void addChild(XNode *node, const QString &type);
    void removeNode(XNode *node);
    void createDocument();
    void onMoveNode(XNode *node, STACKING how);
    // The menu for the current selection, or null when none is shown; the
    // caller owns it.
    XMenu *createContextMenu();
    // Runs that menu at `global` on the screen, under the close guard for
    // this editor's window.
    void onContextMenu(const QPoint &global);
    // The Menu key's: under the selected node's row, or at the tree's corner
    // without one.
    void onContextMenuKey();
    XMenu *onContextMenuMoveUpDown(XMenu *menu, XNode *node, XNode *parent);

    XNode *rootNode() const;
    XNode *getSelectedNode() const;
    void clearSelection();
    XPanelTypeEditors *panelTypeEditors() const { return panEdit; }
    XMLTreeComponent *getTreeComponent() const { return treeComponent; }
    XSplitter *getSplitter() const { return splitter; }
    QString fileNameCurrent() const { return strFileNameCurrent; }

    void setNodeCreator(XmlNodeCreator *c) { nodeCreator = c; }
    XmlNodeCreator *getNodeCreator() const { return nodeCreator; }
    void setEditor_header(const HeaderHook &f) { editor_header = f; }
    HeaderHook getEditor_header() const { return editor_header; }
    void setEditor_extension(const ExtensionHook &f) { editor_extension = f; }
    ExtensionHook getEditor_extension() const { return editor_extension; }
    void setOnEditNodeAttribute(const AttributeHook &f) { onEditNodeAttribute = f; }
    AttributeHook getOnEditNodeAttribute() const { return onEditNodeAttribute; }

    void setSplitterOrientation(bool sideBySide);
    bool isSplitterOrientationVertical() const;
    int deviderPos() const;
    void moveDeviderIni(int pos);
    void showRootOnConsole(unsigned indentation) const;

    XEventListener<std::function<void()>> listenerUndoPushed;
    XEventListener<std::function<void()>> listenerUndoEmpty;

private:
    void debugLog(const char *text) const;
    // Makes the node the document; frees the one before when it was ours.
    void replaceDocument(XNode *node, bool owned);
    void clearForm();
    void buildForm(XNode *node);
    // Shows the document again (rows of removed nodes go), restores the
    // remembered node and selects `select` alone, unfolded below `expand`.
    void reshow(XNode *expand, XNode *select);
    XNode *newNode(const QString &type) const;

    XMLTreeConfig *cfgTree = nullptr;
    XNode *nTheRoot = nullptr;
    bool ownsRoot = false;
    QString strFileNameCurrent;
    Undo undoStack;
    HeaderHook editor_header;
    ExtensionHook editor_extension;
    AttributeHook onEditNodeAttribute;
    XmlNodeCreator *nodeCreator = nullptr;
    std::atomic<bool> debug{false};
    XMLTreeComponent *treeComponent = nullptr;
    XScrollPane *treePane = nullptr;
    XVScrollPanel *formPanel = nullptr;
    XPanelTypeEditors *panEdit = nullptr;
    XSplitter *splitter = nullptr;
    // The node the form edits; its OK button writes into it.
    XNode *formNode = nullptr;
};

} // namespace qel
