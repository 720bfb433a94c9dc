#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XProperties.h"

#include <QString>

#include <vector>

namespace qel {

class XCheckBox;

// The Logger page of the control dialog: one box per log level, ticked from
// the logger's current mask. Switching QEVENT is announced through the
// dialog's property store. GUI thread only.
class VISTRA_EXPORT PanelLogger : public XPanel
{
public:
    struct Item
    {
        unsigned level = 0;
        QString name;
        bool ticked = false;
        XCheckBox *box = nullptr;
    };

    PanelLogger();
    ~PanelLogger() override;

    void setup(XProperties<QString> *properties);
    // The OR of the ticked levels.
    unsigned mask() const;
    const std::vector<Item> &getItems() const { return items; }
    XCheckBox *box(const QString &name) const;

private:
    std::vector<Item> items;
};

} // namespace qel
