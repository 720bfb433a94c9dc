#pragma once

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XComboBox;

// A choice list with its selected index, chosen in a combo box. GUI thread only.
class VISTRA_EXPORT EditorStringEnum : public AbstractPanel<StringEnum>
{
public:
    EditorStringEnum();
    ~EditorStringEnum() override;

    bool parseField() override;
    void setFocus() override;
    void setToolTip(const QString &text) override;
    // Refills the box with the value's choices and selects its index with
    // notification; an index outside them leaves the first choice selected.
    void setValueCurrent(const StringEnum &value) override;
    XComboBox *getComboBox() const { return m_combo; }

private:
    XComboBox *m_combo = nullptr;
};

} // namespace qel
