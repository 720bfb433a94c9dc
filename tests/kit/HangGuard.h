#pragma once

namespace kit {

// The bound of every wait on an event in the tests (a signal, a window shown,
// a thread or child program ended): only a hang reaches it, however slow or
// loaded the machine. A test that must show something is quick counts what
// was done (bytes, faults, switches, blocked time) instead of timing it.
constexpr int kHangGuardMs = 60000;

} // namespace kit
