#pragma once

namespace qel {

// True when Qt can open a window: a platform is chosen (QT_QPA_PLATFORM), or
// a Wayland display is named, or the X server on DISPLAY answers.
bool hasDisplay();

} // namespace qel
