/*
 * Describes the fields of a form as an XNode tree and marks it autoLabel true from the start. It
 * can add separator nodes and "userDefined" attributes. Such an attribute keeps its widget as a
 * registry number, not as a pointer.
 */
#include "qel/vistra/XTypeInfo.h"

#include "qel/Attr.h"
#include "qel/vistra/XWidgetRegistry.h"

#include <QWidget>

namespace qel {

XTypeInfo::XTypeInfo()
{
    setString(QStringLiteral("autoLabel"), QStringLiteral("true"));
}

XTypeInfo::~XTypeInfo() = default;

XNode *XTypeInfo::createSeparator()
{
    return createNode(QStringLiteral("Separator"));
}

Attr *XTypeInfo::createUserDefined(QWidget *widget, const QString &name, const QString &label, const QString &toolTip)
{
    auto *attr = new Attr();
    attr->setType(QStringLiteral("Attr"));
    // Unnamed fields skip the sibling name check.
    addNode(attr, false);
    if (!name.isEmpty())
        attr->setName(name);
    // XWidgetRegistry::widget turns this decimal number back into the widget, or into null once
    // the widget is gone.
    if (widget)
        attr->setString(QStringLiteral("_pointer_x_"), XWidgetRegistry::reference(widget));
    attr->setString(QStringLiteral("type"), QStringLiteral("userDefined"));
    if (!label.isEmpty())
        attr->setLabel(label);
    if (!toolTip.isEmpty()) {
        attr->setToolTip(toolTip);
        // Only the widget's tooltip turns each '|' into a line break; the attribute keeps the text
        // as given.
        if (widget)
            widget->setToolTip(QString(toolTip).replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
    return attr;
}

} // namespace qel
