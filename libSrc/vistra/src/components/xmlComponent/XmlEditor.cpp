/*
 * Edits an XML document in a panel split between a tree view and a form of type editors. ini must
 * run first to build the widgets and wire the tree events, and many methods check treeComponent
 * for that. Selecting one node builds a form from its type's Scheme; OK parses every field, pushes
 * a snapshot of the whole document onto the undo stack, then writes the attributes. Structural
 * edits (add, remove, duplicate, move, drag and drop) are offered within the limits of the type
 * description, and each pushes a snapshot first. nTheRoot is freed on replacement or destruction
 * only when ownsRoot is set.
 */
#include "qel/vistra/XmlEditor.h"

#include "qel/AbstractXRecord.h"
#include "qel/Child.h"
#include "qel/Logger.h"
#include "qel/Scheme.h"
#include "qel/XError.h"
#include "qel/XGenericTypes.h"
#include "qel/XmlNodeCreator.h"
#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XFileDialog.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

namespace qel {

namespace {

// Every context menu action carries this same id.
const int kActionId = 200;
const char *const kStartFile = "/tmp/a.xml";
const char *const kFilter = "XML (*.xml)";

} // namespace

XmlEditor::XmlEditor() : XPanel(true) {}

XmlEditor::~XmlEditor()
{
    // The widgets go with the panel; only the document is ours to free.
    if (treeComponent)
        treeComponent->showXMLNode(nullptr);
    // Documents given through setXmlNode stay with their caller; loaded, created and undo-restored
    // ones are freed here.
    if (ownsRoot)
        delete nTheRoot;
}

void XmlEditor::debugLog(const char *text) const
{
    if (debug)
        logDebug(text);
}

// Expects a configuration whose description is loaded and keeps it in cfgTree, which the menus and
// forms read later. A second call is logged and ignored.
void XmlEditor::ini(XMLTreeConfig *cfg)
{
    if (!cfg)
        nullPointerHandling(__FILE__, __LINE__, "cfg == NULL");
    if (!cfg->qelTypesXML)
        nullPointerHandling(__FILE__, __LINE__, "cfg->qelTypesXML == NULL");
    if (treeComponent) {
        logWarn("XmlEditor::ini, called twice");
        return;
    }
    debug = true;
    logDebug("XmlEditor::ini");
    cfgTree = cfg;

    treeComponent = new XMLTreeComponent();
    treeComponent->setCfg(cfg, false);
    treePane = new XScrollPane(treeComponent);

    panEdit = new XPanelTypeEditors(true);
    formPanel = new XVScrollPanel(panEdit);
    add(formPanel, true);
    splitter = createSplitter(true, treePane, formPanel, true);

    // Only a right-button press opens the context menu, at the press's global position.
    treeComponent->listenerMousePress += [this](const XMouseEvent &e) {
        if (!e.isRightButton(true))
            return;
        logTest("XmlEditor::ini, right mouse button press ev:$", e.toString());
        onContextMenu(e.posGlobal());
    };
    treeComponent->listenerMenuKey += [this] { onContextMenuKey(); };
    treeComponent->listener_selection += [this](const XNodeSelectionEvent &e) { onSelectionTree(e); };
    // The tree passes the target first and the dragged node second; isDropAllowed and dragDrop
    // take them the other way round.
    treeComponent->setFDropAllowed([this](const XNode *target, const XNode *dragged) {
        return isDropAllowed(dragged, target);
    });
    treeComponent->setDragDropCallback([this](XNode *target, XNode *dragged) { dragDrop(dragged, target); });
}

// ---- documents ----------------------------------------------------------------

XNode *XmlEditor::rootNode() const
{
    // Null before ini, even if a root were stored.
    return treeComponent ? nTheRoot : nullptr;
}

XNode *XmlEditor::getSelectedNode() const
{
    return treeComponent ? treeComponent->getSelectedNode() : nullptr;
}

void XmlEditor::clearSelection()
{
    if (treeComponent)
        treeComponent->clearSelection();
}

// The form is cleared first because its editors and OK button refer to nodes of the outgoing
// document. The old root is freed after the tree shows the new one, and only when it was owned and
// differs: passing the current root again frees nothing.
void XmlEditor::replaceDocument(XNode *node, bool owned)
{
    if (!treeComponent)
        nullPointerHandling(__FILE__, __LINE__, "treeComponent == NULL");
    clearForm();
    XNode *old = nTheRoot;
    const bool ownedOld = ownsRoot;
    nTheRoot = node;
    ownsRoot = owned;
    treeComponent->showXMLNode(node);
    if (old && old != node && ownedOld)
        delete old;
}

// The caller keeps ownership of node; undo is reset because older snapshots belong to another
// document.
void XmlEditor::setXmlNode(XNode *node, const QString &fileName)
{
    debugLog("XmlEditor::setXmlNode");
    onUndoReset();
    replaceDocument(node, false);
    strFileNameCurrent = fileName;
}

bool XmlEditor::loadFile(const QString &fileName)
{
    debugLog("XmlEditor::load");
    // A document from outside: no includes, no placeholders.
    XNode *node = XNode::parseFile(fileName, nodeCreator, nullptr, false);
    if (!node) {
        logError("XmlEditor::load, problems parsing '$'", fileName);
        return false;
    }
    // Reached only after a successful parse, so a failed load keeps the current document and its
    // undo history.
    onUndoReset();
    replaceDocument(node, true);
    strFileNameCurrent = fileName;
    return true;
}

void XmlEditor::load()
{
    const QString name = XFileDialog::getOpenFileName(this, QStringLiteral("Load File"),
        QString::fromLatin1(kStartFile), QString::fromLatin1(kFilter), QFileDialog::DontUseNativeDialog);
    if (!name.isEmpty())
        loadFile(name);
}

// Writes to the current file name and refuses when there is none, as after createDocument. On
// failure a non-blocking message box opens and deletes itself when closed; on success the undo
// history is cleared.
bool XmlEditor::save()
{
    debugLog("XmlEditor::save");
    if (strFileNameCurrent.isEmpty())
        return false;
    if (!rootNode()) {
        logTest("XmlEditor1::save, nRoot == nullptr");
        return false;
    }
    logTest("XmlEditor1::save, strFileNameCurrent: '$'", strFileNameCurrent);
    // The save renames a temporary file over the target: a device or a folder
    // of that name would be replaced (or the rename fail), so only regular
    // files are written over.
    const QFileInfo target(strFileNameCurrent);
    const bool replaceable = !target.exists() || target.isFile();
    if (!replaceable || !nTheRoot->saveNodeToXml(strFileNameCurrent, QString())) {
        logError("XmlEditor::save, could not write '$'", strFileNameCurrent);
        auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Save File"),
            QStringLiteral("Could not write\n%1\nThe file on disk is unchanged.").arg(strFileNameCurrent),
            QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return false;
    }
    onUndoReset();
    return true;
}

bool XmlEditor::saveAsFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    logTest("XmlEditor1::saveAs, fileName: '$'", fileName);
    // On failure the previous name is restored, so a later save still targets the old file.
    const QString before = strFileNameCurrent;
    strFileNameCurrent = fileName;
    if (!save()) {
        strFileNameCurrent = before;
        return false;
    }
    return true;
}

bool XmlEditor::saveAs()
{
    debugLog("XmlEditor::saveAs");
    if (!rootNode()) {
        logTest("XmlEditor1::saveAs, nRoot == nullptr");
        return false;
    }
    const QString name = XFileDialog::getSaveFileName(this, QStringLiteral("Save File"),
        QString::fromLatin1(kStartFile), QString::fromLatin1(kFilter), QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives an empty name, which saveAsFile rejects.
    return saveAsFile(name);
}

void XmlEditor::showRootOnConsole(unsigned indentation) const
{
    if (XNode *root = rootNode())
        root->showContents(indentation, 32, AbstractXRecord::kvAsString);
}

// ---- undo ---------------------------------------------------------------------

void XmlEditor::onPrepareUndo()
{
    if (debug)
        logTest("XmlEditor::onPrepareUndo");
    if (!rootNode()) {
        logWarn("XmlEditor1::onPrepareUndo, nTheRoot == nullptr");
        return;
    }
    // Without a selected node no snapshot is taken, so the change that follows cannot be undone.
    XNode *selected = treeComponent->getSelectedNode();
    if (!selected)
        return;
    UndoItem item;
    // With the creator, so that undo keeps the document's node classes.
    item.root = nTheRoot->deepCopy(nodeCreator);
    // Kept as a position path rather than a pointer, because the snapshot holds other node
    // objects; onUndo resolves it in the copy.
    selected->getNodePosition(item.position);
    undoStack.push(item);
    listenerUndoPushed.fire();
}

void XmlEditor::onUndo()
{
    if (debug) {
        logTest("XmlEditor1::onUndo");
        logTest("undoStack.size():$", undoStack.size());
    }
    if (undoStack.empty() || !treeComponent) {
        logTestIndented(4, "UNDO - nothing to do");
    } else {
        logTestIndented(4, "UNDO - undoStack stack size:$", undoStack.size());
        // The snapshot becomes the owned document, and the current one is freed if the editor
        // owned it.
        UndoItem item = undoStack.pop();
        // The replaced document goes; its nodes may be in the form.
        replaceDocument(item.root, true);
        // The node at the saved position is expanded and selected; if the path no longer resolves,
        // nothing is selected.
        if (XNode *node = item.root->nodeFromStackPos(item.position)) {
            treeComponent->expand(node, true);
            treeComponent->select(node, true, true);
        }
        treeComponent->update();
    }
    // Listeners hear of an empty stack after the last undo, and also when there was nothing to
    // undo.
    if (undoStack.empty())
        listenerUndoEmpty.fire();
}

void XmlEditor::onUndoReset()
{
    debugLog("XmlEditor::onUndoReset");
    undoStack.clear();
    // Fired even when the stack was already empty.
    listenerUndoEmpty.fire();
}

// ---- the form -----------------------------------------------------------------

void XmlEditor::clearForm()
{
    // Reset so that onOK cannot write into a node whose form is gone.
    formNode = nullptr;
    if (panEdit)
        panEdit->removeAll(true);
}

void XmlEditor::onSelectionTree(const XNodeSelectionEvent &event)
{
    if (debug)
        logDebug("XmlEditor::onSelectionTree,  ev '$'", xNodeSelectionAsString(event));
    // Empty or multiple selections return without touching the form, so it keeps showing the
    // previous node.
    if (event.nodes.size() != 1)
        return;
    buildForm(event.nodes.front());
}

// Builds the editors for the node's type in order: header hook, scheme fields, extension hook,
// spacer, then an OK button bound to this node and form. An unsupported type leaves the form
// empty.
void XmlEditor::buildForm(XNode *node)
{
    if (!panEdit)
        nullPointerHandling(__FILE__, __LINE__, "panEdit == NULL");
    clearForm();
    if (!node)
        return;
    if (!cfgTree->qelTypesXML->hasChildType(node->getType())) {
        logWarn("XmlEditor1::onContextMenu, type '$' not supported", node->getType());
        return;
    }
    const Scheme scheme = cfgTree->qelTypesXML->getScheme(node->getType());
    if (editor_header)
        editor_header(scheme, node, panEdit);
    panEdit->setFlagAutoLabel(false);
    panEdit->fromXML(scheme.owner(), node);
    if (editor_extension)
        editor_extension(node, panEdit);
    panEdit->createSpacer();
    XButton *ok = panEdit->createButton(QStringLiteral("OK"), QString());
    ok->setMinimumHeight(50);
    XPanelTypeEditors *form = panEdit;
    *ok = [this, node, form]() { onConfirmation(node, form); };
    // Set last, so onOK matches only a fully built form.
    formNode = node;
}

void XmlEditor::onOK()
{
    debugLog("XmlEditor::onOK");
    // OK from outside the form acts only while the selection is the node the form was built for.
    XNode *node = getSelectedNode();
    if (node && node == formNode)
        onConfirmation(node, panEdit);
}

// Returns false if any field fails to parse; each bad field flickers red and the first one gets
// the focus.
bool XmlEditor::onConfirmation(XNode *node, XPanelTypeEditors *form)
{
    debugLog("XmlEditor::onConfirmation");
    if (!node || !node->root())
        nullPointerHandling(__FILE__, __LINE__, "nRoot == NULL");
    if (!form)
        nullPointerHandling(__FILE__, __LINE__, "panEdit == NULL");
    // Every field is read before anything is written: a refusal leaves the
    // whole node as it was, not the fields that happened to read.
    const std::vector<AbstractEditor *> editors = form->getEditors();
    AbstractEditor *firstBad = nullptr;
    for (AbstractEditor *editor : editors) {
        if (editor->parseField())
            continue;
        detail::logAt(LOG_LEVEL_WARNING, 4, "XmlEditor::onConfirmation, '$': PARSE PROBLEM", editor->objectName());
        editor->flickerBackround(QColor(Qt::red), 1000);
        if (!firstBad)
            firstBad = editor;
    }
    if (firstBad) {
        firstBad->setFocus();
        return false;
    }
    // The snapshot is taken only once all fields have parsed, so a refused confirmation leaves no
    // undo entry.
    onPrepareUndo();
    for (AbstractEditor *editor : editors) {
        const QString name = editor->objectName();
        const QString text = editor->valueCurrentAsXMLString();
        if (debug)
            logDebug("XmlEditor::onConfirmation, parsed, '$': '$'", name, text);
        node->setString(name, text);
        // The hook may return a display text, which then replaces the editor's current text; an
        // empty return leaves the editor as it is.
        if (onEditNodeAttribute) {
            const QString shown = onEditNodeAttribute(name, node);
            if (!shown.isEmpty())
                editor->setStringCurrent(shown);
        }
    }
    if (treeComponent)
        treeComponent->update();
    return true;
}

// ---- structure ----------------------------------------------------------------

XNode *XmlEditor::newNode(const QString &type) const
{
    // Made with the editor's node creator so that new nodes have the document's classes; the
    // caller attaches it.
    XNode *node = XNode::createRoot(type, QString(), nodeCreator);
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "n == NULL");
    return node;
}

// Rebuilds the rows for the current root and restores the selection saved before the change, then
// expands expand and selects select.
void XmlEditor::reshow(XNode *expand, XNode *select)
{
    treeComponent->showXMLNode(nTheRoot);
    treeComponent->restoreSelectedNode();
    if (expand) {
        treeComponent->select(expand, false, false);
        treeComponent->expand(expand, true);
    }
    if (select && select != expand)
        treeComponent->select(select, true, true);
    treeComponent->update();
}

void XmlEditor::createDocument()
{
    XNode *rootType = cfgTree ? cfgTree->qelTypesXML->getTheRootNode() : nullptr;
    if (!rootType) {
        logWarn("XmlEditor::createDocument, the description has no types");
        return;
    }
    // Only the type of the description's root node is used for the new root.
    replaceDocument(newNode(rootType->getType()), true);
    // No file name is kept, so save refuses until saveAs names one.
    strFileNameCurrent.clear();
}

// Adds an empty node of the given type under node; the menu offers only types that mayAddChild
// accepts.
void XmlEditor::addChild(XNode *node, const QString &type)
{
    if (!node || !rootNode())
        return;
    onPrepareUndo();
    treeComponent->saveSelectedNode(node);
    XNode *child = newNode(type);
    node->addNode(child, false);
    reshow(node, child);
}

void XmlEditor::removeNode(XNode *node)
{
    // The root has no parent and cannot be removed.
    if (!node || !node->parent() || !rootNode())
        return;
    onPrepareUndo();
    XNode *parent = node->parent();
    treeComponent->saveSelectedNode(parent);
    parent->removeNode(node, false);
    // The form is dropped when it shows the removed node or one of its descendants.
    if (formNode && (formNode == node || node->containsNodeRecursive(formNode)))
        clearForm();
    reshow(nullptr, parent);
    // No row, no form and no selection refer to it any more.
    delete node;
}

// True only if the parent's scheme lists the type and the parent holds fewer of it than countMax.
// With countMax 1 and one such child, 1 < 1 fails.
bool XmlEditor::mayAddChild(const XNode *parent, const QString &type) const
{
    if (!parent || !cfgTree || !cfgTree->qelTypesXML)
        return false;
    const XGenericTypes *types = cfgTree->qelTypesXML;
    if (!types->hasChildType(parent->getType()))
        return false;
    const Scheme scheme = types->getScheme(parent->getType());
    for (const Child *c : scheme.children())
        if (c->getTheType() == type)
            return static_cast<std::uint64_t>(parent->getCountTypedChildren(type)) < c->countMax();
    return false;
}

bool XmlEditor::duplicateNode(XNode *node)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "nSel == NULL");
    XNode *parent = node->parent();
    if (!parent)
        nullPointerHandling(__FILE__, __LINE__, "nParent == NULL");
    if (!mayAddChild(parent, node->getType())) {
        logWarn("XmlEditor::duplicateNode, '$' may not hold another '$'", parent->getType(), node->getType());
        return false;
    }
    onPrepareUndo();
    treeComponent->saveSelectedNode(parent);
    // A copy of a named node gets a name made unique under the parent, so the two siblings do not
    // clash.
    XNode *copy = node->deepCopy(nodeCreator);
    if (node->hasName()) {
        const QString name = parent->createUniqueName(node->getName());
        logDebug("XmlEditor::onContextMenu, duplicate '$' => '$'", node->getName(), name);
        copy->setName(name);
    }
    // A refused add frees the copy and leaves the tree unchanged.
    if (!parent->addNode(copy, false)) {
        delete copy;
        return false;
    }
    reshow(parent, copy);
    return true;
}

void XmlEditor::onMoveNode(XNode *node, STACKING how)
{
    if (!node || !rootNode())
        return;
    onPrepareUndo();
    treeComponent->moveNode(node, how);
    treeComponent->update();
}

// Refuses a dragged root, a drop onto the node itself or into its own subtree (which would make a
// cycle), and a drop onto its current parent. Also refuses a pair the description does not relate,
// and a named node whose target already holds a node of the same type and name.
bool XmlEditor::isDropAllowed(const XNode *nDrag, const XNode *nTarget) const
{
    if (!nDrag || !nTarget || !cfgTree || !nDrag->parent())
        return false;
    if (nDrag == nTarget || nDrag->containsNodeRecursive(nTarget))
        return false;
    if (nDrag->parent() == nTarget)
        return false;
    if (!cfgTree->checkTypeRelation(nTarget->getType(), nDrag->getType()))
        return false;
    return !nDrag->hasName() || !nTarget->containsNode_Type_Name(nDrag->getType(), nDrag->getName());
}

bool XmlEditor::dragDrop(XNode *nDrag, XNode *nTarget)
{
    if (!nDrag)
        nullPointerHandling(__FILE__, __LINE__, "nDrag == NULL");
    if (!nTarget)
        nullPointerHandling(__FILE__, __LINE__, "nTarget == NULL");
    logTest("XmlEditor::dragDrop '$' -> '$'", nDrag->getType(), nTarget->getType());
    // Refused before anything is detached: no cycle, no lost node, no snapshot.
    if (!rootNode() || !isDropAllowed(nDrag, nTarget))
        return false;
    onPrepareUndo();
    // Detached from the old parent before being attached, so it is never in two places.
    nDrag->parent()->removeNode(nDrag, false);
    nTarget->addNode(nDrag, false);
    // The tree is collapsed and only the target reopened, then the moved node becomes the sole
    // selection.
    treeComponent->collapseRoot();
    treeComponent->expand(nTarget, true);
    treeComponent->selectAll(false, false);
    treeComponent->select(nDrag, true, true);
    treeComponent->update();
    return true;
}

// ---- context menu -------------------------------------------------------------

XMenu *XmlEditor::createContextMenu()
{
    // The caller owns the returned menu; null means no menu. Without a document it offers only
    // creating the description's root; with exactly one supported node selected it offers add,
    // remove, duplicate and move.
    if (!cfgTree || !cfgTree->qelTypesXML)
        nullPointerHandling(__FILE__, __LINE__, "cfgTree->qelTypesXML == NULL");
    debugLog("XmlEditor::onContextMenu");
    XGenericTypes *types = cfgTree->qelTypesXML;
    if (!rootNode()) {
        XNode *rootType = types->getTheRootNode();
        if (!rootType) {
            logWarn("XmlEditor::onContextMenu, the description has no types, nothing to create");
            return nullptr;
        }
        auto *menu = new XMenu();
        XAction *a = menu->createAction(QStringLiteral("create_growable <%1> Node").arg(rootType->getType()));
        a->setID(kActionId);
        *a += [this]() { createDocument(); };
        return menu;
    }
    const std::vector<XNode *> selection = treeComponent->getSelection();
    if (selection.size() != 1) {
        if (selection.size() > 1)
            debugLog("XmlEditor::onContextMenu, multiSel");
        return nullptr;
    }
    XNode *node = selection.front();
    if (!types->hasChildType(node->getType())) {
        logWarn("XmlEditor1::onContextMenu, type '$' not supported", node->getType());
        return nullptr;
    }
    auto *menu = new XMenu();
    XMenu *add = menu->createSubMenu(QStringLiteral("add"));
    const Scheme scheme = types->getScheme(node->getType());
    for (const Child *c : scheme.children()) {
        const QString type = c->getTheType();
        if (!mayAddChild(node, type))
            continue;
        QIcon icon;
        // Icons of the add entries are resolved against the configuration folder directly, not
        // through iconByType.
        if (const XNode *desc = types->query(type)) {
            const QString file = desc->getString(QStringLiteral("icon"), QString());
            if (!file.isEmpty())
                icon = QIcon(cfgTree->dir + QLatin1Char('/') + file);
        }
        XAction *a = add->createAction(icon, type);
        a->setID(kActionId);
        *a += [this, node, type]() { addChild(node, type); };
    }
    // An empty add submenu is shown disabled rather than left out.
    add->setEnabled(!add->actions().isEmpty());

    menu->addSeparator();
    // Disabled on the root; duplicate also needs room for another such node under the parent.
    XAction *remove = menu->createAction(QStringLiteral("remove"), false, false, !node->isRoot());
    remove->setID(kActionId);
    *remove += [this, node]() { removeNode(node); };
    menu->addSeparator();
    XAction *dup = menu->createAction(QStringLiteral("duplicate"), false, false,
        !node->isRoot() && mayAddChild(node->parent(), node->getType()));
    dup->setID(kActionId);
    *dup += [this, node]() { duplicateNode(node); };
    menu->addSeparator();
    XMenu *move = onContextMenuMoveUpDown(menu, node, node->parent());
    // Moving is enabled only when the node has siblings.
    move->setEnabled(node->parent() && node->parent()->countChildren() > 1);
    return menu;
}

// Returns the submenu in every case, empty when there is no parent or the node is not among its
// children.
XMenu *XmlEditor::onContextMenuMoveUpDown(XMenu *menu, XNode *node, XNode *parent)
{
    XMenu *move = menu->createSubMenu(QStringLiteral("move"));
    if (!parent)
        return move;
    const int index = parent->indexOf(node);
    if (index < 0) {
        logWarn("XmlEditor::onContextMenuMoveUpDown, index < 0");
        return move;
    }
    const int last = parent->countChildren() - 1;
    // Example: a node at index 0 of three children (last is 2) gets top and up disabled and down
    // and bottom enabled.
    const struct
    {
        const char *text;
        bool enabled;
        STACKING how;
    } entries[] = {{"top", index > 0, STACK_TOP}, {"up", index > 0, STACK_UP},
        {"down", index < last, STACK_DOWN}, {"bottom", index < last, STACK_BOTTOM}};
    for (const auto &e : entries) {
        XAction *a = move->createAction(QString::fromLatin1(e.text), false, false, e.enabled);
        a->setID(kActionId);
        const STACKING how = e.how;
        *a += [this, node, how]() { onMoveNode(node, how); };
    }
    return move;
}

void XmlEditor::onContextMenu(const QPoint &global)
{
    XMenu *menu = createContextMenu();
    if (!menu)
        return;
    XNestedLoop::exec(*menu, global, this);
    // Freed right after exec returns, as createContextMenu leaves the menu to its caller.
    delete menu;
}

void XmlEditor::onContextMenuKey()
{
    XNode *node = treeComponent->getSelectedNode();
    if (node)
        treeComponent->scrollTo(node);
    // Without a selection the position is computed from an empty rectangle.
    onContextMenu(XTools::menu_pos_below(treeComponent, node ? treeComponent->nodeRect(node) : QRect()));
}

// ---- splitter -----------------------------------------------------------------

void XmlEditor::setSplitterOrientation(bool sideBySide)
{
    // sideBySide selects a horizontal splitter, with the panes left and right.
    if (splitter)
        splitter->setOrientation(sideBySide ? Qt::Horizontal : Qt::Vertical);
}

bool XmlEditor::isSplitterOrientationVertical() const
{
    return splitter && splitter->orientation() == Qt::Horizontal;
}

int XmlEditor::deviderPos() const
{
    // Returns -1 before ini has built the splitter.
    return splitter ? splitter->deviderPos() : -1;
}

void XmlEditor::moveDeviderIni(int pos)
{
    if (splitter)
        splitter->moveDevider(pos, 1);
}

} // namespace qel
