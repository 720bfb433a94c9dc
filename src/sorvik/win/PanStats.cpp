#include "win/PanStats.h"
