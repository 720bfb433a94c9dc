/*
 * Builds a dialog that edits one XNode against a description of its fields. A panel of type
 * editors is built from the description and, when data is given, filled with that data's values.
 * Below it sits a button row with OK and, if asked for, Accept and Cancel. OK and accept() close
 * only once every editor parses. Accept writes the parsed values back into the data node, keeps
 * the dialog open and logs the node. contentsToNode matches editors to attributes by object name.
 */
#include "qel/vistra/XTypeDialog.h"

#include "qel/AbstractXRecord.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/EditorUserDefined.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanelTypeEditors.h"

#include <QColor>

namespace qel {

XTypeDialog::XTypeDialog(const XNode *description, XNode *data, bool withAccept, bool withCancel)
    : XDialog(nullptr), nDescription(description), nData(data)
{
    XPanel *content = createContentPanel(true);
    panEditors = content->createPanelTypeEditors(true, false, XPanel::QMARGINS_INVALID);
    // The editors are built from the description alone, so they exist even when no data node is
    // given.
    panEditors->fromXML(nDescription, nullptr);
    if (nData)
        panEditors->updateContents(nDescription, nData);

    content->createSpacer();
    content->createLineHorizontal(2, Qt::darkGreen);
    XPanel *row = content->createPanelHorizontal(false);

    XButton *ok = row->createButton(QStringLiteral("OK"));
    *ok = [this]() {
        logTest("OK");
        accept();
    };
    if (withAccept) {
        XButton *b = row->createButton(QStringLiteral("Accept"));
        *b = [this]() {
            logTest("Accept");
            if (!checkParse())
                return;
            // All fields are written, including ones the node does not have yet.
            contentsToNode(nData, true);
            if (nData)
                nData->showContents(4, 0, AbstractXRecord::kvAsString);
        };
    }
    if (withCancel) {
        XButton *b = row->createButton(QStringLiteral("Cancel"));
        *b = [this]() {
            logTest("Cancel");
            reject();
        };
    }
    row->createSpacer();
}

XTypeDialog::~XTypeDialog() = default;

void XTypeDialog::accept()
{
    if (checkParse())
        XDialog::accept();
}

QString XTypeDialog::qelType() const
{
    return QStringLiteral("XTypeDialog");
}

bool XTypeDialog::checkParse() const
{
    logDebug("XTypeDialog::checkParse");
    return panEditors->parseAll();
}

// A failing editor is skipped, flashed red for a second and focused, while the other editors are
// still written, so one bad field does not block the rest.
void XTypeDialog::contentsToNode(XNode *node, bool allFields)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    for (AbstractEditor *editor : panEditors->getEditors()) {
        const QString name = editor->objectName();
        if (!editor->parseField()) {
            detail::logAt(LOG_LEVEL_WARNING, 4, "'$': PARSE PROBLEM", name);
            editor->flickerBackround(QColor(Qt::red), 1000);
            editor->setFocus();
            continue;
        }
        // With allFields false only existing attributes change; for example, an editor "size" on a
        // node without "size" logs a warning and leaves the node as it was.
        if (allFields || node->hasAttribute(name))
            node->setString(name, editor->valueCurrentAsXMLString());
        else
            logWarn("XTypeDialog::contentsToNode, field '$' does not exist within:$", name,
                nData ? nData->toString() : QString());
    }
}

EditorUserDefined *XTypeDialog::getUserDefinedEditor(const QString &name) const
{
    // A dynamic_cast, so an editor of another kind under that name gives null.
    return dynamic_cast<EditorUserDefined *>(panEditors->getEditorByName(name));
}

} // namespace qel
