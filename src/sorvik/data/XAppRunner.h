#pragma once

#include "qel/XEventListener.h"

#include <QString>

#include <functional>

namespace sorvik {

// Starts the configured programs for files; their output texts reach the
// program through listenerOutput (enabled from load time).
class XAppRunner
{
public:
    static qel::XEventListener<std::function<void(const QString &)>> listenerOutput;
};

} // namespace sorvik
