#include "data/XAppManager.h"

#include "qel/vistra/XTools.h"

namespace sorvik {

namespace XAppManager {

namespace {

QFileInfo filePath;

} // namespace

void ini_file_path()
{
    filePath = qel::XTools::get_absolute_config_file_path(QStringLiteral("sorvik-apps.bin"));
}

QFileInfo file_path()
{
    return filePath;
}

bool load()
{
    return false;
}

void set_defaults()
{
}

} // namespace XAppManager

} // namespace sorvik
