/*
 * Column layout: children are placed top to bottom by the shared Layout code.
 */
#include "qel/vistra/lw/LayoutVert.h"

namespace qel {
namespace LW {

QSize LayoutVert::prefSize() const { return prefSizeAlong(false); }

void LayoutVert::do_layout(const QSize &extra) { layoutAlong(false, extra); }

} // namespace LW
} // namespace qel
