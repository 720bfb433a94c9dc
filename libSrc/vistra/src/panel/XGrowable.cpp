/*
 * Gives growable widgets a size policy that takes spare space in both directions with stretch 1
 * each, so they share it equally.
 */
#include "qel/vistra/XGrowable.h"

#include "qel/vistra/AbstractWidgetContainer.h"

namespace qel {

QSizePolicy growableSizePolicy()
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding, QSizePolicy::DefaultType);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    return policy;
}

AbstractWidgetContainer::~AbstractWidgetContainer() = default;

} // namespace qel
