#include "qel/vistra/XPanelTypeEditors.h"

namespace qel {

XPanelTypeEditors::XPanelTypeEditors(bool vertical) : XPanel(vertical) {}

} // namespace qel
