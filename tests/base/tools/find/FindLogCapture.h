#pragma once

#include "kit/LogCapture.h"

namespace findlog {
using Capture = kit::LogCapture;
using Line = kit::LogLine;
} // namespace findlog
