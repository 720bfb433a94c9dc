#pragma once

#include <QFileInfo>

namespace sorvik {

// The process-wide list of programs that open files ("sorvik-apps.bin" in the
// configuration folder). For now the list stays empty: nothing is read or
// written. GUI thread.
namespace XAppManager {

void ini_file_path();
QFileInfo file_path();
// False while no list can be read; the caller then takes the defaults.
bool load();
void set_defaults();

} // namespace XAppManager

} // namespace sorvik
