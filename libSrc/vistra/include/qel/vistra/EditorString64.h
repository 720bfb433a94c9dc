#pragma once

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XTextEdit;

// A text kept in base64: the editor shows and reads plain text, while its
// XML text form (what a data node stores) is the base64 form. GUI thread only.
class VISTRA_EXPORT EditorString64 : public AbstractPanel<String64>
{
public:
    EditorString64();
    ~EditorString64() override;

    bool parseField() override;
    QString valueCurrentAsXMLString() const override;
    void setFocus() override;
    void setToolTip(const QString &text) override;
    void setReadOnly(bool on) override;
    void setValueCurrent(const String64 &value) override;
    XTextEdit *getTextEdit() const { return m_edit; }

private:
    XTextEdit *m_edit = nullptr;
};

} // namespace qel
