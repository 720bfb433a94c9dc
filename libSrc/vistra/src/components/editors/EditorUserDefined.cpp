/*
 * An editor whose value handling is handed to optional function members. Parsing, the XML text,
 * the display text and string setting each call their function when one is set; otherwise parsing
 * succeeds and the texts are empty. Min, max and tooltip are ignored, and insertLabel places a
 * label in the editor's layout.
 */
#include "qel/vistra/EditorUserDefined.h"

#include "qel/Logger.h"
#include "qel/vistra/XLabel.h"

#include <QBoxLayout>

namespace qel {

EditorUserDefined::EditorUserDefined() : AbstractEditor(false)
{
    logTest("EditorUserDefined::EditorUserDefined");
}

EditorUserDefined::~EditorUserDefined() = default;

bool EditorUserDefined::parseField()
{
    logDebug("EditorUserDefined::parseField");
    return functionParse ? functionParse() : true;
}

QString EditorUserDefined::valueCurrentAsXMLString() const
{
    logDebug("EditorUserDefined::valueCurrentAsXMLString");
    return functionValueXML ? functionValueXML() : QString();
}

QString EditorUserDefined::valueCurrentAsString() const
{
    logDebug("EditorUserDefined::setFunction_val_xml");
    return functionValueString ? functionValueString() : QString();
}

void EditorUserDefined::setStringCurrent(QString text)
{
    logDebug("EditorUserDefined::setStringCurrent, sValue:'$'", text);
    if (functionSetString)
        functionSetString(text);
}

void EditorUserDefined::setStringMin(QString) {}

void EditorUserDefined::setStringMax(QString) {}

XLabel *EditorUserDefined::insertLabel(const QString &text, int minWidth, int alignment)
{
    if (!lay) {
        nullPointerHandling(__FILE__, __LINE__, "lay == NULL");
        return nullptr;
    }
    auto *label = new XLabel(text, QString());
    if (minWidth > 0)
        label->setMinimumWidth(minWidth);
    if (containsWidget(label)) {
        logDebug("EditorUserDefined::insertLabel, w already in container");
        return label;
    }
    // In a box layout the label goes first, before the user widget; any other layout appends it at
    // the end.
    if (auto *box = qobject_cast<QBoxLayout *>(lay))
        box->insertWidget(0, label);
    else
        lay->addWidget(label);
    // Reparents the label to the editor when the layout has not already done so.
    if (label->parentWidget() != this)
        label->setParent(this);
    label->setAlignment(Qt::Alignment(alignment));
    showGroundThrough(label);
    // Listeners hear of the change only after the label is placed and styled.
    listenerChanged.fire();
    return label;
}

QString EditorUserDefined::getType() const { return QStringLiteral("userDefined"); }

void EditorUserDefined::setToolTip(const QString &) {}

QString EditorUserDefined::toString() const { return QStringLiteral("EditorUserDefined"); }

} // namespace qel
