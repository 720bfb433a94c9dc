#include "qel/vistra/XTableView.h"

namespace qel {

XTableView::~XTableView() = default;

} // namespace qel
