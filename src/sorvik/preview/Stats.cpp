/*
 * Thin preview shell: it keeps a private_Stats and hands it the panel, the setup and each opened
 * file.
 */
#include "preview/Stats.h"

#include "preview/private_Stats.h"

#include "qel/Logger.h"

namespace sorvik {

Stats::Stats()
    : d(std::make_unique<private_Stats>())
{
}

Stats::~Stats() = default;

QWidget *Stats::widget_preview() { return d->panel(); }

void Stats::ini() { d->ini(); }

bool Stats::open_file(const QFileInfo &file)
{
    qel::logDebug("Stats::open_file, <<<$>>>", file);
    d->open_file(file);
    return true;
}

} // namespace sorvik
