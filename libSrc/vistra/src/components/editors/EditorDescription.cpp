/*
 * Describes one form editor by its text attributes, which fromXML reads from an Attr node, and
 * builds the matching editor on an XPanelTypeEditors with createEditor. createByType maps each
 * type text to a factory call on the panel. createEditor then names the editor and applies the
 * default value, the bounds, the tooltip, the label and the read-only flag. It also hooks a red
 * flicker on parse errors, while types holds the names that hasType accepts.
 */
#include "qel/vistra/EditorDescription.h"

#include "qel/Attr.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/xformat.h"
#include "qel/vistra/EditorBool.h"
#include "qel/vistra/EditorCombo.h"
#include "qel/vistra/EditorQColor.h"
#include "qel/vistra/EditorQFont.h"
#include "qel/vistra/EditorQTimeZone.h"
#include "qel/vistra/EditorString64.h"
#include "qel/vistra/EditorStringEnum.h"
#include "qel/vistra/EditorUserDefined.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XWidgetRegistry.h"

#include <QFont>
#include <QTimeZone>

namespace qel {

// hasType checks this list, which lacks the alias spellings that createByType also takes, such as
// "unsigned int" or "long long", so hasType answers false for those.
EditorDescription::EditorDescription()
    : types({QStringLiteral("bool"), QStringLiteral("short"), QStringLiteral("ushort"), QStringLiteral("int"),
          QStringLiteral("uint"), QStringLiteral("long"), QStringLiteral("ulong"), QStringLiteral("float"),
          QStringLiteral("double"), QStringLiteral("string"), QStringLiteral("string64"), QStringLiteral("String64"),
          QStringLiteral("QString"), QStringLiteral("Vector2"), QStringLiteral("Vector3"), QStringLiteral("Vector4"),
          QStringLiteral("QRect"), QStringLiteral("QRectF"), QStringLiteral("QPoint"), QStringLiteral("QPointF"),
          QStringLiteral("QMargins"), QStringLiteral("QTimeZone"), QStringLiteral("QSize"), QStringLiteral("QSizeF"),
          QStringLiteral("QColor"), QStringLiteral("QFont"), QStringLiteral("arrayInt"), QStringLiteral("arrayUInt"),
          QStringLiteral("arrayLong"), QStringLiteral("arrayULong"), QStringLiteral("arrayFloat"),
          QStringLiteral("arrayDouble"), QStringLiteral("stringEnum"), QStringLiteral("combo"),
          QStringLiteral("userDefined")})
{
}

EditorDescription EditorDescription::fromXML(const Attr *nDescription, std::uint32_t minWidth)
{
    if (!nDescription)
        nullPointerHandling(__FILE__, __LINE__, "nDescription == NULL");
    EditorDescription d;
    // The unsigned width is clamped to fit the int field: 3000000000 becomes INT32_MAX, while 300
    // stays 300.
    d.minWidth = minWidth > std::uint32_t(INT32_MAX) ? INT32_MAX : int(minWidth);
    d.name = nDescription->getName();
    // Every field is kept as text; createEditor applies only the ones that are non-empty.
    d.type = nDescription->getString(QStringLiteral("type"));
    d.get_min = nDescription->getString(QStringLiteral("get_min"));
    d.get_max = nDescription->getString(QStringLiteral("get_max"));
    d.defaultValue = nDescription->getString(QStringLiteral("default"));
    d.combo = nDescription->getString(QStringLiteral("combo"));
    d.label = nDescription->getString(QStringLiteral("label"));
    d.toolTip = nDescription->getString(QStringLiteral("toolTip"));
    d.readOnly = nDescription->getString(QStringLiteral("readOnly"));
    // _pointer_x_ holds the registry reference that createByType passes to XWidgetRegistry::widget
    // for userDefined editors.
    d.widgetReference = nDescription->getString(QStringLiteral("_pointer_x_"));
    return d;
}

namespace {

// The line editor of T with its starting value, margins left to the editor.
template <typename T>
AbstractEditor *line(XPanelTypeEditors *form, const T &value = T{})
{
    // With the default T{}, numbers start at zero and strings and arrays start empty.
    return form->createTypeEditor<T>(value, XPanel::QMARGINS_INVALID);
}

// Returns null for a type text it does not know, which createEditor reports as unsupported; the
// combo case takes its items from d.combo.
AbstractEditor *createByType(XPanelTypeEditors *form, const QString &type, const EditorDescription &d)
{
    // Matches are exact and case-sensitive, so "Bool" or "INT" fall through to null.
    const auto is = [&type](const char *name) { return type == QLatin1String(name); };
    if (is("bool"))
        return form->createEditorBool(false);
    if (is("string64") || is("String64"))
        return form->createEditorString64(String64());
    if (is("stringEnum"))
        return form->createEditorStringEnum(StringEnum());
    if (is("short"))
        return line<short>(form);
    if (is("ushort") || is("unsigned short"))
        return line<unsigned short>(form);
    if (is("int"))
        return line<int>(form);
    if (is("uint") || is("unsigned int"))
        return line<unsigned int>(form);
    // Both long and ulong map to the long long types.
    if (is("long") || is("long long"))
        return line<long long>(form);
    if (is("ulong") || is("unsigned long long"))
        return line<unsigned long long>(form);
    if (is("float"))
        return line<float>(form);
    if (is("double"))
        return line<double>(form);
    if (is("Vector2"))
        return line<Vector2>(form);
    if (is("Vector3"))
        return line<Vector3>(form);
    if (is("Vector4"))
        return line<Vector4>(form);
    if (is("QMargins"))
        return line<QMargins>(form, QMargins(0, 0, 0, 0));
    if (is("QRect"))
        return line<QRect>(form, QRect());
    if (is("QRectF"))
        return line<QRectF>(form, QRectF(0, 0, 0, 0));
    if (is("QPoint"))
        return line<QPoint>(form, QPoint());
    if (is("QPointF"))
        return line<QPointF>(form, QPointF());
    if (is("QSize"))
        return line<QSize>(form, QSize());
    if (is("QSizeF"))
        return line<QSizeF>(form, QSizeF());
    if (is("QColor"))
        return form->createEditorQColor(QColor());
    if (is("QFont"))
        return form->createEditorQFont(QFont());
    if (is("QTimeZone"))
        return form->createEditorQTimeZone(QTimeZone());
    if (is("string") || is("QString"))
        return line<QString>(form);
    if (is("arrayInt"))
        return line<GuiArray<int>>(form);
    if (is("arrayUInt"))
        return line<GuiArray<unsigned int>>(form);
    if (is("arrayLong"))
        return line<GuiArray<long long>>(form);
    if (is("arrayULong"))
        return line<GuiArray<unsigned long long>>(form);
    if (is("arrayFloat"))
        return line<GuiArray<float>>(form);
    if (is("arrayDouble"))
        return line<GuiArray<double>>(form);
    if (is("combo")) {
        // The combo is created at index 0, then filled from the combo text, split at commas,
        // spaces or tabs.
        EditorCombo *editor = form->createEditorCombo(0);
        editor->buildByString(d.combo);
        return editor;
    }
    if (is("userDefined"))
        // Only a number handed out by the registry names a widget; the text is never an address.
        return form->createEditorUserDefined(XWidgetRegistry::widget(d.widgetReference));
    return nullptr;
}

// Only these three spellings count as true; any other non-empty text, such as "yes" or "1", leaves
// the editor editable.
bool isTrueForm(const QString &text)
{
    return text == QLatin1String("true") || text == QLatin1String("True") || text == QLatin1String("TRUE");
}

} // namespace

// Returns null without building anything in three cases: type is empty, a widget child of the
// panel already has the same name, or the type is unknown. A null panel goes to
// nullPointerHandling.
AbstractEditor *EditorDescription::createEditor(XPanelTypeEditors *panEditor)
{
    if (!panEditor)
        nullPointerHandling(__FILE__, __LINE__, "panEditor == NULL");
    if (type.isEmpty()) {
        logError("EditorDescription::createEditor - 'type' not set");
        return nullptr;
    }
    if (!name.isEmpty()) {
        // Only direct children of the panel are compared, and an empty name skips the check, so
        // several unnamed editors may coexist.
        for (const QObject *child : panEditor->children()) {
            if (child->isWidgetType() && child->objectName() == name) {
                logError("EditorDescription::createEditor - name '$' already exist", name);
                return nullptr;
            }
        }
    }
    AbstractEditor *editor = createByType(panEditor, type, *this);
    if (!editor) {
        logWarn("EditorDescription::createEditor - type '$' is not supported", type);
        return nullptr;
    }
    editor->setObjectName(name);
    if (!defaultValue.isEmpty())
        editor->setStringCurrent(defaultValue);
    if (!get_min.isEmpty())
        editor->setStringMin(get_min);
    if (!get_max.isEmpty())
        editor->setStringMax(get_max);
    if (!toolTip.isEmpty()) {
        QString text = toolTip;
        // A '|' in the tooltip text stands for a line break, so "a|b" shows as two lines.
        editor->setToolTip(text.replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
    // An explicit label wins; without one, a panel with the auto-label flag shows "name (type)",
    // for example "width (int)".
    if (!label.isEmpty())
        editor->insertLabel(label, minWidth, alignment);
    else if (panEditor->isFlagAutoLabel())
        editor->insertLabel(xformat("$ ($)", name, type), minWidth, alignment);
    if (!readOnly.isEmpty())
        editor->setReadOnly(isTrueForm(readOnly));
    // Each parse error flickers the editor's background red, with 1000 passed as the flicker
    // length.
    editor->listenerParseError += [editor] { editor->flickerBackround(QColor(Qt::red), 1000); };
    return editor;
}

bool EditorDescription::hasType(const QString &type) const
{
    return types.contains(type);
}

// Logs the main fields at indentation + 4; combo, toolTip, readOnly and the widget reference are
// not shown.
void EditorDescription::show(std::uint32_t indentation) const
{
    logDebugIndented(indentation, "EditorDescription");
    const std::uint32_t in = indentation + 4;
    logDebugIndented(in, "    name: '$'", name);
    logDebugIndented(in, "    type: '$'", type);
    logDebugIndented(in, "     get_min: '$'", get_min);
    logDebugIndented(in, "     get_max: '$'", get_max);
    logDebugIndented(in, "   value: '$'", defaultValue);
    logDebugIndented(in, "   label: '$'", label);
    logDebugIndented(in, "minWidth: '$'", minWidth);
}

} // namespace qel
