/*
 * Row layout: children are placed left to right by the shared Layout code.
 */
#include "qel/vistra/lw/LayoutHorz.h"

namespace qel {
namespace LW {

QSize LayoutHorz::prefSize() const { return prefSizeAlong(true); }

void LayoutHorz::do_layout(const QSize &extra) { layoutAlong(true, extra); }

} // namespace LW
} // namespace qel
