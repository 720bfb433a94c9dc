#pragma once

#include "qel/vistra/AbstractPanel.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XComboBox;

// A time zone chosen among the ids the system's zone data lists. A zone
// whose id is not listed (the invalid zone) is stored while the box keeps
// its item. GUI thread only.
class VISTRA_EXPORT EditorQTimeZone : public AbstractPanel<QTimeZone>
{
public:
    EditorQTimeZone();
    ~EditorQTimeZone() override;

    bool parseField() override;
    void setToolTip(const QString &text) override;
    void setValueCurrent(const QTimeZone &value) override;
    // The minimum width of the combo box.
    void setWidthMinColorLabel(int width);
    XComboBox *getComboBox() const { return m_combo; }

    // Object name of the combo box.
    static const QString strComboTZ;

private:
    XComboBox *m_combo = nullptr;
};

} // namespace qel
