#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

namespace qel {

// A form of typed editors: for now the empty panel they will be placed in,
// with a vertical (true) or horizontal box layout.
class VISTRA_EXPORT XPanelTypeEditors : public XPanel
{
public:
    explicit XPanelTypeEditors(bool vertical);
    QString type_as_string() const override { return QStringLiteral("XPanelTypeEditors"); }
};

} // namespace qel
