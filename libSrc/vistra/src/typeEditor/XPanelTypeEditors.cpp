/*
 * A form panel of typed editor rows. The create methods add one editor to the layout, give it a
 * starting value and copy the panel's focus-next-child flag. fromXML builds rows and Separator
 * lines from a description node's children and fills them from a data node. updateContents refills
 * existing rows by name, and parseAll checks every row. Editors are not tracked separately:
 * getEditors walks the layout each time, and label alignment widens every leading label to the
 * longest one plus a distance.
 */
#include "qel/vistra/XPanelTypeEditors.h"

#include "qel/Attr.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/EditorBool.h"
#include "qel/vistra/EditorCombo.h"
#include "qel/vistra/EditorDescription.h"
#include "qel/vistra/EditorQColor.h"
#include "qel/vistra/EditorQFont.h"
#include "qel/vistra/EditorQTimeZone.h"
#include "qel/vistra/EditorString64.h"
#include "qel/vistra/EditorStringEnum.h"
#include "qel/vistra/EditorUserDefined.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XTools.h"

#include <QLayout>

namespace qel {

XPanelTypeEditors::XPanelTypeEditors(bool vertical) : XPanel(vertical) {}

XPanelTypeEditors::~XPanelTypeEditors() = default;

template <typename E, typename V>
E *XPanelTypeEditors::addEditor(E *editor, const V &value)
{
    if (!editor)
        nullPointerHandling(__FILE__, __LINE__, "w == NULL");
    add(editor, false);
    editor->setValueCurrent(value);
    // The flag is copied once, at creation. Changing the panel's flag later does not reach editors
    // already made.
    editor->setFlagFocusNextChild(isFlagFocusNextChild());
    return editor;
}

EditorBool *XPanelTypeEditors::createEditorBool(bool value) { return addEditor(new EditorBool(), value); }

EditorCombo *XPanelTypeEditors::createEditorCombo(int index) { return addEditor(new EditorCombo(), index); }

EditorQColor *XPanelTypeEditors::createEditorQColor(const QColor &value)
{
    return addEditor(new EditorQColor(), value);
}

EditorQFont *XPanelTypeEditors::createEditorQFont(const QFont &value) { return addEditor(new EditorQFont(), value); }

EditorQTimeZone *XPanelTypeEditors::createEditorQTimeZone(const QTimeZone &value)
{
    return addEditor(new EditorQTimeZone(), value);
}

EditorString64 *XPanelTypeEditors::createEditorString64(const String64 &value)
{
    return addEditor(new EditorString64(), value);
}

EditorStringEnum *XPanelTypeEditors::createEditorStringEnum(const StringEnum &value)
{
    return addEditor(new EditorStringEnum(), value);
}

// Both overloads build a StringEnum and forward to the StringEnum overload.
EditorStringEnum *XPanelTypeEditors::createEditorStringEnum(const QStringList &choices)
{
    return createEditorStringEnum(StringEnum(choices));
}

EditorStringEnum *XPanelTypeEditors::createEditorStringEnum(const QString &text)
{
    return createEditorStringEnum(StringEnum(text));
}

// The widget argument is ignored. The editor gets no starting value, only the focus flag.
EditorUserDefined *XPanelTypeEditors::createEditorUserDefined(QWidget *)
{
    auto *editor = new EditorUserDefined();
    add(editor, false);
    editor->setFlagFocusNextChild(isFlagFocusNextChild());
    return editor;
}

void XPanelTypeEditors::fromXML(const XNode *nDescription, const XNode *nodeData)
{
    if (!nDescription) {
        logError("XPanelTypeEditors::fromXML, nDescription == nullptr");
        return;
    }
    // autoLabel reads as true when the description lacks it.
    flagAutoLabel = nDescription->getBool(QStringLiteral("autoLabel"), true);
    for (const XNode *n : nDescription->children()) {
        if (!n)
            nullPointerHandling(__FILE__, __LINE__, "n == NULL");
        if (n->getType() == QLatin1String("Separator")) {
            // Separators default to green, width 1 and horizontal. An unknown colour name gives an
            // invalid QColor, which is logged but still passed to createLine.
            const QString colourName = n->getString(QStringLiteral("color"), QStringLiteral("green"));
            const QColor colour(colourName);
            if (!colour.isValid())
                logWarn("XPanelTypeEditors::fromXML, Separator, unknown color '$'", colourName);
            const quint32 width = n->getUInt(QStringLiteral("width"), 1);
            createLine(n->getBool(QStringLiteral("flagVertical"), false), width, colour);
            continue;
        }
        // Children that are neither a Separator nor an Attr are skipped without a warning.
        const auto *attr = dynamic_cast<const Attr *>(n);
        if (!attr)
            continue;
        EditorDescription description = EditorDescription::fromXML(attr, 0);
        AbstractEditor *editor = description.createEditor(this);
        if (!editor)
            continue;
        // The callback runs only for user-defined editors, and only when it is set.
        if (auto *user = dynamic_cast<EditorUserDefined *>(editor); user && onUserDefined)
            onUserDefined(user, attr);
        editor->setMargins(0, 0, 0, 0);
        // A value comes from the data node only when it has an attribute of the editor's name.
        // Otherwise the editor keeps the value createEditor gave it.
        if (nodeData && nodeData->hasAttribute(description.name))
            editor->setStringCurrent(nodeData->getString(description.name));
        // Extensions run only for attributes that carry "ext", and only when the callback is set.
        if (onExtension && attr->hasAttribute(QStringLiteral("ext")))
            onExtension(editor, attr);
    }
    // The distance defaults to 10. No type labels are added here, only the existing leading labels
    // aligned.
    adjustLabels(nDescription->getUInt(QStringLiteral("addDist"), 10), false);
    // The rows got labels and values after they were added, while the form may
    // still be hidden: drop their cached size hints, then whoever sizes the
    // form sizes it again.
    for (AbstractEditor *editor : getEditors()) {
        if (QLayout *layout = editor->layout())
            layout->invalidate();
        editor->updateGeometry();
    }
    // Listeners fire once, after the whole form is built, even when nodeData is null.
    listenerChanged.fire();
}

void XPanelTypeEditors::updateContents(const XNode *nDescription, const XNode *nodeSelected)
{
    if (!nDescription) {
        logError("XPanelTypeEditors::updateContents, nDescription == nullptr");
        return;
    }
    if (!nodeSelected) {
        logError("XPanelTypeEditors::updateContents, nodeSelected == nullptr");
        return;
    }
    for (const XNode *n : nDescription->children()) {
        const auto *attr = dynamic_cast<const Attr *>(n);
        if (!attr)
            continue;
        const EditorDescription description = EditorDescription::fromXML(attr, 0);
        // Rows are matched by objectName against the description's name. Each lookup walks the
        // whole layout again.
        AbstractEditor *editor = getEditorByName(description.name);
        // A name missing from the selected node leaves that editor showing its previous value,
        // possibly one from an earlier node.
        if (editor && nodeSelected->hasAttribute(description.name)) {
            editor->setStringCurrent(nodeSelected->getString(description.name));
            editor->update();
        }
    }
}

bool XPanelTypeEditors::parseAll()
{
    const std::vector<AbstractEditor *> editors = getEditors();
    logDebug("XPanelTypeEditors::parseAll, fields:$", editors.size());
    // Every field is read, so that the user sees all that need mending at
    // once, not one per confirmation.
    AbstractEditor *firstBad = nullptr;
    for (std::size_t i = 0; i < editors.size(); ++i) {
        AbstractEditor *editor = editors[i];
        if (editor->parseField())
            continue;
        // The index i counts editors only, not separators or other layout items.
        detail::logAt(LOG_LEVEL_WARNING, 4, "'$': PARSE PROBLEM, field:$", editor->objectName(), i);
        editor->flickerBackround(QColor(Qt::red), 1000);
        if (!firstBad)
            firstBad = editor;
    }
    if (!firstBad)
        return true;
    // Focus goes to the first failing field in layout order, after all fields have been flagged.
    firstBad->setFocus();
    return false;
}

std::vector<AbstractEditor *> XPanelTypeEditors::getEditors() const
{
    std::vector<AbstractEditor *> editors;
    if (!lay)
        return editors;
    for (int i = 0; i < lay->count(); ++i) {
        QLayoutItem *item = lay->itemAt(i);
        // Items without a widget, and widgets that are not AbstractEditor, are skipped.
        if (auto *editor = item ? dynamic_cast<AbstractEditor *>(item->widget()) : nullptr)
            editors.push_back(editor);
    }
    return editors;
}

AbstractEditor *XPanelTypeEditors::getEditorByName(const QString &name) const
{
    // With duplicate names, the first editor in layout order wins.
    for (AbstractEditor *editor : getEditors())
        if (editor->objectName() == name)
            return editor;
    return nullptr;
}

void XPanelTypeEditors::setMinWidthLabels(std::uint32_t width)
{
    // Clamped so a width beyond int range does not wrap negative.
    const int w = width > std::uint32_t(INT32_MAX) ? INT32_MAX : int(width);
    for (AbstractEditor *editor : getEditors())
        editor->setMinWidthLabel(w);
}

namespace {

// The label in front of the editor's own widgets, if it has one. A colour
// swatch is a label too, but it is the editor's widget, never its label.
XLabel *leadingLabel(AbstractEditor *editor)
{
    QLayout *layout = editor->layout();
    if (!layout || layout->count() == 0)
        return nullptr;
    QLayoutItem *item = layout->itemAt(0);
    QWidget *w = item ? item->widget() : nullptr;
    if (!w || dynamic_cast<XColorLabel *>(w))
        return nullptr;
    return dynamic_cast<XLabel *>(w);
}

} // namespace

void XPanelTypeEditors::adjustLabels(std::uint32_t distance, bool addTypeLabels)
{
    const std::vector<AbstractEditor *> editors = getEditors();
    // With addTypeLabels, each editor that lacks a leading label gets one showing its type text
    // before the widths are measured.
    if (addTypeLabels)
        for (AbstractEditor *editor : editors)
            if (!leadingLabel(editor))
                editor->insertLabel(editor->getType(), -1, 0);
    std::vector<XLabel *> labels;
    std::vector<QString> texts;
    for (AbstractEditor *editor : editors)
        if (XLabel *label = leadingLabel(editor)) {
            labels.push_back(label);
            texts.push_back(label->text());
        }
    // The width is at least 10 plus the distance. Example: a longest label of 4 with distance 10
    // gives 20, and a longest of 85 gives 95.
    const std::uint64_t width = std::max<std::uint64_t>(10, XTools::getLongestXLabel(texts)) + distance;
    const int w = width > std::uint64_t(INT32_MAX) ? INT32_MAX : int(width);
    // Every leading label gets the same minimum width and alignment.
    for (XLabel *label : labels) {
        label->setMinimumWidth(w);
        label->setAlignment(Qt::Alignment(130));
    }
}

// fromXML sets each row's margins to zero. This applies new margins to every editor present now.
void XPanelTypeEditors::adjustPanelMargins(int left, int top, int right, int bottom)
{
    for (AbstractEditor *editor : getEditors())
        editor->setMargins(left, top, right, bottom);
}

} // namespace qel
