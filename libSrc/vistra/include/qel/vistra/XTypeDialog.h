#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDialog.h"

#include <QString>

namespace qel {

class EditorUserDefined;
class XNode;
class XPanelTypeEditors;

// A dialog around a form built from a description node and filled from a
// data node. "OK" closes it only when every field parses and writes nothing:
// the caller writes the values with contentsToNode after an accepted dialog.
// "Accept" writes every field and keeps the dialog open. Neither node is owned.
class VISTRA_EXPORT XTypeDialog : public XDialog
{
public:
    XTypeDialog(const XNode *nDescription, XNode *nData, bool withAccept, bool withCancel);
    ~XTypeDialog() override;

    void accept() override;
    QString qelType() const override;

    bool checkParse() const;
    // Every editor is visited: those that parse are written, the others are
    // flashed and focused. Without allFields only attributes the node has
    // already are written.
    void contentsToNode(XNode *node, bool allFields);
    XPanelTypeEditors *getPanelEditors() const { return panEditors; }
    // The form's user-defined editor of that name, else null.
    EditorUserDefined *getUserDefinedEditor(const QString &name) const;

private:
    const XNode *nDescription;
    XNode *nData;
    XPanelTypeEditors *panEditors = nullptr;
};

} // namespace qel
