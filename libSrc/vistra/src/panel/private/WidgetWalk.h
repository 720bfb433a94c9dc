#pragma once

#include <QWidget>

#include <functional>

namespace qel {

// One step of a widget walk: panels and splitters are walked one level deeper,
// other widgets are leaves.
void walkIntoContainer(QWidget *w, unsigned depth, const std::function<bool(QWidget *, unsigned)> &f, unsigned maxDepth);

} // namespace qel
