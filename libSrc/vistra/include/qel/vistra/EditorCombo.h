#pragma once

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XComboBox;

// An item index chosen in a combo box. The value follows the box: every
// change of its current item is stored and accepted. GUI thread only.
class VISTRA_EXPORT EditorCombo : public AbstractPanel<int>
{
public:
    EditorCombo();
    ~EditorCombo() override;

    bool parseField() override;
    void setFocus() override;
    void setToolTip(const QString &text) override;
    // Stores the index and selects it with notification; an index outside
    // the items is stored while the box keeps its selection.
    void setValueCurrent(const int &value) override;
    // Appends the pieces of the text split at commas, blanks and tabs; an
    // empty text adds nothing (WARN).
    void buildByString(const QString &text);
    XComboBox *getComboBox() const { return m_combo; }

private:
    XComboBox *m_combo = nullptr;
};

} // namespace qel
