// Links the GUI library and returns at once: all it does is the library's
// load-time set-up. The one reference keeps the library linked.
#include "qel/vistra/XTools.h"

int main(int argc, char **)
{
    return argc > 1000 ? static_cast<int>(qel::XTools::lang.size()) : 0;
}
