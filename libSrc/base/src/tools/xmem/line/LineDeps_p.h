#pragma once

// What the line readers take from the rest of the library, in one place.

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/xformat.h"
