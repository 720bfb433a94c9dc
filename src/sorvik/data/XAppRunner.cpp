#include "data/XAppRunner.h"

namespace sorvik {

qel::XEventListener<std::function<void(const QString &)>> XAppRunner::listenerOutput;

} // namespace sorvik
