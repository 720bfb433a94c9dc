#pragma once

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XCheckBox;

// A boolean field shown as a check box. A click by the user accepts the new
// state; setting the value in code fires nothing. GUI thread only.
class VISTRA_EXPORT EditorBool : public AbstractPanel<bool>
{
public:
    EditorBool();
    ~EditorBool() override;

    bool parseField() override;
    void setFocus() override;
    void setToolTip(const QString &text) override;
    void setValueCurrent(const bool &value) override;
    void setCheckTitle(const QString &text);

    // Object name of the check box.
    static const QString strChecker;

private:
    XCheckBox *m_check = nullptr;
};

} // namespace qel
