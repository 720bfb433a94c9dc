/*
 * Blank label that takes up spare layout space: an expanding size policy with stretch 1 in both
 * directions.
 */
#include "qel/vistra/XSpacer.h"

namespace qel {

XSpacer::XSpacer()
    : XLabel(QString(), QString())
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
}

} // namespace qel
