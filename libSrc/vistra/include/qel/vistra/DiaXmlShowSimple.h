#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDialog.h"

namespace qel {

class XNode;
class XTextEdit;

// A plain viewer of one node's whole XML text, with close.
class VISTRA_EXPORT DiaXmlShowSimple : public XDialog
{
public:
    DiaXmlShowSimple();
    void setShowNode(const XNode *node);
    XTextEdit *textEdit() const { return m_text; }

    QString qelType() const override { return QStringLiteral("DiaXmlShowSimple"); }

private:
    XTextEdit *m_text = nullptr;
};

} // namespace qel
